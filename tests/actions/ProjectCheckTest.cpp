// The project check: each mistake of reference found once, at its record, with the right
// weight; a project without mistakes gives nothing; the line it names holds the field.

#include "actions/ProjectCheck.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

using test::Parse;
using test::ProjectTextFromJson;

// The project as the loader reads it from the text written for JSON.
TProject Read(const QByteArray &json) { return Parse(ProjectTextFromJson(json)); }

// Builds the text for a failure message: one line per finding, each started by a newline and two
// spaces, with "error" or "warning", the finding's JSON path and its reason. No findings give an
// empty string, so a passing assertion adds nothing.
QString Describe(const std::vector<CheckFinding> &findings, const TProject &project) {
    QString text;
    for (const CheckFinding &f : findings)
        text += QStringLiteral("\n  %1 %2: %3").arg(f.Level == CheckLevel::Error ? "error" : "warning", JsonPathOf(f.Place, project), f.Reason);
    return text;
}

// Every kind of reference, each right: a tab menu before the item on its page, an image
// after its tab menu (images are made late), a menu entry chosen and hidden by name, a tray
// button's entry, the form's own slots with any name, a condition on an item that is there,
// the timer with an interval.
const char *const GoodProject = R"({
  "header": {"TimerEnabled": true, "MilliSeconds": 500},
  "menu": [{"Caption": "File", "Name": "FileMenu", "Items": [{"Caption": "Quit", "Name": "QuitEntry"}]}],
  "items": [
    {"ItemType": 8, "Name": "Tabs", "Caption": "One||||PageOne"},
    {"ItemType": 1, "Name": "Ok", "Caption": "OK", "ParentName": "PageOne"},
    {"ItemType": 5, "Name": "Agree"},
    {"ItemType": 19, "Name": "TrayQuit"},
    {"ItemType": 15},
    {"ItemType": 2, "Name": "Logo", "ParentName": "PageOne"}
  ],
  "events": {
    "ButtonClick": [{"ComponentName": "Ok", "Actions": [
      {"ActionID": 45, "Param5": "agree", "ConditionID": 0, "ConditionParam3": "AGREE"},
      {"ActionID": 6, "Param1": "QuitEntry"},
      {"ActionID": 74},
      {"ActionID": 9}]}],
    "CheckBoxChecked": [{"ComponentName": "Agree", "Actions": [{"ActionID": 7, "Param1": "Timer1"}]}],
    "MenuItemClick": [{"ComponentName": "QuitEntry", "Actions": [{"ActionID": 4}]}],
    "SystemTrayButtonClick": [{"ComponentName": "TrayQuit", "Actions": [{"ActionID": 4}]}],
    "TabMenuChange": [{"ComponentName": "Tabs", "Actions": []}],
    "ImageClick": [{"ComponentName": "Logo", "Actions": []}],
    "FormShow": [{"ComponentName": "", "Actions": [{"ActionID": 12}]}],
    "Timer1Timer": [{"ComponentName": "whatever", "Actions": [{"ActionID": 12}]}]
  }
})";

// The project in GoodProject uses every kind of reference correctly, so the check must return no
// findings. Any finding here means the check flags something that is allowed.
TEST(ProjectCheck, AProjectWhoseReferencesAllHoldGivesNothing) {
    const TProject project = Read(GoodProject);
    // Stops the test if the text did not parse. Without this, an empty findings list could come
    // from a project that was only partly read.
    ASSERT_TRUE(project.Complete());
    const auto findings = CheckProject(project);
    // Describe runs only when the expectation fails, and then lists every finding that was
    // returned.
    EXPECT_TRUE(findings.empty()) << Describe(findings, project).toStdString();
}

// Each case is a small project with exactly one mistake. The check must find it once, at the
// expected JSON path, with the expected level. Paths read as "items[i] (Name).Field" or
// "events.Slot[i] (Name).Field". The parenthesis is left out when the event entry has no
// ComponentName, as in the FormShow cases.
TEST(ProjectCheck, EachMistakeIsFoundAtItsRecordWithItsWeight) {
    struct Case {
        const char *name;
        const char *json;
        CheckLevel level;
        const char *path;
        // Matched with QString::contains. The fragment must appear exactly, letter case included,
        // anywhere in the reason.
        const char *says; // a part of the reason
    };
    using L = CheckLevel;
    // Some cases show rules that are not obvious. An item whose ItemType is left out is read as
    // kind 0 and is an error. When an image and another item share a name, the image at items[0]
    // is the one reported, citing items[1], because images are made after the other items. A web
    // browser named "Web" also takes "Web_", in either letter case. An empty target and a
    // misspelled target both give the same "names no item" warning.
    const Case cases[] = {
        {"an action whose target names no item",
         R"({"items": [{"ItemType": 1, "Name": "Ok"}],
             "events": {"ButtonClick": [{"ComponentName": "Ok", "Actions": [{"ActionID": 45, "Param5": "Okay"}]}]}})",
         L::Warning, "events.ButtonClick[0] (Ok).Actions[0].Param5", "\"Okay\" names no item"},
        {"an action with an empty target",
         R"({"items": [{"ItemType": 1, "Name": "Ok"}],
             "events": {"ButtonClick": [{"ComponentName": "Ok", "Actions": [{"ActionID": 8}]}]}})",
         L::Warning, "events.ButtonClick[0] (Ok).Actions[0].Param5", "\"\" names no item"},
        {"HideItem naming no item in Param1",
         R"({"items": [{"ItemType": 1, "Name": "Ok"}],
             "events": {"ButtonClick": [{"ComponentName": "Ok", "Actions": [{"ActionID": 6, "Param1": "Ghost", "Param5": "Ok"}]}]}})",
         L::Warning, "events.ButtonClick[0] (Ok).Actions[0].Param1", "\"Ghost\" names no item"},
        {"a target that is a tab page (the search does not find pages)",
         R"({"items": [{"ItemType": 8, "Name": "Tabs", "Caption": "One||||PageOne"}],
             "events": {"FormShow": [{"Actions": [{"ActionID": 6, "Param1": "PageOne"}]}]}})",
         L::Warning, "events.FormShow[0].Actions[0].Param1", "\"PageOne\" names no item"},
        {"a menu caption set by a name in another case (the menu table is searched exactly)",
         R"({"menu": [{"Caption": "File", "Name": "FileMenu"}],
             "events": {"FormShow": [{"Actions": [{"ActionID": 71, "Param5": "filemenu"}]}]}})",
         L::Warning, "events.FormShow[0].Actions[0].Param5", "\"filemenu\" names no item"},
        {"a media player played by a name in another case (the item table is searched exactly)",
         R"({"items": [{"ItemType": 16, "Name": "Player"}],
             "events": {"FormShow": [{"Actions": [{"ActionID": 73, "Param5": "player"}]}]}})",
         L::Warning, "events.FormShow[0].Actions[0].Param5", "\"player\" names no item"},
        {"a condition on an item that is not there",
         R"({"items": [{"ItemType": 1, "Name": "Ok"}],
             "events": {"ButtonClick": [{"ComponentName": "Ok", "Actions": [{"ActionID": 12, "ConditionID": 4, "ConditionParam3": "Count"}]}]}})",
         L::Warning, "events.ButtonClick[0] (Ok).Actions[0].ConditionParam3", "the action is always skipped"},
        {"a condition ID that names no condition",
         R"({"events": {"FormShow": [{"Actions": [{"ActionID": 12, "ConditionID": 11}]}]}})",
         L::Warning, "events.FormShow[0].Actions[0].ConditionID", "11 is no condition"},
        {"an action ID among those that do nothing",
         R"({"events": {"FormShow": [{"Actions": [{"ActionID": 30}]}]}})",
         L::Warning, "events.FormShow[0].Actions[0].ActionID", "30 names no operation"},
        {"an action ID past the last",
         R"({"events": {"FormShow": [{"Actions": [{"ActionID": 79}]}]}})",
         L::Warning, "events.FormShow[0].Actions[0].ActionID", "79 names no operation"},
        {"an entry whose name matches nothing",
         R"({"items": [{"ItemType": 1, "Name": "Ok"}], "events": {"ButtonClick": [{"ComponentName": "Cancel", "Actions": []}]}})",
         L::Warning, "events.ButtonClick[0] (Cancel).ComponentName", "\"Cancel\" matches no component that raises ButtonClick"},
        {"an entry whose name differs in letter case only",
         R"({"items": [{"ItemType": 1, "Name": "Ok"}], "events": {"ButtonClick": [{"ComponentName": "OK", "Actions": []}]}})",
         L::Warning, "events.ButtonClick[0] (OK).ComponentName", "there is items[0] (Ok)"},
        {"a menu entry's choice named in another case",
         R"({"menu": [{"Caption": "File", "Name": "FileMenu"}], "events": {"MenuItemClick": [{"ComponentName": "filemenu", "Actions": []}]}})",
         L::Warning, "events.MenuItemClick[0] (filemenu).ComponentName", "there is the menu entry \"FileMenu\""},
        {"a slot the named item's kind never raises",
         R"({"items": [{"ItemType": 3, "Name": "Caption"}], "events": {"ButtonClick": [{"ComponentName": "Caption", "Actions": []}]}})",
         L::Warning, "events.ButtonClick[0] (Caption).ComponentName", "never raises ButtonClick"},
        {"a check box's click slot, which it never raises (it raises checked and unchecked)",
         R"({"items": [{"ItemType": 5, "Name": "Agree"}], "events": {"LabelClick": [{"ComponentName": "Agree", "Actions": []}]}})",
         L::Warning, "events.LabelClick[0] (Agree).ComponentName", "never raises LabelClick"},
        {"the slot that no item raises",
         R"({"items": [{"ItemType": 4, "Name": "Choice"}], "events": {"RadioButtonGroupMouseMove": [{"ComponentName": "Choice", "Actions": []}]}})",
         L::Warning, "events.RadioButtonGroupMouseMove[0] (Choice).ComponentName", "never raises"},
        {"a web browser, which raises nothing",
         R"({"items": [{"ItemType": 14, "Name": "Web"}], "events": {"ButtonClick": [{"ComponentName": "Web", "Actions": []}]}})",
         L::Warning, "events.ButtonClick[0] (Web).ComponentName", "never raises"},
        {"a ParentName that names no tab page",
         R"({"items": [{"ItemType": 1, "Name": "Ok", "ParentName": "PageTwo"}]})",
         L::Warning, "items[0] (Ok).ParentName", "\"PageTwo\" is neither \"ProgramForm\" nor the name of a tab page"},
        {"a ParentName that names a tab menu rather than its page",
         R"({"items": [{"ItemType": 8, "Name": "Tabs", "Caption": "One||||PageOne"}, {"ItemType": 1, "Name": "Ok", "ParentName": "Tabs"}]})",
         L::Warning, "items[1] (Ok).ParentName", "\"Tabs\" is neither"},
        {"a tab menu listed after an item on its page",
         R"({"items": [{"ItemType": 10, "Name": "Field", "ParentName": "PageOne"}, {"ItemType": 8, "Name": "Tabs", "Caption": "One||||PageOne"}]})",
         L::Warning, "items[0] (Field).ParentName", "items[1] (Tabs), comes after this item"},
        {"an ItemType that does not exist",
         R"({"items": [{"ItemType": 20, "Name": "Odd"}]})",
         L::Error, "items[0] (Odd).ItemType", "20 is no item kind"},
        {"ItemType 0",
         R"({"items": [{"Name": "Zero"}]})",
         L::Error, "items[0] (Zero).ItemType", "0 is no item kind"},
        {"a duplicate item name, letter case aside",
         R"({"items": [{"ItemType": 1, "Name": "Ok"}, {"ItemType": 3, "Name": "OK"}]})",
         L::Error, "items[1] (OK).Name", "taken already by items[0] (Ok)"},
        {"an image that takes a name first in the list but is made last",
         R"({"items": [{"ItemType": 2, "Name": "Same"}, {"ItemType": 1, "Name": "Same"}]})",
         L::Error, "items[0] (Same).Name", "taken already by items[1] (Same)"},
        {"an item named like a web browser's panel",
         R"({"items": [{"ItemType": 14, "Name": "Web"}, {"ItemType": 1, "Name": "web_"}]})",
         L::Error, "items[1] (web_).Name", "taken already by items[0] (Web)"},
        {"a web browser whose panel's name is taken",
         R"({"items": [{"ItemType": 1, "Name": "Web_"}, {"ItemType": 14, "Name": "Web"}]})",
         L::Error, "items[1] (Web).Name", "\"Web_\" is taken already by items[0] (Web_)"},
        {"an item named like a menu entry",
         R"({"menu": [{"Caption": "File", "Name": "FileMenu"}], "items": [{"ItemType": 1, "Name": "filemenu"}]})",
         L::Error, "items[0] (filemenu).Name", "the menu entry \"FileMenu\""},
        {"an item named like a component of the form",
         R"({"items": [{"ItemType": 1, "Name": "Timer1"}]})",
         L::Error, "items[0] (Timer1).Name", "\"Timer1\", a component of the form"},
        {"two tray buttons with one name",
         R"({"items": [{"ItemType": 19, "Name": "Quit"}, {"ItemType": 19, "Name": "quit"}]})",
         L::Error, "items[1] (quit).Name", "taken already by items[0] (Quit)"},
        {"an item name that is not an identifier",
         R"({"items": [{"ItemType": 1, "Name": "Ok button"}]})",
         L::Error, "items[0] (Ok button).Name", "is not an identifier"},
        {"an item name that starts with a digit",
         R"({"items": [{"ItemType": 1, "Name": "1st"}]})",
         L::Error, "items[0] (1st).Name", "is not an identifier"},
        {"a timer enabled with no interval",
         R"({"header": {"TimerEnabled": true, "MilliSeconds": 0}})",
         L::Warning, "header.MilliSeconds", "never ticks"},
    };
    // Every case is read and checked on its own. SCOPED_TRACE adds the case's name to any failure
    // inside the loop.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TProject project = Read(c.json);
        // Each case's JSON must parse. gtest builds the streamed message only when the assertion
        // fails, so Failure is read only when Complete() is false.
        ASSERT_TRUE(project.Complete()) << project.Failure->Reason.toStdString();
        const auto findings = CheckProject(project);
        // Exactly one finding is required. A second one would mean the case's project holds
        // another mistake, or that the same mistake is reported twice.
        ASSERT_EQ(findings.size(), 1u) << Describe(findings, project).toStdString();
        const CheckFinding &f = findings.front();
        EXPECT_EQ(f.Level, c.level);
        // The path must match exactly. The reason, on the next line, only has to contain the
        // fragment in `says`.
        EXPECT_EQ(JsonPathOf(f.Place, project), QString::fromUtf8(c.path));
        EXPECT_TRUE(f.Reason.contains(QString::fromUtf8(c.says))) << f.Reason.toStdString();
    }
}

// Checks two things. TextLineOf must give the 1-based line, in the text made by
// ProjectTextFromJson, that holds the flagged field. The findings must come in the order their
// fields appear in that text.
TEST(ProjectCheck, TheNamedLineHoldsTheFieldAndFindingsComeInTextOrder) {
    // A menu moves the header's later lines, a second entry and a later action move the
    // event lines: each line named must still be the field's own.
    const QByteArray json = R"({
      "header": {"TimerEnabled": true},
      "menu": [{"Caption": "File", "Name": "FileMenu", "Items": [{"Caption": "Quit", "Name": "QuitEntry"}]}],
      "items": [{"ItemType": 1, "Name": "Ok"}, {"ItemType": 1, "Name": "Go", "ParentName": "Nowhere"}],
      "events": {"ButtonClick": [
        {"ComponentName": "Ok", "Actions": [{"ActionID": 12}]},
        {"ComponentName": "Gone", "Actions": [{"ActionID": 12}, {"ActionID": 45, "Param5": "Missing", "ConditionID": 1, "ConditionParam3": "Absent"}]}]}
    })";
    // The text is kept apart from the parsed project so that its lines can be looked up by the
    // numbers that TextLineOf returns.
    const QByteArray text = ProjectTextFromJson(json);
    const TProject project = Parse(text);
    ASSERT_TRUE(project.Complete());
    // Splitting on '\n' gives a list that starts at 0. A line number n returned by TextLineOf is
    // therefore found at lines[n - 1].
    const QList<QByteArray> lines = text.split('\n');
    const auto findings = CheckProject(project);
    // This list is in text order: header, then items, then events. Within an event entry,
    // ComponentName comes before its actions' fields, and Param5 comes before ConditionParam3. The
    // header gives "MilliSeconds:0" because TimerEnabled is set and MilliSeconds is left out.
    // ButtonClick[0] and the first action of ButtonClick[1] must give nothing.
    const struct {
        const char *path;
        QByteArray line; // what the named line holds
    } expected[] = {
        {"header.MilliSeconds", "MilliSeconds:0"},
        {"items[1] (Go).ParentName", "Nowhere"},
        {"events.ButtonClick[1] (Gone).ComponentName", "Component Name:Gone"},
        {"events.ButtonClick[1] (Gone).Actions[1].Param5", "Param5:Missing"},
        {"events.ButtonClick[1] (Gone).Actions[1].ConditionParam3", "ConditionParam3:Absent"},
    };
    // The count is checked before the loop, so findings[i] stays in range for every entry in
    // expected.
    ASSERT_EQ(findings.size(), std::size(expected)) << Describe(findings, project).toStdString();
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(JsonPathOf(findings[i].Place, project), QString::fromUtf8(expected[i].path));
        const int line = TextLineOf(findings[i].Place, project);
        // The line number is bounded on both sides before it is used to index lines, so a bad
        // number fails the test instead of reading outside the list.
        ASSERT_GE(line, 1);
        ASSERT_LE(line, lines.size());
        EXPECT_EQ(lines[line - 1].trimmed(), expected[i].line);
    }
}

} // namespace
} // namespace formrun
