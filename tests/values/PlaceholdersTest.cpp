#include "ValuesTestSupport.h"

#include "values/Placeholders.h"

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

class Placeholders : public testing::Test {
protected:
    Placeholders() {
        items_.ordinals[ItemValueKind::Button] = {QString("OK"), QString("Cancel")};
        items_.ordinals[ItemValueKind::RadioButtonGroup] = {QString("Colours")};
        items_.ordinals[ItemValueKind::CheckListBox] = {QString("first entry")};
        items_.ordinals[ItemValueKind::CheckBox] = {QString("Agree")};
        items_.ordinals[ItemValueKind::Label] = {QString("Hello")};
        items_.ordinals[ItemValueKind::TextField] = {QString("[[text field 1]]"), QString("[[label 1]]"), QString("["),
                                                     QString("x[[text field 4]]"),
                                                     "[[text field 5]]" + QString(1000, u'x'),
                                                     "[[text field 6]]" + QString(5000, u'y')};
        items_.ordinals[ItemValueKind::TextList] = {std::nullopt};
        items_.ordinals[ItemValueKind::TabMenu] = {QString("Page A")};
        items_.ordinals[ItemValueKind::MainMenuItem] = {};
    }
    QString Expand(QString text) {
        ExpandPlaceholders(text, items_);
        return text;
    }
    FakeItems items_;
};

struct PlaceholderCase {
    const char *name;
    QString text;
    QString expected;
};

class PlaceholderPass : public Placeholders, public testing::WithParamInterface<PlaceholderCase> {};

TEST_P(PlaceholderPass, ReplacesLeftToRight) { EXPECT_EQ(Expand(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Values, PlaceholderPass,
    testing::Values(
        PlaceholderCase{"ButtonByOrdinal", "Press [[button 2]]!", "Press Cancel!"},
        PlaceholderCase{"UpperCaseNoBlank", "[[BUTTON2]]", "Cancel"},
        PlaceholderCase{"HexOrdinal", "[[button $2]]", "Cancel"},
        PlaceholderCase{"LeadingBlanksInOrdinal", "[[button   1]]", "OK"},
        PlaceholderCase{"NoSuchItemsAreEmpty", "a[[button 3]]b[[button 0]]c[[foo 1]]d[[]]e[[button 1]]", "abcdeOK"},
        PlaceholderCase{"BlankBeforeWordIsNoWord", "<[[ button 1]]>", "<>"},
        PlaceholderCase{"NoValueIsEmpty", "[[text list 1]]|", "|"},
        PlaceholderCase{"BlankAfterNumberEndsPass", "[[button 1]]-[[button 2 ]]-[[button 1]]",
                        "OK-[[button 2 ]]-[[button 1]]"},
        PlaceholderCase{"LetterOrdinalEndsPass", "[[button 1]][[button x]][[label 1]]", "OK[[button x]][[label 1]]"},
        PlaceholderCase{"MissingNumberEndsPass", "[[label]][[label 1]]", "[[label]][[label 1]]"},
        PlaceholderCase{"RadioGroupIsNotAButton", "[[radio button group 1]]", "Colours"},
        PlaceholderCase{"CheckListBoxIsNotACheckBox", "[[check list box 1]]/[[check box 1]]", "first entry/Agree"},
        PlaceholderCase{"TabMenu", "[[Tab Menu 1]]", "Page A"},
        PlaceholderCase{"MainMenuItemsAreNotItems", "[[main menu item 1]]", ""},
        PlaceholderCase{"ClosingBeforeOpeningIgnored", "a]] [[label 1]]", "a]] Hello"},
        PlaceholderCase{"UnclosedStaysUnchanged", "[[label 1]] and [[label 1", "Hello and [[label 1"},
        PlaceholderCase{"InnerOpeningBelongsToThePlaceholder", "[[x[[label 1]]", ""},
        PlaceholderCase{"ThreeBrackets", "[[[label 1]]]", "]"},
        PlaceholderCase{"NoPlaceholders", "plain ]] text [", "plain ]] text ["}),
    [](const testing::TestParamInfo<PlaceholderCase> &info) { return std::string(info.param.name); });

// Each repetition searches from the start: a placeholder inside an inserted value is
// expanded in its turn, and so is one that an inserted "[" forms with the text after it.
TEST_F(Placeholders, InsertedValuesAreSearchedAgain) {
    EXPECT_EQ(Expand("[[text field 2]] [[label 1]]"), "Hello Hello");
    EXPECT_EQ(Expand("<[[text field 3]][label 1]]>"), "<Hello>");
}

// A value holding its own placeholder would expand forever: the repetitions are bounded,
// and what was replaced so far stays.
TEST_F(Placeholders, AValueHoldingItsOwnPlaceholderEnds) {
    EXPECT_EQ(Expand("<[[text field 1]]>"), "<[[text field 1]]>");
    const QString grown = Expand("<[[text field 4]]>");
    EXPECT_EQ(grown, "<" + QString(MaxPlaceholderExpansions, u'x') + "[[text field 4]]>");
}

// A value that starts with its own placeholder grows the text at its front on every
// repetition: the pass still ends, with every copy in place...
TEST_F(Placeholders, AValueStartingWithItsOwnPlaceholderEnds) {
    const QString grown = Expand("[[text field 5]]!");
    EXPECT_EQ(grown.size(), 16 + 1000 * MaxPlaceholderExpansions + 1);
    EXPECT_TRUE(grown.startsWith("[[text field 5]]xxx"));
    EXPECT_TRUE(grown.endsWith("xxx!"));
}

// ...and a longer value stops at the length bound, before the copy that would pass it.
TEST_F(Placeholders, GrowthEndsAtTheLengthBound) {
    const QString grown = Expand("<[[text field 6]]>");
    EXPECT_LE(grown.size(), MaxPlaceholderTextLength);
    EXPECT_GT(grown.size() + 5000, MaxPlaceholderTextLength);
    EXPECT_TRUE(grown.startsWith("<[[text field 6]]yyy"));
    EXPECT_EQ(grown.count(u'y'), grown.size() - 18);
    // A text already past the bound still loses placeholders that shrink it.
    EXPECT_EQ(Expand(QString(MaxPlaceholderTextLength, u'z') + "[[button 1]]").size(), MaxPlaceholderTextLength + 2);
}

} // namespace
} // namespace formrun::test
