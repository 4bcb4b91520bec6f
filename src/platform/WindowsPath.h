#pragma once

#include <QString>

namespace formrun {

// The local path of a path written in a project, translated where it meets the file
// system: every "\" becomes "/", and a drive letter ("C:\Data\x.txt", "c:x.txt") goes
// through the Wine prefix's dosdevices links ("<prefix>/dosdevices/c:/Data/x.txt"), which
// is where Windows programs on this machine find that drive. Without a dosdevices folder
// a drive-letter path names no file: the result is empty. Paths of this system ("/home/…",
// relative names without a drive) come back with only their "\" turned into "/".
QString LocalFilePath(const QString &path);

// Why PATH names no file on this machine when its drive letter has no mapping ("the drive
// D: has no mapping: <prefix>/dosdevices/d: does not exist"); empty for any other path.
QString UnmappedDrive(const QString &path);

// A text that opens as an address or a path alike (a browser's location) is a Windows path
// when it starts with a drive letter, or holds a "\" and no "://".
bool IsWindowsPath(const QString &text);

} // namespace formrun
