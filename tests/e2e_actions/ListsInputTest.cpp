// Lists, radio groups, drop-downs and tab strips driven with real input under a virtual X
// display, as the control library has them: which slot each click, key and wheel turn
// raises, and for which entry. Each run walks a table of steps; what every step is to add to
// the log list is joined in order and compared with the log in --inspect.

#include "RealInputRun.h"

#include <QJsonArray>
#include <QThread>

#include <functional>

namespace formrun::test {
namespace {

// One thing the user does, and the lines the slots it raises add to the log.
struct Step {
    const char *What;
    std::function<void()> Act;
    QStringList Logged;
};

// An action that adds the value of the item NAME as a line to the list named Log.
TAction LogValueOf(const QString &name) {
    TAction action = Log(QString());
    Source(action, 0, 1, name);
    return action;
}

class ListsInput : public RealInputRun {
protected:
    void Xkey(const QString &key) { Xdo({QStringLiteral("key"), key}); }
    void MoveTo(int x, int y) { Xdo({QStringLiteral("mousemove"), QString::number(x), QString::number(y)}); }
    void ClickAt(int x, int y, int count = 1) {
        MoveTo(x, y);
        Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
             QStringLiteral("60"), QStringLiteral("1")});
    }

    // Runs PROJECT (a form titled Lists with a list named Log) with BINDINGS, takes STEPS in
    // order and returns the inspection's components by name once the engine has closed. The
    // log must hold what the steps logged, in order.
    QMap<QString, QJsonObject> Walk(const QByteArray &project, const std::vector<Binding> &bindings,
                                    const std::vector<Step> &steps) {
        StartOnDisplay(BoundApp(project, bindings), QStringLiteral("Lists"), 10000, false);
        QStringList expected;
        std::string plan;
        for (const Step &step : steps) {
            step.Act();
            expected << step.Logged;
            plan += std::string("\n  ") + step.What + ": " + step.Logged.join(u',').toStdString();
        }
        const EngineRun run = Finish();
        EXPECT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
        QMap<QString, QJsonObject> components;
        for (const QJsonValue &c : run.Inspect.value(QStringLiteral("components")).toArray())
            components.insert(c.toObject().value(QStringLiteral("Name")).toString(), c.toObject());
        QStringList log;
        for (const QJsonValue &entry : components.value(QStringLiteral("Log")).value(QStringLiteral("Items")).toArray())
            log << entry.toString();
        EXPECT_EQ(log.join(u',').toStdString(), expected.join(u',').toStdString()) << "the steps:" << plan;
        return components;
    }
};

// The log list sits on the right of every form below.
constexpr const char *LogItem = R"({"ItemType": 13, "Name": "Log", "X": 450, "Y": 10, "Width": 140, "Height": 380})";

QByteArray Form(const char *items) {
    return QByteArray(R"({"header": {"Title": "Lists", "Left": 0, "Top": 0, "Width": 600, "Height": 400, "FormBorder": 2},
        "items": [)") + items + ", " + LogItem + "]}";
}

TEST_F(ListsInput, ACheckMarkClickedMakesItsEntryCurrentAndReportsThatEntry) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // One and Three start unchecked, Two checked; nothing is current. Each click lands on an
    // entry's check mark, at the left end of its row: rows of 14 pixels inside a frame of 1,
    // each clicked 5 pixels down, which stays on the row for rows 2 pixels higher or lower.
    const QByteArray project = Form(R"({"ItemType": 9, "Name": "Checks", "Caption": "fOne||||tTwo||||fThree||||",
        "X": 20, "Y": 20, "Width": 150, "Height": 120})");
    const auto rowY = [](int row) { return 20 + 1 + row * 14 + 5; };
    const auto components = Walk(
        project,
        {{EventSlot::CheckListBoxChecked, QStringLiteral("Checks"), {Log(QStringLiteral("checked"))}},
         {EventSlot::CheckListBoxUnchecked, QStringLiteral("Checks"), {Log(QStringLiteral("unchecked"))}}},
        {
            {"the first click, on One", [&] { ClickAt(30, rowY(0)); }, {QStringLiteral("checked")}},
            {"Two, once checked", [&] { ClickAt(30, rowY(1)); }, {QStringLiteral("unchecked")}},
            {"Three", [&] { ClickAt(30, rowY(2)); }, {QStringLiteral("checked")}},
            {"One again", [&] { ClickAt(30, rowY(0)); }, {QStringLiteral("unchecked")}},
        });
    const QJsonObject checks = components.value(QStringLiteral("Checks"));
    EXPECT_EQ(checks.value(QStringLiteral("ItemIndex")), QJsonValue(0)) << "the entry clicked last is current";
    EXPECT_EQ(checks.value(QStringLiteral("Checked")), QJsonValue(QJsonArray{false, false, true}));
}

TEST_F(ListsInput, ARadioGroupReportsOnlyAChangeOfItsCheckedEntry) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // p is checked. The label beside the group marks where each step ends; clicking it
    // leaves the focus where it is.
    const QByteArray project = Form(R"({"ItemType": 4, "Name": "Group", "Caption": "g", "Location": "p||||q||||r||||", "Index": 0,
        "X": 20, "Y": 20, "Width": 150, "Height": 120},
        {"ItemType": 3, "Name": "Mark", "Caption": "mark", "X": 300, "Y": 20, "Width": 60, "Height": 20})");
    // The rows share the room below the caption.
    const auto rowY = [](int row) { return 20 + 30 + row * 32; };
    // Two clicks on the label in a row would make a double click, which is no click.
    const auto markEnd = [&] {
        QThread::msleep(700);
        ClickAt(320, 30);
    };
    const QStringList mark{QStringLiteral("|")};
    const QStringList click{QStringLiteral("click"), QStringLiteral("|")};
    const auto components = Walk(
        project,
        {{EventSlot::RadioButtonGroupClick, QStringLiteral("Group"), {Log(QStringLiteral("click"))}},
         {EventSlot::LabelClick, QStringLiteral("Mark"), {Log(QStringLiteral("|"))}}},
        {
            {"a click on the checked entry", [&] { ClickAt(50, rowY(0)); markEnd(); }, mark},
            {"Space on it", [&] { Xkey(QStringLiteral("space")); markEnd(); }, mark},
            {"a double click on another entry", [&] { ClickAt(50, rowY(1), 2); markEnd(); }, click},
            {"Space on that one, now checked", [&] { Xkey(QStringLiteral("space")); markEnd(); }, mark},
            {"a click on a third entry", [&] { ClickAt(50, rowY(2)); markEnd(); }, click},
        });
    EXPECT_EQ(components.value(QStringLiteral("Group")).value(QStringLiteral("ItemIndex")), QJsonValue(2));
}

TEST_F(ListsInput, ADropDownsOpenedListReportsEachArrowStepAndClosesWithoutAnEnter) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // c is chosen; its list drops below the control, its first entry right under it.
    const QByteArray project = Form(R"({"ItemType": 7, "Name": "Drop", "Location": "a||||b||||c||||d||||e||||", "Index": 2,
        "X": 20, "Y": 20, "Width": 120, "Height": 24})");
    // Six pixels into the list: its first entry, whatever the height of its rows.
    constexpr int firstEntryY = 20 + 24 + 6;
    const QStringList enter{QStringLiteral("enter")};
    const auto components = Walk(
        project,
        {{EventSlot::DropDownMenuChange, QStringLiteral("Drop"), {LogValueOf(QStringLiteral("Drop"))}},
         {EventSlot::DropDownMenuMouseEnter, QStringLiteral("Drop"), {Log(QStringLiteral("enter"))}}},
        {
            {"the pointer onto the control", [&] { MoveTo(60, 32); }, enter},
            {"a click opens the list, two steps down",
             [&] { ClickAt(60, 32); Xkey(QStringLiteral("Down")); Xkey(QStringLiteral("Down")); }, {QStringLiteral("d"), QStringLiteral("e")}},
            {"a step past the last entry", [&] { Xkey(QStringLiteral("Down")); }, {}},
            {"Return closes it", [&] { Xkey(QStringLiteral("Return")); }, {}},
            {"opened again, a step up, Escape", [&] { ClickAt(60, 32); Xkey(QStringLiteral("Up")); Xkey(QStringLiteral("Escape")); },
             {QStringLiteral("d")}},
            // The step goes on from d: Escape kept the choice the step before it made.
            {"opened again, a step down, closed with a click on the control",
             [&] { ClickAt(60, 32); Xkey(QStringLiteral("Down")); ClickAt(60, 32); }, {QStringLiteral("e")}},
            {"opened again, the first entry clicked below the control", [&] { ClickAt(60, 32); ClickAt(60, firstEntryY); },
             {QStringLiteral("a")}},
            {"the pointer back onto the control", [&] { MoveTo(60, 60); MoveTo(60, 30); }, enter},
            {"opened with F4 and closed with Escape, the pointer resting on the control",
             [&] { Xkey(QStringLiteral("F4")); Xkey(QStringLiteral("Escape")); }, {}},
            {"opened, the pointer into the list and back, closed with a click on the control",
             [&] { ClickAt(60, 32); MoveTo(60, firstEntryY); MoveTo(60, firstEntryY + 10); ClickAt(60, 30); }, enter},
            {"opened with F4, a step down, closed with F4",
             [&] { Xkey(QStringLiteral("F4")); Xkey(QStringLiteral("Down")); Xkey(QStringLiteral("F4")); }, {QStringLiteral("b")}},
        });
    EXPECT_EQ(components.value(QStringLiteral("Drop")).value(QStringLiteral("ItemIndex")), QJsonValue(1));
}

TEST_F(ListsInput, ADropDownWithoutRoomBelowOpensItsListAbove) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // The screen ends 16 pixels below the control; the list, its last entry right above the
    // control, covers none of it.
    const QByteArray project = R"({"header": {"Title": "Lists", "Left": 0, "Top": 0, "Width": 600, "Height": 590, "FormBorder": 2},
        "items": [{"ItemType": 7, "Name": "Drop", "Location": "a||||b||||c||||d||||e||||", "Index": 0,
                   "X": 20, "Y": 560, "Width": 120, "Height": 24}, )" + QByteArray(LogItem) + "]}";
    const auto components = Walk(project, {{EventSlot::DropDownMenuChange, QStringLiteral("Drop"), {LogValueOf(QStringLiteral("Drop"))}}},
                                 {{"the last entry clicked just above the control", [&] { ClickAt(60, 572); ClickAt(60, 554); },
                                   {QStringLiteral("e")}}});
    EXPECT_EQ(components.value(QStringLiteral("Drop")).value(QStringLiteral("ItemIndex")), QJsonValue(4));
}

TEST_F(ListsInput, AClickBelowATextListsLastEntryChoosesThatEntry) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    const QByteArray project = Form(R"({"ItemType": 13, "Name": "Choices", "Caption": "p||||q||||", "X": 20, "Y": 20, "Width": 150, "Height": 120},
        {"ItemType": 13, "Name": "Empty", "X": 200, "Y": 20, "Width": 150, "Height": 120})");
    const auto components = Walk(
        project,
        {{EventSlot::ListBoxClick, QStringLiteral("Choices"), {LogValueOf(QStringLiteral("Choices"))}},
         {EventSlot::ListBoxClick, QStringLiteral("Empty"), {Log(QStringLiteral("empty"))}}},
        {
            {"the first entry", [&] { ClickAt(60, 30); }, {QStringLiteral("p")}},
            {"below the last entry", [&] { ClickAt(60, 120); }, {QStringLiteral("q")}},
            {"a list without entries", [&] { ClickAt(260, 60); }, {}},
        });
    EXPECT_EQ(components.value(QStringLiteral("Choices")).value(QStringLiteral("ItemIndex")), QJsonValue(1));
    EXPECT_EQ(components.value(QStringLiteral("Empty")).value(QStringLiteral("ItemIndex")), QJsonValue(-1));
}

TEST_F(ListsInput, TheWheelOverATabStripLeavesThePage) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    const QByteArray project = Form(R"({"ItemType": 8, "Name": "Tabs", "Caption": "First||||pgA||||Second||||pgB||||Third||||pgC||||",
        "Index": 1, "X": 20, "Y": 20, "Width": 300, "Height": 150})");
    const QStringList wheel{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("--delay"),
                            QStringLiteral("60")};
    const auto components = Walk(
        project, {{EventSlot::TabMenuChange, QStringLiteral("Tabs"), {Log(QStringLiteral("page"))}}},
        {
            {"the wheel turned down over the strip", [&] { MoveTo(40, 30); Xdo(wheel + QStringList{QStringLiteral("5")}); }, {}},
            {"and up", [&] { Xdo(wheel + QStringList{QStringLiteral("4")}); }, {}},
            // The pointer was over the strip: a click there changes the page.
            {"a click on the first tab", [&] { ClickAt(40, 30); }, {QStringLiteral("page")}},
        });
    EXPECT_EQ(components.value(QStringLiteral("Tabs")).value(QStringLiteral("ActivePageIndex")), QJsonValue(0));
}

} // namespace
} // namespace formrun::test
