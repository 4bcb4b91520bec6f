#include "items/ControlKinds.h"
#include "items/Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QAbstractItemView>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace formrun {
namespace {

// Controls of each class as the item factory makes them, under one parent.
class ControlKindsTest : public testing::Test {
protected:
    QWidget parent;

    QLabel *Image() {
        auto *image = new QLabel(&parent);
        QPixmap picture(8, 6);
        picture.fill(Qt::red);
        image->setPixmap(picture);
        return image;
    }
    QComboBox *Combo() {
        auto *combo = new QComboBox(&parent);
        combo->addItems({QStringLiteral("x"), QStringLiteral("y")});
        return combo;
    }
    TLabel *Label(const QString &caption) {
        auto *label = new TLabel(&parent);
        label->SetCaption(caption);
        return label;
    }
    // A number field whose shown text differs from its value.
    QSpinBox *NamedZero() {
        auto *spin = new QSpinBox(&parent);
        spin->setRange(0, 10);
        spin->setSpecialValueText(QStringLiteral("none"));
        return spin;
    }
};

TEST_F(ControlKindsTest, TheTextConditionsCompareIsTheOneTheControlLibraryReports) {
    auto *memo = new QPlainTextEdit(QStringLiteral("one\ntwo"), &parent);
    auto *tabs = new QTabWidget(&parent);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("First"));
    QAction entry(QStringLiteral("Open"));
    struct Case {
        const char *className;
        QObject *object;
        std::optional<QString> text;
    } cases[] = {
        {"TButton", new QPushButton(QStringLiteral("OK"), &parent), QStringLiteral("OK")},
        {"TCheckBox", new QCheckBox(QStringLiteral("Agree"), &parent), QStringLiteral("Agree")},
        {"TLabel", Label(QStringLiteral("Save && E&xit")), QStringLiteral("Save && E&xit")},
        // An image has no caption of its own: conditions on its text end.
        {"TImage", Image(), std::nullopt},
        {"TRadioGroup", new QGroupBox(QStringLiteral("Colours"), &parent), QStringLiteral("Colours")},
        {"TMemo", memo, QStringLiteral("one\r\ntwo")},
        {"TEdit", new QLineEdit(QStringLiteral("typed"), &parent), QStringLiteral("typed")},
        {"TSpinEdit", NamedZero(), QStringLiteral("none")},
        {"TComboBox", Combo(), QStringLiteral("x")},
        // Texts that actions never compare.
        {"TListBox", new QListWidget(&parent), std::nullopt},
        {"TTabSheet", page, std::nullopt},
        {"TMenuItem", &entry, std::nullopt},
        {"TPanel", new QFrame(&parent), std::nullopt},
        {"TNoSuchClass", new QLineEdit(QStringLiteral("x"), &parent), std::nullopt},
        // A class whose widget the object is not.
        {"TEdit", new QLabel(QStringLiteral("label"), &parent), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ControlText(ControlClassNamed(c.className), c.object), c.text) << c.className;

    // Shown as the widget holds it: the memo's lines by LF, the tab page's and menu entry's
    // captions too.
    EXPECT_EQ(ShownText(ControlClass::TMemo, memo), QStringLiteral("one\ntwo"));
    EXPECT_EQ(ShownText(ControlClass::TTabSheet, page), QStringLiteral("First"));
    EXPECT_EQ(ShownText(ControlClass::TMenuItem, &entry), QStringLiteral("Open"));
    EXPECT_EQ(ShownText(ControlClass::TTabSheet, new QWidget(&parent)), std::nullopt); // on no tab menu
    EXPECT_EQ(FindControlKind(ControlClass::TTabSheet)->TextProperty, QLatin1String("Caption"));
    EXPECT_EQ(FindControlKind(ControlClass::TMemo)->TextProperty, QLatin1String("Text"));
    EXPECT_EQ(ControlClassNamed(u"tmemo"), std::nullopt);
}

TEST_F(ControlKindsTest, SettingTheTextFollowsTheRulesOfEachClass) {
    struct Case {
        const char *what;
        const char *className;
        QObject *object;
        QString text;
        bool taken;
        std::function<void()> check;
    };
    auto *memo = new TMemo(&parent);
    auto *spin = new TSpinEdit(&parent);
    spin->setRange(-100, 100);
    spin->setValue(7);
    auto *combo = Combo();
    TLabel *label = Label(QStringLiteral("a"));
    label->adjustSize();
    const int narrow = label->width();
    QLabel *image = Image();
    auto *edit = new QLineEdit(&parent);
    auto *button = new QPushButton(&parent);
    auto *group = new QGroupBox(&parent);
    auto *list = new QListWidget(&parent);
    QAction entry(QStringLiteral("Open"));
    auto *notAnEdit = new QLabel(QStringLiteral("kept"), &parent);
    const Case cases[] = {
        // A word longer than the bound wraps anywhere, and the text is kept whole.
        {"memo of one long word", "TMemo", memo, QString(MaxWordWrappedRun + 1, u'w'), true, [&] {
             EXPECT_EQ(memo->toPlainText().size(), MaxWordWrappedRun + 1);
             EXPECT_EQ(memo->wordWrapMode(), QTextOption::WrapAnywhere);
         }},
        {"memo of ordinary words again", "TMemo", memo, QStringLiteral("two words"), true,
         [&] { EXPECT_EQ(memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere); }},
        {"memo lines", "TMemo", memo, QStringLiteral("a\r\nb"), true, [&] {
             EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
             EXPECT_EQ(memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
         }},
        {"number field", "TSpinEdit", spin, QStringLiteral("42"), true, [&] { EXPECT_EQ(spin->value(), 42); }},
        // A number field keeps any text: the value stays, the text is what was set.
        {"no number", "TSpinEdit", spin, QStringLiteral("abc"), true, [&] {
             EXPECT_EQ(spin->value(), 42);
             EXPECT_EQ(spin->text(), QStringLiteral("abc"));
             EXPECT_EQ(ControlText(ControlClass::TSpinEdit, spin), QStringLiteral("abc"));
             EXPECT_EQ(ControlNumber(ControlClass::TSpinEdit, spin), 0) << "no number counts as the minimum";
         }},
        {"number again", "TSpinEdit", spin, QStringLiteral("-5"), true, [&] {
             EXPECT_EQ(spin->value(), -5);
             EXPECT_EQ(ControlNumber(ControlClass::TSpinEdit, spin), -5);
         }},
        {"entry of that text", "TComboBox", combo, QStringLiteral("y"), true,
         [&] { EXPECT_EQ(combo->currentIndex(), 1); }},
        {"entry letter case counts", "TComboBox", combo, QStringLiteral("Y"), true,
         [&] { EXPECT_EQ(combo->currentIndex(), -1); }},
        {"label sizes itself", "TLabel", label, QStringLiteral("a much longer caption"), true, [&] {
             EXPECT_EQ(label->text(), QStringLiteral("a much longer caption"));
             EXPECT_GT(label->width(), narrow);
         }},
        // "&" marks an accelerator as in every other caption; the caption stays as given.
        {"label accelerators", "TLabel", label, QStringLiteral("&File && more&"), true, [&] {
             EXPECT_EQ(label->text(), QStringLiteral("File & more&"));
             EXPECT_EQ(ControlText(ControlClass::TLabel, label), QStringLiteral("&File && more&"));
         }},
        // A caption far longer than any window draws only the start of its lines; the
        // caption itself stays whole.
        {"label of a huge caption", "TLabel", label, QString(4 * 1024 * 1024, u'y'), true, [&] {
             EXPECT_EQ(label->text(), QString(MaxShownLineLength, u'y'));
             EXPECT_EQ(ControlText(ControlClass::TLabel, label).value_or(QString()).size(), 4 * 1024 * 1024);
         }},
        {"an image takes no caption", "TImage", image, QStringLiteral("cap"), false, [&] {
             EXPECT_FALSE(image->pixmap().isNull());
             EXPECT_EQ(image->text(), QString());
         }},
        {"text field", "TEdit", edit, QStringLiteral("typed"), true, [&] { EXPECT_EQ(edit->text(), QStringLiteral("typed")); }},
        {"button", "TButton", button, QStringLiteral("Go"), true, [&] { EXPECT_EQ(button->text(), QStringLiteral("Go")); }},
        {"group title", "TRadioGroup", group, QStringLiteral("Pick"), true,
         [&] { EXPECT_EQ(group->title(), QStringLiteral("Pick")); }},
        {"list takes none", "TListBox", list, QStringLiteral("x"), false, [&] { EXPECT_EQ(list->count(), 0); }},
        {"menu entry takes none", "TMenuItem", &entry, QStringLiteral("x"), false,
         [&] { EXPECT_EQ(entry.text(), QStringLiteral("Open")); }},
        {"other widget", "TEdit", notAnEdit, QStringLiteral("x"), false,
         [&] { EXPECT_EQ(notAnEdit->text(), QStringLiteral("kept")); }},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SetControlText(ControlClassNamed(c.className), c.object, c.text), c.taken) << c.what;
        c.check();
    }

    // Only a real change of a memo's or number field's text is a change.
    QSignalSpy memoChanges(memo, &QPlainTextEdit::textChanged);
    QSignalSpy spinChanges(spin, &TSpinEdit::TextChanged);
    SetControlText(ControlClass::TMemo, memo, QStringLiteral("a\r\nb"));
    SetControlText(ControlClass::TSpinEdit, spin, QStringLiteral("-5"));
    EXPECT_EQ(memoChanges.count(), 0);
    EXPECT_EQ(spinChanges.count(), 0);
    for (const char *text : {"abc", "abc", "3", "3", "x"})
        SetControlText(ControlClass::TSpinEdit, spin, QString::fromLatin1(text));
    EXPECT_EQ(spinChanges.count(), 3) << "every real change of the text, a number or not";
}

TEST_F(ControlKindsTest, ValuesAndNumbersByName) {
    QSpinBox *spin = NamedZero();
    auto *list = new QListWidget(&parent);
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    auto *memo = new QPlainTextEdit(QStringLiteral("one\ntwo"), &parent);
    // A number field's value is its number, whatever it shows.
    EXPECT_EQ(ControlValue(ControlClass::TSpinEdit, spin), QStringLiteral("0"));
    EXPECT_EQ(ControlValue(ControlClass::TMemo, memo), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(ControlValue(ControlClass::TListBox, list), std::nullopt);
    EXPECT_EQ(ControlNumber(ControlClass::TListBox, list), -1);
    list->setCurrentRow(1);
    EXPECT_EQ(ControlValue(ControlClass::TListBox, list), QStringLiteral("b"));
    EXPECT_EQ(ControlNumber(ControlClass::TListBox, list), 1);
    EXPECT_EQ(ControlValue(ControlClass::TButton, new QPushButton(QStringLiteral("OK"), &parent)), std::nullopt);
    EXPECT_EQ(ControlNumber(ControlClass::TEdit, new QLineEdit(QStringLiteral("12"), &parent)), 0);
}

// A list sizes and draws an entry longer than any window by what a window can show of it,
// as a label does; the entry itself stays whole for its readers.
TEST_F(ControlKindsTest, AListDrawsWhatAWindowCanShowOfALongEntry) {
    auto *list = new TListBox(&parent);
    list->setItemDelegate(new TListEntryDelegate(list));
    const QString entry(4 * MaxShownLineLength, u'y');
    list->addItems({entry, QString(MaxShownLineLength, u'y')});
    QStyleOptionViewItem option;
    option.initFrom(list);
    const QSize whole = list->itemDelegate()->sizeHint(option, list->model()->index(0, 0));
    const QSize shown = list->itemDelegate()->sizeHint(option, list->model()->index(1, 0));
    EXPECT_EQ(whole, shown);
    list->setCurrentRow(0);
    EXPECT_EQ(ControlValue(ControlClass::TListBox, list), entry);
}

// Buttons, check boxes, radio rows, group boxes and drop down menus draw what a window can
// show of a huge caption or entry, as labels do; every reader still gets it whole.
TEST_F(ControlKindsTest, CaptionedControlsDrawWhatAWindowCanShow) {
    const QString caption = QString(3 * MaxShownLineLength, u'c') + QStringLiteral("\nend");
    const QString drawn = QString(MaxShownLineLength, u'c') + QStringLiteral("\nend");
    auto *button = new TButton(caption, &parent);
    auto *box = new TCheckBox(caption, &parent);
    auto *row = new TRadioRow(caption, &parent);
    auto *group = new TGroupBox(caption, &parent);
    QStyleOptionButton option;
    for (const QAbstractButton *control : std::initializer_list<const QAbstractButton *>{button, box, row}) {
        SCOPED_TRACE(control->metaObject()->className());
        if (const auto *b = qobject_cast<const TButton *>(control))
            b->initStyleOption(&option);
        else if (const auto *c = qobject_cast<const TCheckBox *>(control))
            c->initStyleOption(&option);
        else
            static_cast<const TRadioRow *>(control)->initStyleOption(&option);
        EXPECT_EQ(option.text, drawn);
        EXPECT_EQ(control->text(), caption);
    }
    QStyleOptionGroupBox frame;
    group->initStyleOption(&frame);
    EXPECT_EQ(frame.text, drawn);
    // A drop down menu's shown entry, and the entries of its list.
    auto *combo = new TComboBox(&parent);
    combo->addItems({caption, drawn});
    QStyleOptionComboBox shown;
    combo->initStyleOption(&shown);
    EXPECT_EQ(shown.currentText, drawn);
    EXPECT_EQ(ControlText(ControlClass::TComboBox, combo), caption);
    QStyleOptionViewItem entry;
    entry.initFrom(combo->view());
    EXPECT_EQ(combo->itemDelegate()->sizeHint(entry, combo->model()->index(0, 0)),
              combo->itemDelegate()->sizeHint(entry, combo->model()->index(1, 0)));
    EXPECT_EQ(ControlText(ControlClass::TRadioGroup, group), caption);
    EXPECT_EQ(ControlText(ControlClass::TButton, button), caption);
    // A tab menu's tabs: the tab bar sizes and draws the cut caption, the page's caption and
    // the tab menu's value by ordinal are whole.
    auto *tabs = new QTabWidget(&parent);
    auto *page = new QWidget;
    tabs->addTab(page, QString());
    SetTabCaption(tabs, 0, caption);
    tabs->addTab(new QWidget, QString());
    SetTabCaption(tabs, 1, drawn);
    EXPECT_EQ(tabs->tabText(0), drawn);
    EXPECT_EQ(tabs->tabBar()->tabRect(0).size(), tabs->tabBar()->tabRect(1).size());
    EXPECT_EQ(ShownText(ControlClass::TTabSheet, page), caption);
    EXPECT_EQ(TabCaption(tabs, 1), drawn);
    // Menu entries: the menu bar and the menus measure the cut caption, readers get it whole.
    QMenuBar *bars[2] = {new QMenuBar(&parent), new QMenuBar(&parent)};
    QAction *entries[2];
    for (int i = 0; i < 2; ++i) {
        auto *menu = new QMenu(bars[i]);
        entries[i] = menu->menuAction();
        SetEntryCaption(entries[i], i == 0 ? caption : drawn);
        bars[i]->addAction(entries[i]);
    }
    EXPECT_EQ(entries[0]->menu()->title(), drawn);
    EXPECT_EQ(bars[0]->sizeHint(), bars[1]->sizeHint());
    EXPECT_EQ(ShownText(ControlClass::TMenuItem, entries[0]), caption);
    EXPECT_EQ(EntryCaption(entries[1]), drawn);
    auto *plain = new QAction(QStringLiteral("&Plain"), &parent);
    EXPECT_EQ(EntryCaption(plain), QStringLiteral("&Plain")) << "an entry made elsewhere reads as its text";
}

// A paste of a long word switches the wrapping before it lands; ordinary text does not.
TEST_F(ControlKindsTest, AMemoWrapsAnywhereForAPastedLongWord) {
    auto *memo = new TMemo(&parent);
    memo->SetText(QStringLiteral("start "));
    QGuiApplication::clipboard()->setText(QString(MaxWordWrappedRun - 1, u'p') + QStringLiteral(" end"));
    memo->paste();
    EXPECT_EQ(memo->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere) << "no run longer than the bound";
    QGuiApplication::clipboard()->setText(QString(MaxWordWrappedRun + 1, u'q'));
    memo->paste();
    EXPECT_EQ(memo->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_TRUE(memo->toPlainText().contains(QString(MaxWordWrappedRun + 1, u'q'))) << "the paste landed";
}

} // namespace
TEST(LongestUnbreakableRun, CountsFromOneBreakOpportunityToTheNext) {
    const struct {
        QString text;
        qsizetype longest;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("word"), 4},
        // A line may break after a blank, which belongs to the run before it.
        {QStringLiteral("ab cdef g"), 5},
        {QStringLiteral("one\ntwo three"), 5},
        {QStringLiteral("well-known"), 5},
        {QString(5000, u'x') + QStringLiteral(" tail"), 5001},
        {QStringLiteral("head ") + QString(5000, u'x'), 5000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LongestUnbreakableRun(c.text), c.longest) << c.text.left(20).toStdString();
}

TEST(DrawableText, CutsEachLineAndTheWholeToWhatAWindowCanShow) {
    const QString longLine(MaxShownLineLength + 10, u'a');
    const struct {
        const char *what;
        QString text;
        QString shown;
    } cases[] = {
        {"short text unchanged", QStringLiteral("one\r\ntwo"), QStringLiteral("one\r\ntwo")},
        {"a long line cut", longLine, longLine.left(MaxShownLineLength)},
        {"each line cut on its own", longLine + u'\n' + QStringLiteral("b\n") + longLine,
         longLine.left(MaxShownLineLength) + QStringLiteral("\nb\n") + longLine.left(MaxShownLineLength)},
        {"line breaks kept", QStringLiteral("x\n\n") + longLine + u'\n',
         QStringLiteral("x\n\n") + longLine.left(MaxShownLineLength) + u'\n'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DrawableText(c.text), c.shown) << c.what;

    // Many lines of full length: the whole stops at its limit.
    QString many;
    for (int i = 0; i < 20; ++i)
        many += longLine + u'\n';
    const QString shown = DrawableText(many);
    EXPECT_EQ(shown.size(), MaxShownLength);
    EXPECT_TRUE(shown.startsWith(longLine.left(MaxShownLineLength) + u'\n' + longLine.left(MaxShownLineLength) + u'\n'));
}

} // namespace formrun
