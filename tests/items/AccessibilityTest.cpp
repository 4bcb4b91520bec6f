// What assistive technology reads of a loaded form, through Qt's accessibility tree as its
// bridge reads it: names, roles, relations and actions of the items' controls.

#include "support/FormFixture.h"

#include "items/AccessibleNames.h"
#include "items/ControlKinds.h"
#include "items/Controls.h"
#include "items/FocusOrder.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

// The step the platform bridge takes for an accessible increase or decrease: the control's
// own action when it offers one, else a step of its value interface.
QT_BEGIN_NAMESPACE
namespace QAccessibleBridgeUtils {
// Checks what Qt's accessibility interfaces report for loaded forms: names, Label and Labelled
// relations, roles, values, actions, and which children the tree lists. Small helpers query the
// interface of an object, treating null as no interface, and read names and relations from it.
// Fixtures load a form per test, and some tests show and activate it to send real Alt, Tab and
// Enter keys. LabelBefore and SpokenCaption are also tested on bare widgets and strings, with no
// form. The bridge step is declared locally with Q_GUI_EXPORT so the test can call it from Qt GUI
// as a platform bridge does.
Q_GUI_EXPORT bool performEffectiveAction(QAccessibleInterface *iface, const QString &actionName);
}
QT_END_NAMESPACE

namespace formrun::test {
namespace {

// A null object yields a null interface without a query, so a missing control can be passed
// straight in.
QAccessibleInterface *Accessible(QObject *o) { return o ? QAccessible::queryAccessibleInterface(o) : nullptr; }

// Returns a marker rather than an empty string when there is no interface. That way a missing
// interface fails a name check visibly instead of matching an expected empty name.
QString NameOf(QObject *o) {
    QAccessibleInterface *iface = Accessible(o);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

// The objects related to O by RELATION.
QList<QObject *> Related(QObject *o, QAccessible::Relation relation) {
    // relations() gives pairs of interface and relation flags. Only the other side's object is
    // kept, so the result can be compared directly, in order, with a list of widgets.
    QList<QObject *> objects;
    if (QAccessibleInterface *iface = Accessible(o)) {
        for (const auto &[other, r] : iface->relations(relation))
            objects << other->object();
    }
    return objects;
}

// Shared by three tests. SetUp only loads, so the form stays hidden unless a test shows it.
class LabelsNameControls : public FormFixture {
protected:
    void SetUp() override {
        // Rows with their labels beside them, a label over a box, labels that stand after
        // or apart from a control, and one label over two controls.
        Load(R"({"header": {"Width": 700, "Height": 500}, "items": [
          {"ItemType": 3, "Name": "FarLabel", "Caption": "Far", "X": 0, "Y": 10},
          {"ItemType": 3, "Name": "NameLabel", "Caption": "&Name:", "X": 40, "Y": 12},
          {"ItemType": 10, "Name": "NameField", "Hint": "your name", "X": 120, "Y": 10, "Width": 100, "Height": 22},
          {"ItemType": 3, "Name": "NotesLabel", "Caption": "N&otes", "X": 10, "Y": 50},
          {"ItemType": 6, "Name": "Notes", "Location": "0", "X": 10, "Y": 70, "Width": 200, "Height": 60},
          {"ItemType": 7, "Name": "Colour", "Location": "Red||||Green||||", "Index": 1, "X": 120, "Y": 150, "Width": 100, "Height": 22},
          {"ItemType": 3, "Name": "ColourLabel", "Caption": "&Colour", "X": 10, "Y": 152},
          {"ItemType": 11, "Name": "Count", "Hint": "How many", "X": 10, "Y": 200, "Width": 80, "Height": 22},
          {"ItemType": 3, "Name": "AfterLabel", "Caption": "After", "X": 100, "Y": 202},
          {"ItemType": 3, "Name": "SharedLabel", "Caption": "Shared", "X": 450, "Y": 10},
          {"ItemType": 13, "Name": "FirstList", "Caption": "a||||", "Hint": "first", "X": 450, "Y": 30, "Width": 80, "Height": 60},
          {"ItemType": 9, "Name": "SecondList", "Caption": "tb||||", "Hint": "second", "X": 470, "Y": 30, "Width": 80, "Height": 60},
          {"ItemType": 3, "Name": "CodeLabel", "Caption": "Code", "X": 0, "Y": 240},
          {"ItemType": 1, "Name": "Between", "Caption": "?", "X": 60, "Y": 238, "Width": 50, "Height": 24},
          {"ItemType": 10, "Name": "Code", "Hint": "code", "X": 150, "Y": 240, "Width": 60, "Height": 22},
          {"ItemType": 12, "Name": "When", "X": 400, "Y": 230, "Width": 250, "Height": 180},
          {"ItemType": 3, "Name": "WhenLabel", "Caption": "&When", "X": 400, "Y": 210},
          {"ItemType": 8, "Name": "Tabs", "Caption": "One||||pgOne||||", "X": 10, "Y": 280, "Width": 300, "Height": 200},
          {"ItemType": 3, "Name": "PageLabel", "Caption": "On page", "ParentName": "pgOne", "X": 20, "Y": 320},
          {"ItemType": 10, "Name": "OnPage", "Hint": "on the page", "ParentName": "pgOne", "X": 100, "Y": 320, "Width": 100, "Height": 22}]})");
    }
};

TEST_F(LabelsNameControls, EachInputControlIsNamedByTheLabelBeforeItElseByItsHint) {
    struct Case {
        const char *Control;
        QString Name;
        const char *Label; // null: no label stands before it
    };
    // For example, FarLabel (X 0) and NameLabel (X 40) both stand left of NameField on its row.
    // NameLabel starts nearer, so it names the field, with the ampersand dropped.
    const Case cases[] = {
        {"NameField", QStringLiteral("Name:"), "NameLabel"},     // the nearer of two on its row
        {"Notes", QStringLiteral("Notes"), "NotesLabel"},        // the label over it
        {"Colour", QStringLiteral("Colour"), "ColourLabel"},     // a label made after the control
        {"When", QStringLiteral("When"), "WhenLabel"},
        {"Count", QStringLiteral("How many"), nullptr},          // its label stands after it, others far above
        {"FirstList", QStringLiteral("Shared"), "SharedLabel"},  // first in item order takes it
        {"SecondList", QStringLiteral("second"), nullptr},
        {"Code", QStringLiteral("code"), nullptr},               // a button stands between it and its label
        {"OnPage", QStringLiteral("On page"), "PageLabel"},       // on a tab page
    };
    // SCOPED_TRACE tags every failure in this iteration with the control's name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Control);
        QWidget *control = Control(c.Control);
        ASSERT_TRUE(control);
        EXPECT_EQ(NameOf(control), c.Name);
        // With no label, the name must come from the Hint, and no Label relation may be reported.
        if (!c.Label) {
            EXPECT_TRUE(Related(control, QAccessible::Label).isEmpty());
            continue;
        }
        QWidget *label = Control(c.Label);
        // Qt's interface of a list (a table) reports no relations of its own; the label's
        // side and the name carry them.
        if (!qobject_cast<QListWidget *>(control))
            EXPECT_EQ(Related(control, QAccessible::Label), QList<QObject *>{label});
        // The Labelled side must list exactly one control, and this is checked for lists too.
        // FirstList and SecondList both sit under SharedLabel, so this also shows that the label
        // is not shared.
        EXPECT_EQ(Related(label, QAccessible::Labelled), QList<QObject *>{control});
    }
    // Labels that stand before nothing label nothing.
    for (const char *name : {"FarLabel", "AfterLabel", "CodeLabel"})
        EXPECT_TRUE(Related(Control(name), QAccessible::Labelled).isEmpty()) << name;
}

// Name and Value are read before and after setCurrentIndex. Name must stay the label's caption,
// while Value follows the entry: Index 1 gives Green, and index 0 gives Red.
TEST_F(LabelsNameControls, ADropDownIsNamedByItsLabelNotItsEntry) {
    auto *combo = Control<QComboBox>("Colour");
    QAccessibleInterface *iface = Accessible(combo);
    ASSERT_TRUE(iface);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Colour"));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("Green"));
    combo->setCurrentIndex(0);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Colour"));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("Red"));
}

TEST_F(LabelsNameControls, ALabelsAcceleratorFocusesItsControlAndFollowsItsCaption) {
    // Keys are clicked only after the form is active, because the accelerators need the active
    // window.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Alt+O comes from the o marked in N&otes, so it reaches Notes through its label.
    QTest::keyClick(form.get(), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control("Notes"));
    QTest::keyClick(form.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control("NameField"));

    // A caption set by an action renames the control and moves the accelerator.
    const ControlKind *labels = FindControlKind(ControlClass::TLabel);
    // SetText reports success. The new caption renames NameField and gives the label F as its
    // accelerator in place of N.
    ASSERT_TRUE(labels->SetText(Control("NameLabel"), QStringLiteral("&Full name")));
    EXPECT_EQ(NameOf(Control("NameField")), QStringLiteral("Full name"));
    // The focus is moved to Notes first, so that Alt+N leaving it there and Alt+F moving it can
    // both be told apart.
    QTest::keyClick(form.get(), Qt::Key_O, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), Control("Notes"));
    QTest::keyClick(form.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control("Notes")); // Alt+N is no one's now
    QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control("NameField"));

    // A control that cannot take the focus leaves its label's accelerator to no one.
    Control("Notes")->setEnabled(false);
    // Notes is disabled while NameField holds the focus, so Alt+O must leave the focus where it
    // is.
    QTest::keyClick(form.get(), Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control("NameField"));
}

// The rule itself on bare widgets: extents that touch or only just miss.
TEST(LabelBefore, OverlapAndEndsBeforeAreCountedInWholePixels) {
    QWidget parent;
    auto *control = new QWidget(&parent);
    control->setGeometry(100, 100, 50, 20); // x 100..149, y 100..119
    struct Case {
        const char *What;
        QRect Label;
        bool Stands;
    };
    // The control spans x 100..149 and y 100..119. A label at x 40 with width 60 covers 40..99 and
    // stands before it; width 61 reaches 100 and overlaps. Above, y 60 with height 20 covers
    // 60..79 and leaves a gap of rows 80..99, which is 20 rows. Starting at 59 leaves a gap of 21
    // rows.
    const Case cases[] = {
        {"ends one pixel left of it", {40, 100, 60, 20}, true},
        {"ends on its first column", {40, 100, 61, 20}, false},
        {"touches its last row from below", {40, 119, 60, 20}, true},
        {"starts one row below it", {40, 120, 60, 20}, false},
        {"ends one row above it", {100, 60, 30, 40}, true},
        {"above, its own height away", {100, 60, 30, 20}, true},
        {"above, further than its own height", {100, 59, 30, 20}, false},
        {"above, ends one column left of it", {60, 60, 40, 20}, false},
        {"above, right of it", {150, 60, 40, 20}, false},
    };
    for (const Case &c : cases) {
        // A fresh label for each case on the same parent. It is passed as the only candidate, with
        // an empty list of controls that could stand between.
        TLabel label(&parent);
        label.setGeometry(c.Label);
        EXPECT_EQ(LabelBefore(control, {&label}, {}) == &label, c.Stands) << c.What;
    }
    // other sits on a new child of parent, not on parent itself. It is placed where the first case
    // stands before the control, so only the differing parent can make LabelBefore refuse it.
    TLabel other(new QWidget(&parent));
    other.setGeometry(40, 100, 60, 20);
    EXPECT_EQ(LabelBefore(control, {&other}, {}), nullptr) << "a label on another parent";

    // A control between parts a label from the control on its row, wherever it touches the
    // band between them; one on another row, or on another parent, does not.
    TLabel label(&parent);
    label.setGeometry(0, 100, 40, 20); // x 0..39
    struct Between {
        const char *What;
        QRect At;
        bool OnParent;
        bool Parts;
    };
    // The band runs over x 40..99, from the label's end to the control's start, on rows 100..119.
    // {40,119,5,10} touches only column 40 and row 119 of it and still parts them. {20,90,20,12}
    // ends at column 39, inside the label's own extent, so it does not.
    const Between betweens[] = {
        {"in the band", {60, 105, 10, 5}, true, true},
        {"touching its last column", {20, 90, 20, 12}, true, false},
        {"touching the band's first column", {40, 119, 5, 10}, true, true},
        {"on the row below", {60, 120, 10, 10}, true, false},
        {"on another parent", {60, 105, 10, 5}, false, false},
    };
    QWidget elsewhere;
    for (const Between &b : betweens) {
        // Each candidate is a stack widget destroyed at the end of its iteration, so it never
        // stays among parent's children for the next case. control itself is in the list and must
        // not part the label from itself.
        QWidget other(b.OnParent ? &parent : &elsewhere);
        other.setGeometry(b.At);
        EXPECT_EQ(LabelBefore(control, {&label}, {&other, control}) == nullptr, b.Parts) << b.What;
    }
}

// CRLF becomes one space, not two, while a lone LF or CR each becomes one space. A single & is
// dropped and && reads as one &. An empty caption gives an empty name.
TEST(SpokenCaption, LineBreaksBecomeSpacesAndMarksAreNotRead) {
    struct Case {
        QString Caption, Spoken;
    };
    const Case cases[] = {
        {QStringLiteral("One\r\nTwo"), QStringLiteral("One Two")},
        {QStringLiteral("One\nTwo\rThree"), QStringLiteral("One Two Three")},
        {QStringLiteral("&Save && quit"), QStringLiteral("Save & quit")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpokenCaption(c.Caption), c.Spoken) << c.Caption.toStdString();
}

using CaptionsAsNames = FormFixture;

// Addr has no caption of its own and is read as its label Lbl. The line break becomes a space and
// the accelerator mark is removed, giving Your address.
TEST_F(CaptionsAsNames, MultiLineCaptionsAreReadOnOneLine) {
    Load(R"({"items": [
      {"ItemType": 3, "Name": "Lbl", "Caption": "Your\r\n&address", "X": 10, "Y": 10},
      {"ItemType": 6, "Name": "Addr", "Location": "0", "X": 100, "Y": 10, "Width": 200, "Height": 60},
      {"ItemType": 1, "Name": "Btn", "Caption": "Send\r\nnow", "X": 10, "Y": 100, "Width": 80, "Height": 40},
      {"ItemType": 5, "Name": "Box", "Caption": "Keep\r\ncopy", "X": 10, "Y": 150, "Width": 80, "Height": 40},
      {"ItemType": 4, "Name": "Grp", "Caption": "Pick\r\none", "Location": "a||||", "X": 10, "Y": 200, "Width": 80, "Height": 60}]})");
    const std::pair<const char *, QString> cases[] = {
        {"Lbl", QStringLiteral("Your address")}, {"Addr", QStringLiteral("Your address")},
        {"Btn", QStringLiteral("Send now")},     {"Box", QStringLiteral("Keep copy")},
        {"Grp", QStringLiteral("Pick one")},
    };
    for (const auto &[name, spoken] : cases)
        EXPECT_EQ(NameOf(Control(name)), spoken) << name;

    // Captions set later are read the same way.
    for (const auto &[name, controlClass] : {std::pair{"Btn", ControlClass::TButton}, std::pair{"Box", ControlClass::TCheckBox},
                                             std::pair{"Grp", ControlClass::TRadioGroup}}) {
        // Each kind's SetText must report success, and the new name follows the same rule: A\r\n&B
        // reads as A B.
        ASSERT_TRUE(FindControlKind(controlClass)->SetText(Control(name), QStringLiteral("A\r\n&B")));
        EXPECT_EQ(NameOf(Control(name)), QStringLiteral("A B")) << name;
    }
}

using NumberFieldSteps = FormFixture;

// The value is set to 5 explicitly. One increase must give 6 and two decreases must give 4, each a
// step of the reported minimum step size of 1.
TEST_F(NumberFieldSteps, TheAccessibleIncreaseAndDecreaseStepByOne) {
    Load(R"({"items": [{"ItemType": 11, "Name": "Count", "Caption": "5", "X": 10, "Y": 10, "Width": 80, "Height": 22}]})");
    auto *spin = Control<TSpinEdit>("Count");
    ASSERT_TRUE(spin);
    spin->SetNumber(5);
    QAccessibleInterface *iface = Accessible(spin);
    ASSERT_TRUE(iface && iface->valueInterface());
    EXPECT_EQ(iface->valueInterface()->minimumStepSize().toInt(), 1);
    // Whichever path the bridge step takes, it must succeed and move the value by exactly one.
    ASSERT_TRUE(QAccessibleBridgeUtils::performEffectiveAction(iface, QAccessibleActionInterface::increaseAction()));
    EXPECT_EQ(spin->value(), 6);
    ASSERT_TRUE(QAccessibleBridgeUtils::performEffectiveAction(iface, QAccessibleActionInterface::decreaseAction()));
    ASSERT_TRUE(QAccessibleBridgeUtils::performEffectiveAction(iface, QAccessibleActionInterface::decreaseAction()));
    EXPECT_EQ(spin->value(), 4);
}

// Every item is placed in the client area. The events route clicks on Go and Stop to the
// ImageButtonClick slot, which the tests read back through RanSlots and ran.
class ImageButtonsForTheKeyboard : public FormFixture {
protected:
    void SetUp() override {
        // One 4 by 4 image serves every picture state. The Location fields name a.png, which this
        // map passed to Load supplies.
        const QMap<QString, QByteArray> assets{{QStringLiteral("a.png"), PngBytes(4, 4, 0x0000FF)}};
        // Image buttons are made after every other item: their place in the Tab order is
        // their place in the item order all the same.
        Load(R"({"items": [
          {"ItemType": 10, "Name": "Before", "X": 10, "Y": 10, "Width": 80, "Height": 22},
          {"ItemType": 18, "Name": "Go", "Hint": "Go\r\non", "X": 10, "Y": 40, "Width": 40, "Height": 40,
           "MouseOffLocation": "a.png", "MouseOnLocation": "a.png", "MouseDownLocation": "a.png"},
          {"ItemType": 18, "Name": "Stop", "Hint": "Stop", "X": 60, "Y": 40, "Width": 40, "Height": 40,
           "MouseOffLocation": "a.png", "MouseOnLocation": "a.png", "MouseDownLocation": "a.png"},
          {"ItemType": 10, "Name": "After", "X": 10, "Y": 90, "Width": 80, "Height": 22},
          {"ItemType": 2, "Name": "Pic", "Hint": "A map", "Location": "a.png", "X": 10, "Y": 120, "Width": 40, "Height": 40}],
          "events": )" + EventsRunningTheirSlot({{EventSlot::ImageButtonClick, {QStringLiteral("Go"), QStringLiteral("Stop")}}}) + "}",
             assets);
    }
};

// Go's Hint contains a line break and is read as Go on, the same way captions are.
TEST_F(ImageButtonsForTheKeyboard, PicturesAreNamedByTheirHintsAndImageButtonsAreButtons) {
    QAccessibleInterface *go = Accessible(Control("Go"));
    ASSERT_TRUE(go);
    EXPECT_EQ(go->role(), QAccessible::Button);
    EXPECT_EQ(go->text(QAccessible::Name), QStringLiteral("Go on"));
    QAccessibleInterface *picture = Accessible(Control("Pic"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), QStringLiteral("A map"));

    // The press action clicks it once, as the mouse does; a disabled button takes none.
    ASSERT_TRUE(go->actionInterface());
    // The press action must be offered. One press records one ImageButtonClick; after Go is
    // disabled, a second press leaves ran at one entry.
    ASSERT_TRUE(go->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    go->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(RanSlots(), std::vector<EventSlot>{EventSlot::ImageButtonClick});
    Control("Go")->setEnabled(false);
    go->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(ran.size(), 1u);
}

// Image buttons are made last, yet TabStops must place them between Before and After. Pic is not a
// Tab stop.
TEST_F(ImageButtonsForTheKeyboard, TabReachesThemInItemOrderAndSpaceOrEnterClicksOnce) {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(TabStops(form->ClientArea()), (QList<QWidget *>{Control("Before"), Control("Go"), Control("Stop"), Control("After")}));
    QWidget *go = Control("Go");
    // A grab taken before Go has the focus is the reference. Gaining the focus must change the
    // pixels, and losing it must restore them exactly.
    const QImage unfocused = go->grab().toImage();
    // The shown form must start with the focus on Before, the first Tab stop.
    ASSERT_EQ(QApplication::focusWidget(), Control("Before"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), go);
    EXPECT_NE(go->grab().toImage(), unfocused) << "a focused image button shows a focus mark";
    EXPECT_TRUE(Accessible(go)->state().focusable);
    EXPECT_TRUE(Accessible(go)->state().focused);

    struct Case {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        size_t Clicks;
    };
    const Case cases[] = {
        {Qt::Key_Space, Qt::NoModifier, 1},
        {Qt::Key_Return, Qt::NoModifier, 1},
        {Qt::Key_Enter, Qt::KeypadModifier, 1},
        {Qt::Key_A, Qt::NoModifier, 0},
        {Qt::Key_Space, Qt::ControlModifier, 0},
    };
    // ran is cleared for each key, so each count covers that key alone. Keys go straight to Go,
    // which keeps the focus through all cases.
    for (const Case &c : cases) {
        ran.clear();
        QTest::keyClick(go, c.Key, c.Modifiers);
        EXPECT_EQ(ran.size(), c.Clicks) << c.Key;
    }
    // Tab from Go lands on Stop, the next image button in item order.
    QTest::keyClick(go, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Control("Stop"));
    EXPECT_EQ(go->grab().toImage(), unfocused) << "the mark goes with the focus";
}

using HiddenInternals = FormFixture;

// Lists a widget's accessible children through childCount and child, checking that indexOfChild
// gives back each child's index. The test then checks which of the form's widgets appear.
TEST_F(HiddenInternals, WhatTheFormKeepsHiddenIsNotInTheTree) {
    Load(R"({"items": [{"ItemType": 10, "Name": "Field", "X": 10, "Y": 10, "Width": 80, "Height": 22},
                       {"ItemType": 8, "Name": "Tabs", "Caption": "One||||pgOne||||", "X": 10, "Y": 40, "Width": 200, "Height": 100},
                       {"ItemType": 10, "Name": "Inner", "ParentName": "pgOne", "X": 20, "Y": 80, "Width": 80, "Height": 22}]})");
    auto children = [](QWidget *area) {
        QList<QObject *> objects;
        QAccessibleInterface *iface = Accessible(area);
        for (int i = 0; iface && i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            EXPECT_EQ(iface->indexOfChild(child), i);
            objects << child->object();
        }
        return objects;
    };
    QWidget *client = form->ClientArea();
    const QList<QObject *> shown = children(client);
    EXPECT_TRUE(shown.contains(Control("Field")));
    EXPECT_TRUE(shown.contains(Control("Tabs")));
    // Every listed child must be shown, so hidden widgets are left out of the tree.
    for (QObject *o : shown)
        EXPECT_FALSE(static_cast<QWidget *>(o)->isHidden()) << o->objectName().toStdString();
    // Panel(0) and Image2 belong to the form and start hidden. They must not be listed, and the
    // panel's accessible parent must give it index -1.
    EXPECT_FALSE(shown.contains(form->Panel(0)));
    EXPECT_FALSE(shown.contains(form->Image2()));
    EXPECT_EQ(Accessible(form->Panel(0))->parent()->indexOfChild(Accessible(form->Panel(0))), -1);
    // A control on a page is in its page's children.
    QWidget *page = Control("Inner")->parentWidget();
    EXPECT_TRUE(children(page).contains(Control("Inner")));

    // Shown, a panel is there; hidden again, gone.
    form->Panel(0)->show();
    // The list follows visibility at each query: showing the panel adds it, and hiding Field
    // removes it.
    EXPECT_TRUE(children(client).contains(form->Panel(0)));
    Control("Field")->hide();
    EXPECT_FALSE(children(client).contains(Control("Field")));
}

} // namespace
} // namespace formrun::test
