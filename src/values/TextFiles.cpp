#include "values/TextFiles.h"

#include "platform/CodePage.h"
#include "platform/Diagnostics.h"
#include "platform/PrivateFiles.h"
#include "platform/WindowsPath.h"

#include <QStringDecoder>

#include <cerrno>
#include <unistd.h>

namespace formrun {

namespace {

// The lines joined: a line ends in LF or CR LF; a CR elsewhere is text.
template <typename Text, typename Char>
Text JoinLines(const Text &text, Char cr, Char lf) {
    Text joined;
    joined.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Char c = text[i];
        if (c == lf)
            continue;
        if (c == cr && i + 1 < text.size() && text[i + 1] == lf)
            continue;
        joined.append(c);
    }
    return joined;
}

} // namespace

QString ReadTextFile(const QString &path, const CodePage &codePage) {
    // A drive without a mapping gives empty text, as a missing file does, and says why.
    if (const QString why = UnmappedDrive(path); !why.isEmpty()) {
        Diagnose(QStringLiteral("cannot read the text file %1: %2").arg(path, why));
        return QString();
    }
    // Opened without waiting: a FIFO or a device gives empty text, as a missing file does.
    const FileDescriptor file = OpenRegularFileForReading(LocalFilePath(path));
    if (!file.IsOpen())
        return QString();

    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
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

    // A byte-order mark says what the text is, whatever the code page: such a file was saved
    // as Unicode on purpose.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = utf16.decode(QByteArrayView(bytes).sliced(2));
        return JoinLines(text, QChar(u'\r'), QChar(u'\n'));
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(JoinLines(bytes.sliced(3), '\r', '\n'));
    return codePage.Decode(JoinLines(bytes, '\r', '\n'));
}

} // namespace formrun
