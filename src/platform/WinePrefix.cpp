/*
 * Names the Wine prefix from $WINEPREFIX or else ~/.wine, cutting trailing slashes but leaving a
 * lone "/" whole.
 */
#include "platform/WinePrefix.h"

#include <QDir>
#include <QFile>

namespace formrun {

QString WinePrefixFolder() {
    QString prefix = QFile::decodeName(qgetenv("WINEPREFIX"));
    if (prefix.isEmpty())
        prefix = QDir::homePath() + QStringLiteral("/.wine");
    while (prefix.size() > 1 && prefix.endsWith(u'/'))
        prefix.chop(1);
    return prefix;
}

} // namespace formrun
