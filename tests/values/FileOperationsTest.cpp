// The file actions' operations: each does all it is asked or leaves the files as they were,
// on a full disk too, and none waits on a FIFO.

#include "values/FileOperations.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace formrun {
namespace {

using test::ReadFile;
using test::WriteFile;

// A disk that takes no file larger than the bytes given, for the scope's lifetime.
using SmallDisk = test::ScopedFileSizeLimit;

// Each test gets a fresh temporary folder, so Files() lists only what that test created.
class FileOperationsTest : public testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // QDir::System makes FIFOs appear in the list too. The result is sorted by name, so a test can
    // compare it with an exact list and catch a temporary file that was left behind.
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    QString Fifo(const char *name) const {
        const QString path = Path(name);
        // The FIFO has no reader or writer, so any operation that opens it the ordinary way would
        // block.
        EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    }
    static bool IsFifo(const QString &path) {
        // lstat looks at the path itself, so the check fails if the FIFO has been replaced by a
        // file or a link.
        struct stat st {};
        return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    static int ModeOf(const QString &path) {
        struct stat st {};
        // Only the permission bits are returned, and -1 when stat fails; stat follows links.
        return stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
};

TEST_F(FileOperationsTest, AWholeFileReplacesTheOldOneOrNothingChanges) {
    WriteFile(Path("kept-mode.txt"), "old");
    // A mode other than the usual default, so the check below shows that the replacement keeps the
    // old file's mode.
    chmod(QFile::encodeName(Path("kept-mode.txt")).constData(), 0640);
    EXPECT_EQ(WriteWholeFile(Path("kept-mode.txt"), "new"), std::nullopt);
    EXPECT_EQ(ReadFile(Path("kept-mode.txt")), "new");
    EXPECT_EQ(ModeOf(Path("kept-mode.txt")), 0640);

    EXPECT_EQ(WriteWholeFile(Path("fresh.txt"), "fresh"), std::nullopt);
    EXPECT_EQ(ReadFile(Path("fresh.txt")), "fresh");

    // The disk fills part-way: the old content stays whole and no temporary file is left.
    WriteFile(Path("full.txt"), "31 bytes of the old, good data.");
    {
        // A 64 KiB limit against a 100 KiB write makes the write fail part of the way through,
        // with EFBIG instead of SIGXFSZ.
        SmallDisk disk(64 * 1024);
        const FileFailure failure = WriteWholeFile(Path("full.txt"), QByteArray(100 * 1024, 'n'));
        ASSERT_TRUE(failure.has_value());
        EXPECT_FALSE(failure->isEmpty());
    }
    EXPECT_EQ(ReadFile(Path("full.txt")), "31 bytes of the old, good data.");
    // Exactly the three files and nothing else, so no temporary file from the failed write is left
    // in the folder.
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("fresh.txt"), QStringLiteral("full.txt"), QStringLiteral("kept-mode.txt")}));
}

// Each case must fail within 5 s; an operation that opened the FIFO for reading or writing would
// hang there instead of returning.
TEST_F(FileOperationsTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
    const QString fifo = Fifo("fifo");
    WriteFile(Path("plain.txt"), "plain");
    QDir().mkpath(Path("folder"));
    const struct {
        const char *what;
        std::function<FileFailure()> run;
    } cases[] = {
        {"write into a FIFO", [&] { return WriteWholeFile(fifo, "text"); }},
        {"write over a folder", [&] { return WriteWholeFile(Path("folder"), "text"); }},
        {"write into a device", [&] { return WriteWholeFile(QStringLiteral("/dev/null"), "text"); }},
        {"copy from a FIFO", [&] { return CopyRegularFile(fifo, Path("copy.txt")); }},
        {"copy onto a FIFO", [&] { return CopyRegularFile(Path("plain.txt"), fifo); }},
        {"copy from a folder", [&] { return CopyRegularFile(Path("folder"), Path("copy.txt")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer took;
        took.start();
        EXPECT_TRUE(c.run().has_value());
        EXPECT_LT(took.elapsed(), 5000);
    }
    // After every refusal, the FIFO and the folder are still what they were, and no copy.txt was
    // created.
    EXPECT_TRUE(IsFifo(fifo));
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path("copy.txt")));
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("fifo"), QStringLiteral("plain.txt")}));
}

TEST_F(FileOperationsTest, ACopyTakesTheSourcesBitsAndReplacesTheTargetOnlyWhenWhole) {
    WriteFile(Path("script"), "#!/bin/sh\n");
    // 0750 includes the execute bits, which the copy has to carry over.
    chmod(QFile::encodeName(Path("script")).constData(), 0750);
    WriteFile(Path("copy"), "old copy");
    EXPECT_EQ(CopyRegularFile(Path("script"), Path("copy")), std::nullopt);
    EXPECT_EQ(ReadFile(Path("copy")), "#!/bin/sh\n");
    EXPECT_EQ(ModeOf(Path("copy")), 0750);

    WriteFile(Path("big"), QByteArray(200 * 1024, 'b'));
    {
        // A 200 KiB source against a 64 KiB limit: the copy fails, so the target must keep the
        // content of the earlier successful copy.
        SmallDisk disk(64 * 1024);
        EXPECT_TRUE(CopyRegularFile(Path("big"), Path("copy")).has_value());
    }
    EXPECT_EQ(ReadFile(Path("copy")), "#!/bin/sh\n");
    // A missing source also fails and leaves the target alone; the file list that follows confirms
    // that no partial file remains.
    EXPECT_TRUE(CopyRegularFile(Path("missing"), Path("copy")).has_value());
    EXPECT_EQ(Files(), (QStringList{QStringLiteral("big"), QStringLiteral("copy"), QStringLiteral("script")}));
}

TEST_F(FileOperationsTest, AMoveNeverReplacesATarget) {
    WriteFile(Path("a"), "a");
    WriteFile(Path("b"), "b");
    EXPECT_EQ(MoveFileOrFolder(Path("a"), Path("b")), QStringLiteral("the target exists"));
    // A dangling link counts as an existing target even though QFileInfo::exists reports false for
    // it, because the link itself is there.
    ASSERT_TRUE(QFile::link(Path("nowhere"), Path("dangling")));
    EXPECT_EQ(MoveFileOrFolder(Path("a"), Path("dangling")), QStringLiteral("the target exists"));
    EXPECT_EQ(ReadFile(Path("a")), "a");
    EXPECT_EQ(ReadFile(Path("b")), "b");

    EXPECT_EQ(MoveFileOrFolder(Path("a"), Path("c")), std::nullopt);
    EXPECT_EQ(ReadFile(Path("c")), "a");
    EXPECT_FALSE(QFileInfo::exists(Path("a")));
    QDir().mkpath(Path("folder/inside"));
    EXPECT_EQ(MoveFileOrFolder(Path("folder"), Path("moved-folder")), std::nullopt);
    EXPECT_TRUE(QFileInfo(Path("moved-folder/inside")).isDir());
    EXPECT_TRUE(MoveFileOrFolder(Path("missing"), Path("d")).has_value());
}

// A move onto another file system copies; a disk that fills during the copy leaves nothing
// under the target's name and the source whole, so the same move can be tried again.
TEST_F(FileOperationsTest, AMoveToAnotherFileSystemIsWholeOrNotAtAll) {
    // /dev/shm is normally a separate memory-backed file system. The test is skipped when that
    // folder cannot be made or when it shares a device number with the test folder.
    QTemporaryDir other(QStringLiteral("/dev/shm/formrun-test-XXXXXX"));
    struct stat here {}, there {};
    if (!other.isValid() || stat(QFile::encodeName(dir.path()).constData(), &here) != 0 ||
        stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system to move to";
    const QString target = other.filePath(QStringLiteral("moved.bin"));
    const QByteArray content(200 * 1024, 'm');
    WriteFile(Path("source.bin"), content);
    // An unusual mode, 0604, so the check after the move shows that it came from the source and
    // not from a default.
    chmod(QFile::encodeName(Path("source.bin")).constData(), 0604);
    {
        // The limit also applies to the copy written onto the other file system, so this first
        // move fails part of the way through.
        SmallDisk disk(64 * 1024);
        EXPECT_TRUE(MoveFileOrFolder(Path("source.bin"), target).has_value());
    }
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(ReadFile(Path("source.bin")), content);

    // The source's times are read before the move; only the whole seconds of the modification time
    // are compared afterwards.
    struct stat before {};
    stat(QFile::encodeName(Path("source.bin")).constData(), &before);
    EXPECT_EQ(MoveFileOrFolder(Path("source.bin"), target), std::nullopt);
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_FALSE(QFileInfo::exists(Path("source.bin")));
    struct stat after {};
    stat(QFile::encodeName(target).constData(), &after);
    EXPECT_EQ(after.st_mode & 0777, 0604u);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_TRUE(MoveFileOrFolder(Path("nothing"), other.filePath(QStringLiteral("x"))).has_value());
}

TEST_F(FileOperationsTest, DeleteRemovesFilesAndLinksButNoFolder) {
    WriteFile(Path("file"), "f");
    QDir().mkpath(Path("folder"));
    ASSERT_TRUE(QFile::link(Path("folder"), Path("link-to-folder")));
    EXPECT_EQ(DeleteFileOrLink(Path("file")), std::nullopt);
    EXPECT_EQ(DeleteFileOrLink(Path("link-to-folder")), std::nullopt);
    // A folder is refused with this exact message and is left in place, while the link to it was
    // removed without affecting the folder it points to.
    EXPECT_EQ(DeleteFileOrLink(Path("folder")), QStringLiteral("is a folder"));
    EXPECT_TRUE(DeleteFileOrLink(Path("missing")).has_value());
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    EXPECT_FALSE(QFileInfo::exists(Path("file")));
    // isSymLink is used because exists() would follow the link to the folder and report true.
    EXPECT_FALSE(QFileInfo(Path("link-to-folder")).isSymLink());
}

} // namespace
} // namespace formrun
