/*
 * Turns a location as the project writes it into the address a browser item opens. Macros are
 * expanded first, then Windows paths and relative names are resolved against the program folder.
 */
#include "values/BrowserAddress.h"

#include "platform/WindowsPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace formrun {

namespace {

bool HasScheme(const QString &text) {
    static const QRegularExpression plain(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://|(about|data|javascript|mailto|view-source):)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return plain.match(text).hasMatch();
}

} // namespace

QString BrowserAddress(const QString &location, const PathMacroFolders &folders) {
    const QString text = ExpandPathMacros(location.trimmed(), folders);
    const QString programFolder = ProgramFolderOf(folders);
    if (IsWindowsPath(text)) {
        const QString path = LocalFilePath(text);
        // An empty translation is returned as is, instead of being joined to the program folder.
        if (path.isEmpty() || QDir::isAbsolutePath(path))
            return path;
        return QDir::cleanPath(QDir(programFolder).filePath(path));
    }
    if (HasScheme(text) || QDir::isAbsolutePath(text) || text.isEmpty())
        return text;
    const QString inProgramFolder = QDir::cleanPath(QDir(programFolder).filePath(text));
    // A relative name becomes a program-folder path only when that file exists; otherwise the
    // browser receives the text unchanged.
    return QFileInfo::exists(inProgramFolder) ? inProgramFolder : text;
}

} // namespace formrun
