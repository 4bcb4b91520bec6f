/*
 * Checks ProjectFromJson, which turns the JSON dump of a project back into a TProject, and its
 * round trip with ProjectToJson. Each failure gives one error string. It begins with the path to
 * the bad value: indices, the item's or entry's name in brackets where there is one, and event
 * slots by name. The reason follows: a wrong type, an unknown key with its exact or nearest known
 * spelling, a count that disagrees with its list, or a list longer than the loader's fixed tables.
 * Slots may come as an object keyed by name or number, or as a positional list, and the dump
 * writes named keys for the slots that hold entries.
 */
#include "project/ProjectJson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace formrun {
namespace {

// Parses the text and passes on its top object; text that is not a JSON object gives an empty
// object.
std::optional<TProject> FromJson(const QByteArray &json, QString *error) {
    return ProjectFromJson(QJsonDocument::fromJson(json).object(), error);
}

TEST(ProjectFromJson, AFieldOfTheWrongTypeIsNamed) {
    // Counts are highest indices: ComponentCount 0 claims one entry, so an empty Components list
    // contradicts it, and ActionsCount 1 claims two actions where one is given.
    struct Case {
        const char *json;
        const char *where;
    } cases[] = {
        {R"({"items": [{"X": "ten"}]})", "items[0].X: not a 32-bit integer"},
        {R"({"items": [{"X": 1.5}]})", "items[0].X: not a 32-bit integer"},
        {R"({"items": [{}, {"Y": 1e20}]})", "items[1].Y: not a 32-bit integer"},
        {R"({"items": [{"X": 2147483648}]})", "items[0].X: not a 32-bit integer"},
        {R"({"items": [{"FontBold": 1}]})", "items[0].FontBold: not true or false"},
        {R"({"items": [{"FontColor": "clNoSuch"}]})", "items[0].FontColor: not a colour"},
        {R"({"header": {"Title": 5}})", "header.Title: not a text"},
        {R"({"menu": {}})", "menu: not a list"},
        {R"({"events": [{"Components": [{"Actions": [{"Param2b": "x"}]}]}]})",
         "events[0].Components[0].Actions[0].Param2b: not a 32-bit integer"},
        {R"({"Events": []})", "Events: unknown key (the key is \"events\")"},
        {R"({"events": [{}, {"Components": [{"Actions": [{"ActionId": 1}]}]}]})",
         "events[1].Components[0].Actions[0].ActionId: unknown key (the key is \"ActionID\")"},
        {R"({"events": [{"Components": [{"Name": "x"}]}]})", "events[0].Components[0].Name: unknown key"},
        {R"({"events": [{"Count": 1}]})", "events[0].Count: unknown key"},
        {R"({"items": [{"Font": "Arial"}]})", "items[0].Font: unknown key"},
        {R"({"header": {"left": 1}})", "header.left: unknown key (the key is \"Left\")"},
        {R"({"menu": [{"Caption": "F", "Items": [{"Caption": "G", "Hint": "h"}]}]})", "menu[0].Items[0].Hint: unknown key"},
        {R"({"menu": ["File"]})", "menu[0]: not an object"},
        {R"({"menu": [{"Name": 3}]})", "menu[0].Name: not a text"},
        {R"({"menu": [{"Items": {}}]})", "menu[0].Items: not a list"},
        {R"({"events": [{"Components": [{"ComponentName": 1}]}]})", "events[0].Components[0].ComponentName: not a text"},
        {R"({"events": [{"ComponentCount": 1.5}]})", "events[0].ComponentCount: not a 32-bit integer"},
        {R"({"events": [{"ComponentCount": 0}]})",
         "events[0].ComponentCount: 0, but \"Components\" holds 0 (ComponentCount is the highest index: the number of entries minus one)"},
        {R"({"events": [{"Components": [{"ActionsCount": 1, "Actions": [{}]}]}]})",
         "events[0].Components[0].ActionsCount: 1, but \"Actions\" holds 1 (ActionsCount is the highest index: the number of entries minus one)"},
        {R"({"header": {"Items": 0}})", "header.Items: 0, but \"items\" holds 0 (Items is the highest index: the number of items minus one)"},
        {R"({"header": {"MenuCount": 1}})", "header.MenuCount: 1, but \"menu\" holds 0"},
        {R"({"failure": {"line": 1}})",
         "failure: this is the dump of a project that stopped loading; fix the project text it came from, or take \"failure\" out"},
        {R"({"items": 3})", "items: not a list"},
        {R"({"items": [3]})", "items[0]: not an object"},
    };
    // A key that differs only in letter case is told its exact spelling, "Events" against
    // "events"; a key with no near match, such as Font, gets no hint.
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(FromJson(c.json, &error)) << c.json;
        EXPECT_EQ(error, QString::fromLatin1(c.where)) << c.json;
    }
}

// A path names the item and the entry by name as well as by index, and a misspelt key gets
// the nearest known key: a letter wrong, left out or two swapped, whatever the letter case.
TEST(ProjectFromJson, PathsNameTheirItemAndEntryAndAKeyTypoGetsTheNearestKey) {
    // The bracketed name comes from the item's Name or the entry's ComponentName, and is left out
    // when Name is not a text.
    const struct {
        const char *json;
        const char *error;
    } cases[] = {
        {R"({"items": [{}, {"Name": "imgLogo", "Width": "wide"}]})", "items[1] (imgLogo).Width: not a 32-bit integer"},
        {R"({"items": [{"Name": "imgLogo", "Widht": 5}]})", "items[0] (imgLogo).Widht: unknown key (did you mean \"Width\"?)"},
        {R"({"items": [{"Name": "imgLogo", "Heigt": 5}]})", "items[0] (imgLogo).Heigt: unknown key (did you mean \"Height\"?)"},
        {R"({"items": [{"Name": 7}]})", "items[0].Name: not a text"},
        {R"({"header": {"Titel": "x"}})", "header.Titel: unknown key (did you mean \"Title\"?)"},
        {R"({"header": {"bgcolour": "clRed"}})", "header.bgcolour: unknown key (did you mean \"BGColor\"?)"},
        {R"({"items": [{"Font": "Arial"}]})", "items[0].Font: unknown key"},
        {R"({"events": {"ButtonClick": [{"ComponentName": "Ok", "Actions": [{"ActionID": 1, "Parm5": "x"}]}]}})",
         "events.ButtonClick[0] (Ok).Actions[0].Parm5: unknown key (did you mean \"Param5\"?)"},
        {R"({"events": {"ButtonClick": [{"ComponentName": "Ok", "Actions": [{"ActionID": "one"}]}]}})",
         "events.ButtonClick[0] (Ok).Actions[0].ActionID: not a 32-bit integer"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(FromJson(c.json, &error)) << c.json;
        EXPECT_EQ(error.toStdString(), std::string(c.error)) << c.json;
    }
}

TEST(ProjectFromJson, ListsLongerThanTheLoaderHoldsAreNamed) {
    // Builds {"key": [entry, ...]} from count copies of entry, with commas only between them.
    auto many = [](const char *key, int count, const char *entry) {
        QByteArray json = "{\"" + QByteArray(key) + "\": [";
        for (int i = 0; i < count; ++i)
            json += (i ? "," : "") + QByteArray(entry);
        return json + "]}";
    };
    // Each limit is the largest count accepted: 1001 items, 31 menu entries and 31 sub-entries, 42
    // slots, and 101 components and 101 actions per list. One more is refused with the count
    // named.
    const struct {
        QByteArray json;
        const char *error;
    } cases[] = {
        {many("items", 1002, "{}"), "items: 1002 items, more than the 1001 the loader holds"},
        {many("menu", 32, "{}"), "menu: 32 entries, more than the 31 the loader holds"},
        {many("events", 43, "{}"), "events: 43 slots, more than the 42 the loader holds"},
        {R"({"menu": [{"Items": [)" + QByteArray("{},").repeated(31) + "{}]}]}", "menu[0].Items: 32 sub-entries, more than the 31 the loader holds"},
        {R"({"events": [{"Components": [)" + QByteArray("{},").repeated(101) + "{}]}]}",
         "events[0].Components: 102 entries, more than the 101 the loader holds"},
        {R"({"events": [{"Components": [{"Actions": [)" + QByteArray("{},").repeated(101) + "{}]}]}]}",
         "events[0].Components[0].Actions: 102 actions, more than the 101 the loader holds"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(ProjectFromJson(QJsonDocument::fromJson(c.json).object(), &error));
        EXPECT_EQ(error, QString::fromLatin1(c.error));
    }
    QString error;
    // Exactly 1001 items are taken, so the limit is inclusive.
    EXPECT_TRUE(ProjectFromJson(QJsonDocument::fromJson(many("items", 1001, "{}")).object(), &error)) << error.toStdString();
}

// In the JSON form an action without "ConditionID" has no condition: -1, not 0 ("is checked").
TEST(ProjectFromJson, AnActionWithoutConditionIdHasNone) {
    QString error;
    // The first action has no ConditionID and the second has 0. Slot 1 is not given, so it keeps
    // ComponentCount -1 and no entries.
    const auto project = FromJson(R"({"events": [{"Components": [{"Actions": [{"ActionID": 3}, {"ConditionID": 0}]}]}]})", &error);
    ASSERT_TRUE(project) << error.toStdString();
    const TComponentAndAction &entry = project->Events.Slots[0].Components[0];
    EXPECT_EQ(entry.Actions[0].ConditionID, -1);
    EXPECT_EQ(entry.Actions[1].ConditionID, 0);
    EXPECT_EQ(project->Events.Slots[1].ComponentCount, -1);
    // And the dump leaves -1 out, as it leaves out every other default, but shows 0.
    const QJsonArray actions = ProjectToJson(*project).value(QStringLiteral("events")).toObject()
                                   .value(QStringLiteral("ButtonMouseMove")).toArray()[0].toObject()
                                   .value(QStringLiteral("Actions")).toArray();
    // The positional list put this entry in slot 0, which the dump names ButtonMouseMove.
    EXPECT_FALSE(actions[0].toObject().contains(QStringLiteral("ConditionID")));
    EXPECT_EQ(actions[1].toObject().value(QStringLiteral("ConditionID")), QJsonValue(0));
}

// The JSON form that dump prints is what ProjectFromJson takes, key for key.
TEST(ProjectFromJson, TakesWhatTheDumpPrints) {
    QString error;
    // The keys take the shape the dump writes, with Items nested in the menu entry and Actions in
    // the component.
    const auto project = FromJson(R"({"header": {"Title": "T"}, "menu": [{"Caption": "F", "Name": "F", "Items": [{"Caption": "G", "Name": "G"}]}],
        "items": [{"ItemType": 1, "Name": "Ok"}],
        "events": [{"Components": [{"ComponentName": "Ok", "Actions": [{"ActionID": 3, "Param1": "x", "ConditionID": 0}]}]}]})", &error);
    ASSERT_TRUE(project) << error.toStdString();
    const QJsonObject dump = ProjectToJson(*project);
    const auto again = ProjectFromJson(dump, &error);
    ASSERT_TRUE(again) << error.toStdString();
    // Dumping the re-read dump must give the identical object, so nothing is lost or added either
    // way.
    EXPECT_EQ(ProjectToJson(*again), dump);
}

TEST(ProjectFromJson, TheWholeRangeOfIntegersIsTaken) {
    QString error;
    // Both ends of the signed 32-bit range are taken; 2147483648 was refused above.
    const auto project = FromJson(R"({"items": [{"X": -2147483648, "Y": 2147483647}]})", &error);
    ASSERT_TRUE(project) << error.toStdString();
    EXPECT_EQ(project->ItemTable[0].X, INT32_MIN);
    EXPECT_EQ(project->ItemTable[0].Y, INT32_MAX);
}

// The event slots by name: each key is the slot's name or number, and a slot left out is
// left alone, whatever the others hold.
TEST(ProjectFromJson, SlotsAreKeyedByNameOrNumber) {
    // The slots used are 0, 12 ButtonClick, 35 ImageButonMouseEnter, 39 FormShow and 41
    // FormResize, and a name must match the table's own spelling.
    const struct {
        const char *what;
        const char *json;
        std::vector<std::pair<int, QString>> filled; // slot, its first entry's component
    } cases[] = {
        {"one slot by name", R"({"events": {"FormShow": [{"ComponentName": "ProgramForm", "Actions": [{"ActionID": 3}]}]}})",
         {{39, QStringLiteral("ProgramForm")}}},
        {"one slot by number", R"({"events": {"39": [{"ComponentName": "ProgramForm"}]}})", {{39, QStringLiteral("ProgramForm")}}},
        {"names and numbers together",
         R"({"events": {"ButtonClick": [{"ComponentName": "Ok"}], "0": [{"ComponentName": "Moved"}], "FormResize": [{"ComponentName": "F"}]}})",
         {{0, QStringLiteral("Moved")}, {12, QStringLiteral("Ok")}, {41, QStringLiteral("F")}}},
        {"the name spelt as the table spells it", R"({"events": {"ImageButonMouseEnter": [{"ComponentName": "Go"}]}})",
         {{35, QStringLiteral("Go")}}},
        {"an empty list: a slot that runs nothing", R"({"events": {"FormShow": []}})", {}},
        {"no slot at all", R"({"events": {}})", {}},
        // Files written before slots had names: the Nth object is slot N.
        {"the positional list", R"({"events": [{}, {}, {"Components": [{"ComponentName": "Third"}]}]})",
         {{2, QStringLiteral("Third")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto project = FromJson(c.json, &error);
        ASSERT_TRUE(project) << error.toStdString();
        // Each of the SlotCount slots is checked: a listed slot must hold exactly one entry
        // (ComponentCount 0), and all others must stay at -1.
        for (int slot = 0; slot < SlotCount; ++slot) {
            const TApplicableComponents &held = project->Events.Slots[slot];
            const auto wanted = std::find_if(c.filled.begin(), c.filled.end(), [slot](const auto &f) { return f.first == slot; });
            if (wanted == c.filled.end()) {
                EXPECT_EQ(held.ComponentCount, -1) << "slot " << slot;
                continue;
            }
            ASSERT_EQ(held.ComponentCount, 0) << "slot " << slot;
            EXPECT_EQ(held.Components[0].ComponentName, wanted->second);
        }
    }
}

// An unknown name gets the nearest slot name whatever its case, even the empty key. A number
// outside 0 to 41 gets the range instead, "-1" is treated as a name, and a slot given by both name
// and number is refused.
TEST(ProjectFromJson, AKeyThatIsNoSlotIsNamedWithTheNearestSlot) {
    const struct {
        const char *json;
        const char *error;
    } cases[] = {
        {R"({"events": {"FormShw": []}})", "events.FormShw: not an event slot (did you mean \"FormShow\"?)"},
        {R"({"events": {"formshow": []}})", "events.formshow: not an event slot (did you mean \"FormShow\"?)"},
        {R"({"events": {"ButtonClik": []}})", "events.ButtonClik: not an event slot (did you mean \"ButtonClick\"?)"},
        {R"({"events": {"ImageButtonMouseEnter": []}})",
         "events.ImageButtonMouseEnter: not an event slot (did you mean \"ImageButonMouseEnter\"?)"},
        {R"({"events": {"": []}})", "events.: not an event slot (did you mean \"FormShow\"?)"},
        {R"({"events": {"42": []}})", "events.42: no event slot has that number (they run from 0 to 41)"},
        {R"({"events": {"99999999999": []}})", "events.99999999999: no event slot has that number (they run from 0 to 41)"},
        {R"({"events": {"-1": []}})", "events.-1: not an event slot (did you mean \"FormShow\"?)"},
        {R"({"events": {"FormShow": [], "39": []}})", "events.FormShow: the slot FormShow is given twice, as \"39\" and as \"FormShow\""},
        {R"({"events": {"FormShow": {}}})", "events.FormShow: not a list"},
        {R"({"events": {"FormShow": [{"Name": "x"}]}})", "events.FormShow[0].Name: unknown key"},
        {R"({"events": {"FormShow": [{}, {"Actions": [{"ActionId": 1}]}]}})",
         "events.FormShow[1].Actions[0].ActionId: unknown key (the key is \"ActionID\")"},
        {R"({"events": 3})", "events: not an object of slots by name (nor the list of slots by position)"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(FromJson(c.json, &error)) << c.json;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.json;
    }
}

// The dump names the slots that hold entries and leaves the others out; read again, it gives
// the same event table, whichever form it came from.
TEST(ProjectFromJson, TheDumpNamesTheSlotsItHolds) {
    // FormShow is slot 39, so the positional list needs 40 objects for it to come last.
    constexpr int FormShowSlot = 39;
    QString error;
    QByteArrayList slots(FormShowSlot + 1, "{}");
    // Slot 12, ButtonClick, holds two entries; the second has ActionsCount -1, so it has no
    // actions.
    slots[12] = R"({"Components": [{"ComponentName": "Ok", "Actions": [{"ActionID": 3, "Param1": "x"}, {"ActionID": 4}]},
                                   {"ComponentName": "Cancel", "ActionsCount": -1}]})";
    slots[FormShowSlot] = R"({"Components": [{"ComponentName": "ProgramForm", "Actions": [{"ActionID": 9}]}]})";
    const auto positional = FromJson(R"({"events": [)" + slots.join(", ") + "]}", &error);
    ASSERT_TRUE(positional) << error.toStdString();
    const QJsonObject events = ProjectToJson(*positional).value(QStringLiteral("events")).toObject();
    // Only the two slots that hold entries appear as keys.
    EXPECT_EQ(events.keys(), (QStringList{QStringLiteral("ButtonClick"), QStringLiteral("FormShow")}));
    const QJsonArray click = events.value(QStringLiteral("ButtonClick")).toArray();
    ASSERT_EQ(click.size(), 2);
    EXPECT_EQ(click[1].toObject().value(QStringLiteral("ComponentName")), QJsonValue(QStringLiteral("Cancel")));
    // ActionsCount -1 is written out here, unlike the default ConditionID -1 left out above.
    EXPECT_EQ(click[1].toObject().value(QStringLiteral("ActionsCount")), QJsonValue(-1));

    // Read back in the named form, the table must match the positional one slot for slot and entry
    // for entry.
    const auto named = ProjectFromJson(ProjectToJson(*positional), &error);
    ASSERT_TRUE(named) << error.toStdString();
    for (int slot = 0; slot < SlotCount; ++slot) {
        SCOPED_TRACE(slot);
        const TApplicableComponents &a = positional->Events.Slots[slot];
        const TApplicableComponents &b = named->Events.Slots[slot];
        ASSERT_EQ(a.ComponentCount, b.ComponentCount);
        // Counts are highest indices, so each loop runs up to and including the count; -1 runs no
        // pass.
        for (int32_t c = 0; c <= a.ComponentCount; ++c) {
            EXPECT_EQ(EntryOf(a, c).ComponentName, EntryOf(b, c).ComponentName);
            ASSERT_EQ(EntryOf(a, c).ActionsCount, EntryOf(b, c).ActionsCount);
            for (int32_t k = 0; k <= EntryOf(a, c).ActionsCount; ++k) {
                EXPECT_EQ(ActionOf(EntryOf(a, c), k).ActionID, ActionOf(EntryOf(b, c), k).ActionID);
                EXPECT_EQ(ActionOf(EntryOf(a, c), k).Text(0, 1), ActionOf(EntryOf(b, c), k).Text(0, 1));
            }
        }
    }
    // Finally both tables must dump to the same JSON.
    EXPECT_EQ(ProjectToJson(*named), ProjectToJson(*positional));
}

} // namespace
} // namespace formrun
