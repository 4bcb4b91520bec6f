/*
 * Tests for the project text parser: each test builds a fixture with ProjectTextFromJson, edits
 * single lines through Lines, parses it with Parse and checks the header, menu, item table and
 * event slots it produced. The fixture is a 23-line header, then the menu and item blocks, then
 * one section per event slot, each beginning with a "Function Number" line and a component count.
 * Failing input is checked through Failure (its line and reason), together with HeaderLinesRead
 * and SlotSectionsRead, which count how far loading got before it stopped.
 */
#include "project/ProjectText.h"

#include "actions/Dispatch.h"
#include "platform/CodePage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

using test::Parse;
using test::ProjectTextFromJson;

// Converts a HeaderLine enumerator to the 1-based line number used by Lines::operator[] and by
// Failure->Line, so text[HeaderLine::Left] and Line(HeaderLine::Left) name the same line.
constexpr int Line(HeaderLine line) { return static_cast<int>(line); }

// The project text as lines, for editing one line of a fixture.
struct Lines {
    QList<QByteArray> lines;

    // Splits on LF and strips one trailing CR per line, so CRLF and LF input give the same lines:
    // "a\r\nb\r\n" splits to ["a\r", "b\r", ""], loses the empty tail and ends as ["a", "b"].
    explicit Lines(const QByteArray &text) {
        lines = text.split('\n');
        // A final line end leaves an empty last piece after split; dropping it keeps lines.size()
        // equal to the real line count that the size check in the empty-project test relies on.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (auto &line : lines)
            line.chop(line.endsWith('\r') ? 1 : 0);
    }
    // Line N, 1-based.
    QByteArray &operator[](int n) { return lines[n - 1]; }
    // Lets a fixture line be addressed by its header role instead of a bare number.
    QByteArray &operator[](HeaderLine line) { return (*this)[Line(line)]; }
    void Insert(int before, const QList<QByteArray> &more) {
        for (qsizetype i = 0; i < more.size(); ++i)
            lines.insert(before - 1 + i, more[i]);
    }
    // Puts `end` after every line, the last one included, so the rebuilt text always ends with a
    // line end; CRLF is the default.
    QByteArray Text(const char *end = "\r\n") const {
        QByteArray text;
        for (const auto &line : lines)
            text += line + end;
        return text;
    }
};

// A project with no items and no menu: the event section starts at line 24.
QByteArray EmptyProject() { return ProjectTextFromJson(R"({"header": {"Title": "Empty", "Left": 10, "Top": 20}})"); }

// With no items and no menu the text is 23 header lines plus 42 sections of two lines each, each
// section carrying the count -1 for no components.
TEST(ProjectText, EmptyProjectLoadsWholeWithTheEventSectionAfterLine23) {
    Lines text(EmptyProject());
    ASSERT_EQ(text[24], "Function Number:0");
    ASSERT_EQ(text[25], "Number Of Components For This Function:-1");
    // 23 + 84 = 107 lines.
    ASSERT_EQ(text.lines.size(), 23 + 42 * 2);
    const TProject project = Parse(text.Text());
    ASSERT_TRUE(project.Complete()) << project.Failure->Reason.toStdString();
    EXPECT_EQ(project.HeaderLinesRead, 23);
    EXPECT_EQ(project.Header.Title, QStringLiteral("Empty"));
    EXPECT_EQ(project.Header.Left, 10);
    EXPECT_EQ(project.Header.Top, 20);
    // Counts in this format hold the last index, not the size: -1 stands for no items here, and
    // later tests show 0 standing for one.
    EXPECT_EQ(project.Header.Items, -1);
    EXPECT_TRUE(project.ItemTable.empty());
    EXPECT_EQ(project.SlotSectionsRead, 42);
    for (int s = 0; s < SlotCount; ++s)
        EXPECT_EQ(project.Events.Slots[s].ComponentCount, -1) << s;
}

// Only the line ending changes; the title must still parse, so the parser must accept LF without a
// preceding CR.
TEST(ProjectText, LinesMayEndInLfAlone) {
    const TProject project = Parse(Lines(EmptyProject()).Text("\n"));
    EXPECT_TRUE(project.Complete());
    EXPECT_EQ(project.Header.Title, QStringLiteral("Empty"));
}

// The key is "Title:", six characters. Line ends are restored from the "<<<<>>>>" marker before
// the cut, which is why "Ti<<<<>>>>tle" becomes "Ti\r\ntle" (seven characters) and dropping five
// leaves "le". The byte 0xE9 is decoded by the code page Parse uses, giving é.
TEST(ProjectText, KeyedValuesAreCutAfterTheFirstOccurrenceOfTheKey) {
    struct Case {
        QByteArray line;
        QString title;
    } cases[] = {
        {"Title:Hello", QStringLiteral("Hello")},
        {"Title:", QString()},
        {"Title:Title:Hello", QStringLiteral("Title:Hello")},
        {"My Title:Hello", QStringLiteral("Hello")},
        // Without the key the line loses its first (key length - 1) characters.
        {"Caption Hello", QStringLiteral("on Hello")},
        {"abc", QString()},
        {"Title:Two<<<<>>>>lines", QStringLiteral("Two\r\nlines")},
        {"Ti<<<<>>>>tle", QStringLiteral("le")},
        {"Title:caf\xe9", QStringLiteral("caf\u00e9")},
    };
    for (const auto &c : cases) {
        Lines text(EmptyProject());
        // Only the title line changes; every other line stays as the empty project wrote it, so
        // any failure comes from this line.
        text[HeaderLine::Title] = c.line;
        const TProject project = Parse(text.Text());
        EXPECT_TRUE(project.Complete()) << c.line.constData();
        EXPECT_EQ(project.Header.Title, c.title) << c.line.constData();
    }
}

// The comparison is exact and case-sensitive: a trailing space or mixed case reads as false rather
// than failing.
TEST(ProjectText, BooleansAreTrueOnlyForUpperCaseTrue) {
    struct Case {
        QByteArray value;
        bool stretch;
    } cases[] = {{"TRUE", true}, {"True", false}, {"true", false}, {"FALSE", false}, {"", false}, {"TRUE ", false}};
    for (const auto &c : cases) {
        Lines text(EmptyProject());
        text[HeaderLine::StretchBGImage] = "StretchBGImage:" + c.value;
        const TProject project = Parse(text.Text());
        ASSERT_TRUE(project.Complete());
        EXPECT_EQ(project.Header.StretchBGImage, c.stretch) << c.value.constData();
    }
}

// Each failure stops loading at its line and keeps what was read before it.
TEST(ProjectText, AFailingLineStopsLoadingThereAndKeepsWhatWasRead) {
    // Each case gives the line to replace, its new content, how many header lines must count as
    // read before the stop, and a fragment of the reason text.
    struct Case {
        int line;
        QByteArray content;
        int headerLinesRead;
        const char *reasonPart;
    } cases[] = {
        {Line(HeaderLine::Left), "Left:12a", 2, "not an integer"},
        {Line(HeaderLine::Left), "Left:", 2, "not an integer"},
        {Line(HeaderLine::Left), "Left:<<<<>>>>", 2, "not an integer"},
        {Line(HeaderLine::Height), "Height:2147483648", 5, "not an integer"},
        {Line(HeaderLine::Items), "Items:1001", 14, "more than the limit"},
        {Line(HeaderLine::MenuCount), "32", 16, "more than the limit"},
        {Line(HeaderLine::MenuCount), "x", 16, "not an integer"},
        {Line(HeaderLine::SplashSeconds), "SplashSeconds:five", 18, "not an integer"},
        {Line(HeaderLine::MilliSeconds), "MilliSeconds:", 21, "not an integer"},
        {24, "Function Number:42", 23, "outside 0 to 41"},
        {24, "Function Number:-1", 23, "outside 0 to 41"},
        {25, "Number Of Components For This Function:101", 23, "more than the limit"},
    };
    // Each case starts from a fresh fixture, so one edit never leaks into the next case.
    for (const auto &c : cases) {
        Lines text(EmptyProject());
        text[c.line] = c.content;
        const TProject project = Parse(text.Text());
        ASSERT_TRUE(project.Failure.has_value()) << c.content.constData();
        EXPECT_EQ(project.Failure->Line, c.line) << c.content.constData();
        EXPECT_TRUE(project.Failure->Reason.contains(QLatin1String(c.reasonPart)))
            << c.content.constData() << ": " << project.Failure->Reason.toStdString();
        EXPECT_EQ(project.HeaderLinesRead, c.headerLinesRead) << c.content.constData();
    }
}

// Sets a valid value before the bad Left line to show that lines before the failure are stored
// while lines after it are never read.
TEST(ProjectText, ABadLeftKeepsTheLinesBeforeIt) {
    Lines text(EmptyProject());
    text[HeaderLine::ProgramLocation] = "ProgramLocation:C:\\app.exe";
    text[HeaderLine::Left] = "Left:abc";
    const TProject project = Parse(text.Text());
    ASSERT_TRUE(project.Failure);
    EXPECT_EQ(project.Header.ProgramLocation, QStringLiteral("C:\\app.exe"));
    // Title comes after Left, so it is never read and stays empty.
    EXPECT_EQ(project.Header.Title, QString());
    EXPECT_EQ(project.SlotSectionsRead, 0);
    // The event table keeps its initial state: zero counts.
    EXPECT_EQ(project.Events[EventSlot::FormShow].ComponentCount, 0);
}

TEST(ProjectText, TextThatEndsEarlyFailsAtTheMissingLine) {
    Lines text(EmptyProject());
    text.lines = text.lines.mid(0, 30);
    const TProject project = Parse(text.Text());
    ASSERT_TRUE(project.Failure);
    EXPECT_EQ(project.Failure->Line, 31);
    EXPECT_EQ(project.SlotSectionsRead, 3);
    EXPECT_TRUE(project.Failure->Reason.contains(QLatin1String("ends")));
}

TEST(ProjectText, MenuEntriesAndSubEntries) {
    // One top-level entry with two sub-entries, then a second one with none, which must load with
    // sub-count 0 and no sub-entries.
    const QByteArray json = R"({"menu": [
        {"Caption": "&File", "Name": "FileMenu", "Items": [{"Caption": "Open", "Name": "OpenEntry"}, {"Caption": "Quit", "Name": "QuitEntry"}]},
        {"Caption": "About", "Name": "AboutEntry"}]})";
    Lines text(ProjectTextFromJson(json));
    // Line 17 holds the count; the pairs of the top-level entries follow, then each
    // entry's sub-entry count and pairs.
    const QList<QByteArray> expected{"2", "&File", "FileMenu", "About", "AboutEntry", "2", "Open", "OpenEntry",
                                     "Quit", "QuitEntry", "0", "UseSplash:FALSE"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(text[Line(HeaderLine::MenuCount) + i], expected[i]) << "line " << Line(HeaderLine::MenuCount) + i;
    const TProject project = Parse(text.Text());
    ASSERT_TRUE(project.Complete());
    ASSERT_EQ(project.Menu.size(), 2u);
    EXPECT_EQ(project.Menu[0].Entry.Name, QStringLiteral("FileMenu"));
    ASSERT_EQ(project.Menu[0].SubEntries.size(), 2u);
    EXPECT_EQ(project.Menu[0].SubEntries[1].Caption, QStringLiteral("Quit"));
    EXPECT_EQ(project.Menu[1].SubCount, 0);
    EXPECT_TRUE(project.Menu[1].SubEntries.empty());
}

// Names must start with a letter or underscore and hold only letters, digits and underscores; an
// empty name loads. Image1, timer1 and Panel41 are refused while Panel42 loads, and a name that
// differs from an earlier one only in case is refused as taken.
TEST(ProjectText, MenuNamesTheControlLibraryRefusesEndLoading) {
    struct Case {
        QByteArray name;
        bool loads;
    } cases[] = {
        {"Entry_1", true}, {"_x", true}, {"", true},
        {"1Entry", false}, {"Has space", false}, {"dot.ted", false},
        {"Image1", false}, {"timer1", false}, {"Panel41", false}, {"Panel42", true},
    };
    for (const auto &c : cases) {
        Lines text(ProjectTextFromJson(R"({"menu": [{"Caption": "A", "Name": "First"}, {"Caption": "B", "Name": "Second"}]})"));
        text[21] = c.name; // the second entry's name
        const TProject project = Parse(text.Text());
        EXPECT_EQ(project.Complete(), c.loads) << c.name.constData();
        if (!c.loads) {
            EXPECT_EQ(project.Failure->Line, 21);
            // The entries made before the refused one stay.
            EXPECT_EQ(project.Menu.size(), 1u) << c.name.constData();
            // Menu lines do not add to HeaderLinesRead: it stays at 16, the lines before the menu
            // count.
            EXPECT_EQ(project.HeaderLinesRead, 16);
        }
    }
    Lines duplicate(ProjectTextFromJson(R"({"menu": [{"Caption": "A", "Name": "Same"}, {"Caption": "B", "Name": "SAME"}]})"));
    const TProject project = Parse(duplicate.Text());
    ASSERT_TRUE(project.Failure);
    EXPECT_TRUE(project.Failure->Reason.contains(QLatin1String("taken")));
}

TEST(ProjectText, ItemBlockFillsTheItemRecord) {
    const QByteArray json = R"({"items": [{
        "ItemType": 10, "Caption": "Line one<<<<>>>>two", "Hint": "tip", "Location": "loc", "Name": "Field",
        "ParentName": "ProgramForm", "X": -5, "Y": 7, "Index": 3, "Width": 120, "Height": 21,
        "FontName": "Arial", "FontColor": "$0000FF", "FontSize": 12, "FontBold": true, "FontItalic": false,
        "FontUnderline": true, "FontStrikeOut": false, "Volume": 80, "RepeatPlayBack": true, "AutoPlay": true,
        "ScreenForAudio": false, "MouseOffLocation": "off.png", "MouseOnLocation": "on.png", "MouseDownLocation": "down.png"}]})";
    Lines text(ProjectTextFromJson(json));
    EXPECT_EQ(text[HeaderLine::Items], "Items:0");
    EXPECT_EQ(text[24], "---");
    EXPECT_EQ(text[25], "10");
    EXPECT_EQ(text[49], "down.png");
    EXPECT_EQ(text[50], "Function Number:0");
    const TProject project = Parse(text.Text());
    ASSERT_TRUE(project.Complete());
    ASSERT_EQ(project.ItemTable.size(), 1u);
    const TItem &item = project.ItemTable[0];
    EXPECT_EQ(item.ItemType, 10);
    EXPECT_EQ(item.Caption, QStringLiteral("Line one\r\ntwo"));
    EXPECT_EQ(item.Name, QStringLiteral("Field"));
    EXPECT_EQ(item.X, -5);
    EXPECT_EQ(item.Y, 7);
    EXPECT_EQ(item.Index, 3);
    EXPECT_EQ(item.Width, 120);
    EXPECT_EQ(item.Height, 21);
    EXPECT_EQ(item.Font.Name, QStringLiteral("Arial"));
    // "$0000FF" is read as hex into Color, while ColorText keeps the original spelling.
    EXPECT_EQ(item.Font.Color, 0x0000FF);
    EXPECT_EQ(item.Font.ColorText, QStringLiteral("$0000FF"));
    EXPECT_EQ(item.Font.Size, 12);
    EXPECT_TRUE(item.Font.Bold);
    EXPECT_FALSE(item.Font.Italic);
    EXPECT_TRUE(item.Font.Underline);
    EXPECT_EQ(item.Volume, 80);
    EXPECT_TRUE(item.RepeatPlayBack);
    EXPECT_TRUE(item.AutoPlay);
    EXPECT_FALSE(item.ScreenForAudio);
    EXPECT_EQ(item.MouseOffLocation, QStringLiteral("off.png"));
    EXPECT_EQ(item.MouseOnLocation, QStringLiteral("on.png"));
    EXPECT_EQ(item.MouseDownLocation, QStringLiteral("down.png"));
}

// Each case breaks one line of the second item block; the first item must remain in the table and
// no event section may have been read.
TEST(ProjectText, ABadItemLineEndsLoadingBeforeThatItemIsKept) {
    const QByteArray json = R"({"items": [{"ItemType": 1, "Name": "A"}, {"ItemType": 1, "Name": "B"}]})";
    struct Case {
        int lineInSecondBlock;
        QByteArray content;
    } cases[] = {{8, "1O"}, {14, "clPurpel"}, {15, ""}, {2, "button"}};
    for (const auto &c : cases) {
        Lines text(ProjectTextFromJson(json));
        const int line = 24 + 26 + c.lineInSecondBlock - 1;
        text[line] = c.content;
        const TProject project = Parse(text.Text());
        ASSERT_TRUE(project.Failure) << c.content.constData();
        EXPECT_EQ(project.Failure->Line, line);
        ASSERT_EQ(project.ItemTable.size(), 1u);
        EXPECT_EQ(project.ItemTable[0].Name, QStringLiteral("A"));
        EXPECT_EQ(project.SlotSectionsRead, 0);
    }
}

// Twelve empty sections come before the thirteenth (slot 12, which Events names ButtonClick). Its
// one action fills parameters across groups: an unsuffixed Param is read with Text/Number group 0,
// the b suffix with group 1 and the g suffix with group 6.
TEST(ProjectText, ActionBlockFillsEveryField) {
    QByteArray json = R"({"events": [)";
    for (int s = 0; s < 12; ++s)
        json += "{},";
    json += R"({"Components": [{"ComponentName": "Send", "Actions": [{"ActionID": 45, "Param1": "a text<<<<>>>>x",
        "Param2": 2, "Param16": -16, "Param1b": "b", "Param15g": "last text", "Param16g": 99, "ConditionID": 5,
        "ConditionParam1": "yes", "ConditionParam2": 7, "ConditionParam3": "Field"}]}]}]})";
    Lines text(ProjectTextFromJson(json));
    // Slots 0–11 take two lines each, so slot 12 begins at 24 + 24 = 48.
    const int section = 24 + 12 * 2;
    EXPECT_EQ(text[section], "Function Number:12");
    EXPECT_EQ(text[section + 1], "Number Of Components For This Function:0");
    EXPECT_EQ(text[section + 2], "Component Name:Send");
    EXPECT_EQ(text[section + 3], "Number Of Actions:0");
    EXPECT_EQ(text[section + 4], "ActionID:45");
    // An action block is 117 lines, ActionID first and ConditionParam3 last.
    EXPECT_EQ(text[section + 4 + 116], "ConditionParam3:Field");
    const TProject project = Parse(text.Text());
    ASSERT_TRUE(project.Complete());
    const TApplicableComponents &slot = project.Events[EventSlot::ButtonClick];
    ASSERT_EQ(slot.ComponentCount, 0);
    const TComponentAndAction &entry = slot.Components[0];
    EXPECT_EQ(entry.ComponentName, QStringLiteral("Send"));
    EXPECT_EQ(entry.ActionsCount, 0);
    const TAction &action = entry.Actions[0];
    EXPECT_EQ(action.ActionID, 45);
    EXPECT_EQ(action.Text(0, 1), QStringLiteral("a text\r\nx"));
    EXPECT_EQ(action.Number(0, 2), 2);
    EXPECT_EQ(action.Number(0, 16), -16);
    EXPECT_EQ(action.Text(1, 1), QStringLiteral("b"));
    EXPECT_EQ(action.Text(6, 15), QStringLiteral("last text"));
    EXPECT_EQ(action.Number(6, 16), 99);
    EXPECT_EQ(action.ConditionID, 5);
    EXPECT_EQ(action.ConditionParam1, QStringLiteral("yes"));
    EXPECT_EQ(action.ConditionParam2, 7);
    EXPECT_EQ(action.ConditionParam3, QStringLiteral("Field"));
}

TEST(ProjectText, ActionLimitsAndBadParameterLines) {
    QByteArray json = R"({"events": [{"Components": [{"ComponentName": "X", "Actions": [{"ActionID": 1}]}]}]})";
    struct Case {
        int offset; // from the first line of the action block
        QByteArray content;
        const char *reasonPart;
    } cases[] = {
        {-1, "Number Of Actions:101", "more than the limit"},
        {0, "ActionID:one", "not an integer"},
        {2, "Param2:<<<<>>>>", "not an integer"},
        {113, "ConditionID:", "not an integer"},
    };
    for (const auto &c : cases) {
        Lines text(ProjectTextFromJson(json));
        // The section line is 24, the count 25, the component name 26, "Number Of Actions" 27, so
        // the action block begins at 28 and offset -1 is the action count line.
        const int first = 24 + 4;
        text[first + c.offset] = c.content;
        const TProject project = Parse(text.Text());
        ASSERT_TRUE(project.Failure) << c.content.constData();
        EXPECT_EQ(project.Failure->Line, first + c.offset);
        EXPECT_TRUE(project.Failure->Reason.contains(QLatin1String(c.reasonPart))) << project.Failure->Reason.toStdString();
    }
}

TEST(ProjectText, ALaterSectionWithTheSameNumberOverwritesWhatItWrites) {
    // Slot 0 first with two entries, then slot 0 again with one: slot 1 is never named.
    QByteArray json = R"({"events": [{"Components": [{"ComponentName": "A", "Actions": [{"ActionID": 1, "Param1": "old",
                                                           "Param2": 5, "Param3c": "old c", "ConditionParam1": "old"}]},
                                                       {"ComponentName": "B", "Actions": [{"ActionID": 2}]}]},
                                      {"Components": [{"ComponentName": "C", "Actions": [{"ActionID": 3}]}]}]})";
    Lines text(ProjectTextFromJson(json));
    // Each component takes a name line, an action count line and a 117-line action, so the second
    // section starts at 24 + 2 + 2 × 119 = 264.
    const int secondSection = 24 + 2 + 2 * (2 + 117);
    ASSERT_EQ(text[secondSection], "Function Number:1");
    // Renumbering the second section to 0 makes both sections write slot 0, and slot 1 is never
    // named.
    text[secondSection] = "Function Number:0";
    const TProject project = Parse(text.Text());
    ASSERT_TRUE(project.Complete());
    const TApplicableComponents &slot0 = project.Events.Slots[0];
    EXPECT_EQ(slot0.ComponentCount, 0);
    EXPECT_EQ(EntryOf(slot0, 0).ComponentName, QStringLiteral("C"));
    // The later action's blank fields replace the earlier one's filled ones.
    const TAction &replaced = ActionOf(EntryOf(slot0, 0), 0);
    EXPECT_EQ(replaced.ActionID, 3);
    EXPECT_EQ(replaced.Text(0, 1), QString());
    EXPECT_EQ(replaced.Number(0, 2), 0);
    EXPECT_EQ(replaced.Text(2, 3), QString());
    EXPECT_EQ(replaced.ConditionParam1, QString());
    // Entry 1 is beyond the new count; it keeps what the first section wrote.
    EXPECT_EQ(EntryOf(slot0, 1).ComponentName, QStringLiteral("B"));
    // The slot no section names keeps the initial state: one blank entry by its zero count.
    const TApplicableComponents &slot1 = project.Events.Slots[1];
    EXPECT_EQ(slot1.ComponentCount, 0);
    EXPECT_EQ(EntryOf(slot1, 0).ComponentName, QString());
    EXPECT_EQ(EntryOf(slot1, 0).ActionsCount, 0);
}

// After the count is changed to 0, two inserted lines give the section one component, whose action
// count -1 means it has no actions.
TEST(ProjectText, ComponentCountZeroMeansOneEntry) {
    Lines text(EmptyProject());
    text[25] = "Number Of Components For This Function:0";
    text.Insert(26, {"Component Name:Only", "Number Of Actions:-1"});
    const TProject project = Parse(text.Text());
    ASSERT_TRUE(project.Complete());
    EXPECT_EQ(project.Events.Slots[0].ComponentCount, 0);
    EXPECT_EQ(project.Events.Slots[0].Components.size(), 1u);
    EXPECT_EQ(project.Events.Slots[0].Components[0].ActionsCount, -1);
}

// The title bytes are written raw and decoded through windows-1251, so the expected Cyrillic title
// comes out only if the parser uses the page it is given.
TEST(ProjectText, TheCodePageDecodesTexts) {
    Lines text(EmptyProject());
    text[7] = "Title:\xcf\xf0\xe8\xe2\xe5\xf2";
    const auto cyrillic = CodePage::Open(QStringLiteral("windows-1251"));
    ASSERT_TRUE(cyrillic);
    const QByteArray bytes = text.Text();
    // Calls ParseProjectText directly instead of test::Parse so that the code page can be chosen.
    const TProject project = ParseProjectText(std::string_view(bytes.constData(), bytes.size()), *cyrillic);
    EXPECT_EQ(project.Header.Title, QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442"));
}

} // namespace
} // namespace formrun
