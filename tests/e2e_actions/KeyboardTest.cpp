// The keyboard as the control library has it, driven with real keys under a virtual X
// display: where Tab and Shift+Tab go, a radio group as one tab stop walked with the arrows,
// a hidden focused control, Alt+letter accelerators and F10. What the keys did is read from
// the fields' texts and a log list in --inspect, written while the engine still runs.

#include "RealInputRun.h"

#include <QJsonArray>
#include <QThread>

namespace formrun::test {
namespace {

class Keyboard : public RealInputRun {
protected:
    void Keys(const QStringList &keys) {
        for (const QString &key : keys)
            Xdo({QStringLiteral("key"), key});
    }
    void Type(const QString &text) { Xdo({QStringLiteral("type"), text}); }
    void ClickAt(int x, int y) {
        Xdo({QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
    }

    // Runs PROJECT under the display with BINDINGS; its inspection is written SETTLE
    // milliseconds after the start, when every key below must have landed.
    void Start(const QByteArray &project, const std::vector<Binding> &bindings, int settle = 7000,
               const QMap<QString, QByteArray> &assets = {}) {
        StartOnDisplay(BoundApp(project, bindings, assets), QStringLiteral("Keys"), settle, false);
    }

    // Waits for the engine; the inspection's components by name.
    QMap<QString, QJsonObject> Finish() {
        const EngineRun run = RealInputRun::Finish();
        EXPECT_TRUE(run.Process.Finished);
        EXPECT_EQ(run.Process.ExitCode, 0) << run.Process.Err.constData();
        QMap<QString, QJsonObject> components;
        for (const QJsonValue &c : run.Inspect.value(QStringLiteral("components")).toArray())
            components.insert(c.toObject().value(QStringLiteral("Name")).toString(), c.toObject());
        return components;
    }

    // The lines of the list named Log, joined by commas.
    static std::string LogOf(const QMap<QString, QJsonObject> &components) {
        QStringList log;
        for (const QJsonValue &entry : components.value(QStringLiteral("Log")).value(QStringLiteral("Items")).toArray())
            log << entry.toString();
        return log.join(u',').toStdString();
    }
};

// One step of a walk: the keys pressed, then the text typed where the focus is.
struct Step {
    QStringList Keys;
    QString Typed;
};

// Where each field's text came from is the walk: one text typed after each step.
struct Landing {
    const char *Field;
    const char *Text;
    const char *Why;
};

TEST_F(Keyboard, TabFollowsTheTabMenusPageAndStopsOnceAtARadioGroup) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // FX comes after the tab menu in the item order but before the items on its page; the
    // second page is not shown, so its field is no stop. The radio group stops at its
    // checked entry only, the other group at its first entry (none is checked).
    const QByteArray project = R"({"header": {"Title": "Keys", "Left": 0, "Top": 0, "Width": 700, "Height": 500, "FormBorder": 2},
        "items": [
          {"ItemType": 10, "Name": "F0", "X": 10, "Y": 10, "Width": 100, "Height": 24},
          {"ItemType": 8, "Name": "Tabs", "Caption": "A||||pgA||||B||||pgB||||", "X": 10, "Y": 50, "Width": 300, "Height": 200},
          {"ItemType": 10, "Name": "FX", "X": 400, "Y": 10, "Width": 100, "Height": 24},
          {"ItemType": 10, "Name": "OnA", "ParentName": "pgA", "X": 20, "Y": 90, "Width": 100, "Height": 24},
          {"ItemType": 11, "Name": "NumA", "ParentName": "pgA", "X": 20, "Y": 130, "Width": 100, "Height": 24},
          {"ItemType": 10, "Name": "OnB", "ParentName": "pgB", "X": 20, "Y": 170, "Width": 100, "Height": 24},
          {"ItemType": 4, "Name": "Group", "Caption": "g", "Location": "p||||q||||r||||", "Index": 1,
           "X": 400, "Y": 50, "Width": 150, "Height": 110},
          {"ItemType": 10, "Name": "FY", "X": 400, "Y": 200, "Width": 100, "Height": 24},
          {"ItemType": 4, "Name": "None", "Caption": "n", "Location": "s||||t||||", "Index": -1,
           "X": 400, "Y": 250, "Width": 150, "Height": 90},
          {"ItemType": 10, "Name": "FZ", "X": 400, "Y": 360, "Width": 100, "Height": 24}]})";
    Start(project, {});

    const std::vector<Step> walk = {
        {{QStringLiteral("Tab"), QStringLiteral("Tab")}, QStringLiteral("a")}, // F0, the strip, OnA
        {{QStringLiteral("Tab")}, QStringLiteral("5")},                         // NumA
        {{QStringLiteral("Tab")}, QStringLiteral("x")},                         // FX
        {{QStringLiteral("Tab"), QStringLiteral("Tab")}, QStringLiteral("y")},  // q, FY
        {{QStringLiteral("Tab"), QStringLiteral("Tab")}, QStringLiteral("z")},  // s, FZ
        {{QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab")}, QStringLiteral("w")}, // s, FY, q
    };
    ClickAt(60, 22);
    for (const Step &step : walk) {
        Keys(step.Keys);
        Type(step.Typed);
    }
    // The last step ends on the group's checked entry: typing there changes nothing, and
    // one more Shift+Tab leaves for the field before it, whose text it selects (End keeps
    // it).
    Keys({QStringLiteral("shift+Tab"), QStringLiteral("End")});
    Type(QStringLiteral("v"));
    const auto components = Finish();

    const Landing landings[] = {
        {"OnA", "a", "the page's first field follows the strip"},
        {"NumA", "5", "the number field after it on the page"},
        {"FX", "xv", "the field after the tab menu comes after its page, and before the group"},
        {"FY", "y", "the group is one stop, at its checked entry"},
        {"FZ", "z", "a group with no checked entry stops at its first"},
        {"OnB", "", "a page not shown holds no stop"},
        {"F0", "", "nothing typed where the walk began"},
    };
    for (const Landing &l : landings) {
        EXPECT_EQ(components.value(QLatin1String(l.Field)).value(QStringLiteral("Text")).toString().toStdString(), l.Text)
            << l.Field << ": " << l.Why;
    }
    EXPECT_EQ(components.value(QStringLiteral("Group")).value(QStringLiteral("ItemIndex")), QJsonValue(1));
    EXPECT_EQ(components.value(QStringLiteral("None")).value(QStringLiteral("ItemIndex")), QJsonValue(-1))
        << "reaching a group checks nothing";
}

TEST_F(Keyboard, ArrowsWalkARadioGroupRoundAndRaiseOneClickEach) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    const QByteArray project = R"({"header": {"Title": "Keys", "Left": 0, "Top": 0, "Width": 600, "Height": 400, "FormBorder": 2},
        "items": [
          {"ItemType": 10, "Name": "Before", "X": 10, "Y": 10, "Width": 100, "Height": 24},
          {"ItemType": 4, "Name": "Group", "Caption": "g", "Location": "p||||q||||r||||", "Index": -1,
           "X": 10, "Y": 50, "Width": 150, "Height": 110},
          {"ItemType": 13, "Name": "Log", "X": 300, "Y": 10, "Width": 200, "Height": 300}]})";
    Start(project, {{EventSlot::RadioButtonGroupClick, QStringLiteral("Group"), {Log(QStringLiteral("click"))}}});

    // Reached at its first entry p (none checked); Down past the last entry wraps to the
    // first, Up before the first to the last: q, r, p, r, p, r.
    const QStringList moves = {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                               QStringLiteral("Up"), QStringLiteral("Right"), QStringLiteral("Left")};
    ClickAt(60, 22);
    Keys({QStringLiteral("Tab")});
    Keys(moves);
    const auto components = Finish();

    EXPECT_EQ(components.value(QStringLiteral("Group")).value(QStringLiteral("ItemIndex")), QJsonValue(2));
    EXPECT_EQ(LogOf(components), "click,click,click,click,click,click") << "one click per step, none for Tab";
}

TEST_F(Keyboard, TabReachesAnImageButtonInItemOrderAndSpaceOrEnterClickIt) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // The image button is made after every other item, once its pictures are extracted.
    const QByteArray project = R"({"header": {"Title": "Keys", "Left": 0, "Top": 0, "Width": 600, "Height": 400, "FormBorder": 2},
        "items": [
          {"ItemType": 10, "Name": "Before", "X": 10, "Y": 10, "Width": 100, "Height": 24},
          {"ItemType": 18, "Name": "Go", "X": 10, "Y": 50, "Width": 30, "Height": 30,
           "MouseOffLocation": "C:\\off.png", "MouseOnLocation": "C:\\off.png", "MouseDownLocation": "C:\\off.png"},
          {"ItemType": 10, "Name": "After", "X": 10, "Y": 100, "Width": 100, "Height": 24},
          {"ItemType": 13, "Name": "Log", "X": 300, "Y": 10, "Width": 200, "Height": 300}]})";
    Start(project, {{EventSlot::ImageButtonClick, QStringLiteral("Go"), {Log(QStringLiteral("go"))}}}, 7000,
          {{QStringLiteral("off.png"), PngBytes(30, 30, 0xFF0000)}});

    ClickAt(60, 22);
    Keys({QStringLiteral("Tab"), QStringLiteral("space"), QStringLiteral("Return"), QStringLiteral("Tab")});
    Type(QStringLiteral("x"));
    const auto components = Finish();

    EXPECT_EQ(LogOf(components), "go,go") << "one click for Space, one for Enter, none for Tab";
    EXPECT_EQ(components.value(QStringLiteral("After")).value(QStringLiteral("Text")), QJsonValue(QStringLiteral("x")));
    EXPECT_EQ(components.value(QStringLiteral("Before")).value(QStringLiteral("Text")), QJsonValue(QString()));
}

TEST_F(Keyboard, HidingTheFocusedFieldLeavesNoFocus) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // The first letter typed hides the field it lands in; the next one goes nowhere.
    const QByteArray project = R"({"header": {"Title": "Keys", "Left": 0, "Top": 0, "Width": 600, "Height": 400, "FormBorder": 2},
        "items": [
          {"ItemType": 10, "Name": "Vanishing", "X": 10, "Y": 10, "Width": 100, "Height": 24},
          {"ItemType": 10, "Name": "Next", "X": 10, "Y": 50, "Width": 100, "Height": 24},
          {"ItemType": 6, "Name": "Memo", "Caption": "", "Location": "3", "X": 10, "Y": 90, "Width": 150, "Height": 60}]})";
    Start(project, {{EventSlot::TextFieldChange, QStringLiteral("Vanishing"), {Act(ActionId::HideItem, {QStringLiteral("Vanishing")})}}});
    ClickAt(60, 22);
    Type(QStringLiteral("a"));
    Type(QStringLiteral("bc"));
    const auto components = Finish();

    EXPECT_EQ(components.value(QStringLiteral("Vanishing")).value(QStringLiteral("Text")).toString(), QStringLiteral("a"));
    EXPECT_EQ(components.value(QStringLiteral("Next")).value(QStringLiteral("Text")).toString(), QString());
    EXPECT_EQ(components.value(QStringLiteral("Memo")).value(QStringLiteral("Text")).toString(), QString());
}

TEST_F(Keyboard, AltLettersClickTheFirstControlOfTheirAcceleratorAndF10OpensTheMenu) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // Two buttons share "g"; "k" belongs to nothing. The field has the focus throughout.
    const QByteArray project = R"({"header": {"Title": "Keys", "Left": 0, "Top": 0, "Width": 600, "Height": 400, "FormBorder": 2},
        "menu": [{"Caption": "&File", "Name": "FileMenu", "Items": [{"Caption": "Open", "Name": "OpenEntry"}]}],
        "items": [
          {"ItemType": 10, "Name": "Field", "X": 10, "Y": 10, "Width": 100, "Height": 24},
          {"ItemType": 1, "Name": "First", "Caption": "&Go", "X": 10, "Y": 50, "Width": 80, "Height": 30},
          {"ItemType": 1, "Name": "Second", "Caption": "&Go on", "X": 10, "Y": 90, "Width": 80, "Height": 30},
          {"ItemType": 5, "Name": "Box", "Caption": "&Tick", "X": 10, "Y": 130, "Width": 80, "Height": 24},
          {"ItemType": 13, "Name": "Log", "X": 300, "Y": 10, "Width": 200, "Height": 300}]})";
    Start(project, {{EventSlot::ButtonClick, QStringLiteral("First"), {Log(QStringLiteral("first"))}},
                    {EventSlot::ButtonClick, QStringLiteral("Second"), {Log(QStringLiteral("second"))}},
                    {EventSlot::CheckBoxChecked, QStringLiteral("Box"), {Log(QStringLiteral("ticked"))}},
                    {EventSlot::TextFieldChange, QStringLiteral("Field"), {Log(QStringLiteral("typed"))}},
                    {EventSlot::MenuItemClick, QStringLiteral("OpenEntry"), {Log(QStringLiteral("open"))}}});
    ClickAt(60, 45);
    Keys({QStringLiteral("alt+g"), QStringLiteral("alt+g"), QStringLiteral("alt+k"), QStringLiteral("alt+t")});
    // F10 opens the first menu; Down goes to its first entry and Return chooses it.
    Keys({QStringLiteral("F10"), QStringLiteral("Down"), QStringLiteral("Return")});
    const auto components = Finish();

    EXPECT_EQ(LogOf(components), "first,first,ticked,open");
    EXPECT_EQ(components.value(QStringLiteral("Field")).value(QStringLiteral("Text")).toString(), QString())
        << "an Alt letter types nothing";
    EXPECT_EQ(components.value(QStringLiteral("Box")).value(QStringLiteral("Checked")), QJsonValue(true));
}

} // namespace
} // namespace formrun::test
