/*
 * Checks the project loader's text conversions: the line-break marker, decimal and hex integers,
 * the one spelling of true, and colours by identifier or number with their RGB and identifier
 * forms. Each table feeds a text in and compares the optional result, so nullopt marks a refused
 * text.
 */
#include "project/Conversions.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

// The marker is <<<<>>>>. In "<<<<<<<<>>>>>>>>" only the middle eight characters form one, leaving
// "<<<<" and ">>>>" around the CR LF, and a shortened marker stays as written.
TEST(DecodeLineBreaks, ReplacesEveryMarkerLeftToRightWithoutOverlaps) {
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a<<<<>>>>b", "a\r\nb"},
        {"<<<<>>>><<<<>>>>", "\r\n\r\n"},
        {"<<<<<<<<>>>>>>>>", "<<<<\r\n>>>>"},
        {"<<<>>>", "<<<>>>"},
        {"<<<<>>>", "<<<<>>>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeLineBreaks(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Leading spaces are skipped but trailing spaces and tabs are refused. "$", "0x" or "x" start hex,
// and hex must fit a signed 32-bit value: $80000000 is refused while -$80000000 gives INT32_MIN.
TEST(TextToInteger, ReadsTheEnginesIntegers) {
    struct Case {
        const char *text;
        std::optional<int32_t> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"-1", -1},
        {"+7", 7},
        {"   12", 12},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$FF", 255},
        {"$ff", 255},
        {"0x10", 16},
        {"x10", 16},
        {"$7FFFFFFF", INT32_MAX},
        {"$80000000", std::nullopt},
        {"$FFFFFFFF", std::nullopt},
        {"-$80000000", INT32_MIN},
        {"-$80000001", std::nullopt},
        {"$100000000", std::nullopt},
        {"-$10", -16},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"12 ", std::nullopt},
        {"1a", std::nullopt},
        {"\t5", std::nullopt},
        {"<<<<>>>>", std::nullopt},
        {"1.0", std::nullopt},
    };
    for (const auto &c : cases) {
        // The QString and string_view overloads must agree on every row.
        EXPECT_EQ(TextToInteger(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
        EXPECT_EQ(TextToInteger(std::string_view(c.text)), c.value) << '"' << c.text << '"';
    }
}

TEST(TextToBoolean, OnlyUpperCaseTrueIsTrue) {
    EXPECT_TRUE(TextToBoolean(std::string_view("TRUE")));
    for (const char *text : {"True", "true", "TRUE ", " TRUE", "1", "", "FALSE", "yes"})
        EXPECT_FALSE(TextToBoolean(QString::fromLatin1(text))) << text;
}

// Identifiers match in any letter case. A number is read as TextToInteger reads it, so -16777201
// gives the same 32 bits as 0xFF00000F, which clBtnFace also gives.
TEST(TextToColor, ReadsIdentifiersAndNumbers) {
    struct Case {
        const char *text;
        std::optional<TColor> value;
    } cases[] = {
        {"clBlack", 0x000000},
        {"clRed", 0x0000FF},
        {"clred", 0x0000FF},
        {"clWhite", 0xFFFFFF},
        {"clSkyBlue", 0xF0CAA6},
        {"clBtnFace", static_cast<TColor>(0xFF00000F)},
        {"clWindowText", static_cast<TColor>(0xFF000008)},
        {"clMenuBar", static_cast<TColor>(0xFF00001E)},
        {"clNone", 0x1FFFFFFF},
        {"clDefault", 0x20000000},
        {"65793", 0x010101},
        {"$00FF00", 0x00FF00},
        {"-16777201", static_cast<TColor>(0xFF00000F)},
        {"clRedd", std::nullopt},
        {"red", std::nullopt},
        {"", std::nullopt},
        {"#FF0000", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToColor(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(ColorToRgb, TurnsTheVclEncodingIntoRgb) {
    EXPECT_EQ(ColorToRgb(0x0000FF), 0xFF0000u);          // clRed
    EXPECT_EQ(ColorToRgb(0xFF0000), 0x0000FFu);          // clBlue
    // The low and high bytes swap places: 0x123456 becomes 0x563412.
    EXPECT_EQ(ColorToRgb(0x123456), 0x563412u);
    // Values with 0xFF as their high byte resolve to a fixed RGB, here 0xF0F0F0 for clBtnFace.
    EXPECT_EQ(ColorToRgb(*TextToColor(u"clBtnFace")), 0xF0F0F0u);
    EXPECT_EQ(ColorToRgb(*TextToColor(u"clWindow")), 0xFFFFFFu);
    EXPECT_EQ(ColorToIdent(0x0000FF), QStringLiteral("clRed"));
    // A value that matches no identifier gives nullopt.
    EXPECT_FALSE(ColorToIdent(0x123456).has_value());
}

} // namespace
} // namespace formrun
