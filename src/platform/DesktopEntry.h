#pragma once

// The application's place in the desktop: its application id and the desktop entry that
// puts it into the menu, written by the desktop-entry rules.

#include <QString>
#include <QStringList>

namespace formrun {

// The application id of the package in PACKAGEFILE: "formrun." and the file's name without
// its extension, with every character that an id may not hold turned into "_". The window
// carries it, and the desktop entry is named after it, so that task bars group the window
// under the entry and show its icon.
QString DesktopAppId(const QString &packageFile);

// One argument of an Exec key, quoted when it holds a reserved character.
QString QuoteExecArgument(const QString &argument);

// A value of the string and localestring kinds, with its escape sequences.
QString EscapeDesktopValue(const QString &value);

struct DesktopEntry {
    QString Name;        // the application's title
    QStringList Command; // program and arguments, unquoted
    QString Icon;        // an icon name of the icon theme
    QString WmClass;     // the window's class
    QString PackageFile; // the file installed, so that uninstalling removes only its own entry
};

// The entry's text. Fails (empty) when an argument cannot be written, as one holding a line
// break.
QString DesktopEntryText(const DesktopEntry &entry);

// The value of KEY in the [Desktop Entry] group of TEXT, unescaped; empty when absent.
QString DesktopEntryValue(const QString &text, const QString &key);

// The key under which an entry records the package file it was written for.
inline constexpr const char *PackageFileKey = "X-Formrun-Package";

} // namespace formrun
