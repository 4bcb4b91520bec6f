#pragma once

#include <QString>
#include <QStringView>

#include <memory>

namespace formrun {

class CodePage;

// The system's ANSI code page as the original platform derived it from the user's language:
// LOCALE is a POSIX locale name ("pl_PL.UTF-8", "sr_RS@latin", "C"). Every language the
// table does not name, C and POSIX included, gets windows-1252.
QString AnsiCodePageOfLocale(QStringView locale);

// The locale that governs character types: LC_ALL, else LC_CTYPE, else LANG (the first one
// set and not empty), else "C".
QString CharacterLocale();

// Where the code page of a run comes from, strongest first: the --codepage option, the
// FORMRUN_CODEPAGE variable, the record that formpack placed beside the package, the locale.
struct CodePageChoice {
    QString Name;
    QString From; // "--codepage", "FORMRUN_CODEPAGE", "package" or "locale"
};
// OPTION and RECORDED are empty when not given.
CodePageChoice ChooseCodePageName(const QString &option, const QString &recorded);

// The code page that ChooseCodePageName names. A name the user gave (option or variable)
// that iconv does not know is an error: null, and ERROR says which name and where it came
// from. A recorded name iconv does not know gives way to the locale's: the application
// still runs, as the builder's own executables do.
std::shared_ptr<const CodePage> ChooseCodePage(const QString &option, const QString &recorded, QString *error,
                                               CodePageChoice *choice = nullptr);

} // namespace formrun
