/*
 * Checks that the JSON inspection of a loaded form reports the state that actions change. The
 * fixture loads `Project`, which has one item of each control-making kind, a menu and the picture
 * asset off.png. It then builds an engine executor on that form. `Act` builds the actions, and
 * `ExecuteAction` runs them one at a time. `Component` calls `InspectForm` again after each step
 * and looks for the entry by its Name. Every case in a test runs on the same form, so each case
 * starts from the state the earlier cases left.
 */
#include "app/Inspect.h"

#include "actions/ActionExecutor.h"
#include "actions/ActionIds.h"
#include "app/ProgramForm.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// Lets failing expectations print JSON values.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QJsonValue &value, std::ostream *out) {
    // An undefined value prints as "(absent)", which matches how the cases mark an absent key. Any
    // other value is wrapped in an array, because a `QJsonDocument` holds only an array or an
    // object.
    if (value.isUndefined())
        *out << "(absent)";
    else
        *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}
// Defined inside Qt's namespace so that gtest finds this `PrintTo` for `QJsonValue` by
// argument-dependent lookup.
QT_END_NAMESPACE

namespace formrun {
namespace {

// One item of every kind that makes a control without the web module. The browser (14) and
// flash (17) items need the web module; their controls' own state is checked with it.
const char *const Project = R"({
    "menu": [{"Caption": "File", "Name": "FileMenu", "Items": [{"Caption": "Open", "Name": "OpenEntry"}]}],
    "items": [
        {"ItemType": 1, "Name": "Button", "Caption": "Press"},
        {"ItemType": 2, "Name": "Picture", "Width": 30, "Height": 20},
        {"ItemType": 3, "Name": "Label", "Caption": "label"},
        {"ItemType": 4, "Name": "Radio", "Caption": "Colours", "Location": "red||||green||||", "Index": 1},
        {"ItemType": 5, "Name": "Box", "Caption": "Box"},
        {"ItemType": 6, "Name": "Memo", "Location": "0"},
        {"ItemType": 7, "Name": "Combo", "Location": "x||||y||||z||||", "Index": 0},
        {"ItemType": 8, "Name": "Tabs", "Caption": "A||||pgA||||B||||pgB||||"},
        {"ItemType": 9, "Name": "Checks", "Caption": "tapple||||fapricot||||"},
        {"ItemType": 10, "Name": "Field", "Caption": "Hello"},
        {"ItemType": 11, "Name": "Number"},
        {"ItemType": 12, "Name": "Date"},
        {"ItemType": 13, "Name": "List", "Caption": "one||||two||||"},
        {"ItemType": 15, "Name": "Nothing"},
        {"ItemType": 16, "Name": "Movie", "Width": 100, "Height": 80},
        {"ItemType": 18, "Name": "Hover", "MouseOffLocation": "C:\\off.png", "MouseOnLocation": "C:\\off.png",
         "MouseDownLocation": "C:\\off.png"},
        {"ItemType": 19, "Name": "TrayEntry", "Caption": "Restore"}]})";

// An action on TARGET with the literal texts A (group a) and B (group b).
TAction Act(ActionId id, const char *target, const QString &a = {}, const QString &b = {}) {
    // The target name goes in group a field 5, with A and B as the literal texts. The hide and
    // show cases pass an empty target and name the item in A instead.
    TAction action;
    action.ActionID = static_cast<int32_t>(id);
    action.ConditionID = -1;
    action.Text(0, 5) = QString::fromLatin1(target);
    action.Text(0, 1) = a;
    action.Text(1, 1) = b;
    return action;
}

// Gives the Items lists in the JSON form that `InspectForm` reports them in.
QJsonArray Strings(const QStringList &list) { return QJsonArray::fromStringList(list); }

class InspectTest : public test::FormFixture {
protected:
    // Needs the loaded form, so it is created in `SetUp` and released in `TearDown`.
    std::unique_ptr<TActionExecutor> executor;

    // Set in the constructor so that it applies to the `Load` in `SetUp`.
    InspectTest() { UseEngineExecutor = true; }
    void SetUp() override {
        // The Hover item's three picture locations all name this 6x5 asset, which is the size the
        // "image button picture" case expects.
        Load(Project, {{QStringLiteral("off.png"), test::PngBytes(6, 5, 0x0000FF)}});
        ASSERT_FALSE(form->LoadStoppedAt()) << form->LoadStoppedAt()->Reason.toStdString();
        executor = std::make_unique<TActionExecutor>(*form);
    }
    void TearDown() override { executor.reset(); }

    // The inspection's entry for the component named NAME; empty when none is listed.
    QJsonObject Component(const QString &name) const {
        // Inspects the whole form again on every call, so each lookup reflects the latest actions.
        // The first entry with a matching Name wins.
        for (const QJsonValue &c : InspectForm(*form)[QStringLiteral("components")].toArray()) {
            if (c[QStringLiteral("Name")] == name)
                return c.toObject();
        }
        return {};
    }
};

TEST_F(InspectTest, WhatActionsChangeShowsForEveryKind) {
    // A 12x9 picture on disk. The "picture loaded" case expects its size.
    const QString picture = test::WriteFile(runtime.Path() + QStringLiteral("/pic.png"), test::PngBytes(12, 9, 0xFF0000));
    // The date is written in the system locale's short format, so that `SetDate` reading the text
    // should arrive at 2024-02-29.
    const QString date = QLocale::system().toString(QDate(2024, 2, 29), QLocale::ShortFormat);
    using Expected = std::vector<std::pair<QString, QJsonValue>>;
    struct Case {
        const char *what;
        QString name;
        std::vector<TAction> actions;
        // Comparing with an undefined value passes only when the key is missing, because `value()`
        // returns undefined for an absent key.
        Expected shown; // an undefined value: the key is absent
    } cases[] = {
        {"button caption", "Button", {Act(ActionId::SetItemText, "Button", "Go")}, {{"Caption", "Go"}}},
        {"picture loaded", "Picture", {Act(ActionId::LoadPicture, "Picture", picture)},
         {{"Picture", QJsonObject{{"Empty", false}, {"Width", 12}, {"Height", 9}}}, {"Caption", QJsonValue::Undefined},
          {"Width", 30}}},
        {"label caption", "Label", {Act(ActionId::SetItemText48, "Label", "Shown")}, {{"Caption", "Shown"}}},
        {"radio entries added and deleted", "Radio", {Act(ActionId::AddRadioEntry, "Radio", "blue"), Act(ActionId::DeleteRadioEntry, "Radio", "0")},
         {{"Items", Strings({"green", "blue"})}, {"ItemIndex", 0}}},
        {"radio caption", "Radio", {Act(ActionId::SetItemText54, "Radio", "Pick")}, {{"Caption", "Pick"}}},
        {"radio entries cleared", "Radio", {Act(ActionId::ClearRadioEntries, "Radio")}, {{"Items", QJsonArray()}, {"ItemIndex", -1}}},
        {"check box checked", "Box", {Act(ActionId::CheckItem, "Box")}, {{"Checked", true}}},
        {"check box caption", "Box", {Act(ActionId::SetItemText55, "Box", "Agree")}, {{"Caption", "Agree"}}},
        {"text box lines", "Memo", {Act(ActionId::SetItemText60, "Memo", "a\r\nb")}, {{"Text", "a\nb"}}},
        {"drop down entries and selection", "Combo", {Act(ActionId::AddDropDownEntry, "Combo", "w"), Act(ActionId::DeleteDropDownEntry, "Combo", "0"), Act(ActionId::SelectEntryIndex, "Combo", "2")},
         {{"Items", Strings({"y", "z", "w"})}, {"ItemIndex", 2}, {"Text", "w"}}},
        {"drop down selected by text", "Combo", {Act(ActionId::SetItemText, "Combo", "z")}, {{"ItemIndex", 1}, {"Text", "z"}}},
        {"drop down cleared", "Combo", {Act(ActionId::ClearDropDownEntries, "Combo")}, {{"Items", QJsonArray()}, {"ItemIndex", -1}, {"Text", ""}}},
        {"active page", "Tabs", {Act(ActionId::SelectTab, "Tabs", "1")}, {{"ActivePage", "pgB"}, {"ActivePageIndex", 1}}},
        {"tab page caption", "pgB", {}, {{"Caption", "B"}, {"Class", "TTabSheet"}, {"Parent", "Tabs"}}},
        {"check list entries and selection", "Checks",
         {Act(ActionId::AddListEntry65, "Checks", "cherry"), Act(ActionId::SetListEntry63, "Checks", "0", "avocado"), Act(ActionId::DeleteListEntry64, "Checks", "1"), Act(ActionId::SelectEntryIndex, "Checks", "1")},
         {{"Items", Strings({"avocado", "cherry"})}, {"Checked", QJsonArray{false, false}}, {"ItemIndex", 1}}},
        {"text field", "Field", {Act(ActionId::SetItemText, "Field", "World")}, {{"Text", "World"}}},
        {"number set", "Number", {Act(ActionId::SetNumber, "Number", "-5")}, {{"Value", -5}, {"Text", "-5"}}},
        {"number typed as text", "Number", {Act(ActionId::SetItemText48, "Number", "17")}, {{"Value", 17}, {"Text", "17"}}},
        {"date", "Date", {Act(ActionId::SetDate, "Date", date)}, {{"Date", "2024-02-29"}}},
        {"text list entries and selection", "List",
         {Act(ActionId::AddListEntry, "List", "three"), Act(ActionId::SetListEntry, "List", "0", "zero"), Act(ActionId::DeleteListEntry, "List", "1"), Act(ActionId::SelectEntryIndex, "List", "1")},
         {{"Items", Strings({"zero", "three"})}, {"ItemIndex", 1}}},
        {"text list selection cleared", "List", {Act(ActionId::SelectEntryIndex, "List", "-1")}, {{"ItemIndex", -1}}},
        {"menu entry caption", "OpenEntry", {Act(ActionId::SetMenuCaption, "OpenEntry", "Open file")}, {{"Caption", "Open file"}}},
        {"menu entry hidden", "FileMenu", {Act(ActionId::HideItem, "", "FileMenu")}, {{"Visible", false}}},
        {"media player moved", "Movie", {Act(ActionId::MoveItem, "Movie", "7", "9")}, {{"Left", 7}, {"Top", 9}, {"Class", "TPanel"}}},
        {"media placeholder", "Movie_", {}, {{"Class", "TImage"}, {"Parent", "Movie"}, {"Picture", QJsonObject{{"Empty", false}, {"Width", 83}, {"Height", 72}}}}},
        {"image button picture", "Hover", {}, {{"Class", "TImage"}, {"Picture", QJsonObject{{"Empty", false}, {"Width", 6}, {"Height", 5}}}}},
        {"tray button", "TrayEntry", {}, {{"Class", "TMenuItem"}, {"Caption", "Restore"}}},
    };
    // The cases run in order on one form. For example, "drop down selected by text" finds "z" at
    // index 1 only because the case before it left y, z, w.
    for (const Case &c : cases) {
        const QJsonObject before = Component(c.name);
        ASSERT_FALSE(before.isEmpty()) << c.what;
        for (const TAction &action : c.actions)
            executor->ExecuteAction(action);
        const QJsonObject after = Component(c.name);
        bool changed = false;
        // A case counts as changed if any key it shows differs from what the inspection showed
        // before its actions ran.
        for (const auto &[key, value] : c.shown) {
            EXPECT_EQ(after.value(key), value) << c.what << ": " << key.toStdString();
            changed = changed || before.value(key) != value;
        }
        // A case with actions shows what they changed, not what was there already.
        if (!c.actions.empty())
            EXPECT_TRUE(changed) << c.what;
    }

    // The menu shows the new caption too; the kind without a control lists nothing.
    const QJsonObject state = InspectForm(*form);
    // Top-level menu entry 0 is File, and its Items entry 0 is Open, which an earlier case
    // renamed.
    const QJsonObject file = state[QStringLiteral("menu")].toArray()[0].toObject();
    EXPECT_EQ(file[QStringLiteral("Items")].toArray()[0].toObject()[QStringLiteral("Caption")], QStringLiteral("Open file"));
    // Item type 15 makes no control, so the inspection has no entry for it.
    EXPECT_TRUE(Component(QStringLiteral("Nothing")).isEmpty());
}

// FontUsed tells the family that draws the control's text: for letters its own family does
// not hold, the fallback that draws them, not the family asked for.
TEST_F(InspectTest, FontUsedIsTheFamilyThatDrawsTheText) {
    // The family that the label's font actually resolves to, which is what the FontUsed report is
    // compared against.
    const QString asked = QFontInfo(Control("Label")->font()).family();
    const struct {
        const char *caption;
        bool fallback; // drawn by another family than the one asked for
        // A writing system that the reported family must support for the caption.
        QFontDatabase::WritingSystem holds;
    } cases[] = {
        {"Latin", false, QFontDatabase::Latin},
        {"日本語", true, QFontDatabase::Japanese},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        executor->ExecuteAction(Act(ActionId::SetItemText48, "Label", QString::fromUtf8(c.caption)));
        const QJsonObject label = Component(QStringLiteral("Label"));
        const QString used = label[QStringLiteral("FontUsed")].toString();
        // Latin text is drawn by the family asked for. Japanese text is drawn by a fallback
        // family.
        EXPECT_EQ(used != asked, c.fallback) << used.toStdString() << ", asked " << asked.toStdString();
        EXPECT_TRUE(QFontDatabase::writingSystems(used).contains(c.holds)) << used.toStdString();
        // Only the one family drawing the caption is listed.
        EXPECT_EQ(label[QStringLiteral("FontsDrawing")], QJsonArray{used});
    }
}

// Every control-making item is hidden, shown again and then moved. Afterward it must be visible,
// with Left 3 and Top 4.
TEST_F(InspectTest, HidingAndMovingShowForEveryControl) {
    for (const char *name : {"Button", "Picture", "Label", "Radio", "Box", "Memo", "Combo", "Tabs", "Checks", "Field",
                             "Number", "Date", "List", "Movie", "Hover"}) {
        executor->ExecuteAction(Act(ActionId::HideItem, "", QString::fromLatin1(name)));
        EXPECT_EQ(Component(QString::fromLatin1(name))[QStringLiteral("Visible")], false) << name;
        executor->ExecuteAction(Act(ActionId::ShowItem, "", QString::fromLatin1(name)));
        // `MoveItem` names its target in field 5 and takes the left and top coordinates from
        // groups a and b.
        executor->ExecuteAction(Act(ActionId::MoveItem, name, QStringLiteral("3"), QStringLiteral("4")));
        const QJsonObject shown = Component(QString::fromLatin1(name));
        EXPECT_EQ(shown[QStringLiteral("Visible")], true) << name;
        EXPECT_EQ(shown[QStringLiteral("Left")], 3) << name;
        EXPECT_EQ(shown[QStringLiteral("Top")], 4) << name;
    }
}

} // namespace
} // namespace formrun
