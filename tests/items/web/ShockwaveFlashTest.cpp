#include "items/WebControls.h"

#include "LocalHttpServer.h"
#include "ShownOnWindow.h"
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
        const QImage shot = test::ShownOnWindow(flash);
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
    const QImage shot = test::ShownOnWindow(flash);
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

// Every pixel of the flash item's panel is the same: no error screen, no leftover picture.
bool Plain(const QImage &shot) {
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != shot.pixel(0, 0))
                return false;
    return true;
}

// Movies the player cannot show leave the panel plain. The first kinds are refused before
// the player sees them; the last passes that check and is given up by the player itself.
TEST_F(ShockwaveFlashTest, RejectedMoviesLeaveThePanelPlain) {
    const QByteArray good = test::TinyMovie(qRgb(0xd0, 0x20, 0x30));
    QByteArray damagedCompressed = "CWS";
    damagedCompressed += char(10);
    damagedCompressed += QByteArray::fromHex("40000000") + QByteArray("not a zlib stream at all");
    QByteArray damagedLzma = "ZWS";
    damagedLzma += char(13);
    damagedLzma += QByteArray::fromHex("40000000") + QByteArray(40, '\x5a');
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"text", "this is not a movie"},
        {"a picture", test::PngBytes(8, 8, 0x00ff00)},
        {"truncated", good.left(good.size() / 2)},
        {"compressed, damaged", damagedCompressed},
        {"lzma, damaged", damagedLzma},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::WriteFile(dir.filePath(QStringLiteral("bad.swf")), c.bytes);
        flash->LoadMovie(0, path);
        flash->Play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return State() == QStringLiteral("error"); }, WaitMs)) << State().toStdString();
        QTest::qWait(300); // whatever the player would draw has had its time
        EXPECT_TRUE(Plain(host->grab().toImage()));
    }
    // A good movie shows again afterwards.
    LoadAndDelete(qRgb(0x20, 0x40, 0xe0));
    EXPECT_TRUE(WaitUntilShowing(qRgb(0x20, 0x40, 0xe0))) << State().toStdString();
}

// A movie's own requests (other movies, variables, pages in new or the same window) reach
// no server: the local server sees none of them while the movie plays.
TEST_F(ShockwaveFlashTest, AMovieReachesNothingButItsOwnServer) {
    test::LocalHttpServer server;
    server.Serve(QStringLiteral("/other.swf"), test::TinyMovie(qRgb(1, 2, 3)));
    const auto url = [&](const char *path) { return server.Url(QString::fromLatin1(path)).toUtf8(); };
    const QByteArray actions = test::GetUrlAction(url("/other.swf"), "_level1") +
                               test::LoadVariablesAction(url("/vars.txt")) +
                               test::GetUrlAction(url("/blank.html"), "_blank") +
                               test::GetUrlAction(url("/self.html"), "_self");
    const QRgb green = qRgb(0x10, 0xa0, 0x40);
    const QString path =
        test::WriteFile(dir.filePath(QStringLiteral("net.swf")), test::TinyMovie(green, 200, 150, actions));
    flash->LoadMovie(0, path);
    flash->Play();
    ASSERT_TRUE(WaitUntilShowing(green)) << State().toStdString();
    QTest::qWait(2000); // the movie's frame has run its actions by now
    for (const char *request : {"/other.swf", "/vars.txt", "/blank.html", "/self.html"})
        EXPECT_EQ(server.Requests(QString::fromLatin1(request)), 0) << request;
    EXPECT_EQ(State(), QStringLiteral("loaded")); // the page was not taken away either
}

} // namespace
} // namespace formrun
