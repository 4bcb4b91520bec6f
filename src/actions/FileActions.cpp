// File, shell and network actions. Every path meets the file system through LocalFilePath.

#include "actions/ActionContext.h"
#include "platform/CodePage.h"
#include "platform/WindowsPath.h"
#include "values/FileOperations.h"
#include "values/Placeholders.h"
#include "values/Transfers.h"

#include <QProcess>
#include <QRegularExpression>

namespace formrun {

QString MappedLocalPath(const QString &path) {
    if (const QString why = UnmappedDrive(path); !why.isEmpty())
        throw ActionFailure(QStringLiteral("%1: %2").arg(path, why).toLocal8Bit().toStdString());
    return LocalFilePath(path);
}

namespace {

QString Local(const QString &path) { return MappedLocalPath(path); }

// A document or address handed to the desktop's opener as one argument, never through a
// shell. Addresses (a scheme of two letters or more) go as they are, paths translated.
void ShellOpen(const QString &target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    QString argument = scheme.match(target).hasMatch() ? target : LocalFilePath(target);
    if (argument.isEmpty())
        return;
    // A relative path that starts with "-" would be read as an option by the opener.
    if (argument.startsWith(u'-'))
        argument.prepend(QStringLiteral("./"));
    QProcess::startDetached(QStringLiteral("xdg-open"), {argument});
}

// Ends the action with the operation's reason and the paths it concerns.
void EndOn(const FileFailure &failure, const char *what, const QString &path, const QString &other = {}) {
    if (!failure)
        return;
    const QString paths = other.isEmpty() ? path : path + QStringLiteral(" to ") + other;
    throw ActionFailure(QStringLiteral("%1 %2: %3").arg(QLatin1String(what), paths, *failure).toLocal8Bit().toStdString());
}

void DeleteFile(const QString &path) {
    const QString local = Local(path);
    EndOn(DeleteFileOrLink(local), "cannot delete", local);
}

// Never replaces an existing target; across file systems the target appears whole or not at all.
void MoveFile(const QString &source, const QString &target) {
    const QString from = Local(source);
    const QString to = Local(target);
    EndOn(MoveFileOrFolder(from, to), "cannot move", from, to);
}

// Replaces an existing target, which keeps its old contents if the copy fails.
void CopyFile(const QString &source, const QString &target) {
    const QString from = Local(source);
    const QString to = Local(target);
    EndOn(CopyRegularFile(from, to), "cannot copy", from, to);
}

// The old file stays whole until the new text is: a full disk loses nothing.
void WriteTextFile(const QString &path, const QString &text, const CodePage &codePage) {
    const QString local = Local(path);
    EndOn(WriteWholeFile(local, codePage.Encode(text) + "\r\n"), "cannot write the text file", local);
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
    c.Form.RunWhileWaiting([target = Local(file), &address, agent = c.Values.AgentName](const std::atomic<bool> &cancel) {
        DownloadUrlToFile(address, target, agent, TransferLimits{.Cancel = &cancel});
    });
}

void UploadFile(ActionContext &c, TAction &action) {
    const QString server = c.T(action, 0);
    const QString user = c.T(action, 1);
    const QString password = c.T(action, 2);
    const QString local = c.TMacros(action, 3);
    const QString folder = c.T(action, 4);
    const QString name = c.T(action, 5);
    c.Form.RunWhileWaiting([&, source = Local(local)](const std::atomic<bool> &cancel) {
        FtpUploadFile(server, user, password, source, folder, name, TransferLimits{.Cancel = &cancel});
    });
}

} // namespace formrun
