#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"

#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace formrun {
namespace {

// What a text value reads back as after the project text writer wrote it: line ends inside
// a value go through the marker, everything else must come back exactly.
TEST(ProjectTextWriter, TextValuesReadBackAsWritten) {
    struct Case {
        const char16_t *value;
        const char16_t *readBack;
    } cases[] = {
        {u"", u""},
        {u"plain", u"plain"},
        {u"two\r\nlines", u"two\r\nlines"},
        {u"<<<<\r\n>>>>", u"<<<<\r\n>>>>"},
        // A lone CR ends no line: it stays, also at the very end of the value.
        {u"a\rb", u"a\rb"},
        {u"ends\r", u"ends\r"},
        {u"\r", u"\r"},
        {u"\r\r\n", u"\r\r\n"},
        // A lone LF cannot stand in a line; the marker is the only line break there is.
        {u"a\nb", u"a\r\nb"},
    };
    const auto page = CodePage::Open(QStringLiteral("windows-1252"));
    for (const auto &c : cases) {
        const QString value = QString::fromUtf16(c.value);
        TProject project;
        project.Header.FirstLine = value; // an unkeyed line
        project.Header.Title = value;     // a keyed line
        project.Header.BGColor = QStringLiteral("clBtnFace");
        for (auto &slot : project.Events.Slots)
            slot.ComponentCount = -1;
        const TProject read = test::Parse(WriteProjectText(project, *page));
        ASSERT_TRUE(read.Complete()) << read.Failure->Reason.toStdString();
        EXPECT_EQ(read.Header.FirstLine, QString::fromUtf16(c.readBack)) << value.toStdString();
        EXPECT_EQ(read.Header.Title, QString::fromUtf16(c.readBack)) << value.toStdString();
    }
}

// The traced text names, for each line, the JSON path of the value it holds, and it is the
// same text the plain writer writes.
TEST(ProjectTextWriter, EveryLineKnowsItsJsonPath) {
    QString error;
    const auto project = ProjectFromJson(QJsonDocument::fromJson(R"({
        "header": {"Title": "T"},
        "menu": [{"Caption": "F", "Name": "FileMenu", "Items": [{"Caption": "Q", "Name": "QuitEntry"}]}],
        "items": [{"ItemType": 1, "Name": "Ok"}],
        "events": [{}, {"Components": [{"ComponentName": "Ok", "Actions": [{"ActionID": 3}, {"ActionID": 4}]}]}]})").object(), &error);
    ASSERT_TRUE(project) << error.toStdString();
    const auto page = CodePage::Open(QStringLiteral("windows-1252"));
    const TracedProjectText traced = WriteTracedProjectText(*project, *page);
    EXPECT_EQ(traced.Text, WriteProjectText(*project, *page));
    EXPECT_FALSE(traced.Unencodable);
    const QList<QByteArray> lines = traced.Text.split('\n');
    ASSERT_EQ(traced.LinePaths.size(), lines.size() - 1); // the text ends with a line end
    auto pathOf = [&](const QByteArray &start, int from = 0) {
        for (int i = from; i < lines.size(); ++i) {
            if (lines[i].startsWith(start))
                return traced.LinePaths[i];
        }
        return QStringLiteral("<no line>");
    };
    EXPECT_EQ(traced.LinePaths[0], QStringLiteral("header.FirstLine"));
    EXPECT_EQ(pathOf("Title:"), QStringLiteral("header.Title"));
    EXPECT_EQ(pathOf("Items:"), QStringLiteral("header.Items"));
    EXPECT_EQ(traced.LinePaths[16], QStringLiteral("menu"));
    EXPECT_EQ(pathOf("FileMenu"), QStringLiteral("menu[0].Name"));
    EXPECT_EQ(pathOf("QuitEntry"), QStringLiteral("menu[0].Items[0].Name"));
    EXPECT_EQ(pathOf("---"), QStringLiteral("items[0] (Ok)"));
    EXPECT_EQ(pathOf("Function Number:1\r"), QStringLiteral("events[1]"));
    EXPECT_EQ(pathOf("Component Name:Ok"), QStringLiteral("events[1].Components[0].ComponentName"));
    const int second = static_cast<int>(lines.indexOf("ActionID:4\r"));
    ASSERT_GT(second, 0);
    EXPECT_EQ(traced.LinePaths[second], QStringLiteral("events[1].Components[0].Actions[1].ActionID"));
    EXPECT_EQ(traced.LinePaths[second + 3], QStringLiteral("events[1].Components[0].Actions[1].Param3"));
    EXPECT_EQ(traced.LinePaths[second + 113], QStringLiteral("events[1].Components[0].Actions[1].ConditionID"));
}

// A value the code page cannot hold is named with the first character it lacks.
TEST(ProjectTextWriter, TheFirstValueTheCodePageCannotHoldIsNamed) {
    QString error;
    const auto project = ProjectFromJson(QJsonDocument::fromJson(
        R"({"items": [{"ItemType": 1, "Caption": "caf\u00e9"}, {"ItemType": 3, "Hint": "\u0416\u2713"}]})").object(), &error);
    ASSERT_TRUE(project) << error.toStdString();
    const TracedProjectText western = WriteTracedProjectText(*project, *CodePage::Open(QStringLiteral("windows-1252")));
    ASSERT_TRUE(western.Unencodable);
    EXPECT_EQ(western.Unencodable->Path, QStringLiteral("items[1].Hint"));
    EXPECT_EQ(western.Unencodable->Character, QString(QChar(0x0416)));
    const TracedProjectText cyrillic = WriteTracedProjectText(*project, *CodePage::Open(QStringLiteral("windows-1251")));
    ASSERT_TRUE(cyrillic.Unencodable);
    EXPECT_EQ(cyrillic.Unencodable->Path, QStringLiteral("items[0].Caption"));
    const TracedProjectText utf8 = WriteTracedProjectText(*project, *CodePage::Open(QStringLiteral("UTF-8")));
    EXPECT_FALSE(utf8.Unencodable);
}

} // namespace
} // namespace formrun
