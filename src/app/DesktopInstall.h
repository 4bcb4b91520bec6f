#pragma once

// formrun --install FILE / --uninstall FILE: the application in FILE in the user's
// desktop menu, with its own icon, started as "formrun FILE".

#include <QString>

namespace formrun {

struct DesktopInstallResult {
    bool Ok = false;
    QString Message; // what was done, or why nothing was
};

// Writes the desktop entry (under the user's XDG data folder, applications/) and the
// package's icon (icons/hicolor/SIZE/apps/) for the package in PACKAGEFILE, run by ENGINE.
DesktopInstallResult InstallIntoDesktop(const QString &packageFile, const QString &engine);

// Removes what InstallIntoDesktop added for PACKAGEFILE, and nothing else: an entry of the
// same name written for another file stays.
DesktopInstallResult UninstallFromDesktop(const QString &packageFile);

} // namespace formrun
