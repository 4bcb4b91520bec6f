// A TrueType font's character map rewritten without some letters, checked on the fonts of
// bitmaps it is made for and on an outline font of many scripts.

#include "platform/CharacterMap.h"
#include "platform/CompatibleFonts.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace formrun {
namespace {

QByteArray ReadFont(const char *name) {
    QFile file(WineFontsFolder() + u'/' + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each table of FONT by its tag, the character map left out.
std::map<QByteArray, QByteArray> TablesBesidesCmap(const QByteArray &font) {
    std::map<QByteArray, QByteArray> tables;
    const int count = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < count; ++i) {
        const char *record = font.constData() + 12 + 16 * i;
        const QByteArray tag(record, 4);
        if (tag != "cmap")
            tables[tag] = font.mid(qFromBigEndian<quint32>(record + 8), qFromBigEndian<quint32>(record + 12));
    }
    return tables;
}

TEST(CharacterMap, LeavesOutTheGivenLettersAndKeepsEveryOther) {
    const struct {
        const char *file;
        std::vector<CodePointRange> leftOut;
        char32_t gone; // a character held before and gone after; 0: none
        char32_t kept; // a character still mapped after
    } cases[] = {
        {"ms_sans_serif.ttf", {{0x0370, 0x03FF}}, U'α', U'Ж'},
        {"ms_sans_serif.ttf", {}, 0, U'α'},
        {"system.ttf", {{0x0370, 0x03FF}, {0x0400, 0x052F}, {0x0590, 0x05FF}}, U'ש', U'é'},
        // An outline font of many segments: its Arabic letters out, its Latin kept.
        {"tahoma.ttf", {{0x0600, 0x06FF}, {0xFB50, 0xFEFF}}, U'ب', U'Ł'},
        // Everything: an empty map.
        {"courier.ttf", {{0x0000, 0xFFFF}}, U'A', 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray font = ReadFont(c.file);
        ASSERT_FALSE(font.isEmpty()) << "fonts-wine is not installed";
        const auto before = CharacterGlyphs(font);
        ASSERT_FALSE(before.empty());
        const QByteArray rewritten = WithoutCharacters(font, c.leftOut);
        ASSERT_FALSE(rewritten.isEmpty());
        const auto after = CharacterGlyphs(rewritten);

        std::vector<std::pair<char32_t, quint16>> expected;
        std::copy_if(before.begin(), before.end(), std::back_inserter(expected), [&](const auto &entry) {
            return std::none_of(c.leftOut.begin(), c.leftOut.end(),
                                [&](const CodePointRange &r) { return entry.first >= r.First && entry.first <= r.Last; });
        });
        EXPECT_EQ(after, expected);
        auto holds = [](const auto &map, char32_t code) {
            return std::any_of(map.begin(), map.end(), [&](const auto &entry) { return entry.first == code; });
        };
        if (c.gone) {
            EXPECT_TRUE(holds(before, c.gone));
            EXPECT_FALSE(holds(after, c.gone));
        }
        if (c.kept)
            EXPECT_TRUE(holds(after, c.kept));
        // The glyphs, the bitmaps and the metrics are the same bytes.
        EXPECT_EQ(TablesBesidesCmap(rewritten), TablesBesidesCmap(font));
    }
}

TEST(CharacterMap, WhatIsNoFontGivesNothing) {
    const QByteArray font = ReadFont("ms_sans_serif.ttf");
    ASSERT_FALSE(font.isEmpty());
    const CodePointRange greek[] = {{0x0370, 0x03FF}};
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"nothing", QByteArray()},
        {"text", QByteArray("not a font at all, only some words")},
        {"a cut font", font.left(200)},
        {"a table directory cut short", font.left(12) + QByteArray(16, '\xff')},
        {"tables pointing past the end", font.left(12 + 16 * qFromBigEndian<quint16>(font.constData() + 4))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(CharacterGlyphs(c.bytes).empty());
        EXPECT_TRUE(WithoutCharacters(c.bytes, greek).isEmpty());
    }
}

} // namespace
} // namespace formrun
