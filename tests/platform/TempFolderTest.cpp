// The temporary folders: the user's, which no one else can block, and each engine's own,
// which no other engine shares and which goes when its engine has gone.

#include "platform/TempFolder.h"
#include "support/TestSupport.h"
#include "values/ValuesTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace formrun {
namespace {

using test::ScopedEnv;
using test::WriteFile;

bool IsPrivateFolderOfOurs(const QString &path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 0777) == 0700;
}

QString UserFolderName() { return QStringLiteral("formrun-%1").arg(getuid()); }

// A pid that belonged to a process that has ended.
qint64 PidOfAnEndedProcess() {
    QProcess process;
    process.start(QStringLiteral("/bin/true"), {});
    process.waitForFinished();
    return process.processId() ? process.processId() : 999999;
}

class TempFolderTest : public testing::Test {
protected:
    QTemporaryDir tmp;
    ScopedEnv noRuntime{"XDG_RUNTIME_DIR", {}, true};
    ScopedEnv tmpDir{"TMPDIR", QFile::encodeName(tmp.path())};
    QString Planted() const { return tmp.filePath(UserFolderName()); }

    ~TempFolderTest() override { RemoveEngineTempFolder(); }
};

TEST_F(TempFolderTest, TheUserFolderIsMadeOnceAndTheEngineFolderInsideItIsNamedByTheProcess) {
    const QString user = UserTempFolder();
    EXPECT_EQ(user, Planted() + u'/');
    EXPECT_TRUE(IsPrivateFolderOfOurs(user));
    const QString engine = TempFolder();
    EXPECT_EQ(engine, user + QStringLiteral("run-%1/").arg(QCoreApplication::applicationPid()));
    EXPECT_TRUE(IsPrivateFolderOfOurs(engine));

    QFile::copy(QStringLiteral("/etc/hostname"), engine + QStringLiteral("temptavofile.txt"));
    WriteFile(user + QStringLiteral("pmf.tavo"), "package");
    RemoveEngineTempFolder();
    // The engine's files go with it; the package copy stays for the next start.
    EXPECT_FALSE(QFileInfo::exists(engine));
    EXPECT_TRUE(QFileInfo::exists(user + QStringLiteral("pmf.tavo")));
}

// What another user (or a mistake) may have left where the user's folder belongs: the
// engine never uses it, never changes it, and still has a private folder of its own.
TEST_F(TempFolderTest, AFolderThatIsNotPrivatelyOursGivesWayToAFreshOne) {
    const struct {
        const char *what;
        void (*plant)(const QString &path, const QString &elsewhere);
    } cases[] = {
        {"a folder of another user", [](const QString &p, const QString &) {
             QDir().mkdir(p);
             QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
             ASSERT_EQ(chown(QFile::encodeName(p).constData(), 65534, 65534), 0);
         }},
        {"a folder open to everyone", [](const QString &p, const QString &) {
             QDir().mkdir(p);
             ASSERT_EQ(chmod(QFile::encodeName(p).constData(), 0777), 0);
         }},
        {"a link to another folder", [](const QString &p, const QString &elsewhere) {
             QDir().mkdir(elsewhere);
             ASSERT_EQ(chmod(QFile::encodeName(elsewhere).constData(), 0700), 0);
             ASSERT_TRUE(QFile::link(elsewhere, p));
         }},
        {"a plain file", [](const QString &p, const QString &) { WriteFile(p, "planted"); }},
    };
    if (getuid() != 0)
        GTEST_SKIP() << "planting a folder of another user needs root";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir shared;
        ScopedEnv tmpDirHere{"TMPDIR", QFile::encodeName(shared.path())};
        const QString planted = shared.filePath(UserFolderName());
        c.plant(planted, shared.filePath(QStringLiteral("elsewhere")));
        const QFileInfo before(planted);

        const QString user = UserTempFolder();
        ASSERT_FALSE(user.isEmpty());
        EXPECT_NE(QDir(user).canonicalPath(), QDir(planted).canonicalPath());
        EXPECT_TRUE(user.startsWith(planted + u'-')) << user.toStdString();
        EXPECT_TRUE(IsPrivateFolderOfOurs(user));
        // Asked again, the engine keeps the folder it made.
        EXPECT_EQ(UserTempFolder(), user);
        const QString engine = TempFolder();
        EXPECT_TRUE(engine.startsWith(user)) << engine.toStdString();
        WriteFile(user + QStringLiteral("pmf.tavo"), "package");

        RemoveEngineTempFolder();
        // The fresh folder held this run's files only: it goes whole; the planted thing stays.
        EXPECT_FALSE(QFileInfo::exists(user));
        const QFileInfo after(planted);
        EXPECT_EQ(after.exists() || after.isSymLink(), true);
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
    }
}

TEST_F(TempFolderTest, OnlyTheFoldersOfEnginesThatHaveGoneAreRemovedAtStart) {
    const QString user = UserTempFolder();
    const QString gone = user + QStringLiteral("run-%1").arg(PidOfAnEndedProcess());
    const QString running = user + QStringLiteral("run-%1").arg(getppid());
    const QString mine = TempFolder();
    const QString other = user + QStringLiteral("run-away");
    for (const QString &folder : {gone, running, other}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
        WriteFile(folder + QStringLiteral("/temptavofile.txt"), "left");
    }
    WriteFile(mine + QStringLiteral("temptavofile.txt"), "mine");

    RemoveAbandonedTempFolders();

    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/temptavofile.txt")));
    EXPECT_TRUE(QFileInfo::exists(mine + QStringLiteral("temptavofile.txt")));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/temptavofile.txt")));
}

} // namespace
} // namespace formrun
