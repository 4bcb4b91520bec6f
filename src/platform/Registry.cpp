#include "platform/Registry.h"

#include "platform/PrivateFiles.h"
#include "platform/WinePrefix.h"

#include <QFile>
#include <QStringList>

#include <array>

namespace formrun {

namespace {

struct RootName {
    RegistryRoot root;
    const char16_t *name;
};

constexpr std::array<RootName, 7> RootNames{{
    {RegistryRoot::ClassesRoot, u"HKEY_CLASSES_ROOT"},
    {RegistryRoot::CurrentUser, u"HKEY_CURRENT_USER"},
    {RegistryRoot::LocalMachine, u"HKEY_LOCAL_MACHINE"},
    {RegistryRoot::Users, u"HKEY_USERS"},
    {RegistryRoot::PerformanceData, u"HKEY_PERFORMANCE_DATA"},
    {RegistryRoot::CurrentConfig, u"HKEY_CURRENT_CONFIG"},
    {RegistryRoot::DynData, u"HKEY_DYN_DATA"},
}};

// Single-letter escapes of Wine's registry files, as its own reader decodes them.
constexpr std::array<std::pair<char16_t, char16_t>, 8> LetterEscapes{{
    {u'a', u'\a'}, {u'b', u'\b'}, {u'e', u'\x1b'}, {u'f', u'\f'},
    {u'n', u'\n'}, {u'r', u'\r'}, {u't', u'\t'}, {u'v', u'\v'},
}};

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads an escaped text from LINE at POS up to the unescaped character END (not
// included); POS is left on END, or at the line's end when END never comes.
QString ReadEscaped(const QString &line, qsizetype &pos, char16_t end) {
    QString out;
    while (pos < line.size() && line[pos] != end) {
        QChar c = line[pos++];
        if (c != u'\\' || pos >= line.size()) {
            out += c;
            continue;
        }
        c = line[pos++];
        if (c == u'x') {
            char16_t value = 0;
            for (int i = 0; i < 4 && pos < line.size() && HexDigit(line[pos]) >= 0; ++i)
                value = static_cast<char16_t>(value * 16 + HexDigit(line[pos++]));
            out += QChar(value);
        } else if (c >= u'0' && c <= u'7') {
            char16_t value = c.unicode() - u'0';
            for (int i = 1; i < 3 && pos < line.size() && line[pos] >= u'0' && line[pos] <= u'7'; ++i)
                value = static_cast<char16_t>(value * 8 + (line[pos++].unicode() - u'0'));
            out += QChar(value);
        } else {
            char16_t decoded = c.unicode();
            for (const auto &[letter, character] : LetterEscapes) {
                if (letter == c.unicode())
                    decoded = character;
            }
            out += QChar(decoded);
        }
    }
    return out;
}

// The key named by a section line "[Software\\Wine] 1700000000", unescaped.
QString SectionKey(const QString &line) {
    qsizetype pos = 1;
    return ReadEscaped(line, pos, u']');
}

// Bytes of hex data "01,02,ff" (continuations already joined).
QByteArray HexBytes(QStringView data) {
    QByteArray bytes;
    for (const QStringView part : data.split(u',')) {
        const QStringView digits = part.trimmed();
        if (digits.isEmpty())
            continue;
        bool ok = false;
        const uint value = digits.toUInt(&ok, 16);
        if (!ok || value > 0xFF)
            return QByteArray();
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

// A string stored as bytes: UTF-16LE up to its first terminating zero.
QString StringFromBytes(const QByteArray &bytes) {
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    const qsizetype zero = text.indexOf(QChar(0));
    return zero >= 0 ? text.left(zero) : text;
}

// The value's data when it is of a string type: "text" and str(1):"text" (plain),
// str(2):"text" (expandable), and both types written as hex(1): / hex(2): bytes.
std::optional<QString> StringData(const QString &data) {
    if (data.startsWith(u'"')) {
        qsizetype pos = 1;
        return ReadEscaped(data, pos, u'"');
    }
    for (const QStringView type : {u"str(1):\"", u"str(2):\""}) {
        if (data.startsWith(type)) {
            qsizetype pos = type.size();
            return ReadEscaped(data, pos, u'"');
        }
    }
    for (const QStringView type : {u"hex(1):", u"hex(2):"}) {
        if (data.startsWith(type))
            return StringFromBytes(HexBytes(QStringView(data).mid(type.size())));
    }
    return std::nullopt; // dword:, hex:, str(7): (multi-string) and other types
}

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

std::optional<RegistryRoot> RegistryRootByName(const QString &name) {
    for (const RootName &entry : RootNames) {
        if (name == QStringView(entry.name))
            return entry.root;
    }
    return std::nullopt;
}

std::optional<QString> ReadRegistryFileString(const QString &regFile, const QString &keyPath,
                                              const QString &valueName) {
    // Opened without waiting: a FIFO or a device in the prefix is refused, not read.
    const std::optional<QByteArray> content = ReadRegularFile(regFile);
    if (!content)
        return std::nullopt;
    return ReadRegistryTextString(*content, keyPath, valueName);
}

std::optional<QString> ReadRegistryTextString(const QByteArray &content, const QString &keyPath,
                                              const QString &valueName) {
    const QStringList lines = QString::fromUtf8(content).split(u'\n');

    bool inKey = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'[')) {
            // A key appears once in a file; once past it the value is known to be absent.
            if (inKey)
                return std::nullopt;
            inKey = SameName(SectionKey(line), keyPath);
            continue;
        }
        if (!inKey || !(line.startsWith(u'"') || line.startsWith(u'@')))
            continue;

        qsizetype pos = 1;
        const QString name = line.startsWith(u'@') ? QString() : ReadEscaped(line, pos, u'"');
        if (line.startsWith(u'"'))
            ++pos; // the closing quote
        if (pos >= line.size() || line[pos] != u'=')
            continue;
        if (!SameName(name, valueName))
            continue;

        QString data = line.mid(pos + 1);
        // Hex data runs on over lines that end in "\".
        while (data.startsWith(u"hex") && data.endsWith(u'\\') && i + 1 < lines.size()) {
            data.chop(1);
            data += lines[++i].trimmed();
        }
        return StringData(data);
    }
    return std::nullopt;
}

std::optional<QString> ReadRegistryString(RegistryRoot root, const QString &keyPath, const QString &valueName) {
    const QString prefix = WinePrefixFolder();
    switch (root) {
    case RegistryRoot::CurrentUser:
        return ReadRegistryFileString(prefix + QStringLiteral("/user.reg"), keyPath, valueName);
    case RegistryRoot::LocalMachine:
        return ReadRegistryFileString(prefix + QStringLiteral("/system.reg"), keyPath, valueName);
    case RegistryRoot::ClassesRoot: {
        const QString classes = QStringLiteral("Software\\Classes");
        return ReadRegistryFileString(prefix + QStringLiteral("/system.reg"),
                                      keyPath.isEmpty() ? classes : classes + u'\\' + keyPath, valueName);
    }
    default:
        return std::nullopt;
    }
}

} // namespace formrun
