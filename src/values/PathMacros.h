#pragma once

#include <QString>

#include <functional>
#include <span>

namespace formrun {

// Where the folders of the path macros come from.
struct PathMacroFolders {
    // The file the package came from; "[program folder]" is its folder.
    QString SourceFile;
    // The current path of a special folder by its shell number; empty: SpecialFolderPath.
    std::function<QString(int csidl)> SpecialFolder;
    // The folder "[program folder]" names when the package's file does not stand in it (the
    // live preview builds into a temporary folder); empty: the folder of SourceFile.
    QString ProgramFolder;
};

// The program folder of FOLDERS, absolute, without a trailing delimiter.
QString ProgramFolderOf(const PathMacroFolders &folders);

struct PathMacro {
    const char16_t *Macro;
    int Csidl; // PathMacroProgramFolder: the folder of the package's file
    const char *Folder = nullptr; // the folder on this system, in words
};

inline constexpr int PathMacroProgramFolder = -1;

// The macros in the order they are replaced.
std::span<const PathMacro> PathMacros();

// TEXT with every path macro ("[program files]", "[my documents]", "[all users documents]",
// "[program folder]", "[desktop]", in any letter case) replaced by its folder on this
// machine; a folder is looked up only when its macro occurs. Only "[program folder]" brings
// a trailing delimiter. Last, one trailing "\" or "/" of the result is removed, macro or not.
QString ExpandPathMacros(const QString &text, const PathMacroFolders &folders);

} // namespace formrun
