/*
 * Tests how a runtime form's items give their values, by name and by per-kind ordinal in
 * placeholders, when built against real Qt widgets. The fixture registers each widget in a
 * ComponentIndex and appends a matching TItem, so the component index and the item table stay in
 * step, as FormItemValues expects. Reads go through FormItemValues, either directly or through
 * ExpandPlaceholders.
 */
#include "ValuesTestSupport.h"

#include "items/ComponentIndex.h"
#include "items/WebControls.h"
#include "values/ItemValues.h"
#include "values/Placeholders.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// A browser whose page is known without loading one.
class PageBrowser : public TWebBrowser {
public:
    using TWebBrowser::TWebBrowser;
    // An empty optional stands for a browser with no page, which the tests expect to have no
    // value.
    std::optional<QString> markup;
    void Navigate(const QString &) override {}
    void Stop() override {}
    void Refresh() override {}
    void GoBack() override {}
    void GoForward() override {}
    std::optional<QString> CurrentMarkup() override { return markup; }
    QString LocationURL() const override { return QString(); }
};

// A runtime form's items, made as the item factory makes them: each control registered in
// the component index under its item's name and control class, the item table in order.
class ItemValues : public testing::Test {
protected:
    // Registers the widget under the name and the class, then appends the item in call order, so
    // the ordinals follow the order of the Add calls. The result of ControlClassNamed is
    // dereferenced, so className must be a class name it knows. Location is used by image items,
    // whose placeholder value is that path.
    template <typename Widget>
    Widget *Add(const QString &name, const char *className, const QString &location = QString()) {
        auto *widget = new Widget(&form_);
        components_.Add(widget, name, *ControlClassNamed(className));
        TItem item;
        item.Name = name;
        item.Location = location;
        items_.push_back(item);
        return widget;
    }
    QString Expand(QString text) {
        ExpandPlaceholders(text, values_);
        return text;
    }

    QWidget form_;
    ComponentIndex components_;
    std::vector<TItem> items_;
    // Declared after components_ and items_ because it is built from references to them. The
    // caption is read through the lambda on each call, so a later setWindowTitle is seen.
    FormItemValues values_{components_, items_, [this] { return form_.windowTitle(); }};
};

// Reads by name for each control kind. A memo's line breaks come back as "\r\n", a list gives its
// current row's text, and a calendar gives its date in the system locale's short format.
TEST_F(ItemValues, ValueByName) {
    Add<QLineEdit>("Field", "TEdit")->setText("typed");
    auto *combo = Add<QComboBox>("Drop", "TComboBox");
    combo->addItems({"red", "green"});
    combo->setCurrentIndex(1);
    Add<QPlainTextEdit>("Memo", "TMemo")->setPlainText("one\ntwo");
    auto *list = Add<QListWidget>("List", "TListBox");
    list->addItems({"a", "b", "c"});
    list->setCurrentRow(2);
    // The range is widened before setValue because a QSpinBox's default range of 0 to 99 would
    // clamp -42 to 0.
    Add<QSpinBox>("Spin", "TSpinEdit")->setRange(-100, 100);
    qobject_cast<QSpinBox *>(components_.Find("Spin"))->setValue(-42);
    auto *calendar = Add<QCalendarWidget>("Calendar", "TMonthCalendar");
    calendar->setSelectedDate(QDate(2024, 2, 29));
    Add<PageBrowser>("Browser", "TWebBrowser")->markup = QString("<html><body>live</body></html>");

    EXPECT_EQ(values_.ReadItemValue("Field"), "typed");
    EXPECT_EQ(values_.ReadItemValue("FIELD"), "typed"); // the form's search ignores letter case
    EXPECT_EQ(values_.ReadItemValue("Drop"), "green");
    EXPECT_EQ(values_.ReadItemValue("Memo"), "one\r\ntwo");
    EXPECT_EQ(values_.ReadItemValue("List"), "c");
    EXPECT_EQ(values_.ReadItemValue("Spin"), "-42");
    EXPECT_EQ(values_.ReadItemValue("Calendar"), QLocale::system().toString(QDate(2024, 2, 29), QLocale::ShortFormat));
    EXPECT_EQ(values_.ReadItemValue("Browser"), "<html><body>live</body></html>");
    EXPECT_EQ(values_.ReadItemValue("Nobody"), std::nullopt);
}

// Buttons, labels, check boxes and images give no value by name, even with a caption or a
// location. A list with no current row and a browser with no markup also give none. A combo box
// with no current index still gives an empty string rather than no value.
TEST_F(ItemValues, KindsWithoutValueByName) {
    Add<QPushButton>("Button", "TButton")->setText("OK");
    Add<QLabel>("Label", "TLabel")->setText("caption");
    Add<QCheckBox>("Check", "TCheckBox")->setText("Agree");
    Add<QLabel>("Picture", "TImage", "/tmp/picture.png");
    Add<QListWidget>("Empty", "TListBox")->addItems({"x"});
    Add<QComboBox>("NoChoice", "TComboBox")->addItems({"x"});
    qobject_cast<QComboBox *>(components_.Find("NoChoice"))->setCurrentIndex(-1);
    Add<PageBrowser>("Blank", "TWebBrowser");

    for (const char *name : {"Button", "Label", "Check", "Picture", "Empty", "Blank"})
        EXPECT_EQ(values_.ReadItemValue(name), std::nullopt) << name;
    EXPECT_EQ(values_.ReadItemValue("NoChoice"), "");
}

// ReadItemNumber gives a spin box's value and a list's current row, which is -1 with no row
// selected. An edit gives 0 even when its text is "12", and so does an unknown name. The lookup
// ignores case, so "spin" finds "Spin".
TEST_F(ItemValues, NumberByName) {
    auto *spin = Add<QSpinBox>("Spin", "TSpinEdit");
    spin->setRange(0, 1000);
    spin->setValue(250);
    auto *list = Add<QListWidget>("List", "TListBox");
    list->addItems({"a", "b"});
    Add<QLineEdit>("Field", "TEdit")->setText("12");

    EXPECT_EQ(values_.ReadItemNumber("spin"), 250);
    EXPECT_EQ(values_.ReadItemNumber("List"), -1);
    list->setCurrentRow(1);
    EXPECT_EQ(values_.ReadItemNumber("List"), 1);
    EXPECT_EQ(values_.ReadItemNumber("Field"), 0);
    EXPECT_EQ(values_.ReadItemNumber("Nobody"), 0);
}

// Each kind is counted separately in item table order: "Cancel" is button 2 although the radio
// group was added between the two buttons. A list ordinal gives its first entry, "first", while
// the list's value by name is its current row, "second". A tab menu ordinal likewise gives its
// first page. Ordinals 0, -1 and ones past the count expand to nothing.
TEST_F(ItemValues, OrdinalsCountInItemTableOrder) {
    Add<QPushButton>("Ok", "TButton")->setText("OK");
    auto *radio = Add<QGroupBox>("Colours", "TRadioGroup");
    radio->setTitle("Colours");
    new QRadioButton("Red", radio);
    Add<QPushButton>("Cancel", "TButton")->setText("Cancel");
    Add<QLabel>("Picture", "TImage", "/tmp/a.png");
    Add<QLabel>("Hover", "TImage", "/tmp/button.png"); // an image button
    auto *checks = Add<QListWidget>("Checks", "TCheckListBox");
    checks->addItem("unchecked first");
    checks->item(0)->setFlags(checks->item(0)->flags() | Qt::ItemIsUserCheckable);
    checks->item(0)->setCheckState(Qt::Unchecked);
    Add<QCheckBox>("Agree", "TCheckBox")->setText("I agree");
    auto *list = Add<QListWidget>("List", "TListBox");
    list->addItems({"first", "second"});
    list->setCurrentRow(1);
    auto *tabs = Add<QTabWidget>("Tabs", "TPageControl");
    tabs->addTab(new QWidget, "Page A");
    tabs->addTab(new QWidget, "Page B");
    tabs->setCurrentIndex(1);
    Add<QLabel>("Label", "TLabel")->setText("Hello");
    Add<QLineEdit>("Field", "TEdit")->setText("[[label 1]]");
    Add<QPlainTextEdit>("Memo", "TMemo")->setPlainText("a\nb");
    Add<PageBrowser>("Browser", "TWebBrowser")->markup = QString("<html></html>");
    Add<QListWidget>("EmptyList", "TListBox");

    EXPECT_EQ(Expand("Press [[button 2]]!"), "Press Cancel!");
    EXPECT_EQ(Expand("[[radio button group 1]]"), "Colours");
    EXPECT_EQ(Expand("[[image 1]]|[[image 2]]"), "/tmp/a.png|/tmp/button.png");
    EXPECT_EQ(Expand("[[check list box 1]]/[[check box 1]]"), "unchecked first/I agree");
    EXPECT_EQ(Expand("[[text list 1]]"), "first");
    EXPECT_EQ(values_.ReadItemValue("List"), "second");
    EXPECT_EQ(Expand("[[tab menu 1]]"), "Page A");
    EXPECT_EQ(Expand("[[text box 1]]"), "a\r\nb");
    EXPECT_EQ(Expand("[[web browser 1]]"), "<html></html>");
    EXPECT_EQ(Expand("<[[text list 2]]>"), "<>"); // a list without entries has no value
    EXPECT_EQ(Expand("[[button 3]][[button 0]][[button -1]]"), "");
    // The field holds "[[label 1]]": the inserted text is expanded in its turn.
    EXPECT_EQ(Expand("[[text field 1]]"), "Hello");
}

// Controls that the form's search does not find (tray buttons, tab pages) are no items.
TEST_F(ItemValues, ComponentsOutsideTheSearchAreNotCounted) {
    // Recorded with Record and not parented to the form, so it is kept out of the form's search
    // even though an item carries its name.
    QAction trayEntry("Tray entry");
    components_.Record(&trayEntry, "TrayButton", ControlClass::TMenuItem);
    items_.push_back(TItem{.Name = "TrayButton"});
    // This one is parented to the form, but menu items are still not counted as "main menu item"
    // ordinals.
    auto *menuEntry = new QAction("Menu entry", &form_);
    components_.Add(menuEntry, "MenuEntry", ControlClass::TMenuItem);
    EXPECT_EQ(Expand("[[main menu item 1]]"), "");
    EXPECT_EQ(values_.ReadItemValue("TrayButton"), std::nullopt);
}

TEST_F(ItemValues, FormCaption) {
    form_.setWindowTitle("Runtime Caption");
    EXPECT_EQ(values_.FormCaption(), "Runtime Caption");
}

} // namespace
} // namespace formrun::test
