#pragma once

#include <QString>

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

private:
    int fd_ = -1;
};

// Creates PATH as a new file open for writing, readable and writable by this user only
// (mode 0600) and not inherited by child processes. A name that is taken, by a file or by a
// symbolic link even one that points nowhere, is refused and never opened, so nothing
// planted at PATH is written through. On failure the descriptor is not open and errno
// says why: EEXIST when the name is taken.
FileDescriptor CreatePrivateFile(const QString &path);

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
