#include "values/FileOperations.h"

#include "platform/FileReplacement.h"
#include "platform/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formrun {

namespace {

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Copies the regular file SOURCE into REPLACEMENT, with the source's permission bits and,
// when asked, its times.
FileFailure CopyInto(const QString &source, FileReplacement &replacement, bool keepTimes) {
    QString why;
    const FileDescriptor from = OpenRegularFileForReading(source, &why);
    if (!from.IsOpen())
        return why;
    if (!replacement.IsOpen())
        return replacement.Error();
    struct stat status {};
    if (::fstat(from.Get(), &status) != 0)
        return ErrnoText(errno);
    // A private file stays private, a script keeps its run bit: the bits are set on the new
    // file before it takes the target's place, so it is never seen with other bits.
    replacement.SetMode(static_cast<int>(status.st_mode & 0777));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(from.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ErrnoText(errno);
        if (n == 0)
            break;
        if (!replacement.Write(std::string_view(buffer, static_cast<size_t>(n))))
            return replacement.Error();
    }
    if (keepTimes) {
        const struct timespec times[2] = {status.st_atim, status.st_mtim};
        ::futimens(replacement.Get(), times);
    }
    return std::nullopt;
}

} // namespace

FileFailure WriteWholeFile(const QString &path, const QByteArray &bytes) {
    FileReplacement file(path);
    if (!file.IsOpen())
        return file.Error();
    if (!file.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) || !file.Commit())
        return file.Error();
    return std::nullopt;
}

FileFailure CopyRegularFile(const QString &source, const QString &target) {
    if (source.isEmpty() || target.isEmpty())
        return QStringLiteral("no file name");
    FileReplacement copy(target);
    if (const FileFailure failure = CopyInto(source, copy, false))
        return failure;
    if (!copy.Commit())
        return copy.Error();
    return std::nullopt;
}

FileFailure MoveFileOrFolder(const QString &source, const QString &target) {
    if (source.isEmpty() || target.isEmpty())
        return QStringLiteral("no file name");
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // Never replaces what is there, a link that points nowhere included.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return QStringLiteral("the target exists");
    struct stat status {};
    if (::lstat(from.constData(), &status) != 0)
        return ErrnoText(errno);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    if (errno == EEXIST)
        return QStringLiteral("the target exists");
    if (errno != EXDEV)
        return ErrnoText(errno);
    // Another file system: the file is copied whole, then the source goes.
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("only a file can move to another file system");
    FileReplacement copy(target);
    if (const FileFailure failure = CopyInto(source, copy, true))
        return failure;
    if (!copy.Commit(FileReplacement::KeepExisting))
        return copy.Error();
    if (::unlink(from.constData()) != 0) {
        // The source cannot go: the copy goes instead, so the move did not half happen.
        const int error = errno;
        ::unlink(to.constData());
        return QStringLiteral("the source cannot be removed: ") + ErrnoText(error);
    }
    return std::nullopt;
}

FileFailure DeleteFileOrLink(const QString &path) {
    if (path.isEmpty())
        return QStringLiteral("no file name");
    const QFileInfo info(path);
    if (!info.isSymLink() && info.isDir())
        return QStringLiteral("is a folder");
    if (::unlink(QFile::encodeName(path).constData()) != 0)
        return ErrnoText(errno);
    return std::nullopt;
}

} // namespace formrun
