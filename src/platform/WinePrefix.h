#pragma once

#include <QString>

namespace formrun {

// The user's Wine prefix: $WINEPREFIX, else ~/.wine, without a trailing "/". It holds
// what Windows programs keep on this machine: the registry files and the drive letters.
// The folder need not exist; whoever reads from it finds nothing then.
QString WinePrefixFolder();

} // namespace formrun
