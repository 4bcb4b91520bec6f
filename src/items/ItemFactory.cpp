#include "items/ItemFactory.h"

#include "platform/Diagnostics.h"
#include "items/Controls.h"
#include "items/ItemEvents.h"
#include "items/ItemFonts.h"
#include "items/ItemHost.h"
#include "items/ItemLists.h"
#include "items/Pictures.h"
#include "items/WebControls.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <stdexcept>

namespace formrun {

namespace {

// Ends one item's set-up; what was set before stays.
struct SetupFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QColor ToQColor(TColor color) { return QColor::fromRgb(ColorToRgb(color)); }

void ApplyFont(QWidget *w, const TFontData &data) {
    w->setFont(ItemFont(w->font(), data));
    QPalette palette = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, ToQColor(data.Color));
    w->setPalette(palette);
}

// The hint is kept as the control's "Hint"; it shows only when it is not blank.
void ApplyHint(QWidget *w, const QString &hint) {
    w->setProperty("Hint", hint);
    w->setToolTip(hint.trimmed().isEmpty() ? QString() : hint);
}

void Name(ComponentIndex &index, QObject *object, const QString &name, const char *className) {
    if (!index.Add(object, name, QString::fromLatin1(className)))
        throw SetupFailure("the component name is not an identifier or is taken");
}

QPixmap Pixmap(const QImage &image) { return image.isNull() ? QPixmap() : QPixmap::fromImage(image); }

// An image control stretches a 24-bit copy of the picture file over its whole area.
void ShowStretchedPicture(QLabel *image, const QString &path) {
    image->setScaledContents(true);
    QImage picture;
    LoadPictureFile(picture, path);
    image->setPixmap(Pixmap(picture));
}

} // namespace

TItemFactory::TItemFactory(ItemHost &host) : host_(host) { PreparePanelPool(); }

void TItemFactory::PreparePanelPool() {
    for (int i = 0; i < PanelPoolSize; ++i)
        panelPool_[i] = {PoolPanelName(i), -1};
}

void TItemFactory::Raise(EventSlot slot, QObject *sender) const {
    if (sender)
        host_.RaiseEvent(slot, sender->objectName());
}

QWidget *TItemFactory::FindTabPage(const QString &name) const {
    const auto &items = host_.ItemTable();
    for (const TItem &item : items) {
        auto *tabs = qobject_cast<QTabWidget *>(host_.Components().Find(item.Name));
        if (!tabs)
            continue;
        for (int p = 0; p < tabs->count(); ++p) {
            if (tabs->widget(p)->objectName() == name)
                return tabs->widget(p);
        }
    }
    return host_.ClientArea();
}

QPoint TItemFactory::TabPageOffset(int i) const {
    const QString &parent = host_.ItemTable()[i].ParentName;
    for (const TMyPageControl &menu : tabMenus_) {
        for (int p = 0; p <= menu.TabCount && p < static_cast<int>(menu.ArrTabs.size()); ++p) {
            if (menu.ArrTabs[p]->objectName() == parent)
                return {menu.Control->x() + 5, menu.Control->y() + 24};
        }
    }
    return {0, 0};
}

int TItemFactory::NextFlashPanel() const {
    for (int i = 0; i < PanelPoolSize - 1; ++i) {
        if (panelPool_[i].ItemIndex == -1)
            return i;
    }
    return PanelPoolSize - 1;
}

int TItemFactory::ItemIndexByName(const QString &name) const {
    const auto &items = host_.ItemTable();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[i].Name == name)
            return i;
    }
    return 0;
}

QWidget *TItemFactory::ResolveParent(const TItem &item) const {
    if (item.ParentName == u"ProgramForm")
        return host_.ClientArea();
    return FindTabPage(item.ParentName);
}

void TItemFactory::CreateEarlyItem(int i) {
    const TItem &item = host_.ItemTable()[i];
    if (item.ItemType == ItemNone || item.ItemType == ItemImage || item.ItemType == ItemFlash ||
        item.ItemType == ItemImageButton)
        return;
    QWidget *parent = ResolveParent(item);
    const QPoint offset = TabPageOffset(i);
    CreateItemControl(item, item.X - offset.x(), item.Y - offset.y(), parent, i);
}

void TItemFactory::CreateLateItem(int i) {
    const TItem &item = host_.ItemTable()[i];
    QWidget *parent = ResolveParent(item);
    const QPoint offset = TabPageOffset(i);
    TItem late = item;
    if (item.ItemType == ItemImageButton)
        late.Location = item.MouseOffLocation;
    CreateItemControl(late, item.X - offset.x(), item.Y - offset.y(), parent, i);
}

void TItemFactory::BuildImageButtonPictures(int i) {
    const TItem &item = host_.ItemTable()[i];
    ImageButtonPictures pictures;
    LoadPictureFile(pictures.MouseOff, item.MouseOffLocation);
    LoadPictureFile(pictures.MouseOn, item.MouseOnLocation);
    LoadPictureFile(pictures.MouseDown, item.MouseDownLocation);
    imageButtons_[i] = std::move(pictures);
}

void TItemFactory::ShowImageButtonPicture(QWidget *control, QImage ImageButtonPictures::*which) {
    auto *label = qobject_cast<QLabel *>(control);
    const auto it = imageButtons_.find(ItemIndexByName(control->objectName()));
    if (label && it != imageButtons_.end())
        label->setPixmap(Pixmap(it->second.*which));
}

// Everything the set-up of one item works with.
struct TItemFactory::Setup {
    TItemFactory &Factory;
    const TItem &Item;
    QWidget *Parent;
    int Left;
    int Top;
    int ItemIndex;

    ComponentIndex &Components() const { return Factory.host_.Components(); }
    // A handler that raises SLOT by the control's name.
    auto Raiser(EventSlot slot, QObject *control) const {
        return [&factory = Factory, slot, control] { factory.Raise(slot, control); };
    }
};

// What the factory knows of one item kind: the control's class, the mouse slots its
// handlers raise, and its steps. Kinds with the common set-up (parent, name, size, own
// properties, hint, place) give Make for the bare control and Own for its properties; the
// others do their whole set-up in Make and return the control that takes the mouse.
struct TItemFactory::Kind {
    int32_t ItemType;
    const char *ClassName;
    bool CommonSetUp;
    MouseSlots Mouse;
    QWidget *(*Make)(Setup &);
    void (*Own)(Setup &, QWidget *);
    // Handlers beyond the mouse: changes and clicks the control reports itself.
    void (*Wire)(Setup &, QWidget *, ControlEvents *);
};

const TItemFactory::Kind *TItemFactory::FindKind(int32_t itemType) {
    using S = EventSlot;
    static const Kind kinds[] = {
        {ItemButton, "TButton", true, {S::ButtonMouseMove, {}, {}},
         [](Setup &s) -> QWidget * { return new TButton(s.Parent); },
         [](Setup &s, QWidget *w) {
             static_cast<QPushButton *>(w)->setText(s.Item.Caption);
             ApplyFont(w, s.Item.Font);
         },
         [](Setup &s, QWidget *w, ControlEvents *) {
             QObject::connect(static_cast<QPushButton *>(w), &QPushButton::clicked, w, s.Raiser(S::ButtonClick, w));
         }},
        {ItemImage, "TImage", true, {S::ImageMouseMove, {}, S::ImageClick},
         [](Setup &s) -> QWidget * { return new QLabel(s.Parent); },
         [](Setup &s, QWidget *w) { ShowStretchedPicture(static_cast<QLabel *>(w), s.Item.Location); }, nullptr},
        {ItemLabel, "TLabel", true, {S::LabelMouseMove, {}, S::LabelClick},
         [](Setup &s) -> QWidget * { return new TLabel(s.Parent); },
         [](Setup &s, QWidget *w) {
             auto *label = static_cast<TLabel *>(w);
             ApplyFont(label, s.Item.Font);
             label->SetCaption(s.Item.Caption);
             label->setTextFormat(Qt::PlainText);
             // Labels size themselves to their caption.
             label->adjustSize();
         },
         nullptr},
        {ItemRadioGroup, "TRadioGroup", true, {{}, {}, S::RadioButtonGroupClick},
         [](Setup &s) -> QWidget * { return new TGroupBox(s.Parent); },
         [](Setup &s, QWidget *w) {
             auto *box = static_cast<QGroupBox *>(w);
             box->setTitle(s.Item.Caption);
             ApplyFont(box, s.Item.Font);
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
         },
         [](Setup &s, QWidget *w, ControlEvents *events) {
             // A row takes its own click (mouse or keyboard) and reports it once; the mouse
             // events watched on the group are the clicks on its frame and caption.
             auto *group = w->findChild<QButtonGroup *>(QStringLiteral("Buttons"));
             QObject::connect(group, &QButtonGroup::buttonClicked, w, s.Raiser(S::RadioButtonGroupClick, w));
             for (QAbstractButton *row : group->buttons())
                 row->removeEventFilter(events);
         }},
        {ItemCheckBox, "TCheckBox", true, {S::CheckBoxMouseMove, {}, {}},
         [](Setup &s) -> QWidget * { return new TCheckBox(s.Parent); },
         [](Setup &s, QWidget *w) {
             auto *box = static_cast<QCheckBox *>(w);
             box->setText(s.Item.Caption);
             box->setChecked(s.Item.AutoPlay);
             ApplyFont(box, s.Item.Font);
         },
         [](Setup &s, QWidget *w, ControlEvents *) {
             auto *box = static_cast<QCheckBox *>(w);
             TItemFactory &factory = s.Factory;
             QObject::connect(box, &QCheckBox::clicked, box, [&factory, box] {
                 factory.Raise(box->isChecked() ? S::CheckBoxChecked : S::CheckBoxUnchecked, box);
             });
         }},
        {ItemTextBox, "TMemo", true, {S::TextBoxMouseMove, {}, S::TextBoxClick},
         [](Setup &s) -> QWidget * { return new TMemo(s.Parent); },
         [](Setup &s, QWidget *w) {
             auto *memo = static_cast<TMemo *>(w);
             memo->SetText(s.Item.Caption);
             ApplyFont(memo, s.Item.Font);
             const auto bars = TextToInteger(s.Item.Location);
             if (!bars)
                 throw SetupFailure("the scroll bar setting is not an integer");
             const bool vertical = *bars == 0 || *bars == 2;
             const bool horizontal = *bars == 1 || *bars == 2;
             memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
             memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
         },
         [](Setup &s, QWidget *w, ControlEvents *) {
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
         }},
        {ItemDropDown, "TComboBox", true, {{}, S::DropDownMenuMouseEnter, {}},
         [](Setup &s) -> QWidget * { return new TComboBox(s.Parent); },
         [](Setup &s, QWidget *w) {
             auto *combo = static_cast<QComboBox *>(w);
             combo->setEditable(false);
             ApplyFont(combo, s.Item.Font);
             combo->addItems(SplitList(s.Item.Location));
             combo->setCurrentIndex(s.Item.Index >= 0 && s.Item.Index < combo->count() ? s.Item.Index : -1);
         },
         [](Setup &s, QWidget *w, ControlEvents *) {
             QObject::connect(static_cast<QComboBox *>(w), &QComboBox::activated, w, s.Raiser(S::DropDownMenuChange, w));
         }},
        {ItemTabMenu, "TPageControl", true, {S::TabMenuMouseMove, {}, {}},
         [](Setup &s) -> QWidget * { return new QTabWidget(s.Parent); },
         [](Setup &s, QWidget *w) { s.Factory.AddTabPages(s, static_cast<QTabWidget *>(w)); },
         [](Setup &s, QWidget *w, ControlEvents *events) {
             QObject::connect(static_cast<QTabWidget *>(w), &QTabWidget::currentChanged, w, s.Raiser(S::TabMenuChange, w));
             // The mouse over the pages and what lies on them is not the tab menu's.
             if (auto *pages = w->findChild<QStackedWidget *>())
                 events->Exclude(pages);
         }},
        {ItemCheckListBox, "TCheckListBox", true, {S::CheckListBoxMouseMove, {}, {}},
         [](Setup &s) -> QWidget * {
             auto *list = new QListWidget(s.Parent);
             list->setItemDelegate(new TListEntryDelegate(list));
             return list;
         },
         [](Setup &s, QWidget *w) {
             auto *list = static_cast<QListWidget *>(w);
             ApplyFont(list, s.Item.Font);
             // Each row is made whole before it joins the list: a change to a row in a
             // list looks the row up among all the others, which made long lists slow to
             // fill (200,000 rows took 8 s).
             for (const auto &[checked, text] : SplitCheckedList(s.Item.Caption)) {
                 auto *row = new QListWidgetItem(text);
                 row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
                 row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
                 list->addItem(row);
             }
         },
         [](Setup &s, QWidget *w, ControlEvents *) {
             auto *list = static_cast<QListWidget *>(w);
             TItemFactory &factory = s.Factory;
             QObject::connect(list, &QListWidget::itemChanged, list, [&factory, list] {
                 if (const QListWidgetItem *current = list->item(list->currentRow()))
                     factory.Raise(current->checkState() == Qt::Checked ? S::CheckListBoxChecked : S::CheckListBoxUnchecked, list);
             });
         }},
        {ItemTextField, "TEdit", true, {S::TextFieldMouseMove, {}, S::TextFieldClick},
         [](Setup &s) -> QWidget * { return new QLineEdit(s.Parent); },
         [](Setup &s, QWidget *w) {
             auto *edit = static_cast<QLineEdit *>(w);
             edit->setText(s.Item.Caption);
             // A text longer than the field shows its start, not its end.
             edit->setCursorPosition(0);
             ApplyFont(edit, s.Item.Font);
         },
         [](Setup &s, QWidget *w, ControlEvents *) {
             QObject::connect(static_cast<QLineEdit *>(w), &QLineEdit::textChanged, w, s.Raiser(S::TextFieldChange, w));
         }},
        {ItemNumberField, "TSpinEdit", true, {S::NumberFieldMouseMove, {}, S::NumberFieldClick},
         [](Setup &s) -> QWidget * { return new TSpinEdit(s.Parent); },
         [](Setup &s, QWidget *w) {
             // Minimum and maximum both 0: every value is taken.
             static_cast<QSpinBox *>(w)->setRange(INT_MIN, INT_MAX);
             ApplyFont(w, s.Item.Font);
         },
         [](Setup &s, QWidget *w, ControlEvents *) {
             // Every real change of the text, a number or not.
             QObject::connect(static_cast<TSpinEdit *>(w), &TSpinEdit::TextChanged, w, s.Raiser(S::NumberFieldChange, w));
         }},
        {ItemDateSelector, "TMonthCalendar", true, {{}, S::MonthCalendarMouseEnter, {}},
         [](Setup &s) -> QWidget * { return new QCalendarWidget(s.Parent); },
         [](Setup &, QWidget *) {}, // no font
         [](Setup &s, QWidget *w, ControlEvents *) {
             QObject::connect(static_cast<QCalendarWidget *>(w), &QCalendarWidget::clicked, w, s.Raiser(S::MonthCalendarClick, w));
         }},
        {ItemTextList, "TListBox", true, {{}, S::ListBoxMouseMove, {}},
         [](Setup &s) -> QWidget * {
             auto *list = new TListBox(s.Parent);
             list->setItemDelegate(new TListEntryDelegate(list));
             return list;
         },
         [](Setup &s, QWidget *w) {
             ApplyFont(w, s.Item.Font);
             static_cast<QListWidget *>(w)->addItems(SplitList(s.Item.Caption));
         },
         [](Setup &s, QWidget *w, ControlEvents *) {
             auto *list = static_cast<TListBox *>(w);
             QObject::connect(list, &QListWidget::clicked, list, s.Raiser(S::ListBoxClick, list));
             QObject::connect(list, &TListBox::KeyboardChoice, list, s.Raiser(S::ListBoxClick, list));
         }},
        {ItemWebBrowser, "TWebBrowser", false, {}, [](Setup &s) { return s.Factory.MakeWebBrowser(s); }, nullptr, nullptr},
        {ItemMediaPlayer, "TPanel", false, {{}, S::MediaPlayerMouseMove, S::MediaPlayerClick},
         [](Setup &s) { return s.Factory.MakeMediaPlayer(s); }, nullptr, nullptr},
        {ItemFlash, "TShockwaveFlash", false, {}, [](Setup &s) { return s.Factory.MakeFlash(s); }, nullptr, nullptr},
        {ItemImageButton, "TImage", true, {{}, S::ImageButonMouseEnter, S::ImageButtonClick},
         [](Setup &s) -> QWidget * { return new QLabel(s.Parent); },
         [](Setup &s, QWidget *w) { ShowStretchedPicture(static_cast<QLabel *>(w), s.Item.Location); },
         [](Setup &s, QWidget *w, ControlEvents *events) {
             TItemFactory &f = s.Factory;
             events->OnEnter = [&f, w] { f.ShowImageButtonPicture(w, &ImageButtonPictures::MouseOn); };
             events->OnLeave = [&f, w] { f.ShowImageButtonPicture(w, &ImageButtonPictures::MouseOff); };
             events->OnPress = [&f, w] { f.ShowImageButtonPicture(w, &ImageButtonPictures::MouseDown); };
             events->OnRelease = [&f, w] { f.ShowImageButtonPicture(w, &ImageButtonPictures::MouseOn); };
         }},
        {ItemTrayButton, "TMenuItem", false, {}, [](Setup &s) { return s.Factory.MakeTrayButton(s); }, nullptr, nullptr},
    };
    for (const Kind &kind : kinds) {
        if (kind.ItemType == itemType)
            return &kind;
    }
    return nullptr; // kind 15 and unknown kinds make nothing
}

void TItemFactory::AddTabPages(Setup &s, QTabWidget *w) {
    ApplyFont(w, s.Item.Font);
    if (static_cast<int>(tabMenus_.size()) >= MaxTabMenus)
        throw SetupFailure("the tab menu table is full");
    tabMenus_.push_back({QString(), -1, {}, w});
    const size_t record = tabMenus_.size() - 1;
    ComponentIndex pages; // the pages belong to their tab menu
    for (const auto &[caption, name] : SplitPages(s.Item.Caption)) {
        TMyPageControl &menu = tabMenus_[record];
        if (menu.TabCount + 1 >= MaxTabPages)
            throw SetupFailure("the tab menu has no room for more pages");
        ++menu.TabCount;
        menu.Name = w->objectName();
        auto *page = new QWidget;
        menu.ArrTabs.push_back(page);
        w->addTab(page, QString());
        if (!pages.Add(page, name, QStringLiteral("TTabSheet")))
            throw SetupFailure("the page name is not an identifier or is taken");
        s.Components().Record(page, name, QStringLiteral("TTabSheet"));
        SetTabCaption(w, w->indexOf(page), caption);
    }
    if (s.Item.Index >= 0 && s.Item.Index < w->count())
        w->setCurrentIndex(s.Item.Index);
}

QWidget *TItemFactory::MakeWebBrowser(Setup &s) {
    const TItem &item = s.Item;
    auto *panel = new QFrame(s.Parent);
    Name(s.Components(), panel, item.Name + u'_', "TPanel");
    panel->resize(item.Width, item.Height);
    panel->setFrameShape(QFrame::NoFrame);
    ApplyFont(panel, item.Font);
    panel->move(s.Left, s.Top);
    panel->show();
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    TWebBrowser *browser = CreateWebBrowser(panel);
    if (!browser)
        throw SetupFailure("the web module is not available");
    Name(s.Components(), browser, item.Name, "TWebBrowser");
    layout->addWidget(browser);
    QObject::connect(browser, &TWebBrowser::WaitingForPage, browser, [&host = host_](bool waiting) { host.HoldEvents(waiting); });
    ApplyHint(browser, item.Hint);
    if (!item.Location.trimmed().isEmpty())
        browser->Navigate(host_.BrowserLocation(item.Location));
    return nullptr; // browsers raise no events
}

QWidget *TItemFactory::MakeMediaPlayer(Setup &s) {
    const TItem &item = s.Item;
    auto *panel = new QFrame(s.Parent);
    Name(s.Components(), panel, item.Name, "TPanel");
    // The external player draws into the panel's own native window, found by its id; the
    // form around it stays as it is.
    panel->setAttribute(Qt::WA_DontCreateNativeAncestors);
    panel->setAttribute(Qt::WA_NativeWindow);
    ApplyHint(panel, item.Hint);
    panel->resize(item.Width, item.Height);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ToQColor(MediaColorKey));
    panel->setPalette(palette);
    panel->move(s.Left, s.Top);
    panel->show();
    auto *placeholder = new QLabel(panel);
    Name(s.Components(), placeholder, item.Name + u'_', "TImage");
    const QSize size = host_.Image2()->size();
    placeholder->setScaledContents(true);
    placeholder->setPixmap(host_.Image2()->pixmap());
    placeholder->setGeometry(item.Width / 2 - size.width() / 2, item.Height / 2 - size.height() / 2, size.width(),
                             size.height());
    placeholder->show();
    return panel;
}

QWidget *TItemFactory::MakeFlash(Setup &s) {
    const TItem &item = s.Item;
    const int pool = NextFlashPanel();
    panelPool_[pool].ItemIndex = s.ItemIndex;
    QFrame *panel = host_.Panel(pool);
    if (s.Parent != panel->parentWidget())
        panel->setParent(s.Parent);
    panel->setGeometry(s.Left, s.Top, item.Width, item.Height);
    panel->show();
    TShockwaveFlash *flash = CreateShockwaveFlash(panel);
    if (!flash)
        throw SetupFailure("the web module is not available");
    Name(s.Components(), flash, item.Name, "TShockwaveFlash");
    flash->setGeometry(0, 0, item.Width, item.Height);
    ApplyHint(flash, item.Hint);
    flash->LoadMovie(0, item.Location);
    flash->setEnabled(true);
    flash->show();
    flash->Play();
    return nullptr; // flash movies raise no events
}

QWidget *TItemFactory::MakeTrayButton(Setup &s) {
    if (static_cast<int>(trayButtons_.size()) >= MaxTrayButtons)
        throw SetupFailure("the tray button list is full");
    QMenu *popup = host_.PopupMenu1();
    auto *entry = new QAction(popup);
    trayButtons_.push_back(entry);
    popup->addAction(entry);
    Name(trayOwner_, entry, s.Item.Name, "TMenuItem");
    s.Components().Record(entry, s.Item.Name, QStringLiteral("TMenuItem"));
    QObject::connect(entry, &QAction::triggered, entry, s.Raiser(EventSlot::SystemTrayButtonClick, entry));
    SetEntryCaption(entry, s.Item.Caption);
    return nullptr; // a menu entry, not a control
}

void TItemFactory::CreateItemControl(const TItem &item, int left, int top, QWidget *parent, int itemIndex) {
    const Kind *kind = FindKind(item.ItemType);
    if (!kind)
        return;
    Setup s{*this, item, parent, left, top, itemIndex};
    try {
        QWidget *control = kind->Make(s);
        if (kind->CommonSetUp) {
            Name(host_.Components(), control, item.Name, kind->ClassName);
            control->resize(item.Width, item.Height);
            kind->Own(s, control);
            ApplyHint(control, item.Hint);
            control->move(left, top);
            control->show();
        }
        if (!control)
            return;
        ControlEvents *events = nullptr;
        if (kind->Mouse.Move || kind->Mouse.Enter || kind->Mouse.Click)
            events = new ControlEvents(control, kind->Mouse, [this, control](EventSlot slot) { Raise(slot, control); });
        if (kind->Wire)
            kind->Wire(s, control, events);
    } catch (const std::exception &e) {
        Diagnose(QStringLiteral("item %1 (%2): set-up ended: %3").arg(itemIndex).arg(item.Name, QString::fromLocal8Bit(e.what())));
    }
}

const char *TItemFactory::ClassNameOf(int32_t itemType) {
    const Kind *kind = FindKind(itemType);
    return kind ? kind->ClassName : nullptr;
}

} // namespace formrun
