#include "values/PathMacros.h"

#include "platform/SpecialFolders.h"

#include <QFileInfo>

#include <array>

namespace formrun {

namespace {

constexpr int ProgramFolder = PathMacroProgramFolder;
constexpr const char16_t *ProgramFolderMacro = u"[program folder]";

// In the order they are replaced.
constexpr std::array<PathMacro, 5> PathMacroTable{{
    {u"[program files]", CSIDL_PROGRAM_FILES, "the Wine prefix's drive_c/Program Files; empty text when there is none"},
    {u"[my documents]", CSIDL_PERSONAL, "the user's documents folder (XDG)"},
    {u"[all users documents]", CSIDL_COMMON_DOCUMENTS, "the public share folder (XDG)"},
    {ProgramFolderMacro, ProgramFolder, "the folder of the application's file, with its trailing \"/\""},
    {u"[desktop]", CSIDL_DESKTOP, "the user's desktop folder (XDG)"},
}};

QString FolderOf(const PathMacro &entry, const PathMacroFolders &folders) {
    if (entry.Csidl != ProgramFolder)
        return folders.SpecialFolder ? folders.SpecialFolder(entry.Csidl) : SpecialFolderPath(entry.Csidl);
    QString folder = ProgramFolderOf(folders);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString ProgramFolderOf(const PathMacroFolders &folders) {
    return folders.ProgramFolder.isEmpty() ? QFileInfo(folders.SourceFile).absolutePath()
                                           : QFileInfo(folders.ProgramFolder).absoluteFilePath();
}

std::span<const PathMacro> PathMacros() { return PathMacroTable; }

QString ExpandPathMacros(const QString &text, const PathMacroFolders &folders) {
    QString result = text;
    for (const PathMacro &entry : PathMacroTable) {
        const QStringView macro(entry.Macro);
        if (text.contains(macro, Qt::CaseInsensitive))
            result.replace(macro.toString(), FolderOf(entry, folders), Qt::CaseInsensitive);
    }
    // One trailing backslash goes, whatever the text. The program folder's path ends in
    // the delimiter that stands for that backslash: it goes too when the text ends with
    // the macro, so that the macro alone names the folder. Any other "/" is the text's own
    // ("http://example.org/dir/").
    if (result.endsWith(u'\\') ||
        (result.endsWith(u'/') && text.endsWith(QStringView(ProgramFolderMacro), Qt::CaseInsensitive)))
        result.chop(1);
    return result;
}

} // namespace formrun
