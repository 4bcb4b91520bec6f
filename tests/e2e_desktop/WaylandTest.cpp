// Under a Wayland session (a headless compositor here) the engine's window is a native
// Wayland window.

#include "e2e/EngineRun.h"
#include "support/VirtualDisplay.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QThread>

namespace formrun::test {
namespace {

// A headless compositor on a socket of its own in a private runtime folder.
class HeadlessCompositor {
public:
    // Points XDG_RUNTIME_DIR at the private folder and drops DISPLAY and WAYLAND_DISPLAY from the
    // inherited environment, so the compositor takes its settings only from what is set here. The
    // constructor never throws: on any failure ready_ stays false, and each test asserts Ready()
    // and prints Output().
    explicit HeadlessCompositor(const QString &runtimeDir) : runtimeDir_(runtimeDir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        weston_.setProcessEnvironment(env);
        weston_.setProcessChannelMode(QProcess::MergedChannels);
        // The socket is created inside XDG_RUNTIME_DIR under the name Socket, which is the file
        // the loop below waits for; --no-config keeps any user configuration out of the run.
        weston_.start(QStringLiteral("weston"), {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + Socket,
                                                  QStringLiteral("--idle-time=0"), QStringLiteral("--no-config")});
        // A compositor that cannot be started within 10 s leaves ready_ false and nothing to poll.
        if (!weston_.waitForStarted(10000))
            return;
        QElapsedTimer clock;
        clock.start();
        // A started process is not yet a usable compositor. The loop polls every 50 ms for the
        // socket file, for at most 15 s, and gives up early if weston exits. ready_ becomes true
        // only once the socket exists, so a crash during start-up reads as not ready.
        while (clock.elapsed() < 15000 && weston_.state() == QProcess::Running) {
            if (QFileInfo::exists(runtimeDir + u'/' + Socket)) {
                ready_ = true;
                return;
            }
            QThread::msleep(50);
        }
    }
    // Asks weston to terminate and kills it if it has not finished after 5 s. The second wait
    // collects the killed process so none outlives the test.
    ~HeadlessCompositor() {
        weston_.terminate();
        if (!weston_.waitForFinished(5000))
            weston_.kill();
        weston_.waitForFinished(5000);
    }
    bool Ready() const { return ready_; }
    // Stdout and stderr are merged by setProcessChannelMode above, so this returns both streams.
    // The tests use it only as the message of a failed assertion.
    QString Output() { return QString::fromLocal8Bit(weston_.readAll()); }

    // The engine is pointed at this compositor by setting WAYLAND_DISPLAY to this fixed name.
    static inline const QString Socket = QStringLiteral("formrun-test");

private:
    QString runtimeDir_;
    QProcess weston_;
    bool ready_ = false;
};

using WaylandTest = EngineTest;

TEST_F(WaylandTest, RunsNativelyUnderAWaylandSession) {
    HeadlessCompositor compositor(RuntimeDir());
    // On failure this prints what weston wrote, which shows why the socket never appeared.
    ASSERT_TRUE(compositor.Ready()) << compositor.Output().toStdString();
    const QString app = PackedApp(PackageFor(R"({"header": {"Title": "Native", "Width": 240, "Height": 100},
        "items": [{"ItemType": 1, "Name": "Go", "Caption": "Go", "X": 8, "Y": 8, "Width": 75, "Height": 25,
                   "FontName": "Tahoma", "FontSize": 8}]})"));
    const QString json = OutputPath(QStringLiteral("inspect.json"));
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), HeadlessCompositor::Socket);
    // Removing QT_QPA_PLATFORM leaves only WAYLAND_DISPLAY to guide the engine's choice, and that
    // choice is what the test checks.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // RunProgram chooses offscreen for a process without DISPLAY: this one chooses itself.
    QProcess engine;
    engine.setProcessEnvironment(env);
    engine.setWorkingDirectory(WorkDir());
    engine.start(app, {QStringLiteral("--inspect"), json, QStringLiteral("--diagnose")});
    ASSERT_TRUE(engine.waitForStarted(10000));
    // Failures here print the compositor's log, since a hang can come from the compositor side.
    ASSERT_TRUE(engine.waitForFinished(30000)) << compositor.Output().toStdString();
    EXPECT_EQ(engine.exitCode(), 0) << engine.readAllStandardError().toStdString();

    const QJsonObject inspection = QJsonDocument::fromJson(ReadFile(json)).object();
    EXPECT_EQ(inspection.value(QStringLiteral("platform")).toString(), QStringLiteral("wayland"));
    const QJsonObject form = inspection.value(QStringLiteral("form")).toObject();
    EXPECT_EQ(form.value(QStringLiteral("Caption")).toString(), QStringLiteral("Native"));
    EXPECT_TRUE(form.value(QStringLiteral("Visible")).toBool());
    const QJsonArray components = inspection.value(QStringLiteral("components")).toArray();
    // The flag is needed because the loop checks FontUsed only when a component named Go is
    // present; without it, a missing button would pass silently.
    bool found = false;
    for (const QJsonValue &c : components) {
        if (c.toObject().value(QStringLiteral("Name")).toString() == QStringLiteral("Go")) {
            found = true;
            EXPECT_EQ(c.toObject().value(QStringLiteral("FontUsed")).toString(), QStringLiteral("Tahoma"));
        }
    }
    EXPECT_TRUE(found);
}

// A window whose border is of a fixed size, shown maximized at once: the compositor is
// never offered a maximized state that the window's size limits refuse (which ends the
// process), and the title bar offers no maximize button.
TEST_F(WaylandTest, FixedBordersShownMaximizedTakeTheMaximizedSize) {
    HeadlessCompositor compositor(RuntimeDir());
    ASSERT_TRUE(compositor.Ready()) << compositor.Output().toStdString();
    // Each of the four borders runs its own engine against the one compositor. Only border 3 is
    // expected to offer a maximize button.
    for (int border : {0, 1, 2, 3}) {
        SCOPED_TRACE("FormBorder " + std::to_string(border));
        const QString app = PackedApp(PackageFor(QStringLiteral(R"({"header": {"Title": "Fixed", "Width": 406, "Height": 333,
            "FormBorder": %1, "WindowState": 1}})").arg(border).toUtf8()));
        const QString json = OutputPath(QStringLiteral("inspect.json"));
        // Deleting the previous iteration's file keeps stale output from passing the checks when
        // the engine writes nothing.
        QFile::remove(json);
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), HeadlessCompositor::Socket);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess engine;
        engine.setProcessEnvironment(env);
        engine.setWorkingDirectory(WorkDir());
        engine.start(app, {QStringLiteral("--inspect"), json, QStringLiteral("--settle"), QStringLiteral("1500")});
        ASSERT_TRUE(engine.waitForStarted(10000));
        ASSERT_TRUE(engine.waitForFinished(30000)) << compositor.Output().toStdString();
        // A crash is reported as an abnormal exit, and then the exit code says nothing. This
        // separate check catches a compositor refusing the maximized state, which ends the
        // process.
        EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(engine.exitCode(), 0) << engine.readAllStandardError().toStdString();

        const QJsonObject inspection = QJsonDocument::fromJson(ReadFile(json)).object();
        EXPECT_EQ(inspection.value(QStringLiteral("platform")).toString(), QStringLiteral("wayland"));
        const QJsonObject form = inspection.value(QStringLiteral("form")).toObject();
        EXPECT_EQ(form.value(QStringLiteral("WindowState")).toString(), QStringLiteral("wsMaximized"));
        // 406 is the designed width. A maximized window on the compositor's output must come out
        // wider than that, so a window still at its designed size fails.
        EXPECT_GT(form.value(QStringLiteral("Width")).toInt(), 406) << "the maximized size, not the designed one";
        EXPECT_EQ(form.value(QStringLiteral("MaximizeButton")).toBool(), border == 3) << "only a sizeable border offers one";
    }
}

// The decorations Qt draws on a Wayland window are its frame: the designed size is the
// outer size, decorations included, and the client area is what they leave.
TEST_F(WaylandTest, DecoratedWindowsKeepTheirDesignedOuterSize) {
    HeadlessCompositor compositor(RuntimeDir());
    ASSERT_TRUE(compositor.Ready()) << compositor.Output().toStdString();
    // Border 0 has no decorations, so its client area equals the outer size. Borders 2 and 3 must
    // give up some room to decorations on both axes.
    for (int border : {0, 2, 3}) {
        SCOPED_TRACE("FormBorder " + std::to_string(border));
        const QString app = PackedApp(PackageFor(QStringLiteral(R"({"header": {"Title": "Outer", "Width": 406, "Height": 333,
            "FormBorder": %1}})").arg(border).toUtf8()));
        const QString json = OutputPath(QStringLiteral("inspect.json"));
        QFile::remove(json);
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), HeadlessCompositor::Socket);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess engine;
        engine.setProcessEnvironment(env);
        engine.setWorkingDirectory(WorkDir());
        engine.start(app, {QStringLiteral("--inspect"), json, QStringLiteral("--settle"), QStringLiteral("1000")});
        ASSERT_TRUE(engine.waitForStarted(10000));
        ASSERT_TRUE(engine.waitForFinished(30000)) << compositor.Output().toStdString();
        EXPECT_EQ(engine.exitCode(), 0) << engine.readAllStandardError().toStdString();

        // A missing or unreadable file gives an empty object, so every value below reads as 0 and
        // the size checks fail.
        const QJsonObject form = QJsonDocument::fromJson(ReadFile(json)).object().value(QStringLiteral("form")).toObject();
        EXPECT_EQ(form.value(QStringLiteral("Width")).toInt(), 406);
        EXPECT_EQ(form.value(QStringLiteral("Height")).toInt(), 333);
        if (border == 0) {
            EXPECT_EQ(form.value(QStringLiteral("ClientWidth")).toInt(), 406) << "no border, no decorations";
            EXPECT_EQ(form.value(QStringLiteral("ClientHeight")).toInt(), 333);
        } else {
            EXPECT_LT(form.value(QStringLiteral("ClientWidth")).toInt(), 406) << "the decorations' sides";
            // The client height must be below 323, so the decorations take more than 10 of the 333
            // pixels vertically. Example: a title bar of about 30 px leaves about 303.
            EXPECT_LT(form.value(QStringLiteral("ClientHeight")).toInt(), 333 - 10) << "the title bar";
        }
    }
}

// With XWayland at hand too: native for an ordinary project, X11 for one that plays media,
// whose player draws into a native X11 window, and for one with a splash or a shaped form,
// whose windows stand at screen positions that Wayland does not let a client choose.
TEST_F(WaylandTest, ProjectsThatNeedX11RunOnXWayland) {
    // One compositor serves every case in the list, and the VirtualDisplay supplies the X server
    // named in DISPLAY.
    HeadlessCompositor compositor(RuntimeDir());
    ASSERT_TRUE(compositor.Ready()) << compositor.Output().toStdString();
    VirtualDisplay xwayland;
    ASSERT_FALSE(xwayland.Name().isEmpty()) << xwayland.Error().toStdString();
    // Each project is paired with the platform name that --inspect should report for it: "wayland"
    // for the plain button, "xcb" for the rest.
    const std::pair<QByteArray, const char *> cases[] = {
        {R"({"items": [{"ItemType": 1, "Name": "Go", "Caption": "Go"}]})", "wayland"},
        {R"({"items": [{"ItemType": 16, "Name": "Film", "Location": "C:\\film.avi", "Width": 160, "Height": 120}]})", "xcb"},
        {R"({"header": {"UseSplash": true, "SplashSeconds": 1}, "items": [{"ItemType": 1, "Name": "Go", "Caption": "Go"}]})", "xcb"},
        {R"({"header": {"ShapeProgram": true}, "items": [{"ItemType": 1, "Name": "Go", "Caption": "Go"}]})", "xcb"},
    };
    // Each iteration packs its own application, so the four cases share no state apart from the
    // two servers.
    for (const auto &[project, platform] : cases) {
        SCOPED_TRACE(project.constData());
        const QString app = PackedApp(PackageFor(project, {}, QByteArray("not a player")));
        const QString json = OutputPath(QStringLiteral("inspect.json"));
        QFile::remove(json);
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), HeadlessCompositor::Socket);
        // With both WAYLAND_DISPLAY and DISPLAY set, the engine has both platforms to choose from,
        // and the expected name shows which one it took.
        env.insert(QStringLiteral("DISPLAY"), xwayland.Name());
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess engine;
        engine.setProcessEnvironment(env);
        engine.setWorkingDirectory(WorkDir());
        engine.start(app, {QStringLiteral("--inspect"), json});
        ASSERT_TRUE(engine.waitForStarted(10000));
        ASSERT_TRUE(engine.waitForFinished(30000));
        EXPECT_EQ(engine.exitCode(), 0) << engine.readAllStandardError().toStdString();
        const QJsonObject inspection = QJsonDocument::fromJson(ReadFile(json)).object();
        // platform is a plain C string, so it is wrapped to be compared with the QString read from
        // the JSON.
        EXPECT_EQ(inspection.value(QStringLiteral("platform")).toString(), QLatin1String(platform));
    }
}

} // namespace
} // namespace formrun::test
