// Real formrun processes playing media made by ffmpeg through the real mplayer under a
// private X server: what the X screen shows inside the media panel (read from the server:
// a grab of the widget cannot see what another process draws), the placeholder after the
// end, and no player left behind when the form closes or the engine is killed.

#include "e2e_actions/ActionsRun.h"

#include "support/PythonServer.h"
#include "support/VirtualDisplay.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QStandardPaths>
#include <QThread>

#include <functional>

#include <csignal>
#include <unistd.h>

namespace formrun::test {
namespace {

bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool Red(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

std::string Name(QColor c) { return c.name().toStdString(); }

// Process ids of the processes whose command line holds TEXT.
QList<qint64> ProcessesNaming(const QString &text) {
    QList<qint64> pids;
    const QByteArray needle = QFile::encodeName(text);
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool number = false;
        const qint64 pid = it.fileName().toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline(it.filePath() + QStringLiteral("/cmdline"));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        if (cmdline.readAll().contains(needle))
            pids << pid;
    }
    return pids;
}

// The process group of PID; 0 when it is gone or has ended (a zombie has ended).
qint64 GroupOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
    if (fields.size() < 3 || fields[0] == "Z" || fields[0] == "X")
        return 0;
    return fields[2].toLongLong();
}

// The live processes of process group GROUP.
QList<qint64> ProcessesInGroup(qint64 group) {
    QList<qint64> pids;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool number = false;
        const qint64 pid = it.fileName().toLongLong(&number);
        if (number && GroupOf(pid) == group)
            pids << pid;
    }
    return pids;
}

bool WaitFor(const std::function<bool()> &condition, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QThread::msleep(50);
    }
    return true;
}

// The form at the screen's origin (no window manager: no frame), white, with one media
// item: the panel covers (40, 30) to (280, 210).
const QRect PanelRect(40, 30, 240, 180);

QByteArray MediaProject(const QString &location, bool autoPlay = true) {
    return QStringLiteral(R"({"header": {"Title": "Media", "Left": 0, "Top": 0, "Width": 360, "Height": 260,
        "FormBorder": 0, "BGType": 0, "BGColor": "clWhite"},
      "items": [{"ItemType": 16, "Name": "Movie", "Location": "%1", "Volume": 60, "AutoPlay": %2,
                 "X": 40, "Y": 30, "Width": 240, "Height": 180}]})")
        .arg(location, autoPlay ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

class MediaScreen : public EngineActions {
protected:
    MediaScreen() : display_({640, 480}) {}
    ~MediaScreen() override {
        if (engine_.state() != QProcess::NotRunning) {
            engine_.kill();
            engine_.waitForFinished(5000);
        }
    }

    void SetUp() override {
        ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("mplayer")).isEmpty()) << "mplayer (scripts/install-deps)";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) << "ffmpeg (scripts/install-deps)";
    }

    // A video of one colour, 320 x 240 at 25 frames a second, made now.
    QString Video(const QString &name, const QString &colour, int seconds) const {
        const QString path = Files(name);
        const ProgramRun run = RunProgram(QStringLiteral("ffmpeg"),
                                          {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           QStringLiteral("color=c=%1:s=320x240:r=25:d=%2").arg(colour).arg(seconds),
                                           "-c:v", "mpeg4", "-q:v", "2", path});
        EXPECT_TRUE(run.ExitedWith(0)) << run.Err.constData();
        return path;
    }
    QString Tone(const QString &name, int seconds) const {
        const QString path = Files(name);
        const ProgramRun run = RunProgram(QStringLiteral("ffmpeg"),
                                          {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), path});
        EXPECT_TRUE(run.ExitedWith(0)) << run.Err.constData();
        return path;
    }

    QProcessEnvironment DisplayEnvironment() const {
        QProcessEnvironment env = ActionEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_.Name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("FORMRUN_PLAYER"));
        return env;
    }

    void Start(const QString &app, QStringList arguments) {
        engine_.setProcessEnvironment(DisplayEnvironment());
        engine_.setWorkingDirectory(WorkDir());
        engine_.start(app, arguments);
        ASSERT_TRUE(engine_.waitForStarted(10000));
    }
    void StartInspecting(const QString &app, int settle) {
        Start(app, {QStringLiteral("--inspect"), OutputPath(QStringLiteral("inspect.json")), QStringLiteral("--settle"),
                    QString::number(settle)});
    }
    QJsonObject Finish() {
        EXPECT_TRUE(engine_.waitForFinished(60000));
        EXPECT_EQ(engine_.exitCode(), 0) << engine_.readAllStandardError().constData();
        return QJsonDocument::fromJson(ReadFile(OutputPath(QStringLiteral("inspect.json")))).object();
    }

    // The whole X screen as the server holds it.
    QImage Screen(const QString &name) {
        const QString path = OutputPath(name);
        QProcess import;
        QProcessEnvironment env = DisplayEnvironment();
        import.setProcessEnvironment(env);
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        if (!import.waitForFinished(20000) || import.exitCode() != 0)
            return QImage();
        const QImage image(path);
        if (!qEnvironmentVariableIsEmpty("FORMRUN_KEEP_SCREENS")) {
            const QString kept = qEnvironmentVariable("FORMRUN_KEEP_SCREENS") + u'/' + name;
            QFile::remove(kept);
            QFile::copy(path, kept);
        }
        return image;
    }
    // The screen once SHOWN holds it, or as it was at the deadline.
    QImage ScreenWhen(const QString &name, const std::function<bool(const QImage &)> &shown, int deadlineMs) {
        QElapsedTimer clock;
        clock.start();
        QImage screen;
        do {
            screen = Screen(name);
            if (!screen.isNull() && shown(screen))
                return screen;
            QThread::msleep(100);
        } while (clock.elapsed() < deadlineMs);
        return screen;
    }

    VirtualDisplay display_;
    QProcess engine_;
};

// The share of the panel's pixels that are red.
double RedShare(const QImage &screen, const QRect &rect) {
    int red = 0, all = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 4)
        for (int x = rect.left(); x <= rect.right(); x += 4, ++all)
            red += Red(screen.pixelColor(x, y)) ? 1 : 0;
    return all ? double(red) / all : 0;
}

TEST_F(MediaScreen, TheVideoFillsItsPanelAndThePlaceholderComesBackAtTheEnd) {
    const QString clip = Video(QStringLiteral("red clip.avi"), QStringLiteral("0xff0000"), 3);
    StartInspecting(BoundApp(MediaProject(clip), {}), 20000);

    const QImage playing = ScreenWhen(QStringLiteral("media-playing.png"),
                                      [](const QImage &s) { return RedShare(s, PanelRect) > 0.95; }, 30000);
    ASSERT_FALSE(playing.isNull());
    EXPECT_GT(RedShare(playing, PanelRect), 0.95) << "the video fills the panel, scaled to it";
    const QColor outside = playing.pixelColor(PanelRect.left() - 10, PanelRect.top() + 10);
    EXPECT_TRUE(Near(outside, Qt::white, 8)) << "the form around the panel: " << Name(outside);
    EXPECT_FALSE(Red(playing.pixelColor(PanelRect.right() + 5, PanelRect.bottom() + 5)));

    // After its three seconds the panel is the engine's again: its own dark colour and the
    // placeholder picture in its middle.
    const QImage ended = ScreenWhen(QStringLiteral("media-ended.png"),
                                    [](const QImage &s) { return RedShare(s, PanelRect) == 0; }, 15000);
    ASSERT_FALSE(ended.isNull());
    EXPECT_EQ(RedShare(ended, PanelRect), 0);
    const QColor corner = ended.pixelColor(PanelRect.topLeft() + QPoint(5, 5));
    EXPECT_TRUE(Near(corner, QColor(1, 1, 1), 4)) << "the panel's own colour: " << Name(corner);
    const QColor play = ended.pixelColor(PanelRect.center() + QPoint(4, 0));
    EXPECT_GT(play.lightness(), 180) << "the placeholder's play mark: " << Name(play);

    const QJsonObject inspection = Finish();
    const QJsonObject media = inspection.value(QStringLiteral("media")).toObject();
    EXPECT_EQ(media.value(QStringLiteral("Playing")), QJsonValue(false));
    EXPECT_EQ(media.value(QStringLiteral("ItemIndex")), QJsonValue(0));
    EXPECT_EQ(media.value(QStringLiteral("Volume")), QJsonValue(60));
    EXPECT_EQ(media.value(QStringLiteral("Source")), QJsonValue("\"" + clip + "\""));
    EXPECT_EQ(media.value(QStringLiteral("Window")), QJsonValue(true));
    for (const QJsonValue &c : inspection.value(QStringLiteral("components")).toArray()) {
        if (c.toObject().value(QStringLiteral("Name")) == QJsonValue(QStringLiteral("Movie_"))) {
            EXPECT_EQ(c.toObject().value(QStringLiteral("Visible")), QJsonValue(true));
        }
    }
}

TEST_F(MediaScreen, PauseKeepsThePlayerBeyondItsClipAndStopEndsIt) {
    const QString clip = Video(QStringLiteral("paused.avi"), QStringLiteral("0xff0000"), 2);
    // The form's show pauses the playback that the autoplay started.
    StartInspecting(BoundApp(MediaProject(clip), {{EventSlot::FormShow, QStringLiteral("ProgramForm"), {Act(ActionId::PauseMedia)}}}), 15000);
    ASSERT_TRUE(WaitFor([&] { return !ProcessesNaming(clip).isEmpty(); }, 30000)) << "the player started";
    QThread::msleep(4000);
    EXPECT_FALSE(ProcessesNaming(clip).isEmpty()) << "four seconds after the start of a clip of two, the paused player still runs";
    const QJsonObject paused = Finish();
    EXPECT_EQ(paused.value(QStringLiteral("media")).toObject().value(QStringLiteral("Playing")), QJsonValue(true));
    EXPECT_TRUE(ProcessesNaming(clip).isEmpty()) << "closing the form stopped it";

    StartInspecting(BoundApp(MediaProject(clip), {{EventSlot::FormShow, QStringLiteral("ProgramForm"), {Act(ActionId::StopMedia)}}}), 1500);
    const QJsonObject stopped = Finish();
    EXPECT_EQ(stopped.value(QStringLiteral("media")).toObject().value(QStringLiteral("Playing")), QJsonValue(false));
}

TEST_F(MediaScreen, AnAudioFilePlaysToItsEnd) {
    const QString tone = Tone(QStringLiteral("tone.wav"), 1);
    StartInspecting(BoundApp(MediaProject(tone), {}), 15000);
    EXPECT_TRUE(WaitFor([&] { return !ProcessesNaming(tone).isEmpty(); }, 30000)) << "the player started";
    EXPECT_TRUE(WaitFor([&] { return ProcessesNaming(tone).isEmpty(); }, 15000)) << "and ended with its second of sound";
    const QJsonObject inspection = Finish();
    EXPECT_EQ(inspection.value(QStringLiteral("media")).toObject().value(QStringLiteral("Playing")), QJsonValue(false));
}

TEST_F(MediaScreen, ClosingTheFormWhilePlayingLeavesNoPlayer) {
    const QString clip = Video(QStringLiteral("long.avi"), QStringLiteral("0x0000ff"), 30);
    StartInspecting(BoundApp(MediaProject(clip), {}), 3000);
    ASSERT_TRUE(WaitFor([&] { return !ProcessesNaming(clip).isEmpty(); }, 30000)) << "the player started";
    Finish();
    EXPECT_TRUE(ProcessesNaming(clip).isEmpty());
}

// The player draws into the panel's window, but the panel's clicks stay the engine's.
TEST_F(MediaScreen, AClickOnAPlayingPanelRunsItsActions) {
    const QString clip = Video(QStringLiteral("clicked.avi"), QStringLiteral("0xff0000"), 30);
    Start(BoundApp(MediaProject(clip), {{EventSlot::MediaPlayerClick, QStringLiteral("Movie"), {Act(ActionId::CloseForm)}}}), {});
    const QImage playing = ScreenWhen(QStringLiteral("media-clicked.png"),
                                      [](const QImage &s) { return RedShare(s, PanelRect) > 0.95; }, 30000);
    ASSERT_GT(RedShare(playing, PanelRect), 0.95) << "the player draws in the panel";
    QProcess click;
    QProcessEnvironment env = DisplayEnvironment();
    click.setProcessEnvironment(env);
    click.start(QStringLiteral("xdotool"), {"mousemove", QString::number(PanelRect.center().x()),
                                            QString::number(PanelRect.center().y()), "click", "1"});
    ASSERT_TRUE(click.waitForFinished(10000));
    EXPECT_TRUE(engine_.waitForFinished(10000)) << "the click's CloseForm ended the program";
    EXPECT_TRUE(WaitFor([&] { return ProcessesNaming(clip).isEmpty(); }, 3000)) << "and stopped the player";
}

// Keys typed while the pointer rests on the playing panel are the form's: the player has no
// key bindings of its own (its "q" would quit it, its "f" leave the panel for the screen).
TEST_F(MediaScreen, KeysOverAPlayingPanelDoNotReachThePlayer) {
    const QString clip = Video(QStringLiteral("keys.avi"), QStringLiteral("0xff0000"), 30);
    // A text field that has the focus writes what it holds to a file at every change: the
    // keys reach the form.
    QJsonObject project = QJsonDocument::fromJson(MediaProject(clip)).object();
    QJsonArray items = project.value(QStringLiteral("items")).toArray();
    items.append(QJsonObject{{"ItemType", 10}, {"Name", "Typed"}, {"X", 300}, {"Y", 220}, {"Width", 50}, {"Height", 24}});
    project.insert(QStringLiteral("items"), items);
    TAction log = Act(ActionId::WriteTextFile, {Files(QStringLiteral("typed.txt"))});
    log.Text(0, 13) = QStringLiteral("typed");
    Start(BoundApp(QJsonDocument(project).toJson(), {{EventSlot::TextFieldChange, QStringLiteral("Typed"), {log}}}), {});
    const QImage playing = ScreenWhen(QStringLiteral("media-keys.png"),
                                      [](const QImage &s) { return RedShare(s, PanelRect) > 0.95; }, 30000);
    ASSERT_GT(RedShare(playing, PanelRect), 0.95) << "the player draws in the panel";
    QProcess keys;
    keys.setProcessEnvironment(DisplayEnvironment());
    keys.start(QStringLiteral("xdotool"), {"mousemove", "325", "232", "click", "1", "sleep", "0.5", "mousemove",
                                           QString::number(PanelRect.center().x()),
                                           QString::number(PanelRect.center().y()), "key", "f", "q", "Escape"});
    ASSERT_TRUE(keys.waitForFinished(10000));
    ASSERT_TRUE(WaitFor([&] { return QFile::exists(Files(QStringLiteral("typed.txt"))); }, 10000))
        << "the keys reached the form's text field";
    QThread::msleep(1000);
    EXPECT_FALSE(ProcessesNaming(clip).isEmpty()) << "the player still plays";
    const QImage after = Screen(QStringLiteral("media-keys-after.png"));
    EXPECT_GT(RedShare(after, PanelRect), 0.95) << "in its panel";
    EXPECT_LT(RedShare(after, QRect(400, 300, 200, 150)), 0.05) << "and nowhere else";
}

TEST_F(MediaScreen, KillingTheEngineLeavesNoPlayer) {
    const QString clip = Video(QStringLiteral("long.avi"), QStringLiteral("0x00ff00"), 30);
    Start(BoundApp(MediaProject(clip), {}), {});
    ASSERT_TRUE(WaitFor([&] { return !ProcessesNaming(clip).isEmpty(); }, 30000)) << "the player started";
    engine_.kill(); // SIGKILL: the engine runs no code of its own any more
    ASSERT_TRUE(engine_.waitForFinished(5000));
    EXPECT_TRUE(WaitFor([&] { return ProcessesNaming(clip).isEmpty(); }, 3000)) << "the player died with the engine";
}

// A stream address: the player forks a second process for its cache. However the engine
// ends, no process the player started is left behind.
TEST_F(MediaScreen, NoProcessOfThePlayerOutlivesTheEngineThatIsEndedWhileAStreamPlays) {
    const QString clip = Video(QStringLiteral("stream.avi"), QStringLiteral("0x00ff00"), 60);
    PythonServer server({QStringLiteral("-c"), QStringLiteral(R"PY(
import functools, http.server, sys
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
)PY"),
                         QFileInfo(clip).absolutePath()});
    ASSERT_NE(server.Port(), 0) << server.Log().constData();
    const QString url = QStringLiteral("http://127.0.0.1:%1/stream.avi").arg(server.Port());
    const struct {
        const char *name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Start(BoundApp(MediaProject(url), {}), {});
        // The player and its cache process name the address; their group is the player's.
        ASSERT_TRUE(WaitFor([&] { return ProcessesNaming(url).size() >= 2; }, 30000)) << "the player and its cache";
        QList<qint64> group = ProcessesNaming(url);
        for (const qint64 pid : ProcessesNaming(url)) {
            const qint64 pgid = GroupOf(pid);
            if (pgid != 0 && pgid != ::getpgrp())
                group << ProcessesInGroup(pgid);
        }
        ASSERT_EQ(::kill(static_cast<pid_t>(engine_.processId()), c.signal), 0);
        ASSERT_TRUE(engine_.waitForFinished(10000));
        const auto alive = [&] {
            QList<qint64> left;
            for (const qint64 pid : group)
                if (GroupOf(pid) != 0 && !left.contains(pid))
                    left << pid;
            return left;
        };
        EXPECT_TRUE(WaitFor([&] { return alive().isEmpty() && ProcessesNaming(url).isEmpty(); }, 3000))
            << alive().size() << " processes of the player outlived the engine";
        for (const qint64 pid : alive())
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

// A signal that asks the engine to end closes the form: its close handler stops the player
// and the engine's temporary files go with it.
TEST_F(MediaScreen, ASignalThatEndsTheEngineStopsThePlayerAndRemovesItsFiles) {
    const QString clip = Video(QStringLiteral("signalled.avi"), QStringLiteral("0xff0000"), 30);
    // The package carries a player of another system: it is extracted, and mplayer plays.
    QString error;
    const auto project = ProjectFromJson(QJsonDocument::fromJson(MediaProject(clip)).object(), &error);
    ASSERT_TRUE(project.has_value()) << error.toStdString();
    const QString app = PackedApp(PackageFor(WriteProjectText(*project, *CodePage::Open(QStringLiteral("windows-1252"))),
                                             {}, QByteArray("MZ\x90\0", 4) + QByteArray(200, '\0')));
    const struct {
        const char *name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Start(app, {});
        ASSERT_TRUE(WaitFor([&] { return !ProcessesNaming(clip).isEmpty(); }, 30000)) << "the player started";
        const QString folder = TempFolder() + QStringLiteral("run-%1/").arg(engine_.processId());
        const QStringList extracted = QDir(folder).entryList(QDir::Files);
        ASSERT_TRUE(std::any_of(extracted.begin(), extracted.end(), [](const QString &f) { return f.endsWith(u"mplayer.exe"); }))
            << "the package's player was extracted";
        ASSERT_EQ(::kill(static_cast<pid_t>(engine_.processId()), c.signal), 0);
        ASSERT_TRUE(engine_.waitForFinished(10000));
        EXPECT_EQ(engine_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(engine_.exitCode(), 0) << engine_.readAllStandardError().constData();
        EXPECT_TRUE(ProcessesNaming(clip).isEmpty()) << "the player stopped before the engine ended";
        EXPECT_FALSE(QFileInfo::exists(folder)) << "the engine's temporary files are gone";
    }
}

// Whatever makes the form's native windows anew (the skin's borderless form, kiosk mode in
// and out), the panel keeps a window that the player draws into: a running playback goes
// on in it, and a later one shows in it.
TEST_F(MediaScreen, TheVideoShowsAfterTheFormsWindowsAreMadeAnew) {
    const QString clip = Video(QStringLiteral("anew.avi"), QStringLiteral("0xff0000"), 60);
    QImage skin(360, 260, QImage::Format_ARGB32);
    skin.fill(qRgba(0, 0, 255, 255));
    QByteArray skinPng;
    QBuffer buffer(&skinPng);
    buffer.open(QIODevice::WriteOnly);
    skin.save(&buffer, "PNG");
    QJsonObject shaped = QJsonDocument::fromJson(MediaProject(clip)).object();
    QJsonObject header = shaped.value(QStringLiteral("header")).toObject();
    header.insert(QStringLiteral("ShapeProgram"), true);
    header.insert(QStringLiteral("BGType"), 1);
    header.insert(QStringLiteral("BGImage"), QStringLiteral("C:\\skin\\skin.png"));
    shaped.insert(QStringLiteral("header"), header);

    TAction play = Act(ActionId::PlayMedia, {clip});
    play.Text(0, 5) = QStringLiteral("Movie");
    const Binding kioskAtShow{EventSlot::FormShow, QStringLiteral("ProgramForm"), {Act(ActionId::ToggleKioskMode)}};
    const Binding kioskInAndOut{EventSlot::FormShow, QStringLiteral("ProgramForm"),
                                {Act(ActionId::ToggleKioskMode), Act(ActionId::ToggleKioskMode)}};
    const Binding playOnClick{EventSlot::MediaPlayerClick, QStringLiteral("Movie"), {play}};
    const struct {
        const char *name;
        QByteArray project;
        std::vector<Binding> bindings;
        bool clickToPlay; // the playback starts with a click on the panel, after the change
    } cases[] = {
        {"ShapedApplication", QJsonDocument(shaped).toJson(), {}, false},
        {"KioskModeWhilePlaying", MediaProject(clip), {kioskAtShow}, false},
        {"PlayAfterKioskModeInAndOut", MediaProject(clip, false), {kioskInAndOut, playOnClick}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString app = BoundApp(c.project, c.bindings, {{QStringLiteral("skin.png"), skinPng}});
        Start(app, {});
        if (c.clickToPlay) {
            QThread::msleep(3000);
            QProcess click;
            click.setProcessEnvironment(DisplayEnvironment());
            click.start(QStringLiteral("xdotool"), {"mousemove", QString::number(PanelRect.center().x()),
                                                    QString::number(PanelRect.center().y()), "click", "1"});
            ASSERT_TRUE(click.waitForFinished(10000));
        }
        const QImage playing = ScreenWhen(QStringLiteral("media-anew-%1.png").arg(QLatin1String(c.name)),
                                          [](const QImage &s) { return RedShare(s, PanelRect) > 0.95; }, 20000);
        EXPECT_GT(RedShare(playing, PanelRect), 0.95) << "the video shows in its panel";
        EXPECT_FALSE(ProcessesNaming(clip).isEmpty()) << "the player plays on";
        engine_.kill();
        engine_.waitForFinished(5000);
        // The next case writes its program where this one's was: nothing of this one runs.
        WaitFor([&] { return ProcessesNaming(clip).isEmpty() && ProcessesNaming(app).isEmpty(); }, 3000);
    }
}

// Two media items: the second records itself as the one to play while the first plays, so
// the end shows the second's placeholder and the first's stays hidden. The first panel shows
// its own colour again all the same, not the clip's last picture.
TEST_F(MediaScreen, APanelWhosePlaybackEndedShowsItsOwnColourThoughItsPlaceholderStaysHidden) {
    const QString clip = Video(QStringLiteral("short.avi"), QStringLiteral("0xff0000"), 2);
    const QString other = Video(QStringLiteral("other.avi"), QStringLiteral("0x00ff00"), 2);
    const QByteArray project = QStringLiteral(R"({"header": {"Title": "Media", "Left": 0, "Top": 0, "Width": 600, "Height": 260,
        "FormBorder": 0, "BGType": 0, "BGColor": "clWhite"},
      "items": [{"ItemType": 16, "Name": "Movie", "Location": "%1", "Volume": 60, "AutoPlay": true,
                 "X": 40, "Y": 30, "Width": 240, "Height": 180},
                {"ItemType": 16, "Name": "Second", "Location": "%2", "Volume": 60, "AutoPlay": true,
                 "X": 320, "Y": 30, "Width": 240, "Height": 180}]})")
                                   .arg(clip, other)
                                   .toUtf8();
    Start(BoundApp(project, {}), {});
    const QImage playing = ScreenWhen(QStringLiteral("media-two-playing.png"),
                                      [](const QImage &s) { return RedShare(s, PanelRect) > 0.95; }, 30000);
    ASSERT_GT(RedShare(playing, PanelRect), 0.95) << "the first item plays";
    ASSERT_TRUE(WaitFor([&] { return ProcessesNaming(clip).isEmpty(); }, 15000)) << "and ends";
    const QImage ended = ScreenWhen(QStringLiteral("media-two-ended.png"),
                                    [](const QImage &s) { return RedShare(s, PanelRect) == 0; }, 3000);
    EXPECT_EQ(RedShare(ended, PanelRect), 0) << "no last picture is left in the first panel";
    const QColor centre = ended.pixelColor(PanelRect.center());
    EXPECT_TRUE(Near(centre, QColor(1, 1, 1), 4)) << "its own colour where its hidden placeholder is: " << Name(centre);
}

// A media panel on a tab page, placed partly above the page (over the tab headers): its
// picture is clipped to its page like every other control on it, a click on another tab's
// header switches the page, and the other page hides the video.
TEST_F(MediaScreen, APanelOnATabPageIsClippedToItsPageAndHiddenWithIt) {
    const QString clip = Video(QStringLiteral("paged.avi"), QStringLiteral("0xff0000"), 60);
    // The tab menu at (20, 20); its pages start 24 pixels lower and 5 to the right.
    const QByteArray project = QStringLiteral(R"({"header": {"Title": "Media", "Left": 0, "Top": 0, "Width": 600, "Height": 400,
        "FormBorder": 0, "BGType": 0, "BGColor": "clWhite"},
      "items": [{"ItemType": 8, "Name": "Tabs", "Caption": "First||||pgA||||Second||||pgB||||",
                 "X": 20, "Y": 20, "Width": 500, "Height": 340},
                {"ItemType": 16, "Name": "Movie", "Location": "%1", "Volume": 60, "AutoPlay": true,
                 "ParentName": "pgA", "X": 20, "Y": 25, "Width": 300, "Height": 200}]})")
                                   .arg(clip)
                                   .toUtf8();
    Start(BoundApp(project, {}), {});
    const QRect inPage(60, 80, 200, 120);
    const QImage playing = ScreenWhen(QStringLiteral("media-tab-playing.png"),
                                      [&](const QImage &s) { return RedShare(s, inPage) > 0.95; }, 30000);
    ASSERT_GT(RedShare(playing, inPage), 0.95) << "the video plays on its page";
    EXPECT_EQ(RedShare(playing, QRect(25, 27, 280, 14)), 0) << "and leaves the tab headers alone";

    // The second tab's header, where the panel would lie over it.
    QProcess click;
    click.setProcessEnvironment(DisplayEnvironment());
    click.start(QStringLiteral("xdotool"), {"mousemove", "95", "36", "click", "1"});
    ASSERT_TRUE(click.waitForFinished(10000));
    const QImage switched = ScreenWhen(QStringLiteral("media-tab-switched.png"),
                                       [&](const QImage &s) { return RedShare(s, inPage) == 0; }, 5000);
    EXPECT_EQ(RedShare(switched, inPage), 0) << "the other page hides the video";
}

} // namespace
} // namespace formrun::test
