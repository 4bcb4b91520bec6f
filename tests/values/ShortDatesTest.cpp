#include "values/ShortDates.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

TEST(ReadShortDate, ReadsTheFormatsOrderWithFourDigitYearsAndAWindowForTwo) {
    const QDate today(2026, 12, 15);
    struct Case {
        const char *format;
        const char *text;
        QDate expected; // null: no date
    } cases[] = {
        {"M/d/yy", "5/3/2024", {2024, 5, 3}},   // four digits though the format has two
        {"M/d/yy", "5/3/24", {2024, 5, 3}},     // not 1924
        {"M/d/yy", "5/3/76", {1976, 5, 3}},     // the window starts 50 years back
        {"M/d/yy", "5/3/75", {2075, 5, 3}},     // and ends 49 years ahead
        {"M/d/yy", "5/3/0", {2000, 5, 3}},
        {"M/d/yy", "  5-3-2024 ", {2024, 5, 3}}, // any separator, blanks around
        {"M/d/yy", "5/3", {2026, 5, 3}},        // no year: this year's
        {"dd/MM/yyyy", "5/3/24", {2024, 3, 5}},
        {"dd.MM.yy", "03.05.2024", {2024, 5, 3}},
        {"yyyy-MM-dd", "2024-05-03", {2024, 5, 3}},
        {"'Day' d/M/yyyy", "3/5/2024", {2024, 5, 3}}, // quoted text is no field
        {"M/d/yy", "2/30/2024", {}},
        {"M/d/yy", "13/1/2024", {}},
        {"M/d/yy", "5/3/2024 x", {}},
        {"M/d/yy", "May 3 2024", {}},
        {"M/d/yy", "5/3/2024/1", {}},
        {"M/d/yy", "5/3/12024", {}},
        {"M/d/yy", "", {}},
        {"d MMM yyyy", "3 5 2024", {}},         // a month by name: not read here
        {"M/d", "5/3/2024", {}},                // a format without a year
    };
    for (const Case &c : cases) {
        const auto date = ReadShortDate(QString::fromLatin1(c.text), QString::fromLatin1(c.format), today);
        if (c.expected.isNull())
            EXPECT_FALSE(date.has_value()) << c.format << " " << c.text;
        else
            EXPECT_EQ(date.value_or(QDate()), c.expected) << c.format << " " << c.text;
    }
}

} // namespace
} // namespace formrun
