#include "ValuesTestSupport.h"

#include "values/ValueSources.h"

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// A value source text of sixteen fields, each as "label:value||" and one more character,
// closed by two characters.
QString SourceText(const std::array<QString, 16> &values) {
    QString text;
    for (int n = 0; n < 16; ++n)
        text += QStringLiteral("F%1:").arg(n + 1) + values[n] + QStringLiteral("||,");
    return text + QStringLiteral("\r\n");
}

TAction Previous() {
    TAction action;
    for (int n = 1; n <= ParamsPerGroup; n += 2)
        action.Text(GroupA, n) = QStringLiteral("old%1").arg(n);
    for (int n = 2; n <= ParamsPerGroup; n += 2)
        action.Number(GroupA, n) = 1000 + n;
    return action;
}

TEST(ValueSourceText, ParsesAllSixteenFieldsIntoGroupA) {
    const std::array<QString, 16> values{"http://host:80/a", "3", "C:\\x.txt", "-4", "<", "0", ">", "1",
                                         "pre", "$10", "suf", " 7", "thirteen", "0", "", "1"};
    QString list = SourceText(values) + QStringLiteral("next");
    TAction action = Previous();
    action.Text(GroupB, 1) = QStringLiteral("untouched");
    ParseValueSourceText(list, action);

    for (int n = 1; n <= ParamsPerGroup; n += 2)
        EXPECT_EQ(action.Text(GroupA, n), values[n - 1]) << "Param" << n;
    const std::array<int32_t, 8> numbers{3, -4, 0, 1, 16, 7, 0, 1};
    for (int n = 2; n <= ParamsPerGroup; n += 2)
        EXPECT_EQ(action.Number(GroupA, n), numbers[n / 2 - 1]) << "Param" << n;
    EXPECT_EQ(action.Text(GroupB, 1), "untouched");
    EXPECT_EQ(list, "next");
}

TEST(ValueSourceText, ListIsConsumedOneSourceAtATime) {
    std::array<QString, 16> first, second;
    first.fill(QStringLiteral("0"));
    second.fill(QStringLiteral("0"));
    first[0] = QStringLiteral("one");
    second[0] = QStringLiteral("two");
    QString list = SourceText(first) + SourceText(second);
    TAction action;
    QStringList seen;
    while (!list.isEmpty()) {
        ParseValueSourceText(list, action);
        seen << action.Text(GroupA, 1);
    }
    EXPECT_EQ(seen, QStringList({"one", "two"}));
}

TEST(ValueSourceText, FieldThatIsNoIntegerStopsTheParse) {
    QString list = QStringLiteral("Value:abc||,Kind:x||,Path:p||,");
    TAction action = Previous();
    ParseValueSourceText(list, action);
    EXPECT_EQ(action.Text(GroupA, 1), "abc");
    EXPECT_EQ(action.Number(GroupA, 2), 1002);
    EXPECT_EQ(action.Text(GroupA, 3), "old3");
    EXPECT_EQ(list, "Kind:x||,Path:p||,");
}

struct FieldCase {
    const char *name;
    QString list;
    QString param1;
    QString rest;
};

class FirstField : public testing::TestWithParam<FieldCase> {};

// Field 2 of each list does not convert, so only field 1 is taken and the list shows what
// field 1 used up.
TEST_P(FirstField, TakesTheValueAndSkipsThroughTheSeparator) {
    const FieldCase &c = GetParam();
    QString list = c.list;
    TAction action = Previous();
    ParseValueSourceText(list, action);
    EXPECT_EQ(action.Text(GroupA, 1), c.param1);
    EXPECT_EQ(list, c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    ValueSources, FirstField,
    testing::Values(FieldCase{"ColonsInValue", "URL:http://h:8/x||,k", "http://h:8/x", "k"},
                    FieldCase{"NoLabel", "plain||,k", "plain", "k"},
                    FieldCase{"EmptyValue", "L:||,k", "", "k"},
                    FieldCase{"SeparatorBeforeColon", "a||,b:c", "", "b:c"},
                    FieldCase{"NoSeparator", "abc:def", "", "c:def"},
                    FieldCase{"OneCharacter", "x", "", ""},
                    FieldCase{"SeparatorAtEnd", "v||", "v", ""}),
    [](const testing::TestParamInfo<FieldCase> &info) { return std::string(info.param.name); });

// The executor parses while the list is not empty: every parse must shorten it, whatever
// it holds.
TEST(ValueSourceText, EveryParseShortensTheList) {
    const QStringList lists{"x", "::::", "||||||||", "a:1||,b:2||,", "L:v||,N:5||,N:q||,", "||:||:||", "\r\n",
                            QStringLiteral("F:0||,").repeated(40)};
    for (const QString &start : lists) {
        QString list = start;
        TAction action;
        int parses = 0;
        while (!list.isEmpty() && parses <= start.size()) {
            const qsizetype before = list.size();
            ParseValueSourceText(list, action);
            EXPECT_LT(list.size(), before) << start.toStdString();
            ++parses;
        }
        EXPECT_TRUE(list.isEmpty()) << start.toStdString();
    }
}

} // namespace
} // namespace formrun::test
