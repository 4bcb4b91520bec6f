// The code page: exact encoding for the tools, and the choice by --codepage, else
// FORMRUN_CODEPAGE, else the code page a package records, else the locale's.

#include "platform/CodePage.h"
#include "platform/CodePageChoice.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace formrun {
namespace {

// Sets a variable for one scope and puts back its earlier state on leaving. A null value unsets
// the variable, while an empty but non-null value sets it to the empty string.
class ScopedEnvironment {
public:
    // The earlier state is recorded here because qgetenv returns an empty array both for an unset
    // variable and for one set to empty; HAD_ tells the two apart.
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
    // Only the pointer is kept, so the name must outlive the object; every use passes a string
    // literal.
    const char *name_;
    bool had_;
    QByteArray saved_;
};

// EncodeExactly gives no bytes at all when any character is missing from the page, and reports the
// first such character. An empty text gives an empty array, not nullopt.
TEST(CodePage, EncodeExactlyNamesTheFirstCharacterItLacks) {
    const struct {
        const char *page;
        QString text;
        std::optional<QByteArray> bytes;
        // Holds the whole missing character: for the emoji that is a surrogate pair, so two UTF-16
        // units.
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
    // In the SHIFT_JIS row, the reported character is "€" although "Ж" comes earlier, so that page
    // can write "Ж".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        const auto page = CodePage::Open(QLatin1String(c.page));
        ASSERT_TRUE(page);
        // Starts empty and must stay empty when every character is written.
        QString lacking;
        EXPECT_EQ(page->EncodeExactly(c.text, &lacking), c.bytes) << c.text.toStdString();
        EXPECT_EQ(lacking, c.lacking);
        if (c.bytes) {
            // Encode is compared only where an exact result exists, since elsewhere it substitutes
            // characters.
            EXPECT_EQ(page->Encode(c.text), *c.bytes); // the lenient encoder agrees where it can
        }
    }
}

// Each page must be single-byte and must both decode its bytes and encode the text back to them.
TEST(CodePage, EachWindowsCodePageReadsAndWritesItsOwnLetters) {
    // DECODED is what the bytes read as; ENCODED, when given, is how a user types the same
    // text (precomposed) and must still give BYTES.
    const struct {
        const char *page;
        QByteArray bytes;
        QString decoded;
        QString encoded;
    } cases[] = {
        {"windows-1250", QByteArray("\xA3\xF3" "d\x9F"), QStringLiteral("Łódź"), QString()},
        {"windows-1251", QByteArray("\xA8\xE6"), QStringLiteral("Ёж"), QString()},
        {"windows-1252", QByteArray("\x80 Gr\xFC\xDF" "e"), QStringLiteral("€ Grüße"), QString()},
        {"windows-1253", QByteArray("\xC5\xEB\xEB\xDC\xE4\xE1"), QStringLiteral("Ελλάδα"), QString()},
        {"windows-1254", QByteArray("\xDDstanbul \xF0\xFE"), QStringLiteral("İstanbul ğş"), QString()},
        {"windows-1255", QByteArray("\xF9\xEC\xE5\xED \xF2\xE5\xEC\xED"), QStringLiteral("שלום עולם"), QString()},
        {"windows-1255", QByteArray("\xF9\xD1\xE1\xC8"), QStringLiteral("ש\u05C1ב\u05B8"), QStringLiteral("\uFB2Aב\u05B8")},
        {"windows-1256", QByteArray("\xD3\xE1\xC7\xE3"), QStringLiteral("سلام"), QString()},
        {"windows-1257", QByteArray("\xC0\xFEuolas"), QStringLiteral("Ąžuolas"), QString()},
        {"windows-1258", QByteArray("\xC3\xF0"), QStringLiteral("Ăđ"), QString()},
        // One character a byte, as the original platform reads it; the letters a Vietnamese
        // keyboard gives whole are written as base letter and mark.
        {"windows-1258", QByteArray("Ti\xEA\xECng Vi\xEA\xF2t"), QStringLiteral("Tiê\u0301ng Viê\u0323t"), QStringLiteral("Tiếng Việt")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        const auto page = CodePage::Open(QLatin1String(c.page));
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->IsSingleByte());
        EXPECT_EQ(page->Decode(c.bytes), c.decoded);
        // Both the decoded form and the typed form must encode to the same bytes; an empty typed
        // form means there is no separate typed form to check.
        for (const QString &text : {c.decoded, c.encoded}) {
            if (text.isEmpty())
                continue;
            SCOPED_TRACE(text.toStdString());
            EXPECT_EQ(page->EncodeExactly(text), c.bytes);
            EXPECT_EQ(page->Encode(text), c.bytes);
        }
    }
}

// A letter that splits into a base and a mark the page lacks is refused whole, and it is named as
// the lacking character. The lenient encoder writes one "?" in its place, and does not keep the
// base letter.
TEST(CodePage, LettersWithMarksThePageCannotWriteAreRefused) {
    const struct {
        const char *page;
        QString text;
        QString lacking;
        QByteArray lenient;
    } cases[] = {
        {"windows-1258", QStringLiteral("aŐb"), QStringLiteral("Ő"), QByteArray("a?b")}, // a double acute: no such mark
        {"windows-1252", QStringLiteral("xẽ"), QStringLiteral("ẽ"), QByteArray("x?")},   // e and a tilde mark: no such mark
        {"windows-1255", QStringLiteral("שé"), QStringLiteral("é"), QByteArray("\xF9?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto page = CodePage::Open(QLatin1String(c.page));
        ASSERT_TRUE(page);
        QString lacking;
        EXPECT_EQ(page->EncodeExactly(c.text, &lacking), std::nullopt);
        EXPECT_EQ(lacking, c.lacking);
        EXPECT_EQ(page->Encode(c.text), c.lenient);
    }
}

// Every byte of every Windows code page reads as the independent converter Qt carries reads
// it, and writes back as itself; bytes a page leaves undefined read as themselves.
TEST(CodePage, EveryByteOfTheWindowsCodePagesRoundTrips) {
    // Covers windows-1250 to windows-1258 inclusive, nine pages.
    for (int number = 1250; number <= 1258; ++number) {
        const QString name = QStringLiteral("windows-%1").arg(number);
        SCOPED_TRACE(name.toStdString());
        const auto page = CodePage::Open(name);
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->IsSingleByte());
        // Qt's own decoder serves as the reference; asserting it is valid makes a Qt build without
        // these encodings fail here, not pass quietly.
        QStringDecoder reference(name.toLatin1().constData());
        ASSERT_TRUE(reference.isValid());
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(b);
            const QByteArray byte(1, static_cast<char>(b));
            const QString text = page->Decode(byte);
            // Every byte, defined or not, must decode to exactly one character so that it can
            // round-trip.
            ASSERT_EQ(text.size(), 1);
            EXPECT_EQ(page->EncodeExactly(text), byte);
            // Resetting keeps one byte's decoding from influencing the next.
            reference.resetState();
            const QString expected = reference.decode(byte);
            // When the reference gives more than one character, or one of the two markers checked
            // here, that byte is checked only by the round trip above.
            if (expected.size() == 1 && expected[0] != QChar::ReplacementCharacter && expected[0] != QChar(0x1A)) {
                EXPECT_EQ(text, expected);
            }
        }
    }
}

// Every character of the multi-byte code pages, single bytes and lead-and-trail pairs, writes
// back to bytes that read as the same character (the pages hold a few characters twice).
TEST(CodePage, EveryCharacterOfTheMultiByteCodePagesRoundTrips) {
    // Both pages mix single bytes with lead-and-trail pairs.
    for (const char *name : {"CP932", "CP936"}) {
        SCOPED_TRACE(name);
        const auto page = CodePage::Open(QLatin1String(name));
        ASSERT_TRUE(page);
        ASSERT_FALSE(page->IsSingleByte());
        int characters = 0;
        // Byte sequences that decode to a "?" or to more than one character are skipped. The
        // page's own "?" byte is skipped along with them, and only a true single character is
        // counted.
        auto check = [&](const QByteArray &bytes) {
            const QString text = page->Decode(bytes);
            if (text.contains(u'?') || text.size() != 1)
                return; // not a character of the page
            ++characters;
            // Only the character is compared after the round trip, not the bytes, because a
            // character held twice may come back with its other encoding.
            const auto written = page->EncodeExactly(text);
            ASSERT_TRUE(written) << bytes.toHex().toStdString();
            EXPECT_EQ(page->Decode(*written), text) << bytes.toHex().toStdString();
        };
        // Each lead byte is tried alone and with each trail byte from 0x40 to 0xFF: 256 + 256 ×
        // 192 = 49,408 sequences per page.
        for (int lead = 0; lead < 256; ++lead) {
            check(QByteArray(1, static_cast<char>(lead)));
            for (int trail = 0x40; trail < 256; ++trail)
                check(QByteArray(1, static_cast<char>(lead)) + static_cast<char>(trail));
        }
        // Both pages hold thousands of characters; a converter that read none would pass above.
        EXPECT_GT(characters, 7000);
    }
}

// ChosenName only picks a name and its source, without checking it; Choose also opens the page,
// and an unknown name gives null with an error. The error names FORMRUN_CODEPAGE only when the
// name came from there, and an empty variable counts as unset.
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
        // Made inside the loop, so each case's value is undone before the next case sets its own.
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

// The language before "_" is matched whole. "@latin" moves Serbian to windows-1250 whether or not
// a codeset comes before it. Other codesets and modifiers do not change the page ("ko_KR.EUC-KR"
// gives CP949, "de_DE@euro" gives windows-1252). An empty locale falls back to windows-1252.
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
        // This guards against the table naming a page that Open cannot load.
        EXPECT_TRUE(CodePage::Open(QLatin1String(c.page))) << "iconv knows every code page of the table";
    }
}

// The first non-empty variable of LC_ALL, LC_CTYPE and LANG wins; with none, the locale is "C".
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
        // All three are set or unset for every case, so a value from the environment the tests run
        // in cannot leak in.
        const ScopedEnvironment all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang);
        EXPECT_EQ(CharacterLocale(), QLatin1String(c.locale));
    }
}

// The option, then FORMRUN_CODEPAGE, then the package's record, then the locale. A recorded
// name iconv does not know gives way to the locale; a name the user gave is an error.
TEST(CodePageChoice, OptionEnvironmentRecordLocale) {
    // A Polish locale makes the fallback windows-1250, which differs from the windows-1252
    // default, so a fall back to the locale can be told apart.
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
    // A recorded name iconv does not know falls back to the locale without an error, while an
    // unknown variable is an error.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnvironment env("FORMRUN_CODEPAGE", c.env);
        QString error;
        CodePageChoice choice;
        const auto page = ChooseCodePage(c.option, c.recorded, &error, &choice);
        // From is filled in even when the choice fails, naming where the bad name came from.
        EXPECT_EQ(choice.From, QLatin1String(c.from));
        if (!c.chosen) {
            EXPECT_FALSE(page);
            // The only error row uses this name, so the message is fixed here.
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
