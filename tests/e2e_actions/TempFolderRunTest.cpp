// Each running application has a temporary folder of its own, which it removes when it ends,
// however it is asked to end; a folder planted where the user's belongs blocks nothing.

#include "e2e_actions/ActionsRun.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace formrun::test {
namespace {

class TempFolderRunTest : public EngineActions {
protected:
    // An application that keeps its splash picture in its folder while it runs and writes
    // CLOSED when its form is asked to close.
    QString SplashApp(const QString &closed) const {
        TAction write = Act(ActionId::WriteTextFile, {closed});
        write.Text(0, 13) = QStringLiteral("closed");
        return BoundApp(R"({"header": {"SplashPath": "C:\\art\\splash.png"}})",
                        {{EventSlot::FormCloseQuery, QStringLiteral("ProgramForm"), {write}}},
                        {{QStringLiteral("splash.png"), PngBytes(4, 4, 0x336699)}});
    }

    QString EngineFolder(qint64 pid) const { return TempFolder() + QStringLiteral("run-%1/").arg(pid); }

    // Starts APP offscreen, running until it is ended, and waits until its folder holds
    // the splash picture.
    bool StartAndWaitForItsFolder(QProcess &process, const QString &app) const {
        QProcessEnvironment env = ActionEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(WorkDir());
        process.start(app, {});
        if (!process.waitForStarted(30000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000 && process.state() == QProcess::Running) {
            const QStringList files = QDir(EngineFolder(process.processId())).entryList(QDir::Files);
            if (std::any_of(files.begin(), files.end(), [](const QString &f) { return f.endsWith(u"splash.png"); }))
                return true;
            QThread::msleep(20);
        }
        return false;
    }
};

TEST_F(TempFolderRunTest, ASignalEndsTheApplicationTheNormalWayAndItsFolderGoes) {
    const struct {
        const char *name;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString closed = Files(QStringLiteral("closed-%1.txt").arg(QLatin1String(c.name)));
        QProcess process;
        ASSERT_TRUE(StartAndWaitForItsFolder(process, SplashApp(closed)));
        const qint64 pid = process.processId();
        ASSERT_EQ(kill(static_cast<pid_t>(pid), c.signal), 0);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        // The author's close actions ran, and nothing but the package copy is left.
        EXPECT_EQ(ReadFile(closed), "closed\r\n");
        EXPECT_FALSE(QFileInfo::exists(EngineFolder(pid)));
        EXPECT_EQ(TempFiles(), QStringList{QStringLiteral("pmf.tavo")});
    }
}

TEST_F(TempFolderRunTest, TwoRunningApplicationsShareNoFolderAndTheFolderOfOneThatDiedGoesAtTheNextStart) {
    const QString app = SplashApp(Files(QStringLiteral("closed.txt")));
    QProcess first;
    QProcess second;
    ASSERT_TRUE(StartAndWaitForItsFolder(first, app));
    ASSERT_TRUE(StartAndWaitForItsFolder(second, app));
    const qint64 firstPid = first.processId();
    EXPECT_NE(EngineFolder(firstPid), EngineFolder(second.processId()));
    EXPECT_TRUE(QFileInfo::exists(EngineFolder(firstPid)));
    EXPECT_TRUE(QFileInfo::exists(EngineFolder(second.processId())));

    // The first dies without a chance to clean up; the second ends the normal way.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_TRUE(QFileInfo::exists(EngineFolder(firstPid)));
    second.terminate();
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);

    const EngineRun next = Run(app);
    ASSERT_TRUE(next.Process.ExitedWith(0)) << next.Process.Err.constData();
    EXPECT_FALSE(QFileInfo::exists(EngineFolder(firstPid)));
    EXPECT_EQ(TempFiles(), QStringList{QStringLiteral("pmf.tavo")});
}

// Without a runtime folder, the user's folder sits in the shared /tmp, where anyone can put
// something under its name first: the application still loads whole, in a fresh folder.
TEST_F(TempFolderRunTest, AFolderPlantedInTheSharedTemporaryFolderBlocksNothing) {
    if (getuid() != 0)
        GTEST_SKIP() << "planting a folder of another user needs root";
    const QString shared = root_.filePath(QStringLiteral("shared-tmp"));
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString planted = shared + QStringLiteral("/formrun-%1").arg(getuid());
    ASSERT_TRUE(QDir().mkpath(planted));
    ASSERT_EQ(chmod(QFile::encodeName(planted).constData(), 0777), 0);
    ASSERT_EQ(chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);

    const QString app = BoundApp(R"({"header": {"BGType": 1, "BGImage": "C:\\art\\back.png"},
                                     "items": [{"ItemType": 2, "Name": "Pic", "Location": "C:\\art\\pic.png",
                                                "Width": 4, "Height": 4},
                                               {"ItemType": 1, "Name": "Go", "Caption": "Go"}]})",
                                 {}, {{QStringLiteral("back.png"), PngBytes(4, 4, 0x112233)},
                                      {QStringLiteral("pic.png"), PngBytes(4, 4, 0x445566)}});
    extraEnv.insert(QStringLiteral("TMPDIR"), shared);
    QProcessEnvironment env = ActionEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString json = OutputPath(QStringLiteral("inspect.json"));
    const ProgramRun run = RunProgram(app, {QStringLiteral("--inspect"), json, QStringLiteral("--diagnose")}, env, WorkDir());
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    EXPECT_FALSE(run.Err.contains("loading stopped")) << run.Err.constData();
    EXPECT_EQ(Inspected(QStringLiteral("Go")).value(QStringLiteral("Caption")).toString(), QStringLiteral("Go"));
    EXPECT_FALSE(Inspected(QStringLiteral("Pic")).value(QStringLiteral("Picture")).toObject().value(QStringLiteral("Empty")).toBool(true));
    // The planted folder is as it was, and the fresh folder went with the run.
    EXPECT_TRUE(QDir(planted).isEmpty());
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QFileInfo(planted).fileName()});
}

} // namespace
} // namespace formrun::test
