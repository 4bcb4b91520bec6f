#include "platform/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace formrun {

namespace {

// A real folder (not a link) of this user's, closed to others, that this process can write.
bool IsPrivateFolder(const QByteArray &path) {
    struct stat st {};
    if (lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0 &&
           access(path.constData(), W_OK | X_OK) == 0;
}

QByteArray PrivateFolder(const QByteArray &path) {
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QByteArray();
    return IsPrivateFolder(path) ? path : QByteArray();
}

// Where every user's temporary files go: $TMPDIR, else /tmp.
QByteArray SharedTempFolder() {
    const QByteArray tmp = qgetenv("TMPDIR");
    return !tmp.isEmpty() && tmp.startsWith('/') ? tmp : QByteArrayLiteral("/tmp");
}

// The folder the user's temporary files belong in, as the environment names it now.
QByteArray PreferredFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/')) {
        const QByteArray folder = PrivateFolder(runtime + "/formrun");
        if (!folder.isEmpty())
            return folder;
    }
    return PrivateFolder(SharedTempFolder() + "/formrun-" + QByteArray::number(getuid()));
}

// Fresh folders made for this run because the user's could not be had, by the folder the
// environment asked for; each is made once and removed at the end.
QHash<QByteArray, QByteArray> &FreshFolders() {
    static QHash<QByteArray, QByteArray> folders;
    return folders;
}

QByteArray FreshFolder() {
    QByteArray &fresh = FreshFolders()[qgetenv("XDG_RUNTIME_DIR") + '\n' + SharedTempFolder()];
    if (fresh.isEmpty() || !IsPrivateFolder(fresh)) {
        // mkdtemp makes a new folder of mode 0700 under a name no one can have planted.
        QByteArray name = SharedTempFolder() + "/formrun-" + QByteArray::number(getuid()) + "-XXXXXX";
        fresh = mkdtemp(name.data()) ? name : QByteArray();
    }
    return fresh;
}

QByteArray UserFolder() {
    QByteArray folder = PreferredFolder();
    if (folder.isEmpty())
        folder = FreshFolder();
    return folder;
}

QByteArray EngineFolderName() { return "run-" + QByteArray::number(getpid()); }

} // namespace

QString UserTempFolder() {
    const QByteArray folder = UserFolder();
    return folder.isEmpty() ? QString() : QFile::decodeName(folder) + u'/';
}

QString TempFolder() {
    const QByteArray user = UserFolder();
    if (user.isEmpty())
        return QString();
    const QByteArray folder = PrivateFolder(user + '/' + EngineFolderName());
    return folder.isEmpty() ? QString() : QFile::decodeName(folder) + u'/';
}

void RemoveEngineTempFolder() {
    const QByteArray user = PreferredFolder();
    if (!user.isEmpty()) {
        const QByteArray folder = user + '/' + EngineFolderName();
        if (IsPrivateFolder(folder))
            QDir(QFile::decodeName(folder)).removeRecursively();
    }
    for (const QByteArray &fresh : FreshFolders()) {
        if (!fresh.isEmpty() && IsPrivateFolder(fresh))
            QDir(QFile::decodeName(fresh)).removeRecursively();
    }
    FreshFolders().clear();
}

void RemoveAbandonedTempFolders() {
    const QByteArray user = PreferredFolder();
    if (user.isEmpty())
        return;
    const QDir folder(QFile::decodeName(user));
    for (const QString &name : folder.entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoSymLinks | QDir::Hidden)) {
        bool ok = false;
        const qint64 pid = name.mid(4).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == getpid())
            continue;
        // A process that still runs keeps its folder, whoever it now is.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        if (IsPrivateFolder(path))
            QDir(QFile::decodeName(path)).removeRecursively();
    }
}

void DeleteTempFile(const QString &path) {
    if (!path.isEmpty())
        QFile::remove(path);
}

} // namespace formrun
