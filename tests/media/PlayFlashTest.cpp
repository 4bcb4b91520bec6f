// PlayFlash on a real form: the flash control named by the action (letter case ignored)
// loads the new movie into its layer 0 and plays it; a missing control or a movie the
// control rejects ends the action, and the list's next action runs.

#include "items/WebControls.h"
#include "support/FormFixture.h"
#include "ShownOnWindow.h"
#include "LocalHttpServer.h"
#include "TinyMovie.h"

#include <QColor>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// The player's wasm takes seconds to start, longer when both cores are busy.
constexpr int WaitMs = 60000;

bool Near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) <= 8 && qAbs(qGreen(a) - qGreen(b)) <= 8 && qAbs(qBlue(a) - qBlue(b)) <= 8;
}

class PlayFlashTest : public FormFixture {
protected:
    QTemporaryDir dir;
    const QRgb red = qRgb(0xd0, 0x20, 0x30);
    const QRgb blue = qRgb(0x20, 0x40, 0xe0);

    PlayFlashTest() { UseEngineExecutor = true; }

    // A flash item Clip showing the red movie, a list Log, and a button's action list:
    // PlayFlash of MOVIE on TARGET, then an entry added to Log.
    void LoadWith(const QString &movie, const QString &target) {
        const QByteArray events = QStringLiteral(R"({"Components": [{"ComponentName": "Go", "Actions": [
              {"ActionID": 78, "ConditionID": -1, "Param1": "%1", "Param5": "%2"},
              {"ActionID": 59, "ConditionID": -1, "Param1": "next", "Param5": "Log"}]}]})")
                                      .arg(movie, target)
                                      .toUtf8();
        QByteArray slots = "[";
        for (int s = 0; s < SlotCount; ++s)
            slots += QByteArray(s ? "," : "") + (s == int(EventSlot::ButtonClick) ? events : "{\"Components\": []}");
        Load(R"({"items": [
               {"ItemType": 17, "Name": "Clip", "Location": "C:\\art\\red.swf", "X": 0, "Y": 0, "Width": 200, "Height": 150},
               {"ItemType": 13, "Name": "Log", "X": 210, "Y": 0, "Width": 100, "Height": 100}],
             "events": )" + slots + "]}",
             {{QStringLiteral("red.swf"), TinyMovie(red)}});
        form->show();
        flash = Control<TShockwaveFlash>("Clip");
        ASSERT_NE(flash, nullptr) << "the web module did not load";
    }
    QString State() const { return flash->property("PlayerState").toString(); }
    QRgb Centre() const {
        const QImage shot = ShownOnWindow(flash);
        return shot.pixel(shot.width() / 2, shot.height() / 2);
    }
    int LogCount() const { return Control<QListWidget>("Log")->count(); }

    TShockwaveFlash *flash = nullptr;
};

TEST_F(PlayFlashTest, LoadsAndPlaysTheNewMovie) {
    const QString bluePath = WriteFile(dir.filePath(QStringLiteral("blue.swf")), TinyMovie(blue));
    LoadWith(bluePath, QStringLiteral("clip"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Near(Centre(), red); }, WaitMs)) << State().toStdString();
    form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("Go"));
    EXPECT_EQ(flash->Movie(), bluePath);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Near(Centre(), blue); }, WaitMs))
        << State().toStdString() << ", centre " << QColor(Centre()).name().toStdString();
    EXPECT_EQ(LogCount(), 1);
}

// An address the author names is fetched and played, as a file is; one that answers with
// something else than a movie leaves the control in its error state.
TEST_F(PlayFlashTest, LoadsTheMovieFromAnAddressTheAuthorNamed) {
    LocalHttpServer server;
    server.Serve(QStringLiteral("/blue.swf"), TinyMovie(blue));
    server.Serve(QStringLiteral("/page.html"), "<html>not a movie</html>");
    const QString address = server.Url(QStringLiteral("/blue.swf"));
    LoadWith(address, QStringLiteral("Clip"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Near(Centre(), red); }, WaitMs)) << State().toStdString();
    form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("Go"));
    EXPECT_EQ(flash->Movie(), address);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Near(Centre(), blue); }, WaitMs))
        << State().toStdString() << ", centre " << QColor(Centre()).name().toStdString();
    EXPECT_EQ(server.Requests(QStringLiteral("/blue.swf")), 1);
    EXPECT_EQ(LogCount(), 1);

    LoadWith(server.Url(QStringLiteral("/page.html")), QStringLiteral("Clip"));
    form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("Go"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return State() == QStringLiteral("error"); }, WaitMs)) << State().toStdString();
    EXPECT_EQ(server.Requests(QStringLiteral("/page.html")), 1);
}

TEST_F(PlayFlashTest, AMissingControlOrARejectedMovieEndsTheActionAlone) {
    const QString bluePath = WriteFile(dir.filePath(QStringLiteral("blue.swf")), TinyMovie(blue));
    LoadWith(bluePath, QStringLiteral("Nobody"));
    const QString first = flash->Movie();
    form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("Go"));
    EXPECT_EQ(flash->Movie(), first) << "no control of that name: nothing loaded";
    EXPECT_EQ(LogCount(), 1) << "the next action ran";

    LoadWith(dir.filePath(QStringLiteral("missing.swf")), QStringLiteral("Clip"));
    form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("Go"));
    EXPECT_EQ(State(), QStringLiteral("error"));
    EXPECT_EQ(LogCount(), 1) << "the next action ran";
}

} // namespace
} // namespace formrun::test
