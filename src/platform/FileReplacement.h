#pragma once

#include "platform/PrivateFiles.h"

#include <QString>

#include <cstdint>

namespace formrun {

// New content for the file PATH, written into a temporary file in PATH's folder and put in
// PATH's place only when it is whole: until Commit the old file stays exactly as it was,
// and a replacement that is dropped (a failed write, a full disk, a transfer that broke
// off) removes its temporary file and leaves nothing under PATH's name.
//
// PATH must be a regular file or not exist: a folder, a FIFO, a device or a socket there is
// refused without ever being opened, so nothing waits on it and nothing replaces it. A
// symbolic link is followed: the file it points to is what gets replaced.
class FileReplacement {
public:
    explicit FileReplacement(const QString &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Open for writing; when not, Error() says why.
    bool IsOpen() const { return file_.IsOpen(); }
    int Get() const { return file_.Get(); }
    // The temporary file's path, while it is open.
    const QString &TemporaryPath() const { return temporaryPath_; }

    // Writes all of DATA; false (with Error()) when the disk takes less.
    bool Write(std::string_view data);

    // The mode the new file gets, instead of the replaced file's (or, for a new file, 0666
    // less the umask).
    void SetMode(int mode) { mode_ = mode; }

    // Closes the temporary file and renames it over PATH. With KeepExisting, a PATH that has
    // come to exist meanwhile is not replaced and the commit fails. False (with Error()) when
    // anything fails; then PATH is as it was and the temporary file is gone.
    enum CommitMode { ReplaceExisting, KeepExisting };
    bool Commit(CommitMode mode = ReplaceExisting);

    // Why the last step failed, in a few words.
    const QString &Error() const { return error_; }

private:
    void Drop();

    QByteArray target_;
    QByteArray temporary_;
    QString temporaryPath_;
    FileDescriptor file_;
    int mode_ = 0;
    QString error_;
};

// Bytes free for an unprivileged writer on the file system of the open file FD; -1 when it
// cannot be told.
int64_t FreeBytesOnFileSystemOf(int fd);

} // namespace formrun
