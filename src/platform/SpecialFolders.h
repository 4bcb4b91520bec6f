#pragma once

#include <QString>

namespace formrun {

// The shell's numbers for the special folders that path macros name.
enum Csidl : int {
    CSIDL_DESKTOP = 0,
    CSIDL_PERSONAL = 5,
    CSIDL_PROGRAM_FILES = 38,
    CSIDL_COMMON_DOCUMENTS = 46,
};

// The current path of a special folder on this machine, without a trailing delimiter:
// the user's XDG Desktop and Documents folders, the XDG public-share folder for the
// documents all users share, and the Wine prefix's "drive_c/Program Files" (where Windows
// programs are installed here). Empty text when the folder cannot be named, or for a
// number this table does not hold.
QString SpecialFolderPath(int csidl);

} // namespace formrun
