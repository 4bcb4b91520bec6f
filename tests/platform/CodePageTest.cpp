// The code page: exact encoding for the tools, and the choice by --codepage, else
// FORMRUN_CODEPAGE, else the code page a package records, else the locale's.

#include "platform/CodePage.h"
#include "platform/CodePageChoice.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const QByteArray &value) : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray saved_;
};

TEST(CodePage, EncodeExactlyNamesTheFirstCharacterItLacks) {
    const struct {
        const char *page;
        QString text;
        std::optional<QByteArray> bytes;
        QString lacking;
    } cases[] = {
        {"windows-1252", QStringLiteral("Grüße"), QByteArray("Gr\xFC\xDF" "e"), QString()},
        {"windows-1252", QStringLiteral("a✓b✗"), std::nullopt, QStringLiteral("✓")},
        {"windows-1252", QStringLiteral("emoji 😀"), std::nullopt, QStringLiteral("😀")},
        {"windows-1251", QStringLiteral("Привет"), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"), QString()},
        {"windows-1251", QStringLiteral("café"), std::nullopt, QStringLiteral("é")},
        {"SHIFT_JIS", QStringLiteral("日本"), QByteArray("\x93\xFA\x96\x7B"), QString()},
        {"SHIFT_JIS", QStringLiteral("日本Ж€"), std::nullopt, QStringLiteral("€")},
        {"windows-1252", QString(), QByteArray(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        const auto page = CodePage::Open(QLatin1String(c.page));
        ASSERT_TRUE(page);
        QString lacking;
        EXPECT_EQ(page->EncodeExactly(c.text, &lacking), c.bytes) << c.text.toStdString();
        EXPECT_EQ(lacking, c.lacking);
        if (c.bytes) {
            EXPECT_EQ(page->Encode(c.text), *c.bytes); // the lenient encoder agrees where it can
        }
    }
}

TEST(CodePage, TheOptionThenTheEnvironmentThenTheLocale) {
    // The C locale's code page is windows-1252.
    const ScopedEnvironment locale("LC_ALL", "C.UTF-8");
    const struct {
        const char *name;
        QString option;
        QByteArray env; // null: unset
        QString chosen;
        QString from;
        const char *error; // nullptr: known
    } cases[] = {
        {"nothing", QString(), QByteArray(), QStringLiteral("windows-1252"), QStringLiteral("locale"), nullptr},
        {"an empty variable", QString(), QByteArray(""), QStringLiteral("windows-1252"), QStringLiteral("locale"), nullptr},
        {"the variable", QString(), QByteArray("windows-1251"), QStringLiteral("windows-1251"), QStringLiteral("FORMRUN_CODEPAGE"), nullptr},
        {"the option first", QStringLiteral("SHIFT_JIS"), QByteArray("windows-1251"), QStringLiteral("SHIFT_JIS"), QStringLiteral("--codepage"), nullptr},
        {"a misspelt variable", QString(), QByteArray("windows-12S2"), QStringLiteral("windows-12S2"), QStringLiteral("FORMRUN_CODEPAGE"),
         "unknown code page \"windows-12S2\" in FORMRUN_CODEPAGE"},
        {"a misspelt option", QStringLiteral("latin-one"), QByteArray(), QStringLiteral("latin-one"), QStringLiteral("--codepage"),
         "unknown code page \"latin-one\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment env("FORMRUN_CODEPAGE", c.env);
        QString from;
        EXPECT_EQ(CodePage::ChosenName(c.option, &from), c.chosen);
        EXPECT_EQ(from, c.from);
        QString error;
        const auto page = CodePage::Choose(c.option, &error);
        EXPECT_EQ(page == nullptr, c.error != nullptr);
        EXPECT_EQ(error, c.error ? QString::fromUtf8(c.error) : QString());
    }
}

TEST(CodePageChoice, TheLocaleGivesTheAnsiCodePage) {
    const struct {
        const char *locale;
        const char *page;
    } cases[] = {
        {"pl_PL.UTF-8", "windows-1250"}, {"cs_CZ", "windows-1250"}, {"hu_HU.UTF-8", "windows-1250"},
        {"ro_RO", "windows-1250"}, {"sk_SK", "windows-1250"}, {"sl_SI", "windows-1250"}, {"hr_HR", "windows-1250"},
        {"sq_AL.UTF-8", "windows-1250"}, {"sr_RS@latin", "windows-1250"}, {"sr_RS.UTF-8@latin", "windows-1250"},
        {"ru_RU.UTF-8", "windows-1251"}, {"uk_UA", "windows-1251"}, {"bg_BG", "windows-1251"}, {"be_BY", "windows-1251"},
        {"sr_RS", "windows-1251"}, {"sr_RS.UTF-8", "windows-1251"},
        {"el_GR.UTF-8", "windows-1253"}, {"tr_TR", "windows-1254"}, {"az_AZ", "windows-1254"},
        {"he_IL.UTF-8", "windows-1255"}, {"ar_EG.UTF-8", "windows-1256"}, {"ar", "windows-1256"},
        {"et_EE", "windows-1257"}, {"lv_LV", "windows-1257"}, {"lt_LT.UTF-8", "windows-1257"},
        {"vi_VN", "windows-1258"}, {"ja_JP.UTF-8", "CP932"}, {"zh_CN.UTF-8", "CP936"}, {"zh_SG", "CP936"},
        {"zh_TW.UTF-8", "CP950"}, {"zh_HK", "CP950"}, {"ko_KR.EUC-KR", "CP949"}, {"th_TH", "windows-874"},
        // Everything else, C and POSIX included.
        {"en_US.UTF-8", "windows-1252"}, {"de_DE@euro", "windows-1252"}, {"fr_FR", "windows-1252"},
        {"C", "windows-1252"}, {"C.UTF-8", "windows-1252"}, {"POSIX", "windows-1252"}, {"", "windows-1252"},
        // A language is matched whole, not by its first letters.
        {"plt_MG", "windows-1252"}, {"ru", "windows-1251"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(AnsiCodePageOfLocale(QString::fromLatin1(c.locale)), QLatin1String(c.page));
        EXPECT_TRUE(CodePage::Open(QLatin1String(c.page))) << "iconv knows every code page of the table";
    }
}

TEST(CodePageChoice, LcAllThenLcCtypeThenLang) {
    const struct {
        const char *name;
        QByteArray all, ctype, lang; // null: unset
        const char *locale;
    } cases[] = {
        {"none set", QByteArray(), QByteArray(), QByteArray(), "C"},
        {"LANG", QByteArray(), QByteArray(), "pl_PL.UTF-8", "pl_PL.UTF-8"},
        {"LC_CTYPE before LANG", QByteArray(), "ru_RU.UTF-8", "pl_PL.UTF-8", "ru_RU.UTF-8"},
        {"LC_ALL before both", "el_GR.UTF-8", "ru_RU.UTF-8", "pl_PL.UTF-8", "el_GR.UTF-8"},
        {"an empty LC_ALL counts as unset", "", QByteArray(), "tr_TR.UTF-8", "tr_TR.UTF-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang);
        EXPECT_EQ(CharacterLocale(), QLatin1String(c.locale));
    }
}

// The option, then FORMRUN_CODEPAGE, then the package's record, then the locale. A recorded
// name iconv does not know gives way to the locale; a name the user gave is an error.
TEST(CodePageChoice, OptionEnvironmentRecordLocale) {
    const ScopedEnvironment locale("LC_ALL", "pl_PL.UTF-8");
    const struct {
        const char *name;
        QString option;
        QByteArray env;
        QString recorded;
        const char *chosen; // nullptr: an error
        const char *from;
    } cases[] = {
        {"the locale", QString(), QByteArray(), QString(), "windows-1250", "locale"},
        {"the record before the locale", QString(), QByteArray(), QStringLiteral("windows-1251"), "windows-1251", "package"},
        {"the variable before the record", QString(), "CP932", QStringLiteral("windows-1251"), "CP932", "FORMRUN_CODEPAGE"},
        {"the option before everything", QStringLiteral("windows-1253"), "CP932", QStringLiteral("windows-1251"), "windows-1253", "--codepage"},
        {"a record iconv does not know", QString(), QByteArray(), QStringLiteral("no-such-page"), "windows-1250", "locale"},
        {"a variable iconv does not know", QString(), "no-such-page", QStringLiteral("windows-1251"), nullptr, "FORMRUN_CODEPAGE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment env("FORMRUN_CODEPAGE", c.env);
        QString error;
        CodePageChoice choice;
        const auto page = ChooseCodePage(c.option, c.recorded, &error, &choice);
        EXPECT_EQ(choice.From, QLatin1String(c.from));
        if (!c.chosen) {
            EXPECT_FALSE(page);
            EXPECT_EQ(error, QStringLiteral("unknown code page \"no-such-page\" in FORMRUN_CODEPAGE"));
            continue;
        }
        ASSERT_TRUE(page) << error.toStdString();
        EXPECT_EQ(page->Name(), QLatin1String(c.chosen));
        EXPECT_EQ(choice.Name, QLatin1String(c.chosen));
    }
}

} // namespace
} // namespace formrun
