/*
 * Maps a POSIX locale name to the code page its language's table row gives, and finds which locale
 * governs character types. It picks a run's code page name by precedence and then opens it. When a
 * recorded or locale-derived name cannot be opened, it falls back to another name.
 */
#include "platform/CodePageChoice.h"

#include "platform/CodePage.h"

namespace formrun {

namespace {

// One row per language, or per language in one territory or script; the first row that
// matches wins, so narrower rows come before the language's own.
struct LocaleRow {
    const char *Language;
    const char *Territory = nullptr; // null: any
    const char *Modifier = nullptr;  // null: any ("latin" for a language written in two scripts)
    const char *CodePage;
};

// Rows for one language are ordered narrow first: sr with the latin modifier precedes plain sr,
// and zh for TW, HK and MO precedes plain zh.
constexpr LocaleRow LocaleRows[] = {
    // Central European, Latin script.
    {.Language = "pl", .CodePage = "windows-1250"},
    {.Language = "cs", .CodePage = "windows-1250"},
    {.Language = "hu", .CodePage = "windows-1250"},
    {.Language = "ro", .CodePage = "windows-1250"},
    {.Language = "sk", .CodePage = "windows-1250"},
    {.Language = "sl", .CodePage = "windows-1250"},
    {.Language = "hr", .CodePage = "windows-1250"},
    {.Language = "sq", .CodePage = "windows-1250"},
    {.Language = "sr", .Modifier = "latin", .CodePage = "windows-1250"},
    // Cyrillic.
    {.Language = "ru", .CodePage = "windows-1251"},
    {.Language = "uk", .CodePage = "windows-1251"},
    {.Language = "bg", .CodePage = "windows-1251"},
    {.Language = "be", .CodePage = "windows-1251"},
    {.Language = "sr", .CodePage = "windows-1251"},
    {.Language = "el", .CodePage = "windows-1253"},
    {.Language = "tr", .CodePage = "windows-1254"},
    {.Language = "az", .CodePage = "windows-1254"},
    {.Language = "he", .CodePage = "windows-1255"},
    {.Language = "iw", .CodePage = "windows-1255"}, // Hebrew's former code
    {.Language = "ar", .CodePage = "windows-1256"},
    {.Language = "et", .CodePage = "windows-1257"},
    {.Language = "lv", .CodePage = "windows-1257"},
    {.Language = "lt", .CodePage = "windows-1257"},
    {.Language = "vi", .CodePage = "windows-1258"},
    {.Language = "ja", .CodePage = "CP932"},
    // Traditional Chinese where it is written; Simplified everywhere else.
    {.Language = "zh", .Territory = "TW", .CodePage = "CP950"},
    {.Language = "zh", .Territory = "HK", .CodePage = "CP950"},
    {.Language = "zh", .Territory = "MO", .CodePage = "CP950"},
    {.Language = "zh", .CodePage = "CP936"},
    {.Language = "ko", .CodePage = "CP949"},
    {.Language = "th", .CodePage = "windows-874"},
};

// A null field matches anything; otherwise the whole part must equal it, ignoring case.
bool Matches(const char *wanted, QStringView given) {
    return wanted == nullptr || given.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

} // namespace

QString AnsiCodePageOfLocale(QStringView locale) {
    // language[_territory][.codeset][@modifier]
    const qsizetype at = locale.indexOf(u'@');
    // "sr_RS.UTF-8@latin" splits into modifier "latin", then, with the codeset dropped, language
    // "sr" and territory "RS", which match the latin Serbian row and give windows-1250. "zh_SG"
    // gives CP936, and "C" falls through to the default.
    const QStringView modifier = at < 0 ? QStringView() : locale.mid(at + 1);
    QStringView rest = at < 0 ? locale : locale.left(at);
    const qsizetype dot = rest.indexOf(u'.');
    if (dot >= 0)
        rest = rest.left(dot);
    const qsizetype underscore = rest.indexOf(u'_');
    const QStringView language = underscore < 0 ? rest : rest.left(underscore);
    const QStringView territory = underscore < 0 ? QStringView() : rest.mid(underscore + 1);
    for (const LocaleRow &row : LocaleRows) {
        if (Matches(row.Language, language) && Matches(row.Territory, territory) && Matches(row.Modifier, modifier))
            return QString::fromLatin1(row.CodePage);
    }
    return QString::fromLatin1(CodePage::DefaultName);
}

QString CharacterLocale() {
    // A variable set to an empty string counts as unset, and the next one is tried.
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return QString::fromLocal8Bit(value);
    }
    return QStringLiteral("C");
}

// The first nonempty source wins, so the option overrides the variable and both override a
// recorded name. The locale is consulted only when all three are empty.
CodePageChoice ChooseCodePageName(const QString &option, const QString &recorded) {
    if (!option.isEmpty())
        return {option, QStringLiteral("--codepage")};
    const QByteArray env = qgetenv("FORMRUN_CODEPAGE");
    if (!env.isEmpty())
        return {QString::fromLocal8Bit(env), QStringLiteral("FORMRUN_CODEPAGE")};
    if (!recorded.isEmpty())
        return {recorded, QStringLiteral("package")};
    return {AnsiCodePageOfLocale(CharacterLocale()), QStringLiteral("locale")};
}

std::shared_ptr<const CodePage> ChooseCodePage(const QString &option, const QString &recorded, QString *error,
                                               CodePageChoice *choice) {
    CodePageChoice chosen = ChooseCodePageName(option, recorded);
    auto page = CodePage::Open(chosen.Name);
    // A recorded name is chosen only when option and variable are empty, so choosing again without
    // it lands on the locale.
    if (!page && chosen.From == u"package") {
        chosen = ChooseCodePageName(option, QString());
        page = CodePage::Open(chosen.Name);
    }
    // Every name of the locale table is one iconv knows; a C library without it still runs.
    if (!page && chosen.From == u"locale") {
        // This also catches a locale name reached through the package fallback above.
        chosen.Name = QString::fromLatin1(CodePage::DefaultName);
        page = CodePage::Open(chosen.Name);
    }
    // Only a name from the option or the variable, or the default itself, can still fail here. The
    // error names it and, for the variable, says so.
    if (!page && error) {
        *error = QStringLiteral("unknown code page \"%1\"").arg(chosen.Name);
        if (chosen.From == u"FORMRUN_CODEPAGE")
            *error += QStringLiteral(" in FORMRUN_CODEPAGE");
    }
    // CHOICE gets the name and source last tried, even when opening failed.
    if (choice)
        *choice = chosen;
    return page;
}

} // namespace formrun
