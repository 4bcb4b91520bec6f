#include "values/PathMacros.h"

#include "platform/SpecialFolders.h"

#include <QFileInfo>

#include <array>

namespace formrun {

namespace {

constexpr int ProgramFolder = -1;
constexpr const char16_t *ProgramFolderMacro = u"[program folder]";

struct PathMacro {
    const char16_t *macro;
    int csidl; // ProgramFolder: the folder of the package's file
};

// In the order they are replaced.
constexpr std::array<PathMacro, 5> PathMacroTable{{
    {u"[program files]", CSIDL_PROGRAM_FILES},
    {u"[my documents]", CSIDL_PERSONAL},
    {u"[all users documents]", CSIDL_COMMON_DOCUMENTS},
    {ProgramFolderMacro, ProgramFolder},
    {u"[desktop]", CSIDL_DESKTOP},
}};

QString FolderOf(const PathMacro &entry, const PathMacroFolders &folders) {
    if (entry.csidl != ProgramFolder)
        return folders.SpecialFolder ? folders.SpecialFolder(entry.csidl) : SpecialFolderPath(entry.csidl);
    QString folder = QFileInfo(folders.SourceFile).absolutePath();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString ExpandPathMacros(const QString &text, const PathMacroFolders &folders) {
    QString result = text;
    for (const PathMacro &entry : PathMacroTable) {
        const QStringView macro(entry.macro);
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
