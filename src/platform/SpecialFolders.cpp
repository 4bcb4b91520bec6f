/*
 * Maps a shell special-folder number to a local path. Program Files comes from the Wine prefix and
 * is given only when that folder exists. Desktop, Documents and common documents come from Qt's
 * writable XDG locations, with trailing slashes cut. Any other number gives empty text.
 */
#include "platform/SpecialFolders.h"

#include "platform/WinePrefix.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <optional>

namespace formrun {

namespace {

struct XdgFolder {
    int csidl;
    QStandardPaths::StandardLocation location;
};

constexpr std::array<XdgFolder, 3> XdgFolders{{
    {CSIDL_DESKTOP, QStandardPaths::DesktopLocation},
    {CSIDL_PERSONAL, QStandardPaths::DocumentsLocation},
    {CSIDL_COMMON_DOCUMENTS, QStandardPaths::PublicShareLocation},
}};

QString WithoutTrailingDelimiter(QString path) {
    // Stops at one character, so a location of "/" stays "/" instead of becoming empty.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace

QString SpecialFolderPath(int csidl) {
    if (csidl == CSIDL_PROGRAM_FILES) {
        // Only a prefix that has the folder has Windows programs installed.
        const QString folder = WinePrefixFolder() + QStringLiteral("/drive_c/Program Files");
        return QFileInfo(folder).isDir() ? folder : QString();
    }
    for (const XdgFolder &entry : XdgFolders) {
        if (entry.csidl == csidl)
            return WithoutTrailingDelimiter(QStandardPaths::writableLocation(entry.location));
    }
    return QString();
}

} // namespace formrun
