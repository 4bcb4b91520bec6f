// The code page: exact encoding for the tools, and the choice by --codepage, else
// FORMRUN_CODEPAGE, else the default.

#include "platform/CodePage.h"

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

TEST(CodePage, TheOptionThenTheEnvironmentThenTheDefault) {
    const struct {
        const char *name;
        QString option;
        QByteArray env; // null: unset
        QString chosen;
        QString from;
        const char *error; // nullptr: known
    } cases[] = {
        {"nothing", QString(), QByteArray(), QStringLiteral("windows-1252"), QString(), nullptr},
        {"an empty variable", QString(), QByteArray(""), QStringLiteral("windows-1252"), QString(), nullptr},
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

} // namespace
} // namespace formrun
