#include "items/ItemKinds.h"

#include "items/AccessibleNames.h"
#include "items/ComponentIndex.h"
#include "items/Controls.h"
#include "items/FocusOrder.h"
#include "items/ItemFactory.h"
#include "items/ItemFonts.h"
#include "items/ItemLists.h"
#include "items/Pictures.h"
#include "project/Conversions.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <memory>

namespace formrun {

ComponentIndex &ItemSetup::Components() const { return Factory.Components(); }

std::function<void()> ItemSetup::Raiser(EventSlot slot, QObject *control) const {
    return [&factory = Factory, slot, control] { factory.Raise(slot, control); };
}

void ItemSetup::ApplyItemFont(QWidget *w) const {
    if (Kind.Font)
        Kind.Font(w, Item.Font);
}

void ApplyFont(QWidget *w, const TFontData &data) {
    w->setFont(ItemFont(w->font(), data));
    QPalette palette = w->palette();
    const QColor color = QColor::fromRgb(ColorToRgb(data.Color));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    w->setPalette(palette);
}

namespace {

using S = EventSlot;
using C = ControlClass;

template <typename Widget>
QWidget *MakeOn(ItemSetup &s) {
    return new Widget(s.Parent);
}

// An image control (or image button) stretches a 24-bit copy of the picture file over its
// whole area. Both are pictures (TPicture): crisp where the screen scales them a whole
// number of times.
void ShowStretchedPicture(ItemSetup &s, QWidget *w) {
    auto *image = static_cast<QLabel *>(w);
    QImage picture;
    LoadPictureFile(picture, s.Item.Location);
    image->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void OwnButton(ItemSetup &s, QWidget *w) {
    static_cast<QPushButton *>(w)->setText(s.Item.Caption);
    w->setAccessibleName(SpokenCaption(s.Item.Caption));
}
void WireButton(ItemSetup &s, QWidget *w, ControlEvents *) {
    QObject::connect(static_cast<QPushButton *>(w), &QPushButton::clicked, w, s.Raiser(S::ButtonClick, w));
}

void OwnLabel(ItemSetup &s, QWidget *w) {
    auto *label = static_cast<TLabel *>(w);
    label->SetCaption(s.Item.Caption);
    label->setTextFormat(Qt::PlainText);
    // Labels size themselves to their caption.
    label->adjustSize();
}

void OwnRadioGroup(ItemSetup &s, QWidget *w) {
    auto *box = static_cast<QGroupBox *>(w);
    box->setTitle(s.Item.Caption);
    box->setAccessibleName(SpokenCaption(s.Item.Caption));
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    group->setObjectName(QStringLiteral("Buttons"));
    const QStringList entries = SplitList(s.Item.Location);
    for (int e = 0; e < entries.size(); ++e) {
        auto *button = new TRadioRow(entries[e], box);
        group->addButton(button, e);
        layout->addWidget(button);
    }
    // An index past the last entry selects the last one; below 0 selects none.
    if (s.Item.Index >= 0 && !entries.isEmpty())
        group->button(std::min<int>(s.Item.Index, entries.size() - 1))->setChecked(true);
}
void WireRadioGroup(ItemSetup &s, QWidget *w, ControlEvents *events) {
    // A row takes its own click (mouse or keyboard) and reports it once; the mouse events
    // watched on the group are the clicks on its frame and caption.
    auto *group = w->findChild<QButtonGroup *>(QStringLiteral("Buttons"));
    // Only a click that checks its entry is reported: one on the entry already checked
    // (with the mouse, Space or a double click's second half) changes nothing.
    auto wasChecked = std::make_shared<bool>(false);
    QObject::connect(group, &QButtonGroup::buttonPressed, w, [wasChecked](QAbstractButton *row) { *wasChecked = row->isChecked(); });
    QObject::connect(group, &QButtonGroup::buttonClicked, w, [raise = s.Raiser(S::RadioButtonGroupClick, w), wasChecked] {
        if (!*wasChecked)
            raise();
    });
    for (QAbstractButton *row : group->buttons())
        row->removeEventFilter(events);
}

void OwnCheckBox(ItemSetup &s, QWidget *w) {
    auto *box = static_cast<QCheckBox *>(w);
    box->setText(s.Item.Caption);
    box->setAccessibleName(SpokenCaption(s.Item.Caption));
    box->setChecked(s.Item.AutoPlay);
}
void WireCheckBox(ItemSetup &s, QWidget *w, ControlEvents *) {
    auto *box = static_cast<QCheckBox *>(w);
    TItemFactory &factory = s.Factory;
    QObject::connect(box, &QCheckBox::clicked, box, [&factory, box] {
        factory.Raise(box->isChecked() ? S::CheckBoxChecked : S::CheckBoxUnchecked, box);
    });
}

void OwnTextBox(ItemSetup &s, QWidget *w) {
    auto *memo = static_cast<TMemo *>(w);
    memo->SetText(s.Item.Caption);
    const auto bars = TextToInteger(s.Item.Location);
    if (!bars)
        throw SetupFailure("the scroll bar setting is not an integer");
    const bool vertical = *bars == 0 || *bars == 2;
    const bool horizontal = *bars == 1 || *bars == 2;
    memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
void WireTextBox(ItemSetup &s, QWidget *w, ControlEvents *) {
    auto *memo = static_cast<QPlainTextEdit *>(w);
    // The text box's change is a change of its text, not of its formatting.
    auto last = std::make_shared<QString>(memo->toPlainText());
    TItemFactory &factory = s.Factory;
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [&factory, memo, last] {
        const QString now = memo->toPlainText();
        if (now == *last)
            return;
        *last = now;
        factory.Raise(S::TextBoxChange, memo);
    });
}

void OwnDropDown(ItemSetup &s, QWidget *w) {
    auto *combo = static_cast<QComboBox *>(w);
    combo->setEditable(false);
    combo->addItems(SplitList(s.Item.Location));
    combo->setCurrentIndex(s.Item.Index >= 0 && s.Item.Index < combo->count() ? s.Item.Index : -1);
}
void WireDropDown(ItemSetup &s, QWidget *w, ControlEvents *) {
    QObject::connect(static_cast<QComboBox *>(w), &QComboBox::activated, w, s.Raiser(S::DropDownMenuChange, w));
}

void OwnTabMenu(ItemSetup &s, QWidget *w) { s.Factory.AddTabPages(s, static_cast<QTabWidget *>(w)); }
void WireTabMenu(ItemSetup &s, QWidget *w, ControlEvents *events) {
    QObject::connect(static_cast<QTabWidget *>(w), &QTabWidget::currentChanged, w, s.Raiser(S::TabMenuChange, w));
    // The mouse over the pages and what lies on them is not the tab menu's.
    if (auto *pages = w->findChild<QStackedWidget *>())
        events->Exclude(pages);
}

QWidget *MakeCheckListBox(ItemSetup &s) {
    auto *list = new TCheckListBox(s.Parent);
    list->setItemDelegate(new TListRowDelegate(list));
    return list;
}
void OwnCheckListBox(ItemSetup &s, QWidget *w) {
    auto *list = static_cast<QListWidget *>(w);
    // Each row is made whole before it joins the list: a change to a row in a list looks
    // the row up among all the others, which made long lists slow to fill (200,000 rows
    // took 8 s).
    for (const auto &[checked, text] : SplitCheckedList(s.Item.Caption)) {
        auto *row = new QListWidgetItem(text);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        list->addItem(row);
    }
}
void WireCheckListBox(ItemSetup &s, QWidget *w, ControlEvents *) {
    auto *list = static_cast<QListWidget *>(w);
    TItemFactory &factory = s.Factory;
    QObject::connect(list, &QListWidget::itemChanged, list, [&factory, list] {
        if (const QListWidgetItem *current = list->item(list->currentRow()))
            factory.Raise(current->checkState() == Qt::Checked ? S::CheckListBoxChecked : S::CheckListBoxUnchecked, list);
    });
}

void OwnTextField(ItemSetup &s, QWidget *w) {
    auto *edit = static_cast<QLineEdit *>(w);
    edit->setText(s.Item.Caption);
    // A text longer than the field shows its start, not its end.
    edit->setCursorPosition(0);
}
void WireTextField(ItemSetup &s, QWidget *w, ControlEvents *) {
    QObject::connect(static_cast<QLineEdit *>(w), &QLineEdit::textChanged, w, s.Raiser(S::TextFieldChange, w));
}

// Minimum and maximum both 0: every value is taken.
void OwnNumberField(ItemSetup &, QWidget *w) { static_cast<QSpinBox *>(w)->setRange(INT_MIN, INT_MAX); }
void WireNumberField(ItemSetup &s, QWidget *w, ControlEvents *events) {
    auto *spin = static_cast<TSpinEdit *>(w);
    // Every real change of the text, a number or not.
    QObject::connect(spin, &TSpinEdit::TextChanged, w, s.Raiser(S::NumberFieldChange, w));
    // The arrows change the value; they are not the field's to click or move over.
    events->InnerControl = [spin](QPoint at) { return spin->OnArrows(at); };
}

void WireDateSelector(ItemSetup &s, QWidget *w, ControlEvents *) {
    QObject::connect(static_cast<QCalendarWidget *>(w), &QCalendarWidget::clicked, w, s.Raiser(S::MonthCalendarClick, w));
}

QWidget *MakeTextList(ItemSetup &s) {
    auto *list = new TListBox(s.Parent);
    list->setItemDelegate(new TListRowDelegate(list));
    return list;
}
void OwnTextList(ItemSetup &s, QWidget *w) { static_cast<QListWidget *>(w)->addItems(SplitList(s.Item.Caption)); }
void WireTextList(ItemSetup &s, QWidget *w, ControlEvents *) {
    auto *list = static_cast<TListBox *>(w);
    QObject::connect(list, &QListWidget::clicked, list, s.Raiser(S::ListBoxClick, list));
    QObject::connect(list, &TListBox::KeyboardChoice, list, s.Raiser(S::ListBoxClick, list));
}

// The control of the nearest item before the image button on its parent that was made when
// its own item was read: where the image button stands in the Tab order.
QWidget *TabAnchorOf(const ItemSetup &s) {
    const std::vector<TItem> &items = s.Factory.ItemTable();
    for (int i = std::min<int>(s.ItemIndex, int(items.size())) - 1; i >= 0; --i) {
        const ItemKindRow *kind = FindItemKind(items[i].ItemType);
        if (!kind || kind->Late)
            continue;
        auto *control = qobject_cast<QWidget *>(s.Components().Find(items[i].Name));
        if (control && control->parentWidget() == s.Parent)
            return control;
    }
    return nullptr;
}

void WireImageButton(ItemSetup &s, QWidget *w, ControlEvents *events) {
    TItemFactory &f = s.Factory;
    PlaceInTabOrderAfter(w, TabAnchorOf(s));
    QObject::connect(static_cast<TImageButton *>(w), &TImageButton::Pressed, w, s.Raiser(S::ImageButtonClick, w));
    events->OnEnter = [&f, w] { f.ShowImageButtonPicture(w, &ImageButtonPictures::MouseOn); };
    events->OnLeave = [&f, w] { f.ShowImageButtonPicture(w, &ImageButtonPictures::MouseOff); };
    events->OnPress = [&f, w] { f.ShowImageButtonPicture(w, &ImageButtonPictures::MouseDown); };
    events->OnRelease = [&f, w] { f.ShowImageButtonPicture(w, &ImageButtonPictures::MouseOn); };
}

constexpr ItemKindRow Rows[] = {
    {.ItemType = ItemButton, .Class = C::TButton, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeOn<TButton>, .Own = OwnButton, .Wire = WireButton},
    {.ItemType = ItemImage, .Class = C::TImage, .Late = true, .Graphic = true, .CommonSetUp = true,
     .Make = MakeOn<TPicture>, .Own = ShowStretchedPicture},
    {.ItemType = ItemLabel, .Class = C::TLabel, .Graphic = true, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeOn<TLabel>, .Own = OwnLabel},
    {.ItemType = ItemRadioGroup, .Class = C::TRadioGroup, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeOn<TGroupBox>, .Own = OwnRadioGroup, .Wire = WireRadioGroup},
    {.ItemType = ItemCheckBox, .Class = C::TCheckBox, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeOn<TCheckBox>, .Own = OwnCheckBox, .Wire = WireCheckBox},
    {.ItemType = ItemTextBox, .Class = C::TMemo, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeOn<TMemo>, .Own = OwnTextBox, .Wire = WireTextBox},
    {.ItemType = ItemDropDown, .Class = C::TComboBox, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeOn<TComboBox>, .Own = OwnDropDown, .Wire = WireDropDown},
    {.ItemType = ItemTabMenu, .Class = C::TPageControl, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeOn<TPageControl>, .Own = OwnTabMenu, .Wire = WireTabMenu},
    {.ItemType = ItemCheckListBox, .Class = C::TCheckListBox, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeCheckListBox, .Own = OwnCheckListBox, .Wire = WireCheckListBox},
    {.ItemType = ItemTextField, .Class = C::TEdit, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeOn<TEdit>, .Own = OwnTextField, .Wire = WireTextField},
    {.ItemType = ItemNumberField, .Class = C::TSpinEdit, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeOn<TSpinEdit>, .Own = OwnNumberField, .Wire = WireNumberField},
    {.ItemType = ItemDateSelector, .Class = C::TMonthCalendar, .CommonSetUp = true,
     .Make = MakeOn<TMonthCalendar>, .Wire = WireDateSelector},
    {.ItemType = ItemTextList, .Class = C::TListBox, .Font = ApplyFont, .CommonSetUp = true,
     .Make = MakeTextList, .Own = OwnTextList, .Wire = WireTextList},
    // The font goes to the browser's outer panel; browsers raise no events.
    {.ItemType = ItemWebBrowser, .Class = C::TWebBrowser, .Font = ApplyFont,
     .Make = [](ItemSetup &s) { return s.Factory.MakeWebBrowser(s); }},
    {.ItemType = ItemNone}, // the record stays in the item table; no control is made
    {.ItemType = ItemMediaPlayer, .Class = C::TPanel,
     .Make = [](ItemSetup &s) { return s.Factory.MakeMediaPlayer(s); }},
    // Flash movies raise no events.
    {.ItemType = ItemFlash, .Class = C::TShockwaveFlash, .Late = true,
     .Make = [](ItemSetup &s) { return s.Factory.MakeFlash(s); }},
    {.ItemType = ItemImageButton, .Class = C::TImage, .Late = true, .Graphic = true, .CommonSetUp = true,
     .Make = MakeOn<TImageButton>, .Own = ShowStretchedPicture, .Wire = WireImageButton},
    // A menu entry of the tray icon's popup menu, not a control: no place, size or font.
    {.ItemType = ItemTrayButton, .Class = C::TMenuItem,
     .Make = [](ItemSetup &s) { return s.Factory.MakeTrayButton(s); }},
};

constexpr bool InItemTypeOrder() {
    for (size_t i = 0; i < std::size(Rows); ++i) {
        if (Rows[i].ItemType != static_cast<int32_t>(i + 1))
            return false;
    }
    return true;
}
static_assert(InItemTypeOrder(), "row i is ItemType i + 1");

} // namespace

MouseSlots ItemKindRow::Mouse() const {
    const KindSlotsRow *row = FindKindSlots(ItemType);
    return row ? row->Mouse : MouseSlots{};
}

std::optional<EventSlot> ItemKindRow::Click() const {
    const KindSlotsRow *row = FindKindSlots(ItemType);
    return row ? row->Click : std::nullopt;
}

const ItemKindRow *FindItemKind(int32_t itemType) {
    if (itemType < 1 || itemType > static_cast<int32_t>(std::size(Rows)))
        return nullptr;
    return &Rows[itemType - 1];
}

std::span<const ItemKindRow> ItemKindRows() { return Rows; }

} // namespace formrun
