/*
 * Replaces a file by writing a temporary sibling made with mkostemp and renaming it over the
 * target in Commit. The constructor settles the target and the new file's mode, and Write fills
 * the temporary file. Drop runs on every failure and from the destructor, and removes the
 * temporary file unless Commit has already renamed it.
 */
#include "platform/FileReplacement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace formrun {

namespace {

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The mode a new file gets from open(2) with 0666: what the user's umask leaves.
int DefaultFileMode() {
    // The umask can only be read by setting it, so it is set to 0 and restored at once; a umask of
    // 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~static_cast<int>(mask);
}

} // namespace

FileReplacement::FileReplacement(const QString &path) {
    QString resolved = path;
    const QFileInfo info(path);
    // The link is resolved so that the rename replaces the file it points to, not the link itself.
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        resolved = info.symLinkTarget();
    target_ = QFile::encodeName(resolved);
    if (target_.isEmpty()) {
        error_ = QStringLiteral("no file name");
        return;
    }
    struct stat st {};
    if (::stat(target_.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error_ = QStringLiteral("is a folder");
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            error_ = QStringLiteral("is not a regular file");
            return;
        }
        // Keeps the permission bits, the set-id and sticky bits included, so the new file gets the
        // old one's mode.
        mode_ = static_cast<int>(st.st_mode & 07777);
    } else if (errno != ENOENT) {
        error_ = ErrnoText(errno);
        return;
    } else {
        mode_ = DefaultFileMode();
    }
    // The temporary file sits beside the target, on the same file system, which rename needs.
    temporary_ = target_ + ".XXXXXX";
    file_ = FileDescriptor(::mkostemp(temporary_.data(), O_CLOEXEC));
    if (!file_.IsOpen()) {
        error_ = ErrnoText(errno);
        temporary_.clear();
        return;
    }
    temporaryPath_ = QFile::decodeName(temporary_);
}

FileReplacement::~FileReplacement() { Drop(); }

void FileReplacement::Drop() {
    file_.Close();
    if (!temporary_.isEmpty())
        ::unlink(temporary_.constData());
    temporary_.clear();
    temporaryPath_.clear();
}

bool FileReplacement::Write(std::string_view data) {
    if (!file_.IsOpen())
        return false;
    if (WriteWhole(file_.Get(), data))
        return true;
    error_ = errno != 0 ? ErrnoText(errno) : QStringLiteral("the disk took nothing");
    return false;
}

bool FileReplacement::Commit(CommitMode commitMode) {
    if (!file_.IsOpen()) {
        if (error_.isEmpty())
            error_ = QStringLiteral("nothing to commit");
        Drop();
        return false;
    }
    // A failed close may be a deferred write that failed: checked before the rename.
    if (::fchmod(file_.Get(), static_cast<mode_t>(mode_)) != 0 || !file_.Close()) {
        error_ = ErrnoText(errno);
        Drop();
        return false;
    }
    // RENAME_NOREPLACE makes the kernel fail with EEXIST rather than replace a target that
    // appeared after the constructor looked.
    const unsigned flags = commitMode == KeepExisting ? RENAME_NOREPLACE : 0;
    if (::renameat2(AT_FDCWD, temporary_.constData(), AT_FDCWD, target_.constData(), flags) != 0) {
        error_ = errno == EEXIST ? QStringLiteral("the target exists") : ErrnoText(errno);
        Drop();
        return false;
    }
    // Cleared so that the destructor's Drop does not unlink the file now under the target's name.
    temporary_.clear();
    temporaryPath_.clear();
    return true;
}

int64_t FreeBytesOnFileSystemOf(int fd) {
    struct statvfs info {};
    if (::fstatvfs(fd, &info) != 0)
        return -1;
    // Free blocks for unprivileged users times the fragment size: 1000 blocks of 4096 bytes give
    // 4096000.
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

} // namespace formrun
