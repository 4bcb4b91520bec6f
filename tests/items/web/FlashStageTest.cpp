// Several flash items in one window: one page plays all their movies, yet each item keeps
// its own place, visibility and stacking, and the controls around and above the items stay
// visible and clickable.

#include "items/WebControls.h"

#include "ShownOnWindow.h"
#include "TinyMovie.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QHelpEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace formrun {
namespace {

// The player's wasm takes seconds to start, longer when both cores are busy.
constexpr int WaitMs = 60000;

bool Near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
}

const QRgb Red = qRgb(0xd0, 0x20, 0x30);
const QRgb Blue = qRgb(0x20, 0x40, 0xe0);
const QRgb Grey = qRgb(0x80, 0x80, 0x80);

class FlashStageTest : public testing::Test {
protected:
    // A grey window with two flash items side by side, Left playing red and Right blue,
    // and a button laid over the right half of Left.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(460, 200);
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, QColor(Grey));
        window->setPalette(palette);
        left = Make(QRect(10, 10, 200, 150), Red, QStringLiteral("left.swf"));
        right = Make(QRect(240, 10, 200, 150), Blue, QStringLiteral("right.swf"));
        button = new QPushButton(QStringLiteral("Over"), window.get());
        button->setGeometry(150, 60, 60, 40);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Showing(left, Red) && Showing(right, Blue); }, WaitMs))
            << State(left).toStdString() << " " << State(right).toStdString();
    }

    TShockwaveFlash *Make(const QRect &place, QRgb colour, const QString &name) {
        TShockwaveFlash *flash = CreateShockwaveFlash(window.get());
        EXPECT_NE(flash, nullptr) << "the web module did not load";
        flash->setGeometry(place);
        flash->LoadMovie(0, test::WriteFile(dir.filePath(name), test::TinyMovie(colour)));
        flash->Play();
        return flash;
    }

    static QString State(TShockwaveFlash *flash) { return flash->property("PlayerState").toString(); }
    // The colour the window shows at POINT of WIDGET.
    static QRgb At(QWidget *widget, QPoint point) { return test::ShownOnWindow(widget).pixel(point); }
    static bool Showing(TShockwaveFlash *flash, QRgb colour) {
        return State(flash) == QStringLiteral("loaded") && Near(At(flash, QPoint(20, 20)), colour);
    }
    // Where the flash page lets the window through at a window POINT: a click there reaches
    // the control under the page.
    QWidget *ClickedAt(QPoint point) const { return window->childAt(point); }
    QWidget *Stage() const { return window->findChild<QWidget *>(QStringLiteral("FlashStage")); }
    bool OnStage(QPoint point) const {
        QWidget *hit = ClickedAt(point);
        return hit && (hit == Stage() || Stage()->isAncestorOf(hit));
    }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    TShockwaveFlash *left = nullptr;
    TShockwaveFlash *right = nullptr;
    QPushButton *button = nullptr;
};

TEST_F(FlashStageTest, EachItemShowsItsOwnMovieAtItsPlace) {
    EXPECT_TRUE(Near(At(left, QPoint(100, 140)), Red));
    EXPECT_TRUE(Near(At(right, QPoint(180, 140)), Blue));
    // Between the items the window shows through, and takes the clicks.
    EXPECT_TRUE(Near(window->grab(QRect(220, 80, 10, 10)).toImage().pixel(5, 5), Grey));
    EXPECT_EQ(ClickedAt(QPoint(225, 85)), nullptr);
    EXPECT_TRUE(OnStage(QPoint(60, 85))) << "a click on a movie reaches its player";
    EXPECT_TRUE(OnStage(QPoint(300, 85)));
}

TEST_F(FlashStageTest, AControlAboveAnItemStaysVisibleAndClickable) {
    const QPoint overButton = button->geometry().center();
    EXPECT_EQ(ClickedAt(overButton), button);
    EXPECT_FALSE(Stage()->mask().contains(Stage()->mapFrom(window.get(), overButton)));
    // Lowered below the item, the button is covered by the movie.
    button->lower();
    ASSERT_TRUE(QTest::qWaitFor([&] { return OnStage(overButton); }, 5000));
    button->raise();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ClickedAt(overButton) == button; }, 5000));
}

TEST_F(FlashStageTest, HiddenMovedAndRestackedItemsTakeTheirPlayersAlong) {
    left->hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Near(window->grab(QRect(40, 40, 4, 4)).toImage().pixel(1, 1), Grey); },
                                WaitMs));
    EXPECT_EQ(ClickedAt(QPoint(40, 40)), nullptr) << "a hidden item takes no clicks";
    EXPECT_TRUE(Showing(right, Blue)) << "the other item plays on";

    left->show();
    left->move(240, 40); // now partly under Right, which was made later
    ASSERT_TRUE(QTest::qWaitFor([&] { return Near(At(left, QPoint(100, 140)), Red); }, WaitMs))
        << "Left's uncovered part: " << QColor(At(left, QPoint(100, 140))).name().toStdString();
    EXPECT_TRUE(Near(At(left, QPoint(20, 20)), Blue)) << "Right covers the rest";
    EXPECT_TRUE(Near(window->grab(QRect(40, 40, 4, 4)).toImage().pixel(1, 1), Grey)) << "the old place is empty";

    left->raise();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Near(At(left, QPoint(20, 20)), Red); }, WaitMs))
        << "Left, raised, covers Right: " << QColor(At(left, QPoint(20, 20))).name().toStdString();
    EXPECT_TRUE(Near(At(right, QPoint(20, 10)), Blue)) << "above Left, Right still shows";
}

// A movie the player gives up on leaves its own item plain; the other item plays on, and
// takes a new movie as before.
TEST_F(FlashStageTest, ARejectedMovieStopsNoOtherItem) {
    QByteArray damagedLzma = "ZWS";
    damagedLzma += char(13);
    damagedLzma += QByteArray::fromHex("40000000") + QByteArray(40, '\x5a');
    right->LoadMovie(0, test::WriteFile(dir.filePath(QStringLiteral("bad.swf")), damagedLzma));
    ASSERT_TRUE(QTest::qWaitFor([&] { return State(right) == QStringLiteral("error"); }, WaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Near(At(right, QPoint(100, 75)), Grey); }, WaitMs));
    EXPECT_TRUE(Showing(left, Red));
    left->LoadMovie(0, test::WriteFile(dir.filePath(QStringLiteral("blue.swf")), test::TinyMovie(Blue)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Showing(left, Blue); }, WaitMs)) << State(left).toStdString();
}

TEST_F(FlashStageTest, AnItemsHintShowsOverItsMovie) {
    left->setToolTip(QStringLiteral("the left movie"));
    const QPoint at = left->mapTo(window.get(), QPoint(30, 30));
    QWidget *hit = ClickedAt(at);
    ASSERT_TRUE(OnStage(at));
    QHelpEvent help(QEvent::ToolTip, hit->mapFrom(window.get(), at), window->mapToGlobal(at));
    QApplication::sendEvent(hit, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("the left movie"));
}

} // namespace
} // namespace formrun
