#include "items/WebControls.h"

#include "TinyMovie.h"
#include "support/TestSupport.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace formrun {
namespace {

// The player's wasm takes seconds to start, longer when both cores are busy.
constexpr int WaitMs = 60000;

bool Near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
}

class ShockwaveFlashTest : public testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(200, 150);
        flash = CreateShockwaveFlash(host.get());
        ASSERT_NE(flash, nullptr) << "the web module did not load";
        flash->resize(host->size());
        host->show();
    }

    // Writes a movie, loads it and deletes the file at once, as the engine does.
    QString LoadAndDelete(QRgb background) {
        const QString path = test::WriteFile(dir.filePath(QStringLiteral("movie.swf")), test::TinyMovie(background));
        flash->LoadMovie(0, path);
        QFile::remove(path);
        flash->Play();
        return path;
    }

    QString State() const { return flash->property("PlayerState").toString(); }

    // The player reports its own progress; then its canvas draws the stage.
    bool WaitUntilShowing(QRgb background) {
        if (!QTest::qWaitFor([&] { return State() == QStringLiteral("loaded"); }, WaitMs))
            return false;
        return QTest::qWaitFor([&] { return Near(Centre(), background); }, WaitMs);
    }

    QRgb Centre() const {
        const QImage shot = flash->grab().toImage();
        return shot.pixel(shot.width() / 2, shot.height() / 2);
    }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> host;
    TShockwaveFlash *flash = nullptr;
};

TEST_F(ShockwaveFlashTest, PlaysAMovieWhoseFileIsAlreadyGone) {
    const QRgb teal = qRgb(0x12, 0xa4, 0x8c);
    const QString path = LoadAndDelete(teal);
    EXPECT_EQ(flash->Movie(), path);
    ASSERT_TRUE(WaitUntilShowing(teal)) << "state " << State().toStdString() << ", centre "
                                         << QColor(Centre()).name().toStdString();
    // The stage fills the whole control.
    const QImage shot = flash->grab().toImage();
    EXPECT_TRUE(Near(shot.pixel(2, 2), teal));
    EXPECT_TRUE(Near(shot.pixel(shot.width() - 3, shot.height() - 3), teal));
}

TEST_F(ShockwaveFlashTest, ALaterMovieReplacesTheFirst) {
    const QRgb red = qRgb(0xd0, 0x20, 0x30);
    const QRgb blue = qRgb(0x20, 0x40, 0xe0);
    LoadAndDelete(red);
    ASSERT_TRUE(WaitUntilShowing(red));
    LoadAndDelete(blue);
    EXPECT_EQ(State(), QStringLiteral("loading"));
    EXPECT_TRUE(WaitUntilShowing(blue)) << "centre " << QColor(Centre()).name().toStdString();
}

TEST_F(ShockwaveFlashTest, AMovieThatCannotBeReadIsAnError) {
    const QString path = dir.filePath(QStringLiteral("missing.swf"));
    flash->LoadMovie(0, path);
    EXPECT_EQ(flash->Movie(), path);
    EXPECT_EQ(State(), QStringLiteral("error"));
}

} // namespace
} // namespace formrun
