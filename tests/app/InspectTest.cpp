#include "app/Inspect.h"

#include "actions/ActionExecutor.h"
#include "app/ProgramForm.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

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
    if (value.isUndefined())
        *out << "(absent)";
    else
        *out << QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}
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
TAction Act(int id, const char *target, const QString &a = {}, const QString &b = {}) {
    TAction action;
    action.ActionID = id;
    action.ConditionID = -1;
    action.Text(0, 5) = QString::fromLatin1(target);
    action.Text(0, 1) = a;
    action.Text(1, 1) = b;
    return action;
}

QJsonArray Strings(const QStringList &list) { return QJsonArray::fromStringList(list); }

class InspectTest : public test::FormFixture {
protected:
    std::unique_ptr<TActionExecutor> executor;

    InspectTest() { UseEngineExecutor = true; }
    void SetUp() override {
        Load(Project, {{QStringLiteral("off.png"), test::PngBytes(6, 5, 0x0000FF)}});
        ASSERT_FALSE(form->LoadStoppedAt()) << form->LoadStoppedAt()->Reason.toStdString();
        executor = std::make_unique<TActionExecutor>(*form);
    }
    void TearDown() override { executor.reset(); }

    // The inspection's entry for the component named NAME; empty when none is listed.
    QJsonObject Component(const QString &name) const {
        for (const QJsonValue &c : InspectForm(*form)[QStringLiteral("components")].toArray()) {
            if (c[QStringLiteral("Name")] == name)
                return c.toObject();
        }
        return {};
    }
};

TEST_F(InspectTest, WhatActionsChangeShowsForEveryKind) {
    const QString picture = test::WriteFile(runtime.Path() + QStringLiteral("/pic.png"), test::PngBytes(12, 9, 0xFF0000));
    const QString date = QLocale::system().toString(QDate(2024, 2, 29), QLocale::ShortFormat);
    using Expected = std::vector<std::pair<QString, QJsonValue>>;
    struct Case {
        const char *what;
        QString name;
        std::vector<TAction> actions;
        Expected shown; // an undefined value: the key is absent
    } cases[] = {
        {"button caption", "Button", {Act(45, "Button", "Go")}, {{"Caption", "Go"}}},
        {"picture loaded", "Picture", {Act(47, "Picture", picture)},
         {{"Picture", QJsonObject{{"Empty", false}, {"Width", 12}, {"Height", 9}}}, {"Caption", QJsonValue::Undefined},
          {"Width", 30}}},
        {"label caption", "Label", {Act(48, "Label", "Shown")}, {{"Caption", "Shown"}}},
        {"radio entries added and deleted", "Radio", {Act(49, "Radio", "blue"), Act(50, "Radio", "0")},
         {{"Items", Strings({"green", "blue"})}, {"ItemIndex", 0}}},
        {"radio caption", "Radio", {Act(54, "Radio", "Pick")}, {{"Caption", "Pick"}}},
        {"radio entries cleared", "Radio", {Act(51, "Radio")}, {{"Items", QJsonArray()}, {"ItemIndex", -1}}},
        {"check box checked", "Box", {Act(52, "Box")}, {{"Checked", true}}},
        {"check box caption", "Box", {Act(55, "Box", "Agree")}, {{"Caption", "Agree"}}},
        {"text box lines", "Memo", {Act(60, "Memo", "a\r\nb")}, {{"Text", "a\nb"}}},
        {"drop down entries and selection", "Combo", {Act(41, "Combo", "w"), Act(43, "Combo", "0"), Act(42, "Combo", "2")},
         {{"Items", Strings({"y", "z", "w"})}, {"ItemIndex", 2}, {"Text", "w"}}},
        {"drop down selected by text", "Combo", {Act(45, "Combo", "z")}, {{"ItemIndex", 1}, {"Text", "z"}}},
        {"drop down cleared", "Combo", {Act(44, "Combo")}, {{"Items", QJsonArray()}, {"ItemIndex", -1}, {"Text", ""}}},
        {"active page", "Tabs", {Act(56, "Tabs", "1")}, {{"ActivePage", "pgB"}, {"ActivePageIndex", 1}}},
        {"tab page caption", "pgB", {}, {{"Caption", "B"}, {"Class", "TTabSheet"}, {"Parent", "Tabs"}}},
        {"check list entries and selection", "Checks",
         {Act(65, "Checks", "cherry"), Act(63, "Checks", "0", "avocado"), Act(64, "Checks", "1"), Act(42, "Checks", "1")},
         {{"Items", Strings({"avocado", "cherry"})}, {"Checked", QJsonArray{false, false}}, {"ItemIndex", 1}}},
        {"text field", "Field", {Act(45, "Field", "World")}, {{"Text", "World"}}},
        {"number set", "Number", {Act(61, "Number", "-5")}, {{"Value", -5}, {"Text", "-5"}}},
        {"number typed as text", "Number", {Act(48, "Number", "17")}, {{"Value", 17}, {"Text", "17"}}},
        {"date", "Date", {Act(62, "Date", date)}, {{"Date", "2024-02-29"}}},
        {"text list entries and selection", "List",
         {Act(59, "List", "three"), Act(57, "List", "0", "zero"), Act(58, "List", "1"), Act(42, "List", "1")},
         {{"Items", Strings({"zero", "three"})}, {"ItemIndex", 1}}},
        {"text list selection cleared", "List", {Act(42, "List", "-1")}, {{"ItemIndex", -1}}},
        {"menu entry caption", "OpenEntry", {Act(71, "OpenEntry", "Open file")}, {{"Caption", "Open file"}}},
        {"menu entry hidden", "FileMenu", {Act(6, "", "FileMenu")}, {{"Visible", false}}},
        {"media player moved", "Movie", {Act(8, "Movie", "7", "9")}, {{"Left", 7}, {"Top", 9}, {"Class", "TPanel"}}},
        {"media placeholder", "Movie_", {}, {{"Class", "TImage"}, {"Parent", "Movie"}, {"Picture", QJsonObject{{"Empty", false}, {"Width", 83}, {"Height", 72}}}}},
        {"image button picture", "Hover", {}, {{"Class", "TImage"}, {"Picture", QJsonObject{{"Empty", false}, {"Width", 6}, {"Height", 5}}}}},
        {"tray button", "TrayEntry", {}, {{"Class", "TMenuItem"}, {"Caption", "Restore"}}},
    };
    for (const Case &c : cases) {
        const QJsonObject before = Component(c.name);
        ASSERT_FALSE(before.isEmpty()) << c.what;
        for (const TAction &action : c.actions)
            executor->ExecuteAction(action);
        const QJsonObject after = Component(c.name);
        bool changed = false;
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
    const QJsonObject file = state[QStringLiteral("menu")].toArray()[0].toObject();
    EXPECT_EQ(file[QStringLiteral("Items")].toArray()[0].toObject()[QStringLiteral("Caption")], QStringLiteral("Open file"));
    EXPECT_TRUE(Component(QStringLiteral("Nothing")).isEmpty());
}

TEST_F(InspectTest, HidingAndMovingShowForEveryControl) {
    for (const char *name : {"Button", "Picture", "Label", "Radio", "Box", "Memo", "Combo", "Tabs", "Checks", "Field",
                             "Number", "Date", "List", "Movie", "Hover"}) {
        executor->ExecuteAction(Act(6, "", QString::fromLatin1(name)));
        EXPECT_EQ(Component(QString::fromLatin1(name))[QStringLiteral("Visible")], false) << name;
        executor->ExecuteAction(Act(7, "", QString::fromLatin1(name)));
        executor->ExecuteAction(Act(8, name, QStringLiteral("3"), QStringLiteral("4")));
        const QJsonObject shown = Component(QString::fromLatin1(name));
        EXPECT_EQ(shown[QStringLiteral("Visible")], true) << name;
        EXPECT_EQ(shown[QStringLiteral("Left")], 3) << name;
        EXPECT_EQ(shown[QStringLiteral("Top")], 4) << name;
    }
}

} // namespace
} // namespace formrun
