/*
 * Tests that TActionExecutor, built on a form loaded from project JSON, carries out single actions
 * against that form's items, menus, window, timer and files. Each test builds its project with
 * Project and optional LoggingSlots events, loads it through the fixture, and hands actions made
 * by Action to Run. Outcomes are read from the widgets themselves or from the list named Log. Log
 * gets entries from AddListEntry actions run by a test and from event slot actions run by the
 * engine. The order of entries in Log therefore shows whether a slot ran before or after the next
 * action.
 */
#include "actions/ActionExecutor.h"

#include "actions/ActionIds.h"
#include "app/ProgramForm.h"
#include "shell/TTimer.h"
#include "support/FormFixture.h"
#include "shell/Form2.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace formrun {
namespace {

// An action with literal values: TEXTS maps "Param1", "Param5", "Param1b", ... to texts;
// ConditionID -1 unless given.
// An ID that names no operation is given as a plain number.
TAction Action(int32_t id, std::map<QString, QString> texts = {}, int conditionId = -1,
               const QString &conditionText = {}, const QString &conditionItem = {}, int conditionNumber = 0) {
    // Builds an action whose parameter texts are stored as given; Action takes them as literal
    // values and sets nothing else but the condition fields.
    TAction action;
    action.ActionID = id;
    action.ConditionID = conditionId;
    action.ConditionParam1 = conditionText;
    action.ConditionParam2 = conditionNumber;
    action.ConditionParam3 = conditionItem;
    for (const auto &[key, value] : texts) {
        // Each key is expected to start with "Param", so the number and optional group letter
        // follow its first five characters.
        const QString rest = key.mid(5); // after "Param"
        const QChar last = rest.back();
        // A trailing letter picks the group and the number is what precedes it, so "Param1b" gives
        // group 1 and number 1. "Param13" ends in a digit and gives group 0 (a) and number 13.
        const int group = last.isLetter() ? last.unicode() - u'a' : 0;
        const int n = (last.isLetter() ? rest.chopped(1) : rest).toInt();
        action.Text(group, n) = value;
    }
    return action;
}

// Lets tests name an operation by its ActionId; the plain integer overload serves IDs that have no
// enum value.
TAction Action(ActionId id, std::map<QString, QString> texts = {}, int conditionId = -1,
               const QString &conditionText = {}, const QString &conditionItem = {}, int conditionNumber = 0) {
    return Action(static_cast<int32_t>(id), std::move(texts), conditionId, conditionText, conditionItem, conditionNumber);
}

// A form loaded with the engine's own executor, plus a separate executor for the test.
class ActionExecutorTest : public test::FormFixture {
protected:
    // The test's own executor, separate from the one the loaded form uses internally.
    std::unique_ptr<TActionExecutor> executor;

    // Set before any Load so every form these tests load runs its event slots through the engine's
    // executor.
    ActionExecutorTest() { UseEngineExecutor = true; }
    void Load(const QByteArray &json) {
        // Dropped before loading and rebuilt afterwards, so the test's executor is always made on
        // the form the latest Load produced.
        executor.reset();
        FormFixture::Load(json);
        executor = std::make_unique<TActionExecutor>(*form);
    }
    void Run(const TAction &action) { executor->ExecuteAction(action); }
    // The texts of the Log list from top to bottom; tests compare this against the exact order
    // they expect.
    QStringList Log() const {
        QStringList entries;
        auto *log = Control<QListWidget>("Log");
        for (int i = 0; i < log->count(); ++i)
            entries << log->item(i)->text();
        return entries;
    }
};

// A list named Log that actions append to (AddListEntry, 59), and slot entries that log.
QByteArray LoggingSlots(const std::map<EventSlot, std::pair<const char *, const char *>> &slots) {
    // Builds the events array with one entry per slot index from 0 to SlotCount - 1, so an entry's
    // position is its slot number. Slots not in the map get an empty object. A listed slot gets
    // one component whose single action, ID 59, appends the given text to Log. For example,
    // ButtonClick mapped to {"Button", "clicked"} puts component Button with Param1 "clicked" at
    // index ButtonClick.
    QByteArray json = "[";
    for (int s = 0; s < SlotCount; ++s) {
        // A comma before every entry except the first keeps the array valid JSON.
        if (s)
            json += ',';
        const auto it = slots.find(static_cast<EventSlot>(s));
        if (it == slots.end()) {
            json += "{}";
            continue;
        }
        json += QStringLiteral(R"({"Components": [{"ComponentName": "%1", "Actions": [
                   {"ActionID": 59, "Param1": "%2", "Param5": "Log", "ConditionID": -1}]}]})")
                    .arg(QLatin1String(it->second.first), QLatin1String(it->second.second))
                    .toUtf8();
    }
    // Closes the array; the result goes into Project's "events" key.
    return json + "]";
}

// The items every test's form has. Lists in Caption or Location are separated by "||||" with a
// trailing separator. In Checks a leading t or f marks each entry, and the condition cases rely on
// apple and banana being checked and apricot not. Radio starts with no selection (Index -1) and
// Combo with its first entry selected.
const char *const Items = R"(
    {"ItemType": 13, "Name": "Log"},
    {"ItemType": 5, "Name": "Box", "Caption": "Box"},
    {"ItemType": 9, "Name": "Checks", "Caption": "tapple||||fapricot||||tbanana||||"},
    {"ItemType": 11, "Name": "Number"},
    {"ItemType": 10, "Name": "Field", "Caption": "Hello"},
    {"ItemType": 1, "Name": "Button", "Caption": "Press"},
    {"ItemType": 13, "Name": "List", "Caption": "one||||two||||"},
    {"ItemType": 4, "Name": "Radio", "Location": "red||||green||||", "Index": -1},
    {"ItemType": 7, "Name": "Combo", "Location": "x||||y||||z||||", "Index": 0},
    {"ItemType": 8, "Name": "Tabs", "Caption": "A||||pgA||||B||||pgB||||C||||pgC||||"},
    {"ItemType": 6, "Name": "Memo", "Location": "0"},
    {"ItemType": 12, "Name": "Date"},
    {"ItemType": 3, "Name": "Label", "Caption": "label"},
    {"ItemType": 2, "Name": "Picture"})";

// Two top menus with one entry each, so the menu test can address both a top caption and an entry.
// The items above are always included.
QByteArray Project(const QByteArray &events = {}) {
    QByteArray json = QByteArray(R"({"menu": [{"Caption": "File", "Name": "FileMenu", "Items": [{"Caption": "Open", "Name": "OpenEntry"}]},
                                                {"Caption": "Help", "Name": "HelpMenu", "Items": [{"Caption": "About", "Name": "AboutEntry"}]}],
                                      "items": [)") + Items + "]";
    // The "events" key is added only when slots were given; without it the form has no event
    // slots.
    if (!events.isEmpty())
        json += ", \"events\": " + events;
    return json + "}";
}

// Each case runs an AddListEntry under one condition and checks whether exactly one entry was
// added. Condition IDs -1 and 11 both mean no condition. Item names in conditions are matched
// regardless of case ("box" finds Box). A condition on a missing item or on an item of the wrong
// kind blocks the action.
TEST_F(ActionExecutorTest, ConditionsDecideWhetherTheActionRuns) {
    Load(Project());
    Control<QCheckBox>("Box")->setChecked(true);
    Control<QSpinBox>("Number")->setValue(42);
    Control<QListWidget>("List")->setCurrentRow(1);
    struct Case {
        const char *what;
        int id;
        const char *text;
        const char *item;
        int number;
        bool runs;
    } cases[] = {
        {"no condition (-1)", -1, "", "", 0, true},
        {"no condition (11)", 11, "", "", 0, true},
        {"checked", 0, "", "box", 0, true},
        {"unchecked asked of a checked box", 1, "", "Box", 0, false},
        {"checked on a missing item", 0, "", "Nobody", 0, false},
        {"checked on a text field", 0, "", "Field", 0, false},
        {"matching entries checked: both 'an' entries are checked", 2, "an", "Checks", 0, true},
        {"matching entries checked: 'ap' finds an unchecked one", 2, "ap", "Checks", 0, false},
        {"matching entries checked: only the first contains 'ppl'", 2, "ppl", "Checks", 0, true},
        {"matching entries checked with empty text", 2, "", "Checks", 0, true},
        {"matching entries unchecked", 3, "apri", "Checks", 0, true},
        {"contains is case-sensitive", 3, "APPLE", "Checks", 0, true},
        {"number equals", 4, "", "Number", 42, true},
        {"number differs", 4, "", "Number", 41, false},
        {"text equals", 5, "Hello", "Field", 0, true},
        {"text equals 6", 6, "Press", "Button", 0, true},
        {"text differs in case", 7, "hello", "Field", 0, false},
        {"selected list entry", 8, "two", "List", 0, true},
        {"selected list entry differs", 8, "one", "List", 0, false},
        {"radio without selection (9)", 9, "red", "Radio", 0, false},
        {"radio without selection (10)", 10, "red", "Radio", 0, false},
    };
    // Counting Log before and after each case checks only this case's action, whatever earlier
    // cases added.
    for (const auto &c : cases) {
        const int before = Control<QListWidget>("Log")->count();
        Run(Action(ActionId::AddListEntry, {{"Param1", "ran"}, {"Param5", "Log"}}, c.id, QString::fromLatin1(c.text),
                   QString::fromLatin1(c.item), c.number));
        EXPECT_EQ(Control<QListWidget>("Log")->count() - before, c.runs ? 1 : 0) << c.what;
    }
    // Selecting the second button ("green") makes the radio conditions testable with a selection.
    // The expected tail shows 9 ran with "green", 10 with "green" did not, and 10 with "red" did.
    Control<QGroupBox>("Radio")->findChildren<QRadioButton *>()[1]->setChecked(true);
    Run(Action(ActionId::AddListEntry, {{"Param1", "9"}, {"Param5", "Log"}}, 9, QStringLiteral("green"), QStringLiteral("Radio")));
    Run(Action(ActionId::AddListEntry, {{"Param1", "10"}, {"Param5", "Log"}}, 10, QStringLiteral("green"), QStringLiteral("Radio")));
    Run(Action(ActionId::AddListEntry, {{"Param1", "10b"}, {"Param5", "Log"}}, 10, QStringLiteral("red"), QStringLiteral("Radio")));
    EXPECT_EQ(Log().mid(Log().size() - 2), (QStringList{QStringLiteral("9"), QStringLiteral("10b")}));
}

// Each ID carries the parameters that would make AddListEntry log "x". An empty Log shows the IDs
// that name no operation, negative and too-large ones included, do nothing.
TEST_F(ActionExecutorTest, UnknownAndEmptyActionIdsDoNothing) {
    Load(Project());
    for (int id : {25, 30, 40, 79, -1, 1000})
        Run(Action(id, {{"Param1", "x"}, {"Param5", "Log"}}));
    EXPECT_TRUE(Log().isEmpty());
}

// Index parameters arrive as text and are checked against the current count. An out-of-range index
// leaves the item unchanged, while -1 has a meaning of its own per action.
TEST_F(ActionExecutorTest, ListAndTextActions) {
    Load(Project());
    auto *combo = Control<QComboBox>("Combo");
    // "combo" finds Combo, since item names are matched regardless of case; "w" lands at index 3
    // after x, y and z.
    Run(Action(ActionId::AddDropDownEntry, {{"Param1", "w"}, {"Param5", "combo"}}));
    EXPECT_EQ(combo->itemText(3), QStringLiteral("w"));
    // Deleting index 1 removes "y", so "z" moves up to index 1.
    Run(Action(ActionId::DeleteDropDownEntry, {{"Param1", "1"}, {"Param5", "Combo"}}));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("z"));
    Run(Action(ActionId::DeleteDropDownEntry, {{"Param1", "9"}, {"Param5", "Combo"}}));
    EXPECT_EQ(combo->count(), 3);
    Run(Action(ActionId::SelectEntryIndex, {{"Param1", "2"}, {"Param5", "Combo"}}));
    EXPECT_EQ(combo->currentIndex(), 2);
    Run(Action(ActionId::SelectEntryIndex, {{"Param1", "-1"}, {"Param5", "Combo"}}));
    EXPECT_EQ(combo->currentIndex(), -1);
    Run(Action(ActionId::ClearDropDownEntries, {{"Param5", "Combo"}}));
    EXPECT_EQ(combo->count(), 0);

    auto *list = Control<QListWidget>("List");
    // Index 0 replaces "one". Index 2 equals the count of two entries and appends, and so does -1,
    // while 9 is beyond the end and is ignored, giving the four entries below.
    Run(Action(ActionId::SetListEntry, {{"Param1", "0"}, {"Param1b", "first"}, {"Param5", "List"}}));
    Run(Action(ActionId::SetListEntry63, {{"Param1", "2"}, {"Param1b", "appended"}, {"Param5", "List"}}));
    Run(Action(ActionId::SetListEntry, {{"Param1", "-1"}, {"Param1b", "also appended"}, {"Param5", "List"}}));
    Run(Action(ActionId::SetListEntry, {{"Param1", "9"}, {"Param1b", "nowhere"}, {"Param5", "List"}}));
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("first"), QStringLiteral("two"), QStringLiteral("appended"),
                                    QStringLiteral("also appended")}));
    // Deleting index 1 removes "two", so "appended" moves up to index 1.
    Run(Action(ActionId::DeleteListEntry, {{"Param1", "1"}, {"Param5", "List"}}));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("appended"));

    auto *checks = Control<QListWidget>("Checks");
    // An entry added to a checkable list starts unchecked.
    Run(Action(ActionId::AddListEntry65, {{"Param1", "cherry"}, {"Param5", "Checks"}}));
    EXPECT_EQ(checks->item(3)->text(), QStringLiteral("cherry"));
    EXPECT_EQ(checks->item(3)->checkState(), Qt::Unchecked);

    auto *radio = Control<QGroupBox>("Radio");
    Run(Action(ActionId::AddRadioEntry, {{"Param1", "blue"}, {"Param5", "Radio"}}));
    ASSERT_EQ(radio->findChildren<QRadioButton *>().size(), 3);
    EXPECT_EQ(radio->findChildren<QRadioButton *>()[2]->text(), QStringLiteral("blue"));
    // Deleting index 0 removes "red", so the first remaining button is "green".
    Run(Action(ActionId::DeleteRadioEntry, {{"Param1", "0"}, {"Param5", "Radio"}}));
    EXPECT_EQ(radio->findChildren<QRadioButton *>()[0]->text(), QStringLiteral("green"));
    Run(Action(ActionId::ClearRadioEntries, {{"Param5", "Radio"}}));
    EXPECT_TRUE(radio->findChildren<QRadioButton *>().isEmpty());

    Run(Action(ActionId::SetItemText, {{"Param1", "new caption"}, {"Param5", "Button"}}));
    EXPECT_EQ(Control<QPushButton>("Button")->text(), QStringLiteral("new caption"));
    // The memo stores CR LF in the text as a single line break.
    Run(Action(ActionId::SetItemText60, {{"Param1", "line1\r\nline2"}, {"Param5", "Memo"}}));
    EXPECT_EQ(Control<QPlainTextEdit>("Memo")->toPlainText(), QStringLiteral("line1\nline2"));
    // On a number field, the SetItemText variant 48 turns the text into the field's value.
    Run(Action(ActionId::SetItemText48, {{"Param1", "17"}, {"Param5", "Number"}}));
    EXPECT_EQ(Control<QSpinBox>("Number")->value(), 17);
    Run(Action(ActionId::SetNumber, {{"Param1", "-5"}, {"Param5", "Number"}}));
    EXPECT_EQ(Control<QSpinBox>("Number")->value(), -5);

    auto *tabs = Control<QTabWidget>("Tabs");
    Run(Action(ActionId::SelectTab, {{"Param1", "2"}, {"Param5", "Tabs"}}));
    EXPECT_EQ(tabs->currentIndex(), 2);
    // Tabs has three tabs, so index 7 is ignored and the current tab stays 2.
    Run(Action(ActionId::SelectTab, {{"Param1", "7"}, {"Param5", "Tabs"}}));
    EXPECT_EQ(tabs->currentIndex(), 2);

    const QDate date(2024, 2, 29);
    // The date text is written in the system locale's short format, the form SetDate is expected
    // to parse. An unparsable text leaves the date selected before.
    Run(Action(ActionId::SetDate, {{"Param1", QLocale::system().toString(date, QLocale::ShortFormat)}, {"Param5", "Date"}}));
    EXPECT_EQ(Control<QCalendarWidget>("Date")->selectedDate(), date);
    Run(Action(ActionId::SetDate, {{"Param1", "not a date"}, {"Param5", "Date"}}));
    EXPECT_EQ(Control<QCalendarWidget>("Date")->selectedDate(), date);
}

// A slot runs only when an action really changes an item. Setting Field's current text "Hello"
// logs nothing. The second CheckItem and the second SetNumber 3 add no entry, so each of these
// changes logs once. The expected log has no tab entry even though SelectTab moves to tab 1.
TEST_F(ActionExecutorTest, ChangesRaiseTheirSlotsNestedAndOnlyForRealChanges) {
    Load(Project(LoggingSlots({{EventSlot::TextFieldChange, {"Field", "field changed"}},
                               {EventSlot::CheckBoxChecked, {"Box", "checked"}},
                               {EventSlot::CheckBoxUnchecked, {"Box", "unchecked"}},
                               {EventSlot::NumberFieldChange, {"Number", "number changed"}},
                               {EventSlot::ButtonClick, {"Button", "clicked"}},
                               {EventSlot::TabMenuChange, {"Tabs", "tab changed"}}})));
    Run(Action(ActionId::SetItemText, {{"Param1", "Hello"}, {"Param5", "Field"}}));
    EXPECT_TRUE(Log().isEmpty()) << "the same text again raises nothing";
    Run(Action(ActionId::SetItemText, {{"Param1", "World"}, {"Param5", "Field"}}));
    EXPECT_EQ(Log(), QStringList{QStringLiteral("field changed")});
    Run(Action(ActionId::CheckItem, {{"Param5", "Box"}}));
    Run(Action(ActionId::CheckItem, {{"Param5", "Box"}}));
    Run(Action(ActionId::UncheckItem, {{"Param5", "Box"}}));
    Run(Action(ActionId::SetNumber, {{"Param1", "3"}, {"Param5", "Number"}}));
    Run(Action(ActionId::SetNumber, {{"Param1", "3"}, {"Param5", "Number"}}));
    Run(Action(ActionId::SelectTab, {{"Param1", "1"}, {"Param5", "Tabs"}}));
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("field changed"), QStringLiteral("checked"), QStringLiteral("unchecked"),
                                  QStringLiteral("number changed")}));
}

// Item names here differ in case from the items ("BUTTON", "label") and are still found.
TEST_F(ActionExecutorTest, ClickItemRunsTheClickSlotBeforeTheNextAction) {
    Load(Project(LoggingSlots({{EventSlot::ButtonClick, {"Button", "clicked"}},
                               {EventSlot::CheckBoxUnchecked, {"Box", "box click"}},
                               {EventSlot::ImageButtonClick, {"Label", "image button"}}})));
    // One entry of slot 39 runs: click, then log.
    Run(Action(ActionId::ClickItem, {{"Param5", "BUTTON"}}));
    // "after" follows "clicked" in the expected log, which shows the click slot ran to its end
    // inside ClickItem.
    Run(Action(ActionId::AddListEntry, {{"Param1", "after"}, {"Param5", "Log"}}));
    // A check box click raises the slot of its current state and does not change it.
    Run(Action(ActionId::ClickItem72, {{"Param5", "Box"}}));
    EXPECT_FALSE(Control<QCheckBox>("Box")->isChecked());
    // ClickImageButton raises slot 34 by the found component's name.
    Run(Action(ActionId::ClickImageButton, {{"Param5", "label"}}));
    EXPECT_EQ(Log(), (QStringList{QStringLiteral("clicked"), QStringLiteral("after"), QStringLiteral("box click"),
                                  QStringLiteral("image button")}));
}

// Menu names are matched exactly, unlike item names: "openentry" does not find OpenEntry, so its
// caption stays "Open".
TEST_F(ActionExecutorTest, MenuCaptionsAreFoundByExactNameInTheMenuTable) {
    Load(Project());
    Run(Action(ActionId::SetMenuCaption, {{"Param1", "About us"}, {"Param5", "AboutEntry"}}));
    Run(Action(ActionId::SetMenuCaption, {{"Param1", "nope"}, {"Param5", "openentry"}}));
    const QList<QAction *> top = form->menuBar()->actions();
    EXPECT_EQ(top[1]->menu()->actions()[0]->text(), QStringLiteral("About us"));
    EXPECT_EQ(top[0]->menu()->actions()[0]->text(), QStringLiteral("Open"));
    Run(Action(ActionId::SetMenuCaption, {{"Param1", "Files"}, {"Param5", "FileMenu"}}));
    EXPECT_EQ(top[0]->text(), QStringLiteral("Files"));
}

// The form must be shown before the size and position actions so that frame geometry and position
// are those of a real window.
TEST_F(ActionExecutorTest, FormActions) {
    Load(Project());
    form->show();
    Run(Action(ActionId::SetFormSize, {{"Param1", "300"}, {"Param1b", "200"}}));
    EXPECT_EQ(form->frameGeometry().size(), QSize(300, 200)) << "the outer size, frame included";
    Run(Action(ActionId::SetFormPosition, {{"Param1", "40"}, {"Param1b", "50"}}));
    EXPECT_EQ(form->pos(), QPoint(40, 50));
    // HideItem and ShowItem take the item name from Param1, not Param5, and match it regardless of
    // case.
    Run(Action(ActionId::HideItem, {{"Param1", "bUtToN"}}));
    EXPECT_TRUE(Control("Button")->isHidden());
    Run(Action(ActionId::ShowItem, {{"Param1", "Button"}}));
    EXPECT_FALSE(Control("Button")->isHidden());
    Run(Action(ActionId::MoveItem, {{"Param1", "12"}, {"Param1b", "34"}, {"Param5", "Button"}}));
    EXPECT_EQ(Control("Button")->pos(), QPoint(12, 34));
    Run(Action(ActionId::StartTimer));
    EXPECT_TRUE(form->Timer1()->Enabled());
    // A second StopTimer on a stopped timer leaves it stopped without other effect.
    Run(Action(ActionId::StopTimer));
    Run(Action(ActionId::StopTimer));
    EXPECT_FALSE(form->Timer1()->Enabled());
    // The offscreen platform has no system tray: the form goes to the task bar, minimised,
    // rather than out of reach (the tray case is the real X screen's, in e2e_shell).
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    // The tray icon stays visible both after minimising and after restoring.
    Run(Action(ActionId::MinimizeToTray));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
    EXPECT_TRUE(form->TrayIcon1()->isVisible());
    Run(Action(ActionId::RestoreFromTray));
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());
    EXPECT_TRUE(form->TrayIcon1()->isVisible());
    Run(Action(ActionId::HideForm));
    EXPECT_FALSE(form->isVisible());
    Run(Action(ActionId::ShowForm));
    EXPECT_TRUE(form->isVisible());
}

// Waiting until the window is exposed makes the recorded geometry the one the window really has,
// which the second toggle must restore exactly.
TEST_F(ActionExecutorTest, KioskModeCoversTheScreenAndRestoresTheForm) {
    Load(Project());
    form->setGeometry(30, 40, 400, 300);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QRect before = form->geometry();
    Run(Action(ActionId::ToggleKioskMode));
    EXPECT_TRUE(form->KioskMode());
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form->windowState() & Qt::WindowFullScreen);
    Run(Action(ActionId::ToggleKioskMode));
    EXPECT_FALSE(form->KioskMode());
    EXPECT_FALSE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(form->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(form->geometry(), before);
}

// The message box takes its title from the form's current caption, set here after loading.
TEST_F(ActionExecutorTest, TheMessageBoxCarriesTheFormsCurrentCaption) {
    Load(Project());
    form->setWindowTitle(QStringLiteral("Changed caption"));
    QString seenTitle, seenText;
    // Whatever modal window opens is read and closed as soon as it is there, so that neither
    // a box that comes late nor one of another kind is left waiting for a click.
    QTimer closer;
    // ShowMessageBox does not return until its box is closed, so this timer, polling every 5 ms,
    // closes it from inside that wait. It also records the box's title and text before accepting
    // it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seenTitle = box->windowTitle();
            seenText = box->text();
            box->accept();
        } else if (modal) {
            modal->close();
        }
    });
    closer.start(5);
    Run(Action(ActionId::ShowMessageBox, {{"Param1", "Hello there"}}));
    closer.stop();
    EXPECT_EQ(seenTitle, QStringLiteral("Changed caption"));
    EXPECT_EQ(seenText, QStringLiteral("Hello there"));
}

// An action on an item of the wrong kind and one on a missing item change nothing, and the
// following action still runs. List keeps its two entries.
TEST_F(ActionExecutorTest, AFailingActionChangesNothingAndTheNextRuns) {
    Load(Project());
    Run(Action(ActionId::AddDropDownEntry, {{"Param1", "x"}, {"Param5", "List"}}));     // a text list is no drop down menu
    Run(Action(ActionId::SetItemText, {{"Param1", "x"}, {"Param5", "Nobody"}}));
    Run(Action(ActionId::AddListEntry, {{"Param1", "still here"}, {"Param5", "Log"}}));
    EXPECT_EQ(Log(), QStringList{QStringLiteral("still here")});
    EXPECT_EQ(Control<QListWidget>("List")->count(), 2);
}

// File actions take their paths from the groups: source in Param1, destination in Param1b.
TEST_F(ActionExecutorTest, WriteMoveCopyAndDeleteFiles) {
    Load(Project());
    const QString dir = runtime.Path();
    const QString a = dir + QStringLiteral("/a.txt"), b = dir + QStringLiteral("/b.txt"), c = dir + QStringLiteral("/c.txt");
    // Param13 is the text written; "[[text field 1]]" is replaced by Field's text "Hello". The é
    // is written as the single byte 0xE9, and a CR LF ends the file.
    TAction write = Action(ActionId::WriteTextFile, {{"Param1", a}, {"Param13", "caf\u00e9 [[text field 1]]"}});
    Run(write);
    EXPECT_EQ(test::ReadFile(a), QByteArray("caf\xe9 Hello\r\n"));
    test::WriteFile(b, "old b");
    // b already exists, so the move does nothing: b keeps its contents and a stays.
    Run(Action(ActionId::MoveFile, {{"Param1", a}, {"Param1b", b}}));
    EXPECT_EQ(test::ReadFile(b), "old b") << "a move never replaces";
    EXPECT_TRUE(QFile::exists(a));
    Run(Action(ActionId::CopyFile, {{"Param1", a}, {"Param1b", b}}));
    EXPECT_EQ(test::ReadFile(b), QByteArray("caf\xe9 Hello\r\n")) << "a copy replaces";
    // With a free destination the move goes through and a is gone.
    Run(Action(ActionId::MoveFile, {{"Param1", a}, {"Param1b", c}}));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(c));
    Run(Action(ActionId::DeleteFile, {{"Param1", c}}));
    EXPECT_FALSE(QFile::exists(c));
    // With no text given, the file holds only the closing CR LF.
    Run(Action(ActionId::WriteTextFile, {{"Param1", a}}));
    EXPECT_EQ(test::ReadFile(a), "\r\n");
}

} // namespace
} // namespace formrun
