// The player module and the media actions against a stand-in player that records what it
// is told, on a real runtime form (offscreen).

#include "media/StandInPlayer.h"

#include "actions/ActionIds.h"
#include "media/Core.h"
#include "media/PlayerCommandLine.h"
#include "media/URL.h"
#include "support/FormFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace formrun::test {
namespace {

// One action of an event's list: its ID and its text fields by name ("Param1", "Param5").
struct Step {
    // Written into the JSON as a 32-bit integer.
    ActionId id;
    // Kept in key order, so a step's fields appear sorted by name in the JSON.
    std::map<QString, QString> texts;
};

// Events JSON where slot 12 (a button's click) holds one entry per sender name, each
// running its steps in order.
QByteArray ClickEvents(const std::map<QString, std::vector<Step>> &senders) {
    // Every one of the SlotCount slots gets a Components list; only the button-click slot is
    // filled, with senders in name order. For example {"Stop": [StopMedia]} makes that slot
    // {"Components": [{"ComponentName": "Stop", "Actions": [{"ConditionID": -1, "ActionID":
    // n}]}]}, where n is StopMedia's number.
    QByteArray json = "[";
    for (int s = 0; s < SlotCount; ++s) {
        // Every slot after the first is preceded by a comma.
        json += s ? ",{\"Components\": [" : "{\"Components\": [";
        if (s == static_cast<int>(EventSlot::ButtonClick)) {
            bool first = true;
            for (const auto &[name, steps] : senders) {
                json += first ? "" : ",";
                first = false;
                json += "{\"ComponentName\": \"" + name.toUtf8() + "\", \"Actions\": [";
                for (size_t i = 0; i < steps.size(); ++i) {
                    json += i ? ",{" : "{";
                    // Each step gets ConditionID -1, the same value every action list in these
                    // tests uses.
                    json += "\"ConditionID\": -1, \"ActionID\": " + QByteArray::number(static_cast<int32_t>(steps[i].id));
                    for (const auto &[key, value] : steps[i].texts)
                        json += ", \"" + key.toUtf8() + "\": \"" + value.toUtf8() + "\"";
                    json += "}";
                }
                json += "]}";
            }
        }
        json += "]}";
    }
    return json + "]";
}

// An ItemType 16 item at (x, 10), 160 by 120. The location goes into the JSON text as it is given,
// which is why the location test below passes JSON-escaped text.
QByteArray MediaItem(const char *name, const QString &location, int volume, bool autoPlay, int x = 10) {
    return QStringLiteral(R"({"ItemType": 16, "Name": "%1", "Location": "%2", "Volume": %3, "AutoPlay": %4,
                             "X": %5, "Y": 10, "Width": 160, "Height": 120})")
        .arg(QLatin1String(name), location)
        .arg(volume)
        .arg(autoPlay ? "true" : "false")
        .arg(x)
        .toUtf8();
}

class PlayerCoreTest : public FormFixture {
protected:
    // Constructed before any form loads; it sets FORMRUN_PLAYER and the log variable for the
    // fixture's lifetime, so every playback here runs the recording script.
    StandInPlayer player;
    QTemporaryDir media;
    QString clip, otherClip;

    PlayerCoreTest() {
        UseEngineExecutor = true;
        // The blank in "my clip.avi" makes the location one that must be quoted.
        clip = WriteFile(media.filePath(QStringLiteral("my clip.avi")), "not really a video");
        otherClip = WriteFile(media.filePath(QStringLiteral("other.avi")), "nor this");
    }
    // The form goes in the body, before the members are destroyed, so its player is stopped while
    // the script, its folder and the environment variables still exist.
    ~PlayerCoreTest() override { form.reset(); }

    void LoadItems(const QByteArray &items, const std::map<QString, std::vector<Step>> &senders = {}) {
        Load("{\"items\": [" + items + "], \"events\": " + ClickEvents(senders) + "}");
    }
    Core &Player() { return form->Player(); }
    void Click(const char *sender) { form->RaiseEvent(EventSlot::ButtonClick, QString::fromLatin1(sender)); }
    // The placeholder is the control named after the item plus "_"; a missing control counts as
    // hidden.
    bool PlaceholderVisible(const char *item) {
        auto *placeholder = Control<QWidget>(item);
        return placeholder && !placeholder->isHidden();
    }
    // Runs the event loop, which is where the module learns that the player has ended.
    bool WaitForEnd() { return WaitUntil([&] { return !Player().Playing(); }); }
    // Waits without running the event loop, so that the module has not heard of the end.
    static bool WaitUntilGone(qint64 pid) {
        QDeadlineTimer deadline(10000);
        while (ProcessAlive(pid)) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(10);
        }
        return true;
    }
    // The script logs one CMD line for each command line it reads, so this waits until that many
    // have arrived.
    bool WaitForCommands(int count) { return WaitUntil([&] { return player.Commands().size() >= count; }); }
};

TEST_F(PlayerCoreTest, AutoPlayStartsThePlayerWithItsArgumentListAndVolumeFirst) {
    LoadItems(MediaItem("Movie", clip, 40, true));
    ASSERT_TRUE(Player().Playing());
    EXPECT_FALSE(PlaceholderVisible("Movie_")) << "the placeholder hides while the player plays";
    ASSERT_TRUE(WaitForCommands(1));

    auto *panel = Control<QWidget>("Movie");
    ASSERT_NE(panel, nullptr);
    const QList<QStringList> starts = player.Starts();
    ASSERT_EQ(starts.size(), 1);
    // The location has a blank, so QuoteIfSpaced quotes it and the splitter turns it back into one
    // argument.
    EXPECT_EQ(starts[0], PlayerArguments(panel->winId(), QuoteIfSpaced(clip)));
    EXPECT_EQ(starts[0].mid(starts[0].indexOf("-wid"), 2), (QStringList{"-wid", QString::number(panel->winId())}));
    EXPECT_EQ(starts[0].last(), clip) << "one argument, quotes gone";
    // The player runs in the folder of its own program, not the engine's current folder.
    EXPECT_EQ(player.Values("CWD"), QStringList{QFileInfo(player.Program()).absolutePath()});
    EXPECT_EQ(player.Commands().first(), "volume 40 1");

    EXPECT_EQ(Player().MediaItemIndex(), 0);
    EXPECT_EQ(Player().MediaVolume(), 40);
    // The recorded source keeps the quotes; only the argument list drops them.
    EXPECT_EQ(Player().MediaSource(), "\"" + clip + "\"");
    EXPECT_EQ(Player().MediaWindow(), panel->winId());
}

// A location the engine finds from the folder it runs in reaches the player, which runs in
// a folder of its own, as one absolute argument, whatever the name holds.
TEST_F(PlayerCoreTest, ALocationFoundOnDiskReachesThePlayerAsOneAbsoluteArgument) {
    struct Case {
        const char *json; // the location as the project's JSON text writes it
        const char *file; // the file it names, relative to the current folder
    };
    // JSON "\\" decodes to one backslash, and the expected file uses "/", so the backslash acts as
    // a folder separator. JSON "\"" decodes to a quote that stays inside the one argument.
    for (const Case &c : {Case{R"(clips\\red.avi)", "clips/red.avi"}, Case{R"(clips/quote\"red.avi)", "clips/quote\"red.avi"},
                          Case{R"(clips/a \"b\" c.avi)", "clips/a \"b\" c.avi"}}) {
        SCOPED_TRACE(c.file);
        WriteFile(media.filePath(QString::fromUtf8(c.file)), "x");
        const QString before = QDir::currentPath();
        // The relative location resolves against the current folder while the item autoplays
        // during loading; the folder is restored at once, so the player's folder cannot be
        // confused with it.
        ASSERT_TRUE(QDir::setCurrent(media.path()));
        LoadItems(MediaItem("Movie", QString::fromUtf8(c.json), 40, true));
        QDir::setCurrent(before);
        ASSERT_TRUE(WaitUntil([&] { return !player.Starts().isEmpty(); }));
        const QStringList arguments = player.Starts().last();
        EXPECT_EQ(arguments.mid(arguments.indexOf("--")),
                  (QStringList{"--", QFileInfo(media.filePath(QString::fromUtf8(c.file))).canonicalFilePath()}));
        // Removing the log after each case keeps the wait above from being met by the previous
        // case's start.
        form.reset();
        QFile::remove(player.LogPath());
    }
}

TEST_F(PlayerCoreTest, PauseTwiceAndVolumeReachThePlayerAsLines) {
    LoadItems(MediaItem("Movie", clip, 40, true),
              {{"Pause", {{ActionId::PauseMedia, {}}, {ActionId::PauseMedia, {}}}}, {"Louder", {{ActionId::SetMediaVolume, {{"Param1", "50"}}}}}});
    Click("Pause");
    Click("Louder");
    ASSERT_TRUE(WaitForCommands(4));
    EXPECT_EQ(player.Commands(), (QStringList{"volume 40 1", "pause", "pause", "volume 50 1"}));
}

TEST_F(PlayerCoreTest, StopSendsQuitAndThePlaybackEndsThroughTheEventLoop) {
    LoadItems(MediaItem("Movie", clip, 40, true), {{"Stop", {{ActionId::StopMedia, {}}}}});
    const qint64 pid = Player().PlayerProcessId();
    Click("Stop");
    // Checked without waiting: the stop returns only after the script has read "quit" and logged
    // its exit.
    EXPECT_EQ(player.Commands(), (QStringList{"volume 40 1", "quit"}));
    EXPECT_EQ(player.Values("EXIT"), QStringList{"quit"});
    // Playing() stays true because the end is seen only when the event loop next runs.
    EXPECT_TRUE(Player().Playing()) << "the end is handled when the loop next runs";
    EXPECT_FALSE(PlaceholderVisible("Movie_"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(PlaceholderVisible("Movie_"));
    EXPECT_FALSE(ProcessAlive(pid));
    // Nothing runs now: stops and commands do nothing.
    Click("Stop");
    Player().SendPlayerCommand(QStringLiteral("pause"));
    EXPECT_EQ(player.Commands(), (QStringList{"volume 40 1", "quit"}));
}

TEST_F(PlayerCoreTest, APlayerThatIgnoresQuitIsKilledAfterASecondAndASecondStopKillsAtOnce) {
    // Makes the script log "quit" but keep running.
    ScopedEnv ignore("FORMRUN_STANDIN_IGNORE_QUIT", "1");
    LoadItems(MediaItem("Movie", clip, 40, true));
    ASSERT_TRUE(WaitForCommands(1));
    const qint64 pid = Player().PlayerProcessId();
    ASSERT_TRUE(ProcessAlive(pid));

    QElapsedTimer clock;
    clock.start();
    Player().StopPlayer();
    const qint64 firstStop = clock.elapsed();
    // The first stop waits about a second for the player to quit before killing it.
    EXPECT_GE(firstStop, 950);
    EXPECT_LT(firstStop, 5000);
    EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(pid); }, 3000)) << "killed";
    EXPECT_TRUE(player.Values("EXIT").isEmpty()) << "it never quit by itself";

    clock.restart();
    Player().StopPlayer();
    // The playback has already been stopped once, so this stop kills at once without resending
    // "quit".
    EXPECT_LT(clock.elapsed(), 500) << "the second stop of a playback does not wait";
    EXPECT_EQ(player.Commands(), (QStringList{"volume 40 1", "quit"})) << "quit is sent once";
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(PlaceholderVisible("Movie_"));
}

TEST_F(PlayerCoreTest, TwoAutoPlayItemsStartOnePlayerAndRecordTheSecond) {
    // Both items autoplay; the first starts the player and the second only replaces the recorded
    // index, volume, source and window.
    LoadItems(MediaItem("First", clip, 40, true) + "," + MediaItem("Second", otherClip, 70, true, 200));
    ASSERT_TRUE(WaitForCommands(1));
    const QList<QStringList> starts = player.Starts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].last(), clip);
    EXPECT_EQ(Player().MediaItemIndex(), 1);
    EXPECT_EQ(Player().MediaVolume(), 70);
    // "other.avi" has no blank, so this source is not quoted.
    EXPECT_EQ(Player().MediaSource(), otherClip);
    EXPECT_EQ(Player().MediaWindow(), Control<QWidget>("Second")->winId());
    EXPECT_FALSE(PlaceholderVisible("First_"));
    EXPECT_FALSE(PlaceholderVisible("Second_"));

    Player().StopPlayer();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(PlaceholderVisible("Second_")) << "the end shows the placeholder of the item last asked to play";
    EXPECT_FALSE(PlaceholderVisible("First_"));
    EXPECT_EQ(player.Starts().size(), 1);
}

TEST_F(PlayerCoreTest, PlayMediaWhilePlayingRecordsTheLocationAndStartsNothing) {
    // PlayMedia names the item "Movie" and gives it otherClip's location while the first clip
    // still plays.
    LoadItems(MediaItem("Movie", clip, 40, true), {{"PlayOther", {{ActionId::PlayMedia, {{"Param1", otherClip}, {"Param5", "Movie"}}}}}});
    ASSERT_TRUE(WaitForCommands(1));
    Click("PlayOther");
    // The new location is written into the project's item table as well as the recorded source.
    EXPECT_EQ(form->Project().ItemTable[0].Location, otherClip);
    EXPECT_EQ(Player().MediaSource(), otherClip);
    ASSERT_EQ(player.Starts().size(), 1);
    EXPECT_EQ(player.Starts()[0].last(), clip) << "the running playback goes on";
}

TEST_F(PlayerCoreTest, StopThenPlayInOneListStartsNothingButInALaterEventPlays) {
    const std::vector<Step> play{{ActionId::PlayMedia, {{"Param1", otherClip}, {"Param5", "Movie"}}}};
    LoadItems(MediaItem("Movie", clip, 40, true),
              {{"Switch", {{ActionId::StopMedia, {}}, play[0]}}, {"Stop", {{ActionId::StopMedia, {}}}}, {"PlayOther", play}});
    ASSERT_TRUE(WaitForCommands(1));
    // Stop then play in one list: the play finds the playback still running and only records the
    // new location.
    Click("Switch");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(player.Starts().size(), 1) << "the stopped playback still ran when the play came";
    EXPECT_EQ(form->Project().ItemTable[0].Location, otherClip);

    Click("PlayOther");
    ASSERT_TRUE(Player().Playing());
    // The third command is the new player's volume line after "volume 40 1" and "quit".
    ASSERT_TRUE(WaitForCommands(3));
    ASSERT_EQ(player.Starts().size(), 2);
    EXPECT_EQ(player.Starts()[1].last(), otherClip);
    EXPECT_FALSE(PlaceholderVisible("Movie_"));

    Click("Stop");
    ASSERT_TRUE(WaitForEnd());
    // A stop in one event and a play in the next do start a new player.
    Click("PlayOther");
    EXPECT_TRUE(WaitUntil([&] { return player.Starts().size() == 3; })) << "a stop in one event, a play in the next";
}

TEST_F(PlayerCoreTest, PlayMediaOfAnUnknownItemDoesNothing) {
    // Item names are matched with their case: "movie" finds nothing, like "Ghost".
    LoadItems(MediaItem("Movie", clip, 40, false), {{"PlayGhost", {{ActionId::PlayMedia, {{"Param1", otherClip}, {"Param5", "Ghost"}}}}},
                                                    {"PlayWrongCase", {{ActionId::PlayMedia, {{"Param1", otherClip}, {"Param5", "movie"}}}}}});
    Click("PlayGhost");
    Click("PlayWrongCase");
    EXPECT_FALSE(Player().Playing());
    EXPECT_EQ(form->Project().ItemTable[0].Location, clip) << "no other item gets the location";
    EXPECT_TRUE(player.Starts().isEmpty());
    EXPECT_TRUE(PlaceholderVisible("Movie_"));
}

TEST_F(PlayerCoreTest, AStartThatFailsShowsThePlaceholderAgainAtOnce) {
    // FORMRUN_PLAYER points at a path that does not exist, so the start fails during loading.
    ScopedEnv missing("FORMRUN_PLAYER", QFile::encodeName(media.filePath(QStringLiteral("no such player"))));
    LoadItems(MediaItem("Movie", clip, 40, true));
    EXPECT_FALSE(Player().Playing());
    EXPECT_TRUE(PlaceholderVisible("Movie_"));
    // The source is still recorded, quoted, though nothing plays.
    EXPECT_EQ(Player().MediaSource(), "\"" + clip + "\"");
}

TEST_F(PlayerCoreTest, AnEmptyLocationStartsNothingAndLeavesThePlaceholderHidden) {
    // An empty location leaves Playing() false, starts no player, and keeps the placeholder
    // hidden.
    LoadItems(MediaItem("Movie", QString(), 40, true));
    EXPECT_FALSE(Player().Playing());
    EXPECT_FALSE(PlaceholderVisible("Movie_"));
    EXPECT_TRUE(player.Starts().isEmpty());
}

TEST_F(PlayerCoreTest, APlayerThatEndsByItselfEndsThePlaybackAndACommandToItFailsQuietly) {
    // Zero seconds makes the script end right after it says it plays.
    ScopedEnv seconds("FORMRUN_STANDIN_SECONDS", "0");
    LoadItems(MediaItem("Movie", clip, 40, true));
    ASSERT_TRUE(Player().Playing());
    const qint64 pid = Player().PlayerProcessId();
    // Gone, but its end not yet handled: the write finds no reader and must not end the engine.
    ASSERT_TRUE(WaitUntilGone(pid));
    Player().SendPlayerCommand(QStringLiteral("pause"));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(PlaceholderVisible("Movie_"));
}

TEST_F(PlayerCoreTest, ClosingTheFormStopsThePlayerBeforeItsFileIsDeleted) {
    // Makes the script list the engine folder into the log when "quit" arrives.
    ScopedEnv watch("FORMRUN_STANDIN_WATCH", QFile::encodeName(runtime.EngineFolder()));
    const QByteArray windowsPlayer = QByteArray("MZ\x90\0", 4) + QByteArray(64, '\0');
    // The package carries a player whose bytes are written to PlayerPath; FORMRUN_PLAYER still
    // names the script, which is what runs.
    LoadPackage(PackageFor("{\"items\": [" + MediaItem("Movie", clip, 40, true) + "]}", {}, windowsPlayer));
    ASSERT_TRUE(Player().Playing());
    ASSERT_TRUE(WaitForCommands(1));
    ASSERT_FALSE(form->PlayerPath().isEmpty());
    EXPECT_EQ(ReadFile(form->PlayerPath()), windowsPlayer);
    const qint64 pid = Player().PlayerProcessId();
    form->close();
    EXPECT_EQ(player.Values("EXIT"), QStringList{"quit"});
    // The listing taken at "quit" holds the package's player file exactly once.
    EXPECT_EQ(player.Values("FILES").value(0).count(QStringLiteral("mplayer.exe")), 1)
        << "the player's file was still there when it was told to quit";
    // After the close the player's file is gone, and the check above shows it went only after the
    // player was told to quit.
    EXPECT_FALSE(QFileInfo::exists(form->PlayerPath()));
    EXPECT_TRUE(WaitUntilGone(pid));
}

// The player a playback runs: the user's own, else the package's when this machine can run
// it, else the system's.
TEST_F(PlayerCoreTest, ThePackagesPlayerRunsOnlyWhenItIsAProgramOfThisMachine) {
    const QByteArray windowsPlayer = QByteArray("MZ\x90\0", 4) + QByteArray(64, '\0');
    LoadPackage(PackageFor("{\"items\": [" + MediaItem("Movie", clip, 40, false) + "]}", {}, windowsPlayer));
    // While FORMRUN_PLAYER is set, it wins over the package's player.
    EXPECT_EQ(Player().PlayerProgram(), player.Program());
    {
        ScopedEnv none("FORMRUN_PLAYER", {}, true);
        // With FORMRUN_PLAYER overridden by this ScopedEnv, the package's file is not a program of
        // this machine, so the system's "mplayer" found on PATH is chosen.
        EXPECT_EQ(Player().PlayerProgram(), QStandardPaths::findExecutable(QStringLiteral("mplayer")));
    }
    // A package player with the contents of /bin/true is a program of this machine.
    LoadPackage(PackageFor("{\"items\": [" + MediaItem("Movie", clip, 40, false) + "]}", {}, ReadFile(QStringLiteral("/bin/true"))));
    ScopedEnv none("FORMRUN_PLAYER", {}, true);
    EXPECT_EQ(Player().PlayerProgram(), form->PlayerPath());
    // The written file is executable, so it can be started.
    EXPECT_TRUE(QFileInfo(form->PlayerPath()).isExecutable());
}

} // namespace
} // namespace formrun::test
