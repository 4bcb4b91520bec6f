// `formpack dump`: what the loader holds after reading a package, a project text or its JSON
// form, slot by slot, stopped or not.

#include "FormpackFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// Runs `formpack dump` on FILE and parses its standard output. A non-zero exit or output that is
// not a JSON object fails the calling test, but the helper still returns, handing back an empty
// object, so later checks fail on missing keys rather than crash.
QJsonObject Dump(const QString &file) {
    const ProgramRun run = Formpack({QStringLiteral("dump"), file});
    EXPECT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.Out, &error);
    EXPECT_TRUE(doc.isObject()) << error.errorString().toStdString() << ": " << run.Out.constData();
    return doc.object();
}

// A project that touches every kind of value: line breaks, 8-bit characters, a value that
// begins with its own key, negative numbers, colours in both spellings, menus and events.
const char *const RichProject = R"({
  "header": {"FirstLine": "builder 2.0", "ProgramLocation": "C:\\Apps\\Rich.exe", "Left": -20, "Top": 30,
             "Width": 500, "Height": 300, "Title": "Title: Grüße", "FormBorder": 2, "WindowState": 1,
             "BGType": 0, "BGColor": "$0080FF", "StretchBGImage": true, "Icon": "C:\\i\\rich.ico",
             "UseSplash": true, "SplashSeconds": 3, "SplashPath": "C:\\s\\splash.png",
             "TimerEnabled": true, "MilliSeconds": 250, "TrayIconVisible": true},
  "menu": [{"Caption": "&File", "Name": "FileMenu", "Items": [{"Caption": "&Quit", "Name": "QuitEntry"}]},
           {"Caption": "Help", "Name": "HelpEntry"}],
  "items": [
    {"ItemType": 6, "Name": "Notes", "Caption": "first\r\nsecond", "X": -5, "Y": 7, "Width": 90, "Height": 40,
     "FontName": "Arial", "FontColor": "$0000FF", "FontSize": 12, "FontBold": true, "FontStrikeOut": true},
    {"ItemType": 16, "Name": "Video", "Location": "C:\\v\\clip.avi", "Volume": 80, "AutoPlay": true,
     "RepeatPlayBack": true, "ScreenForAudio": true, "FontColor": "clRed"}
  ],
  "events": [
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {"Components": [{"ComponentName": "Notes", "Actions": [
      {"ActionID": 45, "Param1": "a<b>", "Param2": -1, "Param3": "x\r\ny", "Param16g": 7,
       "ConditionID": 5, "ConditionParam1": "yes", "ConditionParam2": 3, "ConditionParam3": "Notes"},
      {"ActionID": 1}]}]}
  ]
})";

// The slot as the event table holds it, from the dump's named form: a slot the dump leaves
// out holds no entry (-1).
QJsonObject SlotJson(const QJsonObject &dump, int slot) {
    const QJsonObject events = dump.value(QStringLiteral("events")).toObject();
    const QJsonArray entries = events.value(EventSlotName(slot)).toArray();
    // Each slot's entries are read as an array, and the count is stored as one less than the
    // array's length, a last-index convention. Slot 12 of RichProject, with one component entry,
    // gives 0; a slot the dump leaves out gives -1.
    return {{QStringLiteral("ComponentCount"), events.contains(EventSlotName(slot)) ? entries.size() - 1 : -1},
            {QStringLiteral("Components"), entries}};
}

TEST(FormpackDump, KeysAndValuesAsTheLoaderReadThem) {
    QTemporaryDir dir;
    const QJsonObject json = Dump(WriteFile(dir.filePath(QStringLiteral("rich.json")), RichProject));

    // The loader's header is compared key by key below. It holds more than the project gave:
    // fields the JSON never named, such as BGImage and ShapeProgram, and counts the loader works
    // out.
    const QJsonObject header = json.value(QStringLiteral("header")).toObject();
    QStringList keys = header.keys();
    keys.sort();
    // The expected keys are listed in the project's own order and sorted afterwards, so the
    // comparison does not depend on the order either side lists them in.
    QStringList expectedKeys{"FirstLine", "ProgramLocation", "Left", "Top", "Width", "Height", "Title", "FormBorder",
                             "WindowState", "BGType", "BGImage", "StretchBGImage", "ShapeProgram", "BGColor", "Items",
                             "Icon", "MenuCount", "UseSplash", "SplashSeconds", "SplashPath", "TimerEnabled",
                             "MilliSeconds", "TrayIconVisible"};
    expectedKeys.sort();
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(header.value(QStringLiteral("Left")), QJsonValue(-20));
    // Items is 1 for two items, the same last-index convention as ComponentCount. MenuCount, by
    // contrast, is 2 for the two top-level menus.
    EXPECT_EQ(header.value(QStringLiteral("Items")), QJsonValue(1));
    EXPECT_EQ(header.value(QStringLiteral("MenuCount")), QJsonValue(2));
    EXPECT_EQ(header.value(QStringLiteral("StretchBGImage")), QJsonValue(true));
    // ShapeProgram never appears in RichProject, so this checks the value the loader gives a flag
    // the project left out.
    EXPECT_EQ(header.value(QStringLiteral("ShapeProgram")), QJsonValue(false));
    EXPECT_EQ(header.value(QStringLiteral("BGColor")), QJsonValue(QStringLiteral("$0080FF")));
    EXPECT_EQ(header.value(QStringLiteral("Title")), QJsonValue(QStringLiteral("Title: Grüße")));
    EXPECT_EQ(header.value(QStringLiteral("TimerEnabled")), QJsonValue(true));
    EXPECT_EQ(header.value(QStringLiteral("TrayIconVisible")), QJsonValue(true));

    const QJsonArray menu = json.value(QStringLiteral("menu")).toArray();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0].toObject().value(QStringLiteral("Name")), QJsonValue(QStringLiteral("FileMenu")));
    EXPECT_EQ(menu[0].toObject().value(QStringLiteral("Items")).toArray()[0].toObject().value(QStringLiteral("Caption")),
              QJsonValue(QStringLiteral("&Quit")));
    // HelpEntry has no "Items" key in the project, and the dump still shows an empty array for it.
    EXPECT_TRUE(menu[1].toObject().value(QStringLiteral("Items")).toArray().isEmpty());

    const QJsonArray items = json.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject notes = items[0].toObject();
    // The Notes item gave only some of these fields. The dump must carry every item field,
    // including Hint, Volume and the three mouse locations.
    for (const char *key : {"ItemType", "Caption", "Hint", "Location", "Name", "ParentName", "X", "Y", "Index", "Width",
                            "Height", "FontName", "FontColor", "FontSize", "FontBold", "FontItalic", "FontUnderline",
                            "FontStrikeOut", "Volume", "RepeatPlayBack", "AutoPlay", "ScreenForAudio",
                            "MouseOffLocation", "MouseOnLocation", "MouseDownLocation"})
        EXPECT_TRUE(notes.contains(QLatin1String(key))) << key;
    // The CRLF inside the caption has to survive reading, since in the project text a line break
    // could end the value.
    EXPECT_EQ(notes.value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("first\r\nsecond")));
    EXPECT_EQ(notes.value(QStringLiteral("FontColor")), QJsonValue(QStringLiteral("$0000FF")));
    EXPECT_EQ(notes.value(QStringLiteral("FontBold")), QJsonValue(true));
    EXPECT_EQ(notes.value(QStringLiteral("X")), QJsonValue(-5));
    EXPECT_EQ(items[1].toObject().value(QStringLiteral("Volume")), QJsonValue(80));

    // The slots by name, only those that hold entries.
    EXPECT_EQ(json.value(QStringLiteral("events")).toObject().keys(), QStringList{QStringLiteral("ButtonClick")});
    // RichProject's events array opens with twelve empty objects, so slots 0 to 11 hold no entry,
    // are left out of the dump and read here as -1.
    EXPECT_EQ(SlotJson(json, 0).value(QStringLiteral("ComponentCount")), QJsonValue(-1));
    // Slot 12 is the thirteenth element of the events array, the first that holds components.
    const QJsonObject slot12 = SlotJson(json, 12);
    EXPECT_EQ(slot12.value(QStringLiteral("ComponentCount")), QJsonValue(0));
    const QJsonObject entry = slot12.value(QStringLiteral("Components")).toArray()[0].toObject();
    EXPECT_EQ(entry.value(QStringLiteral("ComponentName")), QJsonValue(QStringLiteral("Notes")));
    // ActionsCount is 1 for the two actions listed, again one less than their number.
    EXPECT_EQ(entry.value(QStringLiteral("ActionsCount")), QJsonValue(1));
    const QJsonObject action = entry.value(QStringLiteral("Actions")).toArray()[0].toObject();
    EXPECT_EQ(action.value(QStringLiteral("ActionID")), QJsonValue(45));
    EXPECT_EQ(action.value(QStringLiteral("Param1")), QJsonValue(QStringLiteral("a<b>")));
    EXPECT_EQ(action.value(QStringLiteral("Param2")), QJsonValue(-1));
    EXPECT_EQ(action.value(QStringLiteral("Param3")), QJsonValue(QStringLiteral("x\r\ny")));
    EXPECT_EQ(action.value(QStringLiteral("Param16g")), QJsonValue(7));
    EXPECT_EQ(action.value(QStringLiteral("ConditionID")), QJsonValue(5));
    EXPECT_EQ(action.value(QStringLiteral("ConditionParam1")), QJsonValue(QStringLiteral("yes")));
    EXPECT_EQ(action.value(QStringLiteral("ConditionParam2")), QJsonValue(3));
    EXPECT_EQ(action.value(QStringLiteral("ConditionParam3")), QJsonValue(QStringLiteral("Notes")));
    // A project read to its end leaves no "failure" key in the dump.
    EXPECT_FALSE(json.contains(QStringLiteral("failure")));
}

// JSON -> project text -> JSON, through the text file and through a package, comes back the same.
TEST(FormpackDump, JsonTextJsonIsStable) {
    QTemporaryDir dir;
    const QJsonObject first = Dump(WriteFile(dir.filePath(QStringLiteral("rich.json")), RichProject));
    // The first dump is serialised again and fed back as a JSON project, so the dump's own output
    // must be accepted as input.
    const QByteArray firstBytes = QJsonDocument(first).toJson();
    const QJsonObject again = Dump(WriteFile(dir.filePath(QStringLiteral("again.json")), firstBytes));
    EXPECT_EQ(again, first);

    const QByteArray text = ProjectTextFromJson(firstBytes);
    EXPECT_EQ(Dump(WriteFile(dir.filePath(QStringLiteral("rich.txt")), text)), first);
    // The package goes after 32 filler bytes because it is looked for at the end of the file, the
    // way it sits behind the engine in an executable.
    EXPECT_EQ(Dump(WriteFile(dir.filePath(QStringLiteral("rich-app")), QByteArray(32, 'E') + PackageFor(text))), first);
    // And the text written from the dump is the text it came from.
    EXPECT_EQ(ProjectTextFromJson(QJsonDocument(again).toJson()), text);
}

TEST(FormpackDump, AMissingFileIsOneLineAndNonZero) {
    const ProgramRun run = Formpack({QStringLiteral("dump"), QStringLiteral("/nonexistent/app")});
    // Finished is asserted first, so a process that never finished cannot pass as a non-zero exit.
    ASSERT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.contains("/nonexistent/app")) << run.Err.constData();
    // A trimmed message with no newline left is exactly one line.
    EXPECT_EQ(run.Err.trimmed().count('\n'), 0);
    EXPECT_TRUE(run.Out.isEmpty());
}


// The 117 lines of an action with ActionID ID and ConditionID CONDITION, every other field blank.
QByteArray ActionLines(int id, int condition) {
    // The count of 117 is 1 ActionID line, plus 7 groups of 16 parameter keys (112 lines), plus 4
    // condition lines.
    QByteArray lines = "ActionID:" + QByteArray::number(id) + "\r\n";
    // Even-numbered parameters are written as 0 and odd-numbered ones left empty. This matches
    // Param2 and Param16 holding numbers and Param1 and Param3 holding text in RichProject.
    for (int g = 0; g < 7; ++g) {
        for (int n = 1; n <= 16; ++n)
            lines += ParamKey(g, n).toLatin1() + ":" + (n % 2 == 0 ? "0" : "") + "\r\n";
    }
    // Every condition field after ConditionID is blank or zero, so only the two numbers given
    // differ between actions.
    lines += "ConditionID:" + QByteArray::number(condition) + "\r\nConditionParam1:\r\nConditionParam2:0\r\nConditionParam3:\r\n";
    return lines;
}

// The header and menu of a small project: everything before the first slot section.
QByteArray HeaderLines() {
    // The text is cut at the first section heading. If no heading were found, indexOf would give
    // -1, and left(-1) keeps the whole text.
    const QByteArray text = ProjectTextFromJson(R"({"header": {"Icon": "icon.ico", "Title": "Slots"}})");
    return text.left(text.indexOf("Function Number:"));
}

// The counts are written as size minus one, matching the loader's convention. For {"Beta", {8,
// 9}}, the section writes "Number Of Actions:1" and two action blocks, each with ConditionID -1.
QByteArray Section(int slot, const QList<QPair<QByteArray, QList<int>>> &components) {
    QByteArray lines = "Function Number:" + QByteArray::number(slot) + "\r\nNumber Of Components For This Function:" +
                       QByteArray::number(components.size() - 1) + "\r\n";
    for (const auto &[name, actions] : components) {
        lines += "Component Name:" + name + "\r\nNumber Of Actions:" + QByteArray::number(actions.size() - 1) + "\r\n";
        for (int id : actions)
            lines += ActionLines(id, -1);
    }
    return lines;
}

QStringList Names(const QJsonObject &slot) {
    QStringList names;
    for (const QJsonValue &c : slot.value(QStringLiteral("Components")).toArray())
        names << c.toObject().value(QStringLiteral("ComponentName")).toString();
    return names;
}

QList<int> ActionIds(const QJsonObject &slot, int component) {
    QList<int> ids;
    // An out-of-range component index reads as an undefined value, which turns into an empty
    // object and so an empty list.
    const QJsonObject entry = slot.value(QStringLiteral("Components")).toArray()[component].toObject();
    for (const QJsonValue &a : entry.value(QStringLiteral("Actions")).toArray())
        ids << a.toObject().value(QStringLiteral("ActionID")).toInt();
    return ids;
}

// Sections come in any order and a stop may fall inside one: the dump shows every slot by its
// Function Number, as the event table holds it, the slot that stopped part-way with the
// components it filled (those run).
TEST(FormpackDump, SlotBySlotAsTheLoaderHoldsThemAfterAStop) {
    QTemporaryDir dir;
    // The sections come as 41, then 40, then 12. In slot 12, Delta announces two actions (count
    // 1): its first is read whole, and its second starts with a non-numeric ActionID, where
    // reading stops.
    const QByteArray sections = Section(41, {{"Alpha", {7}}}) + Section(40, {{"Beta", {8, 9}}}) +
                                "Function Number:12\r\nNumber Of Components For This Function:1\r\n"
                                "Component Name:Gamma\r\nNumber Of Actions:0\r\n" + ActionLines(10, -1) +
                                "Component Name:Delta\r\nNumber Of Actions:1\r\n" + ActionLines(11, 5) + "ActionID:oops\r\n";
    const QByteArray text = HeaderLines() + sections;
    // The failing "ActionID:oops" line is the last of the text and ends with the last newline, so
    // the number of newlines is its 1-based line number.
    const int failingLine = static_cast<int>(text.count('\n'));
    struct Case {
        const char *name;
        QString file;
    };
    // The same text is read both as a project file and from inside a package, and both must report
    // the stop at the same line.
    const Case cases[] = {
        {"project text", WriteFile(dir.filePath(QStringLiteral("stops.txt")), text)},
        {"package", WriteFile(dir.filePath(QStringLiteral("stops-app")), QByteArray(32, 'E') + PackageFor(text))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject dump = Dump(c.file);
        const QJsonObject failure = dump.value(QStringLiteral("failure")).toObject();
        EXPECT_EQ(failure.value(QStringLiteral("line")), QJsonValue(failingLine));
        EXPECT_TRUE(failure.value(QStringLiteral("reason")).toString().contains(QLatin1String("ActionID")));
        // Every slot holds entries after this stop: those no section reached, one blank entry.
        ASSERT_EQ(dump.value(QStringLiteral("events")).toObject().size(), 42);
        // Slots 41 and 40 were read whole before the stop, even though they came out of numeric
        // order.
        EXPECT_EQ(Names(SlotJson(dump, 41)), QStringList{QStringLiteral("Alpha")});
        EXPECT_EQ(ActionIds(SlotJson(dump, 41), 0), QList<int>{7});
        EXPECT_EQ(Names(SlotJson(dump, 40)), QStringList{QStringLiteral("Beta")});
        EXPECT_EQ(ActionIds(SlotJson(dump, 40), 0), (QList<int>{8, 9}));
        // The slot that stopped: both components, Gamma whole, Delta with the action read and
        // the one the stop left blank.
        const QJsonObject stopped = SlotJson(dump, 12);
        EXPECT_EQ(stopped.value(QStringLiteral("ComponentCount")), QJsonValue(1));
        EXPECT_EQ(Names(stopped), (QStringList{QStringLiteral("Gamma"), QStringLiteral("Delta")}));
        EXPECT_EQ(ActionIds(stopped, 0), QList<int>{10});
        // Delta's second action was never read, so it keeps ActionID 0 rather than any value from
        // the broken line.
        EXPECT_EQ(ActionIds(stopped, 1), (QList<int>{11, 0}));
        const QJsonArray delta = stopped.value(QStringLiteral("Components")).toArray()[1].toObject().value(QStringLiteral("Actions")).toArray();
        EXPECT_EQ(delta[0].toObject().value(QStringLiteral("ConditionID")), QJsonValue(5));
        EXPECT_EQ(delta[1].toObject().value(QStringLiteral("ConditionID")), QJsonValue(0)); // the record's initial state
        // A slot no section reached keeps the event table's initial state: zero counts.
        EXPECT_EQ(SlotJson(dump, 0).value(QStringLiteral("ComponentCount")), QJsonValue(0));
        // A slot no section reached holds one blank component with an empty name, not an empty
        // array, which is why its count is 0 rather than -1.
        EXPECT_EQ(Names(SlotJson(dump, 0)), QStringList{QString()});
    }
}

// In the JSON form an action without "ConditionID" has none (-1); dump leaves -1 out and
// shows 0, which is "is checked".
TEST(FormpackDump, ConditionIdIsMinusOneByDefaultAndLeftOut) {
    QTemporaryDir dir;
    const QByteArray json = R"({"header": {"Icon": "icon.ico"}, "events": [{"Components": [{"ComponentName": "Ok", "Actions": [
        {"ActionID": 3}, {"ActionID": 4, "ConditionID": 0}, {"ActionID": 5, "ConditionID": -1}, {"ActionID": 6, "ConditionID": 2}]}]}]})";
    // The project text always writes a ConditionID line. It writes -1 for an action that gave
    // none, the same as an explicit -1.
    const QByteArray text = ProjectTextFromJson(json);
    QList<QByteArray> conditions;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("ConditionID:"))
            conditions << line.trimmed();
    }
    // Four lines are expected in action order: 3 with none, 4 with 0, 5 with -1 and 6 with 2.
    EXPECT_EQ(conditions, (QList<QByteArray>{"ConditionID:-1", "ConditionID:0", "ConditionID:-1", "ConditionID:2"}));

    // The events array has a single element, so the components sit in slot 0.
    const QJsonArray actions = SlotJson(Dump(WriteFile(dir.filePath(QStringLiteral("c.json")), json)), 0)
                                   .value(QStringLiteral("Components")).toArray()[0].toObject()
                                   .value(QStringLiteral("Actions")).toArray();
    ASSERT_EQ(actions.size(), 4);
    // Both actions 3 and 5 hold -1, and the dump omits the key for both. An explicit 0 is kept, so
    // it stays distinct from "none".
    EXPECT_FALSE(actions[0].toObject().contains(QStringLiteral("ConditionID")));
    EXPECT_EQ(actions[1].toObject().value(QStringLiteral("ConditionID")), QJsonValue(0));
    EXPECT_FALSE(actions[2].toObject().contains(QStringLiteral("ConditionID")));
    EXPECT_EQ(actions[3].toObject().value(QStringLiteral("ConditionID")), QJsonValue(2));
}

// A file with no package at its end that is no project text either is said to be so, and
// its bytes are never printed.
TEST(FormpackDump, NoPackageAtTheEndOfTheFile) {
    QTemporaryDir dir;
    // The package sits after 64 filler bytes. Dropping its last byte below leaves nothing readable
    // at the end of the file.
    const QByteArray whole = QByteArray(64, 'E') + PackageFor(R"({"header": {"Icon": "icon.ico"}})");
    // The second file is the engine binary itself, which carries no package behind it.
    for (const QString &file : {WriteFile(dir.filePath(QStringLiteral("cut")), whole.left(whole.size() - 1)),
                                QStringLiteral(FORMRUN_BINARY)}) {
        const ProgramRun run = Formpack({QStringLiteral("dump"), file});
        // The exit code is exactly 1 here, stricter than the non-zero check used for a missing
        // file.
        EXPECT_TRUE(run.ExitedWith(1));
        EXPECT_TRUE(run.Out.isEmpty());
        EXPECT_TRUE(run.Err.contains("no package at the end of the file")) << run.Err.constData();
        EXPECT_EQ(run.Err.trimmed().count('\n'), 0);
    }
}

} // namespace
} // namespace formrun::test
