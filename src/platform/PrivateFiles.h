#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <string_view>

namespace formrun {

// An open file descriptor with one owner: closed when its owner goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept;
    FileDescriptor &operator=(FileDescriptor &&other) noexcept;
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() { Close(); }

    bool IsOpen() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    // Closes it now. False when closing reported an error, which may be a deferred write
    // that failed; true when there was nothing to close.
    bool Close();
    // Gives the descriptor up to a new owner (a stdio stream, say) without closing it.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// Creates PATH as a new file open for writing, readable and writable by this user only
// (mode 0600) and not inherited by child processes. A name that is taken, by a file or by a
// symbolic link even one that points nowhere, is refused and never opened, so nothing
// planted at PATH is written through. On failure the descriptor is not open and errno
// says why: EEXIST when the name is taken.
FileDescriptor CreatePrivateFile(const QString &path);

// Opens PATH for reading without ever waiting: a FIFO, a socket or a device is refused, not
// waited on, and so is a folder; only a regular file (or a link to one) is opened. On
// failure the descriptor is not open and WHY, when given, says why in a few words ("No such
// file or directory", "is a folder", "is not a regular file").
FileDescriptor OpenRegularFileForReading(const QString &path, QString *why = nullptr);

// The size of the regular file open at FD, -1 when it cannot be told.
int64_t FileSizeOf(int fd);

// Reads exactly SIZE bytes at OFFSET of FD into the result; nothing when the file ends
// before or a read fails.
std::optional<QByteArray> ReadExactlyAt(int fd, int64_t offset, int64_t size);

// The whole of the regular file PATH, opened as OpenRegularFileForReading opens it. On
// failure nothing, and WHY says why.
std::optional<QByteArray> ReadRegularFile(const QString &path, QString *why = nullptr);

// Opens the folder PATH for creating files in it with CreateNewFileIn. On failure the
// descriptor is not open and errno says why.
FileDescriptor OpenFolder(const QString &path);

// Creates NAME (one path component, no "/") in the folder open at FOLDER as a new file open
// for writing, with MODE less the process's umask, not inherited by child processes. A name
// that is taken, by a file, a folder or a symbolic link even one that points nowhere, is
// refused and never opened, so nothing planted there is written through. On failure the
// descriptor is not open and errno says why: EEXIST when the name is taken.
FileDescriptor CreateNewFileIn(int folder, const QString &name, int mode);

// Writes all of DATA to FD, going on after interrupted writes. False when a write fails or
// writes nothing; the bytes written before that stay.
bool WriteWhole(int fd, std::string_view data);

// Replaces PATH with a file holding DATA: a private temporary file beside it is written
// whole and then renamed over PATH, so a reader sees the old content or the new one, never
// part of either. On failure the temporary file is removed and PATH stays as it was. A
// symbolic link at PATH is itself replaced; the file it points to is not touched. Nothing
// is synced to the disk: the callers rewrite their files when they need them again.
bool ReplaceFileAtomically(const QString &path, std::string_view data);

} // namespace formrun
