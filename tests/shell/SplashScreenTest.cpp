// The splash screen on the offscreen platform: its size and place, the ticks it counts, and
// the runtime form it brings back.

#include "support/FormFixture.h"

#include "shell/SplashScreenForm.h"
#include "shell/TTimer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace formrun::test {
namespace {

// The primary screen's size on the offscreen platform sets both where the splash is centred and
// where the form waits.
QSize ScreenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

class Splash : public testing::Test {
protected:
    ScopedRuntimeDir runtime;
    QWidget form;
    int afterClose = 0;

    TSplashScreenForm::Settings SettingsFor(int seconds, const QString &picture) {
        // The settings in order: splash on, its seconds, the picture path, the form to bring back,
        // the place to move it to, and a callback counted in afterClose.
        return {true, seconds, picture, &form, QPoint(33, 44), [this] { ++afterClose; }};
    }
    QString Picture(int width, int height) {
        // Each call rewrites splash.png in the same directory, so a later picture replaces an
        // earlier one.
        return WriteFile(runtime.Path() + QStringLiteral("/splash.png"), PngBytes(width, height, 0x336699));
    }
};

TEST_F(Splash, ClosesOnTheTickThatReachesItsSecondsAndBringsTheFormBack) {
    const struct {
        int seconds;
        int closingTick;
    } cases[] = {{3, 3}, {1, 1}, {0, 1}, {-4, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        afterClose = 0;
        // The form is placed away from (33, 44), so the move on close can be seen.
        form.move(2000, 1500);
        TSplashScreenForm splash;
        splash.FormCreate(SettingsFor(c.seconds, Picture(100, 50)));
        ASSERT_TRUE(splash.isVisible());
        EXPECT_TRUE(splash.Timer1()->Enabled());
        for (int tick = 1; tick < c.closingTick; ++tick) {
            splash.Timer1Timer();
            EXPECT_TRUE(splash.isVisible()) << "tick " << tick;
            // The form stays where it is until the closing tick.
            EXPECT_EQ(form.pos(), QPoint(2000, 1500));
        }
        splash.Timer1Timer();
        EXPECT_FALSE(splash.isVisible());
        EXPECT_FALSE(splash.Timer1()->Enabled());
        EXPECT_EQ(form.pos(), QPoint(33, 44));
        EXPECT_EQ(afterClose, 1);
        // Counter ends at the closing tick: 3 for three seconds, and 1 for every value of one
        // second or less.
        EXPECT_EQ(splash.Counter(), c.closingTick);
    }
}

TEST_F(Splash, TakesItsPicturesSizeCentredOnTheScreen) {
    const QSize screen = ScreenSize();
    const struct {
        const char *name;
        QSize picture; // empty: no picture file
    } cases[] = {{"a picture", {300, 200}}, {"odd sizes", {301, 199}}, {"larger than the screen", {screen.width() + 400, screen.height() + 100}},
                 {"no picture", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSplashScreenForm splash;
        const QString picture = c.picture.isEmpty() ? runtime.Path() + QStringLiteral("/missing.png")
                                                    : Picture(c.picture.width(), c.picture.height());
        splash.FormCreate(SettingsFor(2, picture));
        // A missing picture gives a 0 x 0 splash.
        const QSize size = c.picture.isEmpty() ? QSize(0, 0) : c.picture;
        EXPECT_EQ(splash.size(), size);
        // Centring uses integer halves. For the 301 x 199 picture, x is W/2 - 150 and y is H/2 -
        // 99, and a picture larger than the screen gets negative coordinates.
        EXPECT_EQ(splash.pos(), QPoint(screen.width() / 2 - size.width() / 2, screen.height() / 2 - size.height() / 2));
        EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
        if (!c.picture.isEmpty())
            EXPECT_EQ(splash.Image1()->pixmap().toImage().pixelColor(1, 1), QColor(0x33, 0x66, 0x99));
    }
}

TEST_F(Splash, OffItNeverShowsNorCountsNorMovesTheForm) {
    TSplashScreenForm splash;
    form.move(5, 6);
    // The first setting is false, which turns the splash off; every other setting matches the
    // cases above.
    splash.FormCreate({false, 2, Picture(10, 10), &form, QPoint(33, 44), [this] { ++afterClose; }});
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1()->Enabled());
    EXPECT_EQ(form.pos(), QPoint(5, 6));
    EXPECT_EQ(afterClose, 0);
}

class SplashLoad : public FormFixture {};

TEST_F(SplashLoad, TheFormWaitsOffScreenAndKeepsItsDesignedPlace) {
    Load(R"({"header": {"Left": 120, "Top": 80, "Width": 200, "Height": 100, "UseSplash": true, "SplashSeconds": 2,
             "SplashPath": "C:\\pics\\splash.png"}, "items": []})",
         {{QStringLiteral("splash.png"), PngBytes(64, 32, 0xFF00FF)}});
    ASSERT_FALSE(form->LoadStoppedAt());
    // While the splash shows, the form waits at the screen's bottom-right corner, just off screen,
    // and its designed place is saved for later.
    EXPECT_EQ(form->pos(), QPoint(ScreenSize().width(), ScreenSize().height()));
    EXPECT_EQ(form->SavedPosition(), QPoint(120, 80));
    EXPECT_TRUE(runtime.TempFiles().filter(QStringLiteral("splash.png")).size() == 1) << "kept until the form closes";
    form->close();
    // Closing the form removes the temp copy of the splash picture.
    EXPECT_TRUE(runtime.TempFiles().filter(QStringLiteral("splash.png")).isEmpty());

    // A reload without UseSplash puts the form at its designed place at once.
    Load(R"({"header": {"Left": 120, "Top": 80, "Width": 200, "Height": 100}, "items": []})");
    EXPECT_EQ(form->pos(), QPoint(120, 80)) << "no splash: the form stays where it was designed";
}

} // namespace
} // namespace formrun::test
