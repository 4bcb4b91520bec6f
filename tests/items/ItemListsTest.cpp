/*
 * Checks how item text is split: entries end in four bars, a checked entry carries a flag
 * character before its caption, and a page list alternates a caption with a page name.
 */
#include "items/ItemLists.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

TEST(SplitList, EveryEntryIsFollowedByTheDelimiter) {
    struct Case {
        QString text;
        QStringList entries;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("a||||b||||"), {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("||||"), {QString()}},
        {QStringLiteral("a||||||||b||||"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral("a|||b||||"), {QStringLiteral("a|||b")}},
        {QStringLiteral("only"), {QStringLiteral("only")}},
        {QStringLiteral("a||||tail"), {QStringLiteral("a"), QStringLiteral("tail")}},
    };
    // The input is printed with each failure. The cases show that an empty text gives no entries,
    // a bare delimiter gives one empty entry, three bars stay inside the text, and an unterminated
    // tail still counts as an entry.
    for (const auto &c : cases)
        EXPECT_EQ(SplitList(c.text), c.entries) << c.text.toStdString();
}

TEST(SplitCheckedList, LowerCaseTMarksChecked) {
    // Only a lower-case t marks an entry checked. The flag character is removed from the caption,
    // so the lone t gives a checked empty caption.
    const auto entries = SplitCheckedList(QStringLiteral("tOne||||fTwo||||TThree||||t||||"));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], std::make_pair(true, QStringLiteral("One")));
    EXPECT_EQ(entries[1], std::make_pair(false, QStringLiteral("Two")));
    EXPECT_EQ(entries[2], std::make_pair(false, QStringLiteral("Three")));
    EXPECT_EQ(entries[3], std::make_pair(true, QString()));
}

TEST(SplitPages, PairsOfCaptionAndName) {
    // Five parts give only two pages, because the caption Lonely has no name after it and is
    // dropped.
    const auto pages = SplitPages(QStringLiteral("First||||pgA||||Second||||pgB||||Lonely||||"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], std::make_pair(QStringLiteral("First"), QStringLiteral("pgA")));
    EXPECT_EQ(pages[1], std::make_pair(QStringLiteral("Second"), QStringLiteral("pgB")));
}

} // namespace
} // namespace formrun
