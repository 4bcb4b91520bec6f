#include "values/TextFiles.h"

#include "platform/CodePage.h"
#include "platform/WindowsPath.h"

#include <QFile>

namespace formrun {

QString ReadTextFile(const QString &path, const CodePage &codePage) {
    QFile file(LocalFilePath(path));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();

    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) {
            // Only whole lines count when reading breaks off.
            const qsizetype lastBreak = bytes.lastIndexOf('\n');
            bytes.truncate(lastBreak < 0 ? 0 : lastBreak + 1);
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }

    // A line ends in LF or CR LF; a CR elsewhere is text.
    QByteArray joined;
    joined.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n')
            continue;
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        joined.append(c);
    }
    return codePage.Decode(joined);
}

} // namespace formrun
