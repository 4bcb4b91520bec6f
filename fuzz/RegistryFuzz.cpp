// The reader of Wine's registry files on hostile input. The input's first line is a key
// path, its second a value name, the rest a registry file. Looked up in that file, the
// names must be found without regard to letter case. Then the same names and the rest of
// the input as a value are written into a file of our own, escaped as Wine writes them,
// both as a quoted string and as hex(1) bytes over continued lines: each must read back
// as that value. The files are read from memory: opening a file is the registry tests'
// concern, and writing three files per input would hold the target far below the speed
// depth needs. The first input also goes through a file on disk, which must read alike.

#include "FuzzCheck.h"

#include "platform/Registry.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <string_view>

namespace {

using namespace formrun;

// Only A-Z and a-z swap: the registry's names compare without regard to case, but other
// letters may change length when their case changes.
QString SwapAsciiCase(QString text) {
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(u - (u'a' - u'A'));
        else if (u >= u'A' && u <= u'Z')
            c = QChar(u + (u'a' - u'A'));
    }
    return text;
}

// TEXT escaped for a key name (STOP ']') or a quoted name or value (STOP '"'): printable
// ASCII stays, every other character is written as \x and four hex digits, so that a
// following hex digit is never read into it.
QByteArray Escape(const QString &text, char stop) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == static_cast<char16_t>(stop)) {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u >= 0x20 && u < 0x7f) {
            out += static_cast<char>(u);
        } else {
            out += "\\x" + QByteArray::number(u, 16).rightJustified(4, '0');
        }
    }
    return out;
}

// The value as hex(1): UTF-16LE bytes with a terminating zero, ten bytes to a line.
QByteArray HexForm(const QString &value) {
    QByteArray bytes(reinterpret_cast<const char *>(value.utf16()), value.size() * 2);
    bytes.append(2, '\0');
    QByteArray out = "hex(1):";
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += QByteArray::number(static_cast<uint8_t>(bytes[i]), 16).rightJustified(2, '0');
        if (i + 1 < bytes.size())
            out += (i % 10 == 9) ? ",\\\n  " : ",";
    }
    return out;
}

// Once per process: the same lookup through a file on disk finds what the bytes give.
void CheckFileReadsAlike(const QByteArray &content, const QString &keyPath, const QString &valueName) {
    QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid(), "a temporary folder");
    const QString path = dir.filePath(QStringLiteral("user.reg"));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(), "the registry file is written");
    file.close();
    FUZZ_CHECK(ReadRegistryFileString(path, keyPath, valueName) == ReadRegistryTextString(content, keyPath, valueName),
               "a file reads as its bytes");
    FUZZ_CHECK(!ReadRegistryFileString(dir.filePath(QStringLiteral("missing.reg")), keyPath, valueName),
               "a missing file holds nothing");
}

QString Show(const std::optional<QString> &value) { return value ? u'"' + *value + u'"' : QStringLiteral("none"); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const size_t keyEnd = std::min(input.find('\n'), input.size());
    const size_t nameEnd = std::min(input.find('\n', std::min(keyEnd + 1, input.size())), input.size());
    const QString keyPath = QString::fromUtf8(input.substr(0, keyEnd));
    const QString valueName = QString::fromUtf8(input.substr(std::min(keyEnd + 1, nameEnd), nameEnd - std::min(keyEnd + 1, nameEnd)));
    const std::string_view rest = input.substr(std::min(nameEnd + 1, input.size()));

    // Hostile file: letter case of the names does not matter.
    const QByteArray hostile(rest.data(), static_cast<qsizetype>(rest.size()));
    static bool once = (CheckFileReadsAlike(hostile, keyPath, valueName), true);
    (void)once;
    const auto found = ReadRegistryTextString(hostile, keyPath, valueName);
    const auto swapped = ReadRegistryTextString(hostile, SwapAsciiCase(keyPath), SwapAsciiCase(valueName));
    if (found != swapped) {
        std::fprintf(stderr, "as given: %s\ncase swapped: %s\n", qPrintable(Show(found)), qPrintable(Show(swapped)));
        FUZZ_CHECK(false, "names compare without regard to letter case");
    }

    // Our own file: the value reads back as written, in both forms.
    const QString value = QString::fromUtf8(rest);
    const QByteArray nameField = valueName.isEmpty() ? QByteArray("@") : '"' + Escape(valueName, '"') + '"';
    const QByteArray section = "[" + Escape(keyPath, ']') + "] 1700000000\n";
    const QByteArray quoted = "WINE REGISTRY Version 2\n\n" + section + nameField + "=\"" +
                              Escape(value, '"') + "\"\n";
    const auto plain = ReadRegistryTextString(quoted, keyPath, valueName);
    if (plain != value) {
        std::fprintf(stderr, "wrote: %s\nread: %s\n", quoted.constData(), qPrintable(Show(plain)));
        FUZZ_CHECK(false, "a quoted string reads back as written");
    }
    const QByteArray hex = section + nameField + "=" + HexForm(value) + "\n";
    const QString upToZero = value.left(value.indexOf(QChar(0)) < 0 ? value.size() : value.indexOf(QChar(0)));
    const auto bytes = ReadRegistryTextString(hex, keyPath, valueName);
    if (bytes != upToZero) {
        std::fprintf(stderr, "wrote: %s\nread: %s\n", hex.constData(), qPrintable(Show(bytes)));
        FUZZ_CHECK(false, "hex(1) bytes read back as the string up to its zero");
    }
    return 0;
}
