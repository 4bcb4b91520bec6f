#pragma once

#include "values/PathMacros.h"

#include <QString>

namespace formrun {

// The address a browser item opens for a location as the project writes it (its starting
// Location, the text of BrowserNavigate): path macros expanded, then a Windows path
// ("C:\pages\index.html", "[my documents]\page.html") becomes this machine's file path
// through the one translation, and a relative path ("pages\index.html", "index.html") is
// taken in the program folder rather than the working folder. Web addresses and other
// texts with a scheme pass unchanged; a bare name that is no file in the program folder
// stays as it is, for the browser to take as a web address ("example.org"). Empty when a
// drive-letter path names no file on this machine.
QString BrowserAddress(const QString &location, const PathMacroFolders &folders);

} // namespace formrun
