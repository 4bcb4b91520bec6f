/*
 * Tests that drive each kind of form item with events and check which event slots run, in which
 * order and how often. The helpers send mouse-move, enter, held-button move and leave events
 * straight to one widget through QCoreApplication::sendEvent, with no window system in between, so
 * only that widget sees them. Each test loads a project whose events run their slot for chosen
 * item names, clears the fixture's record `ran`, acts, and compares RanSlots() with the exact list
 * expected. Other tests check that text set in code raises a change only when it differs, how an
 * image button swaps its pictures on enter, press, drag and release, and which item of a shared
 * name its handlers use.
 */
#include "support/FormFixture.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <functional>

namespace formrun {
namespace {

using S = EventSlot;

using ItemEventsTest = test::FormFixture;

// A plain move with no button held, at (3, 3) in W's coordinates, with the global position mapped
// from it.
void MoveOver(QWidget *w) {
    // Each call takes the next value, so no two moves share a timestamp. This counter starts at
    // 1000 and DragTo's at 500000, so the two series stay apart.
    static quint64 timestamp = 1000;
    // The button that changed is NoButton and the buttons held are NoButton, so widgets see
    // hovering, not a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    move.setTimestamp(++timestamp);
    QCoreApplication::sendEvent(w, &move);
}

// An enter event at (2, 2), with the local and scene positions equal and the global one mapped. It
// is sent only to W, so no leave reaches the widget the pointer was over before.
void Enter(QWidget *w) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(w, &enter);
}

// A move with the left button held, to AT in W's coordinates (inside or outside W): while a
// button is held the widget that took the press gets every move.
void DragTo(QWidget *w, QPoint at) {
    // A separate counter that starts far above MoveOver's, so the times of held-button moves stay
    // distinct from those of plain moves.
    static quint64 timestamp = 500000;
    // A move changes no button, so button() is NoButton, while buttons() reports the left button
    // as still held.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    move.setTimestamp(++timestamp);
    QCoreApplication::sendEvent(w, &move);
}

// A bare Leave event with no position, as the window system sends when the pointer leaves W.
void Leave(QWidget *w) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
}

// Every item kind, each named after its kind.
const char *const AllKinds = R"({"items": [
    {"ItemType": 1, "Name": "Button", "Caption": "b", "Width": 60, "Height": 24},
    {"ItemType": 2, "Name": "Image", "X": 70, "Width": 20, "Height": 20},
    {"ItemType": 3, "Name": "Label", "Caption": "label", "X": 100, "Width": 40, "Height": 16},
    {"ItemType": 4, "Name": "Radio", "Location": "a||||b||||", "Y": 40, "Width": 100, "Height": 80},
    {"ItemType": 5, "Name": "Check", "Caption": "c", "X": 110, "Y": 40, "Width": 80, "Height": 20},
    {"ItemType": 6, "Name": "Memo", "Location": "0", "X": 200, "Y": 40, "Width": 100, "Height": 60},
    {"ItemType": 7, "Name": "Combo", "Location": "x||||y||||", "Index": 0, "X": 310, "Y": 40, "Width": 80, "Height": 24},
    {"ItemType": 8, "Name": "Tabs", "Caption": "A||||pgA||||B||||pgB||||", "Y": 130, "Width": 200, "Height": 100},
    {"ItemType": 9, "Name": "Checks", "Caption": "fOne||||fTwo||||", "X": 210, "Y": 130, "Width": 100, "Height": 60},
    {"ItemType": 10, "Name": "Field", "X": 320, "Y": 130, "Width": 80, "Height": 22},
    {"ItemType": 11, "Name": "Number", "X": 320, "Y": 160, "Width": 80, "Height": 22},
    {"ItemType": 12, "Name": "Date", "Y": 240, "Width": 250, "Height": 180},
    {"ItemType": 13, "Name": "List", "Caption": "p||||q||||", "X": 260, "Y": 240, "Width": 100, "Height": 60},
    {"ItemType": 16, "Name": "Media", "X": 260, "Y": 310, "Width": 100, "Height": 100},
    {"ItemType": 18, "Name": "ImgButton", "X": 370, "Y": 240, "Width": 30, "Height": 30},
    {"ItemType": 1, "Name": "OnPage", "ParentName": "pgA", "X": 10, "Y": 160, "Width": 40, "Height": 20}]})";

// Each slot listens to the item of its kind only, by exact name.
std::map<EventSlot, QStringList> Listeners() {
    // Each entry pairs one slot with one item name. A name may serve several slots: Check has both
    // CheckBoxChecked and CheckBoxUnchecked, and Memo has TextBoxClick and TextBoxChange.
    const std::map<EventSlot, const char *> byKind{
        {S::ButtonMouseMove, "Button"}, {S::ImageMouseMove, "Image"}, {S::LabelMouseMove, "Label"},
        {S::RadioButtonGroupMouseMove, "Radio"}, {S::CheckBoxMouseMove, "Check"}, {S::TextBoxMouseMove, "Memo"},
        {S::DropDownMenuMouseEnter, "Combo"}, {S::TabMenuMouseMove, "Tabs"}, {S::CheckListBoxMouseMove, "Checks"},
        {S::TextFieldMouseMove, "Field"}, {S::NumberFieldMouseMove, "Number"}, {S::MonthCalendarMouseEnter, "Date"},
        {S::ButtonClick, "Button"}, {S::ImageClick, "Image"}, {S::LabelClick, "Label"},
        {S::RadioButtonGroupClick, "Radio"}, {S::CheckBoxChecked, "Check"}, {S::CheckBoxUnchecked, "Check"},
        {S::TextBoxClick, "Memo"}, {S::TextBoxChange, "Memo"}, {S::DropDownMenuChange, "Combo"},
        {S::TabMenuChange, "Tabs"}, {S::CheckListBoxChecked, "Checks"}, {S::CheckListBoxUnchecked, "Checks"},
        {S::TextFieldClick, "Field"}, {S::TextFieldChange, "Field"}, {S::NumberFieldClick, "Number"},
        {S::NumberFieldChange, "Number"}, {S::MonthCalendarClick, "Date"}, {S::ListBoxClick, "List"},
        {S::ListBoxMouseMove, "List"}, {S::MediaPlayerClick, "Media"}, {S::MediaPlayerMouseMove, "Media"},
        {S::ImageButtonClick, "ImgButton"}, {S::ImageButonMouseEnter, "ImgButton"},
    };
    // Each slot gets a list that holds its one name, so extra names can be appended below.
    std::map<EventSlot, QStringList> listeners;
    for (const auto &[slot, name] : byKind)
        listeners[slot] = {QString::fromLatin1(name)};
    // The button on tab page pgA shares the slot of the form's own button, so a move over it must
    // raise ButtonMouseMove too.
    listeners[S::ButtonMouseMove] << QStringLiteral("OnPage"); // a button on a tab page
    return listeners;
}

TEST_F(ItemEventsTest, EveryControlEventRaisesItsSlotByName) {
    // chopped(1) drops the closing brace of AllKinds, so "events" becomes one more key of the same
    // top-level object, and the final "}" closes it again.
    Load(QByteArray(AllKinds).chopped(1) + R"(, "events": )" + test::EventsRunningTheirSlot(Listeners()) + "}");
    // The load must not have stopped at any item, or the controls looked up below could be
    // missing.
    ASSERT_FALSE(form->LoadStoppedAt());
    // The form must be shown and exposed before any case runs, because mapToGlobal, tabRect,
    // visualRect and visualItemRect give real positions only once there is a layout.
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Anything raised while the form was loaded and shown is discarded.
    ran.clear();

    auto *tabs = Control<QTabWidget>("Tabs");
    auto *checks = Control<QListWidget>("Checks");
    auto *list = Control<QListWidget>("List");
    auto *calendar = Control<QCalendarWidget>("Date");
    // The calendar draws its days in a child QTableView, and day clicks go to that view's
    // viewport.
    QTableView *days = calendar->findChild<QTableView *>();
    ASSERT_TRUE(days);

    // `what` labels a failure, `act` performs the user's step, and `slots` is the exact sequence
    // expected. An empty sequence means nothing may run.
    struct Case {
        const char *what;
        std::function<void()> act;
        std::vector<EventSlot> slots;
    } cases[] = {
        {"button move", [&] { MoveOver(Control("Button")); }, {S::ButtonMouseMove}},
        {"image move", [&] { MoveOver(Control("Image")); }, {S::ImageMouseMove}},
        {"label move", [&] { MoveOver(Control("Label")); }, {S::LabelMouseMove}},
        {"check box move", [&] { MoveOver(Control("Check")); }, {S::CheckBoxMouseMove}},
        {"text box move", [&] { MoveOver(Control<QPlainTextEdit>("Memo")->viewport()); }, {S::TextBoxMouseMove}},
        {"drop down enter", [&] { Enter(Control("Combo")); }, {S::DropDownMenuMouseEnter}},
        {"tab menu move", [&] { MoveOver(tabs->tabBar()); }, {S::TabMenuMouseMove}},
        // The pages belong to what lies on them, not to the tab strip.
        {"tab page move", [&] { MoveOver(tabs->currentWidget()); }, {}},
        {"item on a tab page move", [&] { MoveOver(Control("OnPage")); }, {S::ButtonMouseMove}},
        {"check list move", [&] { MoveOver(checks->viewport()); }, {S::CheckListBoxMouseMove}},
        {"text field move", [&] { MoveOver(Control("Field")); }, {S::TextFieldMouseMove}},
        {"number field move", [&] { MoveOver(Control<QSpinBox>("Number")->findChild<QLineEdit *>()); }, {S::NumberFieldMouseMove}},
        {"date enter", [&] { Enter(calendar); }, {S::MonthCalendarMouseEnter}},
        {"button click", [&] { QTest::mouseClick(Control("Button"), Qt::LeftButton); }, {S::ButtonClick}},
        {"image click", [&] { QTest::mouseClick(Control("Image"), Qt::LeftButton); }, {S::ImageClick}},
        {"label click", [&] { QTest::mouseClick(Control("Label"), Qt::LeftButton); }, {S::LabelClick}},
        {"radio click", [&] { QTest::mouseClick(Control("Radio")->findChildren<QRadioButton *>()[1], Qt::LeftButton); }, {S::RadioButtonGroupClick}},
        // The whole row is the radio button: its far right checks it, reported once.
        {"radio row's far right", [&] {
             // Row 0 is "a". The radio click case before this one left "b" checked, so this click
             // must change the choice and report it once.
             QRadioButton *row = Control("Radio")->findChildren<QRadioButton *>()[0];
             // Two pixels from the right edge, halfway down: past the indicator and text, but
             // still inside the radio button's own rectangle.
             QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 2, row->height() / 2));
             EXPECT_TRUE(row->isChecked());
         }, {S::RadioButtonGroupClick}},
        {"check box checks", [&] { QTest::mouseClick(Control("Check"), Qt::LeftButton, {}, QPoint(6, 10)); }, {S::CheckBoxChecked}},
        {"check box unchecks", [&] { QTest::mouseClick(Control("Check"), Qt::LeftButton, {}, QPoint(6, 10)); }, {S::CheckBoxUnchecked}},
        {"text box click", [&] { QTest::mouseClick(Control<QPlainTextEdit>("Memo")->viewport(), Qt::LeftButton); }, {S::TextBoxClick}},
        {"text box change", [&] { QTest::keyClicks(Control("Memo"), "x"); }, {S::TextBoxChange}},
        {"drop down change", [&] { Control<QComboBox>("Combo")->activated(1); }, {S::DropDownMenuChange}},
        {"tab change", [&] { QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center()); }, {S::TabMenuChange}},
        {"check list checks", [&] { checks->setCurrentRow(1); checks->item(1)->setCheckState(Qt::Checked); }, {S::CheckListBoxChecked}},
        {"check list unchecks", [&] { checks->item(1)->setCheckState(Qt::Unchecked); }, {S::CheckListBoxUnchecked}},
        {"text field click", [&] { QTest::mouseClick(Control("Field"), Qt::LeftButton); }, {S::TextFieldClick}},
        {"text field change", [&] { QTest::keyClicks(Control("Field"), "a"); }, {S::TextFieldChange}},
        {"number field click", [&] { QTest::mouseClick(Control<QSpinBox>("Number")->findChild<QLineEdit *>(), Qt::LeftButton); }, {S::NumberFieldClick}},
        {"number field change", [&] { Control<QSpinBox>("Number")->setValue(5); }, {S::NumberFieldChange}},
        // The arrows are a control of their own: a click there steps the value, no click of the field.
        {"number field arrow", [&] {
             // The number field change case before this one set the value to 5, so one step up
             // must give 6.
             auto *number = Control<QSpinBox>("Number");
             // Five pixels in from the right edge at the top, on the spin box itself rather than
             // on its line edit: the top right is where the up arrow is.
             QTest::mouseClick(number, Qt::LeftButton, {}, QPoint(number->width() - 5, 5));
             EXPECT_EQ(number->value(), 6);
         }, {S::NumberFieldChange}},
        {"date click", [&] { QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(days->model()->index(3, 3)).center()); }, {S::MonthCalendarClick}},
        {"list click", [&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center()); }, {S::ListBoxClick}},
        {"list enter", [&] { Enter(list); }, {S::ListBoxMouseMove}},
        {"media click", [&] { QTest::mouseClick(Control("Media"), Qt::LeftButton); }, {S::MediaPlayerClick}},
        {"media enter", [&] { Enter(Control("Media")); }, {S::MediaPlayerMouseMove}},
        {"image button click", [&] { QTest::mouseClick(Control("ImgButton"), Qt::LeftButton); }, {S::ImageButtonClick}},
        {"image button enter", [&] { Enter(Control("ImgButton")); }, {S::ImageButonMouseEnter}},
    };
    // The cases run in array order on one form and share its widget state. For example, "check box
    // unchecks" works only because the same click in the case before it checked the box.
    for (const auto &c : cases) {
        ran.clear();
        c.act();
        EXPECT_EQ(RanSlots(), c.slots) << c.what;
    }
}

// Setting a field or memo to the text it already holds raises nothing. Only a set that changes the
// text raises a change, and the two slots must come in the order the sets were made.
TEST_F(ItemEventsTest, ChangesInCodeRaiseOnlyRealChanges) {
    Load(R"({"items": [{"ItemType": 10, "Name": "Field", "Caption": "same"}, {"ItemType": 6, "Name": "Memo", "Caption": "m", "Location": "0"}],
             "events": )" + test::EventsRunningTheirSlot({{S::TextFieldChange, {QStringLiteral("Field")}}, {S::TextBoxChange, {QStringLiteral("Memo")}}}) + "}");
    // The Caption values loaded above are the texts these first sets repeat.
    Control<QLineEdit>("Field")->setText(QStringLiteral("same"));
    Control<QPlainTextEdit>("Memo")->setPlainText(QStringLiteral("m"));
    EXPECT_TRUE(ran.empty());
    Control<QLineEdit>("Field")->setText(QStringLiteral("other"));
    Control<QPlainTextEdit>("Memo")->setPlainText(QStringLiteral("n"));
    EXPECT_EQ(RanSlots(), (std::vector<EventSlot>{S::TextFieldChange, S::TextBoxChange}));
}

// The mouse-off and mouse-on pictures differ in size, 4×4 and 5×5, so the size of the shown pixmap
// tells which picture is on screen.
TEST_F(ItemEventsTest, ImageButtonsShowThePictureOfTheirState) {
    const QMap<QString, QByteArray> assets{{QStringLiteral("off.png"), test::PngBytes(4, 4, 0x0000FF)},
                                           {QStringLiteral("on.png"), test::PngBytes(5, 5, 0x00FF00)}};
    // The mouse-down picture is absent from the package.
    Load(R"({"items": [{"ItemType": 18, "Name": "Go", "X": 10, "Y": 10, "Width": 40, "Height": 40,
                        "MouseOffLocation": "C:\\off.png", "MouseOnLocation": "C:\\on.png", "MouseDownLocation": ""}],
             "events": )" + test::EventsRunningTheirSlot({{S::ImageButonMouseEnter, {QStringLiteral("Go")}}}) + "}",
         assets);
    auto *button = Control<QLabel>("Go");
    ASSERT_TRUE(button);
    // An empty QSize stands for no picture at all, so that case is distinct from either asset.
    auto shown = [&] { return button->pixmap().isNull() ? QSize() : button->pixmap().size(); };
    // Before any pointer event, the mouse-off picture is shown.
    EXPECT_EQ(shown(), QSize(4, 4));
    // Slot 35 runs after the picture has changed.
    QSize seenBySlot;
    // Both forms the fixture holds are dropped before the same project is loaded again.
    form.reset();
    form2.reset();
    Load(R"({"items": [{"ItemType": 18, "Name": "Go", "X": 10, "Y": 10, "Width": 40, "Height": 40,
                        "MouseOffLocation": "C:\\off.png", "MouseOnLocation": "C:\\on.png", "MouseDownLocation": ""}],
             "events": )" + test::EventsRunningTheirSlot({{S::ImageButonMouseEnter, {QStringLiteral("Go")}}}) + "}",
         assets);
    button = Control<QLabel>("Go");
    ran.clear();
    // After an enter on its own, the button must show the mouse-on picture and must have run its
    // enter slot exactly once.
    Enter(button);
    seenBySlot = shown();
    EXPECT_EQ(RanSlots(), std::vector<EventSlot>{S::ImageButonMouseEnter});
    EXPECT_EQ(seenBySlot, QSize(5, 5));
    // A press switches to the mouse-down picture. Its location is empty, so there is no picture.
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(shown(), QSize()); // the absent mouse-down picture is empty
    // A release with the pointer still over the button returns to the mouse-on picture, 5×5.
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(shown(), QSize(5, 5));
    // Leaving while pressed shows the mouse-off picture at once; coming back is an enter
    // (mouse-on, slot 35); released outside, the picture stays mouse-off and nothing is
    // clicked.
    ran.clear();
    QTest::mousePress(button, Qt::LeftButton);
    // The button is 40 wide, so x = 60 is outside it: the drag leaves, and the mouse-off picture
    // returns while the button is still held.
    DragTo(button, QPoint(60, 20));
    EXPECT_EQ(shown(), QSize(4, 4));
    // Back inside at (20, 20), the button counts as entered again: it shows the mouse-on picture
    // and runs the enter slot, the only slot recorded since the clear.
    DragTo(button, QPoint(20, 20));
    EXPECT_EQ(shown(), QSize(5, 5));
    EXPECT_EQ(RanSlots(), std::vector<EventSlot>{S::ImageButonMouseEnter});
    // At x = −5 the pointer is left of the button, so the press ends outside it.
    DragTo(button, QPoint(-5, 20));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, 20));
    EXPECT_EQ(shown(), QSize(4, 4));
    Leave(button); // the window system's leave, after the release, changes nothing more
    EXPECT_EQ(shown(), QSize(4, 4));
    EXPECT_EQ(RanSlots(), std::vector<EventSlot>{S::ImageButonMouseEnter});
    // The image button list holds the single image button of this project.
    EXPECT_EQ(form->Items().ImageButtons().size(), 1u);
}

// Two items share the name Go. The kind-15 item comes first and the image button second. Control
// finds the image button's label, but the enter handler resolves the name to the first item.
TEST_F(ItemEventsTest, ImageButtonHandlersUseTheFirstItemOfAName) {
    const QMap<QString, QByteArray> assets{{QStringLiteral("a.png"), test::PngBytes(2, 2, 0xFF0000)},
                                           {QStringLiteral("b.png"), test::PngBytes(7, 7, 0x00FF00)}};
    // The picture locations here are bare file names, and they match the asset keys directly.
    // a.png is the 2×2 mouse-off picture.
    Load(R"({"items": [{"ItemType": 15, "Name": "Go"},
                       {"ItemType": 18, "Name": "Go", "MouseOffLocation": "a.png", "MouseOnLocation": "b.png", "MouseDownLocation": "b.png"}]})",
         assets);
    auto *button = Control<QLabel>("Go");
    ASSERT_TRUE(button);
    // The first item named Go is a kind-15 record without pictures: nothing changes.
    Enter(button);
    // The picture must stay the 2×2 mouse-off one, not change to the 7×7 b.png.
    EXPECT_EQ(button->pixmap().size(), QSize(2, 2));
}

} // namespace
} // namespace formrun
