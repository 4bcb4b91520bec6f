/*
 * Translates project paths written in Windows form into local paths. Backslashes become slashes,
 * and a drive letter is resolved through the Wine prefix's dosdevices links. UnmappedDrive
 * explains why such a drive names no file, and IsWindowsPath tells such paths from addresses.
 */
#include "platform/WindowsPath.h"

#include "platform/WinePrefix.h"

#include <QFileInfo>

namespace formrun {

namespace {

bool HasDriveLetter(const QString &path) {
    // Only a letter followed by a colon is checked, so "C:" alone counts.
    if (path.size() < 2 || path[1] != u':')
        return false;
    const char16_t letter = path[0].unicode();
    return (letter >= u'a' && letter <= u'z') || (letter >= u'A' && letter <= u'Z');
}

} // namespace

bool IsWindowsPath(const QString &text) {
    return HasDriveLetter(text) || (text.contains(u'\\') && !text.contains(QStringLiteral("://")));
}

QString LocalFilePath(const QString &path) {
    QString local = path;
    local.replace(u'\\', u'/');
    if (!HasDriveLetter(local))
        return local;

    const QString devices = WinePrefixFolder() + QStringLiteral("/dosdevices");
    if (!QFileInfo(devices).isDir())
        return QString();
    // The links are named in lower case ("c:"); what follows the colon is relative to the
    // drive's root whether or not it starts with a delimiter.
    QString rest = local.mid(2);
    if (!rest.startsWith(u'/'))
        rest.prepend(u'/');
    // Example: "D:Data\x.txt" becomes "D:Data/x.txt", so rest "Data/x.txt" gains a "/" and the
    // result is "<prefix>/dosdevices/d:/Data/x.txt".
    return devices + u'/' + local[0].toLower() + u':' + rest;
}

QString UnmappedDrive(const QString &path) {
    if (!HasDriveLetter(path))
        return QString();
    const QString devices = WinePrefixFolder() + QStringLiteral("/dosdevices");
    const QString drive = path.left(2).toUpper();
    if (!QFileInfo(devices).isDir())
        return QStringLiteral("the drive %1 has no mapping: there is no Wine prefix folder %2").arg(drive, devices);
    const QString link = devices + u'/' + path[0].toLower() + u':';
    // QFileInfo::exists follows the link, so a dangling drive link is also reported as unmapped.
    if (!QFileInfo::exists(link))
        return QStringLiteral("the drive %1 has no mapping: %2 does not exist").arg(drive, link);
    return QString();
}

} // namespace formrun
