#include "platform/TempFolder.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace formrun {

namespace {

bool IsPrivateFolder(const QByteArray &path) {
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

QByteArray PrivateFolder(const QByteArray &path) {
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QByteArray();
    return IsPrivateFolder(path) ? path : QByteArray();
}

} // namespace

QString TempFolder() {
    QByteArray folder;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/'))
        folder = PrivateFolder(runtime + "/formrun");
    if (folder.isEmpty())
        folder = PrivateFolder("/tmp/formrun-" + QByteArray::number(getuid()));
    if (folder.isEmpty())
        return QString();
    return QFile::decodeName(folder) + u'/';
}

void DeleteTempFile(const QString &path) {
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace formrun
