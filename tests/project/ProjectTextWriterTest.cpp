#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"

#include "platform/CodePage.h"
#include "support/TestSupport.h"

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

} // namespace
} // namespace formrun
