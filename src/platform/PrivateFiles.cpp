/*
 * Wraps file descriptors in a move-only owner and opens, reads and creates files with flags that
 * refuse links, special files and existing names rather than follow, wait on or overwrite them.
 * Readers open through OpenRegularFileForReading, then use FileSizeOf, ReadExactlyAt or plain
 * reads. Writers get descriptors from the create functions and fill them with WriteWhole.
 */
#include "platform/PrivateFiles.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace formrun {

// The source is left at -1, so it owns nothing afterwards.
FileDescriptor::FileDescriptor(FileDescriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept {
    if (this != &other) {
        // The old descriptor is closed first so that it is not leaked. The self-check keeps a
        // self-move from closing the descriptor it would keep.
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool FileDescriptor::Close() {
    if (fd_ < 0)
        return true;
    // fd_ is cleared before close, so the descriptor is given up even when close reports an error,
    // and a second Close returns true.
    return ::close(std::exchange(fd_, -1)) == 0;
}

FileDescriptor CreatePrivateFile(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL fails on any existing name and O_NOFOLLOW on a symbolic link in its place; the file
    // is created owner-only.
    return FileDescriptor(::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
}

FileDescriptor OpenRegularFileForReading(const QString &path, QString *why) {
    auto fail = [why](const QString &reason) {
        if (why)
            *why = reason;
        return FileDescriptor();
    };
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. It makes no
    // difference to reading a regular file, the only kind kept.
    FileDescriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.IsOpen())
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISDIR(status.st_mode))
        return fail(QStringLiteral("is a folder, not a file"));
    if (!S_ISREG(status.st_mode))
        return fail(QStringLiteral("is not a regular file"));
    // Makes the descriptor blocking again for the reader; a failed F_GETFL leaves it non-blocking.
    const int flags = ::fcntl(file.Get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

int64_t FileSizeOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return static_cast<int64_t>(status.st_size);
}

std::optional<QByteArray> ReadExactlyAt(int fd, int64_t offset, int64_t size) {
    if (offset < 0 || size < 0)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(size - done), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 is the end of the file before SIZE bytes. For example, 20 bytes at offset 90
        // of a 100-byte file reads 10, then 0, and gives nullopt.
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    return bytes;
}

std::optional<QByteArray> ReadRegularFile(const QString &path, QString *why) {
    const FileDescriptor file = OpenRegularFileForReading(path, why);
    if (!file.IsOpen())
        return std::nullopt;
    // Read to the end rather than to the size seen at open: a file that grows or shrinks
    // meanwhile still reads as one whole.
    QByteArray bytes;
    const int64_t size = FileSizeOf(file.Get());
    if (size > 0)
        bytes.reserve(static_cast<qsizetype>(size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            if (why)
                *why = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

FileDescriptor OpenFolder(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    return FileDescriptor(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FileDescriptor CreateNewFileIn(int folder, const QString &name, int mode) {
    const QByteArray native = QFile::encodeName(name);
    // The name must be one entry of FOLDER: "a/b", "." and ".." fail with EINVAL before any open.
    if (native.isEmpty() || native.contains('/') || native == "." || native == "..") {
        errno = EINVAL;
        return FileDescriptor();
    }
    return FileDescriptor(::openat(folder, native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                                   static_cast<mode_t>(mode)));
}

bool WriteWhole(int fd, std::string_view data) {
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

bool ReplaceFileAtomically(const QString &path, std::string_view data) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    // mkstemp creates the file owner-only and without close-on-exec; after the rename the target
    // has that mode, and a symbolic link at PATH is itself replaced.
    FileDescriptor file(::mkstemp(temporary.data()));
    if (!file.IsOpen())
        return false;
    const bool written = WriteWhole(file.Get(), data);
    // Closed whatever the write did, and checked: a failed close can be a lost write.
    const bool closed = file.Close();
    // The rename is tried only after a whole write and a good close; any failure unlinks the
    // temporary file and leaves PATH as it was.
    if (!written || !closed || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    return true;
}

} // namespace formrun
