/*
 * Exercises the private-file helpers: creating a new file only this user can read, a descriptor
 * owner that closes on its last move, writing whole buffers, replacing a file by content in one
 * step, creating a fresh name inside an open folder, and reading only regular files. The fixture
 * gives each test a temporary folder of its own, and looping cases swap in a fresh one so that no
 * case sees what an earlier one left. Entries lists every name, hidden ones and dangling links
 * included, so a stray temporary file or link shows up in the comparisons.
 */
#include "values/ValuesTestSupport.h"

#include "platform/PrivateFiles.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace formrun::test {
namespace {

// The bytes are viewed in place with their full size; the large pattern below holds zero bytes,
// which a const char* would cut off at the first one.
std::string_view View(const QByteArray &bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

// Each test works in a folder of its own and can list everything in it, links and
// temporary files included.
class PrivateFilesTest : public testing::Test {
protected:
    QString Path(const char *name) const { return dir_.filePath(QLatin1String(name)); }
    // Sorted so comparisons do not depend on the order the folder returns; System brings in
    // dangling links and FIFOs, and Hidden brings in dot names a helper might leave.
    QStringList Entries() const {
        QStringList names =
            QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    // The target need not exist, which is how the dangling links below are made; a failed ASSERT
    // here returns only from this helper.
    void Link(const char *target, const char *name) const {
        ASSERT_TRUE(QFile::link(Path(target), Path(name))) << name;
    }

    // Removed with its contents on destruction; the swaps below hand the previous case's folder to
    // a local that deletes it at the end of the loop pass.
    QTemporaryDir dir_;
};

TEST_F(PrivateFilesTest, CreatePrivateFileMakesAFileForThisUserOnlyThatChildrenDoNotInherit) {
    // With no mask the mode shows exactly what the file was created with.
    const mode_t savedMask = umask(0);
    FileDescriptor file = CreatePrivateFile(Path("new"));
    // The mask is restored right after the one call, so later files in the process get the usual
    // mask.
    umask(savedMask);
    ASSERT_TRUE(file.IsOpen());
    struct stat st {};
    ASSERT_EQ(fstat(file.Get(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // Masking with 07777 keeps the setuid, setgid and sticky bits, so any of them would also fail
    // the check against 0600.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // FD_CLOEXEC means a program started through exec does not inherit the descriptor.
    EXPECT_TRUE(fcntl(file.Get(), F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(WriteWhole(file.Get(), "written"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadFile(Path("new")), "written");
}

TEST_F(PrivateFilesTest, CreatePrivateFileRefusesATakenNameAndWritesNothingThroughIt) {
    struct Case {
        const char *what;
        std::function<void()> plant;
        const char *name;
        int error;
    } cases[] = {
        {"an existing file", [this] { WriteFile(Path("name"), "planted"); }, "name", EEXIST},
        {"a link to an existing file", [this] { Link("victim", "name"); }, "name", EEXIST},
        {"a link pointing nowhere", [this] { Link("absent", "name"); }, "name", EEXIST},
        {"a name in a missing folder", [] {}, "missing/name", ENOENT},
    };
    for (const Case &c : cases) {
        QTemporaryDir fresh;
        // Each case starts in an empty folder; the old one goes when fresh leaves scope.
        dir_.swap(fresh);
        // The victim exists in every case, so the link case points at a real file whose bytes must
        // survive.
        WriteFile(Path("victim"), "planted");
        c.plant();
        const QStringList before = Entries();
        // Cleared so that a value left by an earlier call cannot satisfy the check.
        errno = 0;
        const FileDescriptor file = CreatePrivateFile(Path(c.name));
        // Copied at once, since Entries and ReadFile may change errno.
        const int error = errno;
        EXPECT_FALSE(file.IsOpen()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(Entries(), before) << c.what;
        EXPECT_EQ(ReadFile(Path("victim")), "planted") << c.what;
        // QFileInfo follows links, so both the planted file and the link to the victim pass here,
        // and both must still read "planted".
        if (QFileInfo(Path("name")).isFile()) {
            EXPECT_EQ(ReadFile(Path("name")), "planted") << c.what;
        }
    }
}

TEST(FileDescriptor, ClosesOnceWhenItsLastOwnerGoes) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Only the read end is tracked; the write end is closed at once.
    const int readEnd = fds[0];
    ::close(fds[1]);
    {
        FileDescriptor first(readEnd);
        FileDescriptor second(std::move(first));
        EXPECT_FALSE(first.IsOpen());
        EXPECT_EQ(second.Get(), readEnd);
        FileDescriptor third;
        third = std::move(second);
        EXPECT_FALSE(second.IsOpen());
        // F_GETFD returns the flags, 0 here because pipe was called without O_CLOEXEC, which shows
        // the descriptor is still open.
        EXPECT_EQ(fcntl(readEnd, F_GETFD), 0) << "closed while still owned";
    }
    errno = 0;
    // -1 with EBADF after the scope shows it was closed; first and second were emptied by the
    // moves, so only third could have closed it.
    EXPECT_EQ(fcntl(readEnd, F_GETFD), -1);
    EXPECT_EQ(errno, EBADF);
}

TEST_F(PrivateFilesTest, WriteWholeWritesEveryByteOrSaysItFailed) {
    // Megabytes of a pattern that does not repeat with the block size, so that a lost or
    // repeated block shows.
    QByteArray large(3 * 1024 * 1024 + 7, '\0');
    // Each byte is i*31 + i/4096 cut to a char, so blocks differ: i=0 gives 0, while i=4096 gives
    // 126976+1, which is 1 modulo 256. The size of 3 MiB + 7 also leaves a short final block.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31 + i / 4096);
    {
        FileDescriptor file = CreatePrivateFile(Path("large"));
        ASSERT_TRUE(file.IsOpen());
        EXPECT_TRUE(WriteWhole(file.Get(), View(large)));
        // An empty view must still count as success.
        EXPECT_TRUE(WriteWhole(file.Get(), std::string_view()));
    }
    EXPECT_EQ(ReadFile(Path("large")), large);

    WriteFile(Path("readonly"), "kept");
    // Opened read-only, so every write fails, and WriteWhole must report it rather than loop or
    // claim success.
    FileDescriptor readOnly(::open(QFile::encodeName(Path("readonly")).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(readOnly.IsOpen());
    EXPECT_FALSE(WriteWhole(readOnly.Get(), "lost"));
    EXPECT_EQ(ReadFile(Path("readonly")), "kept");

    // Past the file size limit the first write is cut short and the next one fails.
    {
        FileDescriptor file = CreatePrivateFile(Path("limited"));
        ASSERT_TRUE(file.IsOpen());
        // The file is created before the limit takes effect, and the limit ends at the block's
        // close, before the size is read back.
        ScopedFileSizeLimit limit(4096);
        EXPECT_FALSE(WriteWhole(file.Get(), View(QByteArray(10000, 'x'))));
    }
    // The first 4096 bytes stay written; a failed whole write is not rolled back.
    EXPECT_EQ(QFileInfo(Path("limited")).size(), 4096);
}

TEST_F(PrivateFilesTest, ReplaceFileAtomicallyLeavesTheNewContentAndNoTemporaryFile) {
    struct Case {
        const char *what;
        std::function<void()> before;
        // The full expected listing after the call, so any leftover temporary name makes the case
        // fail.
        QStringList entries;
    } cases[] = {
        {"no file yet", [] {}, {"target"}},
        {"an older file", [this] { WriteFile(Path("target"), QByteArray(100000, 'o')); }, {"target"}},
        {"the same content", [this] { WriteFile(Path("target"), "new content"); }, {"target"}},
        // The link is replaced, and the file it named stays as it was.
        {"a link",
         [this] {
             WriteFile(Path("victim"), "planted");
             Link("victim", "target");
         },
         {"target", "victim"}},
    };
    for (const Case &c : cases) {
        QTemporaryDir fresh;
        dir_.swap(fresh);
        c.before();
        EXPECT_TRUE(ReplaceFileAtomically(Path("target"), "new content")) << c.what;
        EXPECT_EQ(ReadFile(Path("target")), "new content") << c.what;
        // The link name now holds a regular file, and the victim it pointed at is untouched.
        EXPECT_FALSE(QFileInfo(Path("target")).isSymLink()) << c.what;
        EXPECT_EQ(Entries(), c.entries) << c.what;
        if (c.entries.contains(QLatin1String("victim"))) {
            EXPECT_EQ(ReadFile(Path("victim")), "planted") << c.what;
        }
    }
}

TEST_F(PrivateFilesTest, AFailedReplaceLeavesTheTargetUntouchedAndNoTemporaryFile) {
    const QByteArray data(64 * 1024, 'n');
    struct Case {
        const char *what;
        const char *target;
    } cases[] = {
        // The temporary file cannot grow to the new content's size.
        {"a failed write", "target"},
        // A folder with something in it cannot be renamed over.
        {"a failed rename", "folder"},
        {"a missing folder", "missing/target"},
    };
    // Written once, before the loop, so each failing case must leave both files as they were for
    // the next one.
    WriteFile(Path("target"), "old content");
    WriteFile(Path("folder/inside"), "old inside");
    for (const Case &c : cases) {
        {
            // Optional so that only the write case is limited; the limit ends at the block's
            // close, before the checks read files back.
            std::optional<ScopedFileSizeLimit> limit;
            if (QLatin1String(c.what) == QLatin1String("a failed write"))
                limit.emplace(4096);
            // 64 KiB cannot fit under the 4096-byte limit; renaming a file over the non-empty
            // folder fails; and the missing folder leaves no place to write.
            EXPECT_FALSE(ReplaceFileAtomically(Path(c.target), View(data))) << c.what;
        }
        EXPECT_EQ(ReadFile(Path("target")), "old content") << c.what;
        EXPECT_EQ(ReadFile(Path("folder/inside")), "old inside") << c.what;
        EXPECT_EQ(Entries(), QStringList({QStringLiteral("folder"), QStringLiteral("target")})) << c.what;
        // Nothing is left inside the folder either.
        EXPECT_EQ(QDir(Path("folder")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("inside")})
            << c.what;
    }
}

TEST_F(PrivateFilesTest, AReaderDuringReplacementsSeesTheOldContentOrTheNewNeverAMix) {
    // Two contents of different sizes, so that a file rewritten in place would show a mix or
    // a cut copy.
    const QByteArray first(1024 * 1024, 'a');
    // Sizes of 1 MiB and 700 KiB, so a file rewritten in place would show a mix or a cut copy.
    const QByteArray second(700 * 1024, 'b');
    const QString path = Path("target");
    ASSERT_TRUE(ReplaceFileAtomically(path, View(first)));

    std::atomic<bool> done = false;
    std::atomic<int> reads = 0;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        const auto readOnce = [&] {
            QFile file(path);
            // A failed open counts as torn too, so a moment with no file at the path also fails
            // the check.
            const QByteArray seen = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
            if (seen != first && seen != second)
                ++torn;
            ++reads;
        };
        while (!done)
            readOnce();
        // One more read after the loop, so at least one happens even if the writer finished before
        // the thread started.
        readOnce();
    });
    bool replaced = true;
    // Even passes write second and odd passes write first; the last pass, 199, writes first, which
    // the read at the end expects.
    for (int i = 0; i < 200; ++i)
        replaced = ReplaceFileAtomically(path, View(i % 2 ? first : second)) && replaced;
    done = true;
    reader.join();

    EXPECT_TRUE(replaced);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(ReadFile(path), first);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("target")});
}

// CreateNewFileIn makes a new file in an open folder and refuses every taken name, links
// that point nowhere included, without writing through it.
TEST_F(PrivateFilesTest, CreateNewFileInRefusesTakenNamesAndLinks) {
    WriteFile(Path("target"), "target bytes");
    WriteFile(Path("taken"), "taken bytes");
    Link("target", "link");
    Link("nowhere", "dangling");
    QDir().mkpath(Path("folder"));
    // The new names are created relative to this open descriptor.
    FileDescriptor folder = OpenFolder(dir_.path());
    ASSERT_TRUE(folder.IsOpen());
    // A plain file, a link, a dangling link and a folder all fail with EEXIST.
    for (const char *name : {"taken", "link", "dangling", "folder"}) {
        SCOPED_TRACE(name);
        errno = 0;
        EXPECT_FALSE(CreateNewFileIn(folder.Get(), QLatin1String(name), 0644).IsOpen());
        EXPECT_EQ(errno, EEXIST);
    }
    // The empty name, dot names and names holding a slash are refused; errno is not checked for
    // them.
    for (const char *name : {"", ".", "..", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(CreateNewFileIn(folder.Get(), QLatin1String(name), 0644).IsOpen());
    }
    EXPECT_EQ(ReadFile(Path("target")), QByteArray("target bytes"));
    EXPECT_EQ(ReadFile(Path("taken")), QByteArray("taken bytes"));
    // The dangling link was not followed, so its target was never created.
    EXPECT_FALSE(QFileInfo::exists(Path("nowhere")));

    FileDescriptor created = CreateNewFileIn(folder.Get(), QStringLiteral("new"), 0644);
    ASSERT_TRUE(created.IsOpen());
    EXPECT_TRUE(WriteWhole(created.Get(), "new bytes"));
    EXPECT_TRUE(created.Close());
    EXPECT_EQ(ReadFile(Path("new")), QByteArray("new bytes"));
}

// Reading never waits: a FIFO with no writer is refused at once, like a folder; a regular
// file, also through a link, reads whole.
TEST_F(PrivateFilesTest, ReadRegularFileReadsFilesOnlyAndNeverWaits) {
    WriteFile(Path("file"), "file bytes");
    Link("file", "link");
    // A FIFO with no writer would block an ordinary open for reading, so the call must return at
    // once.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    QDir().mkpath(Path("folder"));
    const struct {
        const char *name;
        std::optional<QByteArray> bytes;
        const char *why;
    } cases[] = {
        {"file", QByteArray("file bytes"), ""},
        {"link", QByteArray("file bytes"), ""},
        {"fifo", std::nullopt, "not a regular file"},
        {"folder", std::nullopt, "folder"},
        {"missing", std::nullopt, "No such file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        // Failures give nullopt; the empty why of the readable cases matches any message.
        EXPECT_EQ(ReadRegularFile(Path(c.name), &why), c.bytes);
        EXPECT_TRUE(why.contains(QLatin1String(c.why))) << why.toStdString();
    }
}

} // namespace
} // namespace formrun::test
