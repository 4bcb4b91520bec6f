/*
 * Builds and reads freedesktop desktop entries. DesktopAppId names the entry and the window.
 * DesktopEntryText quotes each command argument with QuoteExecArgument, then escapes every value
 * with EscapeDesktopValue. DesktopEntryValue undoes that escaping when an entry is read back.
 */
#include "platform/DesktopEntry.h"

#include <QFileInfo>

namespace formrun {

QString DesktopAppId(const QString &packageFile) {
    // completeBaseName drops only the last extension: "a.b.pkg" gives "a.b", which then becomes
    // "a_b".
    QString name = QFileInfo(packageFile).completeBaseName();
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits, "_" and "-" stay; any other character, accented letters
        // included, becomes "_".
        const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-';
        if (!allowed)
            c = u'_';
    }
    // An element of an id starts with no digit.
    if (name.isEmpty() || name.front().isDigit())
        name.prepend(u'_');
    // For example, "7zip.pkg" becomes "_7zip" and so "formrun._7zip"; an empty base name gives
    // "formrun._".
    return QStringLiteral("formrun.") + name;
}

QString QuoteExecArgument(const QString &argument) {
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted so that it still counts as one argument.
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    if (quote)
        out += u'"';
    for (QChar c : argument) {
        // Inside quotes these four characters take a backslash. Each of them is reserved, so an
        // unquoted argument never holds one.
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        out += c;
        // A field code starts with "%": a literal one is doubled.
        if (c == u'%')
            out += u'%';
    }
    if (quote)
        out += u'"';
    return out;
}

// Only the first leading space becomes \s. For example, "  a" is written "\s a", and the reader,
// which trims the value, gets both spaces back.
QString EscapeDesktopValue(const QString &value) {
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c;
        }
    }
    // Leading spaces would be taken as padding.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("\\s"));
    return out;
}

QString DesktopEntryText(const DesktopEntry &entry) {
    QStringList exec;
    for (const QString &argument : entry.Command) {
        // Only the command is checked: every other value turns a line break into the \n escape.
        if (argument.contains(u'\n') || argument.contains(u'\r'))
            return QString();
        // For example, C:\x holds a backslash, so it becomes "C:\\x"; escaping the Exec value then
        // writes "C:\\\\x" into the file.
        exec << QuoteExecArgument(argument);
    }
    const QString name = entry.Name.trimmed().isEmpty() ? QFileInfo(entry.PackageFile).completeBaseName() : entry.Name;
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.4\n");
    text += QStringLiteral("Name=") + EscapeDesktopValue(name) + u'\n';
    // The Exec value is a string too: its backslashes are escaped once more.
    text += QStringLiteral("Exec=") + EscapeDesktopValue(exec.join(u' ')) + u'\n';
    if (!entry.Icon.isEmpty())
        text += QStringLiteral("Icon=") + EscapeDesktopValue(entry.Icon) + u'\n';
    text += QStringLiteral("Terminal=false\nCategories=Utility;\n");
    if (!entry.WmClass.isEmpty())
        text += QStringLiteral("StartupWMClass=") + EscapeDesktopValue(entry.WmClass) + u'\n';
    text += QLatin1String(PackageFileKey) + u'=' + EscapeDesktopValue(entry.PackageFile) + u'\n';
    return text;
}

QString DesktopEntryValue(const QString &text, const QString &key) {
    bool inGroup = false;
    for (const QString &line : text.split(u'\n')) {
        if (line.startsWith(u'[')) {
            // Every group header switches the search on or off, so a key is taken only from the
            // [Desktop Entry] group.
            inGroup = line.trimmed() == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals < 0 || line.left(equals).trimmed() != key)
            continue;
        const QString raw = line.mid(equals + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            // A backslash that ends the value is kept as it is.
            if (raw[i] != u'\\' || i + 1 == raw.size()) {
                value += raw[i];
                continue;
            }
            switch (raw[++i].unicode()) {
            case 's': value += u' '; break;
            case 'n': value += u'\n'; break;
            case 't': value += u'\t'; break;
            case 'r': value += u'\r'; break;
            // An unknown escape keeps its character: "\\" gives one backslash, "\;" gives ";".
            default: value += raw[i];
            }
        }
        // The first matching line wins; the same key repeated later is ignored.
        return value;
    }
    return QString();
}

} // namespace formrun
