// File, shell and network actions. Every path meets the file system through LocalFilePath.

#include "actions/ActionContext.h"
#include "platform/CodePage.h"
#include "platform/WindowsPath.h"
#include "values/Placeholders.h"
#include "values/Transfers.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace formrun {

namespace {

// A document or address handed to the desktop's opener as one argument, never through a
// shell. Addresses (a scheme of two letters or more) go as they are, paths translated.
void ShellOpen(const QString &target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QString argument = scheme.match(target).hasMatch() ? target : LocalFilePath(target);
    if (argument.isEmpty())
        return;
    QProcess::startDetached(QStringLiteral("xdg-open"), {argument});
}

void DeleteFile(const QString &path) {
    // A file or a link is removed, a link to a folder included; a folder itself is not.
    const QString local = LocalFilePath(path);
    const QFileInfo info(local);
    if (!local.isEmpty() && (info.isSymLink() || !info.isDir()))
        ::unlink(QFile::encodeName(local).constData());
}

void MoveFile(const QString &source, const QString &target) {
    // Never replaces an existing target.
    const QString from = LocalFilePath(source);
    const QString to = LocalFilePath(target);
    if (from.isEmpty() || to.isEmpty() || QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return;
    QFile::rename(from, to);
}

void CopyFile(const QString &source, const QString &target) {
    // Replaces an existing target, which keeps its old contents if the copy fails.
    QFile from(LocalFilePath(source));
    const QString to = LocalFilePath(target);
    if (to.isEmpty() || !from.open(QIODevice::ReadOnly))
        return;
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        return;
    // The copy has the source's permission bits, as a copy keeps the file's attributes: a
    // private file stays private, a script keeps its run bit. Set on the new file before it
    // takes the target's place, so it is never seen with other bits.
    struct stat status {};
    if (::fstat(from.handle(), &status) != 0 || ::fchmod(out.handle(), status.st_mode & 0777) != 0)
        return;
    char buffer[1 << 16];
    for (qint64 n; (n = from.read(buffer, sizeof buffer)) > 0;)
        out.write(buffer, n);
    out.commit();
}

void WriteTextFile(const QString &path, const QString &text, const CodePage &codePage) {
    QFile file(LocalFilePath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ActionFailure("the text file cannot be created");
    file.write(codePage.Encode(text) + "\r\n");
}

} // namespace

void DeleteFile(ActionContext &c, TAction &action) { DeleteFile(c.TMacros(action, 0)); }

void MoveFile(ActionContext &c, TAction &action) {
    const QString source = c.TMacros(action, 0);
    MoveFile(source, c.TMacros(action, 1));
}

void CopyFile(ActionContext &c, TAction &action) {
    const QString source = c.TMacros(action, 0);
    CopyFile(source, c.TMacros(action, 1));
}

void ShellOpen(ActionContext &c, TAction &action) { ShellOpen(c.T(action, 0)); } // the text as it is

void ShellOpenPath(ActionContext &c, TAction &action) { ShellOpen(c.TMacros(action, 0)); }

void WriteTextFile(ActionContext &c, TAction &action) {
    QString text = action.Text(0, 13);
    ExpandPlaceholders(text, c.Items);
    WriteTextFile(c.TMacros(action, 0), text, c.TextCodePage);
}

void DownloadFile(ActionContext &c, TAction &action) {
    const QString address = c.TMacros(action, 0);
    const QString file = c.TMacros(action, 1);
    DownloadUrlToFile(address, LocalFilePath(file), c.Values.AgentName);
}

void UploadFile(ActionContext &c, TAction &action) {
    const QString server = c.T(action, 0);
    const QString user = c.T(action, 1);
    const QString password = c.T(action, 2);
    const QString local = c.TMacros(action, 3);
    const QString folder = c.T(action, 4);
    const QString name = c.T(action, 5);
    FtpUploadFile(server, user, password, LocalFilePath(local), folder, name);
}

} // namespace formrun
