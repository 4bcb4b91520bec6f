#include "items/ItemFactory.h"

#include "platform/Diagnostics.h"
#include "app/ProgramForm.h"
#include "items/ItemEvents.h"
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
    QFont font = w->font();
    if (!data.Name.isEmpty())
        font.setFamilies({data.Name});
    if (data.Size > 0)
        font.setPointSize(data.Size);
    font.setBold(data.Bold);
    font.setItalic(data.Italic);
    font.setUnderline(data.Underline);
    font.setStrikeOut(data.StrikeOut);
    w->setFont(font);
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

TItemFactory::TItemFactory(TProgramForm &form) : form_(form) { PreparePanelPool(); }

void TItemFactory::PreparePanelPool() {
    for (int i = 0; i < PanelPoolSize; ++i)
        panelPool_[i] = {QStringLiteral("Panel%1").arg(i + 2), -1};
}

void TItemFactory::Raise(int slot, QObject *sender) const {
    try {
        if (sender)
            form_.Dispatcher().DispatchByName(slot, sender->objectName());
    } catch (...) {
        Diagnose(QStringLiteral("the handler of slot %1 failed").arg(slot));
    }
}

QWidget *TItemFactory::FindTabPage(const QString &name) const {
    const auto &items = form_.Project().ItemTable;
    for (const TItem &item : items) {
        auto *tabs = qobject_cast<QTabWidget *>(form_.Components().Find(item.Name));
        if (!tabs)
            continue;
        for (int p = 0; p < tabs->count(); ++p) {
            if (tabs->widget(p)->objectName() == name)
                return tabs->widget(p);
        }
    }
    return form_.ClientArea();
}

QPoint TItemFactory::TabPageOffset(int i) const {
    const QString &parent = form_.Project().ItemTable[i].ParentName;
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
    const auto &items = form_.Project().ItemTable;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[i].Name == name)
            return i;
    }
    return 0;
}

QWidget *TItemFactory::ResolveParent(const TItem &item) const {
    if (item.ParentName == u"ProgramForm")
        return form_.ClientArea();
    return FindTabPage(item.ParentName);
}

void TItemFactory::CreateEarlyItem(int i) {
    const TItem &item = form_.Project().ItemTable[i];
    if (item.ItemType == ItemNone || item.ItemType == ItemImage || item.ItemType == ItemFlash ||
        item.ItemType == ItemImageButton)
        return;
    QWidget *parent = ResolveParent(item);
    const QPoint offset = TabPageOffset(i);
    CreateItemControl(item, item.X - offset.x(), item.Y - offset.y(), parent, i);
}

void TItemFactory::CreateLateItem(int i) {
    const TItem &item = form_.Project().ItemTable[i];
    QWidget *parent = ResolveParent(item);
    const QPoint offset = TabPageOffset(i);
    TItem late = item;
    if (item.ItemType == ItemImageButton)
        late.Location = item.MouseOffLocation;
    CreateItemControl(late, item.X - offset.x(), item.Y - offset.y(), parent, i);
}

void TItemFactory::BuildImageButtonPictures(int i) {
    const TItem &item = form_.Project().ItemTable[i];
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

void TItemFactory::CreateItemControl(const TItem &item, int left, int top, QWidget *parent, int itemIndex) {
    ComponentIndex &index = form_.Components();
    auto raise = [this](QObject *sender) { return [this, sender](int slot) { Raise(slot, sender); }; };
    // The common set-up: parent, name, size, the kind's own properties, hint, place, handlers.
    auto common = [&](QWidget *w, const char *className, const std::function<void()> &own) {
        Name(index, w, item.Name, className);
        w->resize(item.Width, item.Height);
        own();
        ApplyHint(w, item.Hint);
        w->move(left, top);
        w->show();
    };

    try {
        switch (item.ItemType) {
        case ItemButton: {
            auto *w = new QPushButton(parent);
            common(w, "TButton", [&] {
                w->setText(item.Caption);
                ApplyFont(w, item.Font);
            });
            QObject::connect(w, &QPushButton::clicked, w, [this, w] { Raise(ButtonClick, w); });
            new ControlEvents(w, {ButtonMouseMove, NoSlot, NoSlot}, raise(w));
            break;
        }
        case ItemImage: {
            auto *w = new QLabel(parent);
            common(w, "TImage", [&] { ShowStretchedPicture(w, item.Location); });
            new ControlEvents(w, {ImageMouseMove, NoSlot, ImageClick}, raise(w));
            break;
        }
        case ItemLabel: {
            auto *w = new QLabel(parent);
            common(w, "TLabel", [&] {
                ApplyFont(w, item.Font);
                w->setText(item.Caption);
                w->setTextFormat(Qt::PlainText);
                // Labels size themselves to their caption.
                w->adjustSize();
            });
            new ControlEvents(w, {LabelMouseMove, NoSlot, LabelClick}, raise(w));
            break;
        }
        case ItemRadioGroup: {
            auto *w = new QGroupBox(parent);
            common(w, "TRadioGroup", [&] {
                w->setTitle(item.Caption);
                ApplyFont(w, item.Font);
                auto *layout = new QVBoxLayout(w);
                auto *group = new QButtonGroup(w);
                group->setObjectName(QStringLiteral("Buttons"));
                const QStringList entries = SplitList(item.Location);
                for (int e = 0; e < entries.size(); ++e) {
                    auto *button = new QRadioButton(entries[e], w);
                    group->addButton(button, e);
                    layout->addWidget(button);
                }
                if (item.Index >= 0 && item.Index < entries.size())
                    group->button(item.Index)->setChecked(true);
            });
            auto *group = w->findChild<QButtonGroup *>(QStringLiteral("Buttons"));
            QObject::connect(group, &QButtonGroup::buttonClicked, w, [this, w] { Raise(RadioButtonGroupClick, w); });
            new ControlEvents(w, {NoSlot, NoSlot, RadioButtonGroupClick}, raise(w));
            break;
        }
        case ItemCheckBox: {
            auto *w = new QCheckBox(parent);
            common(w, "TCheckBox", [&] {
                w->setText(item.Caption);
                w->setChecked(item.AutoPlay);
                ApplyFont(w, item.Font);
            });
            QObject::connect(w, &QCheckBox::clicked, w, [this, w] {
                Raise(w->isChecked() ? CheckBoxChecked : CheckBoxUnchecked, w);
            });
            new ControlEvents(w, {CheckBoxMouseMove, NoSlot, NoSlot}, raise(w));
            break;
        }
        case ItemTextBox: {
            auto *w = new QPlainTextEdit(parent);
            common(w, "TMemo", [&] {
                w->setPlainText(item.Caption);
                ApplyFont(w, item.Font);
                const auto bars = TextToInteger(item.Location);
                if (!bars)
                    throw SetupFailure("the scroll bar setting is not an integer");
                const bool vertical = *bars == 0 || *bars == 2;
                const bool horizontal = *bars == 1 || *bars == 2;
                w->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
                w->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
            });
            // The text box's change is a change of its text, not of its formatting.
            auto last = std::make_shared<QString>(w->toPlainText());
            QObject::connect(w, &QPlainTextEdit::textChanged, w, [this, w, last] {
                const QString now = w->toPlainText();
                if (now == *last)
                    return;
                *last = now;
                Raise(TextBoxChange, w);
            });
            new ControlEvents(w, {TextBoxMouseMove, NoSlot, TextBoxClick}, raise(w));
            break;
        }
        case ItemDropDown: {
            auto *w = new QComboBox(parent);
            common(w, "TComboBox", [&] {
                w->setEditable(false);
                ApplyFont(w, item.Font);
                w->addItems(SplitList(item.Location));
                w->setCurrentIndex(item.Index >= 0 && item.Index < w->count() ? item.Index : -1);
            });
            QObject::connect(w, &QComboBox::activated, w, [this, w] { Raise(DropDownMenuChange, w); });
            new ControlEvents(w, {NoSlot, DropDownMenuMouseEnter, NoSlot}, raise(w));
            break;
        }
        case ItemTabMenu: {
            auto *w = new QTabWidget(parent);
            common(w, "TPageControl", [&] {
                ApplyFont(w, item.Font);
                if (static_cast<int>(tabMenus_.size()) >= MaxTabMenus)
                    throw SetupFailure("the tab menu table is full");
                tabMenus_.push_back({QString(), -1, {}, w});
                const size_t record = tabMenus_.size() - 1;
                ComponentIndex pages; // the pages belong to their tab menu
                for (const auto &[caption, name] : SplitPages(item.Caption)) {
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
                    index.Record(page, name, QStringLiteral("TTabSheet"));
                    w->setTabText(w->indexOf(page), caption);
                }
                if (item.Index >= 0 && item.Index < w->count())
                    w->setCurrentIndex(item.Index);
            });
            QObject::connect(w, &QTabWidget::currentChanged, w, [this, w] { Raise(TabMenuChange, w); });
            new ControlEvents(w, {TabMenuMouseMove, NoSlot, NoSlot}, raise(w));
            break;
        }
        case ItemCheckListBox: {
            auto *w = new QListWidget(parent);
            common(w, "TCheckListBox", [&] {
                ApplyFont(w, item.Font);
                for (const auto &[checked, text] : SplitCheckedList(item.Caption)) {
                    auto *row = new QListWidgetItem(text, w);
                    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
                    row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
                }
            });
            QObject::connect(w, &QListWidget::itemChanged, w, [this, w] {
                const QListWidgetItem *current = w->item(w->currentRow());
                if (current)
                    Raise(current->checkState() == Qt::Checked ? CheckListBoxChecked : CheckListBoxUnchecked, w);
            });
            new ControlEvents(w, {CheckListBoxMouseMove, NoSlot, NoSlot}, raise(w));
            break;
        }
        case ItemTextField: {
            auto *w = new QLineEdit(parent);
            common(w, "TEdit", [&] {
                w->setText(item.Caption);
                ApplyFont(w, item.Font);
            });
            QObject::connect(w, &QLineEdit::textChanged, w, [this, w] { Raise(TextFieldChange, w); });
            new ControlEvents(w, {TextFieldMouseMove, NoSlot, TextFieldClick}, raise(w));
            break;
        }
        case ItemNumberField: {
            auto *w = new QSpinBox(parent);
            common(w, "TSpinEdit", [&] {
                // Minimum and maximum both 0: every value is taken.
                w->setRange(INT_MIN, INT_MAX);
                ApplyFont(w, item.Font);
            });
            QObject::connect(w, &QSpinBox::textChanged, w, [this, w] { Raise(NumberFieldChange, w); });
            new ControlEvents(w, {NumberFieldMouseMove, NoSlot, NumberFieldClick}, raise(w));
            break;
        }
        case ItemDateSelector: {
            auto *w = new QCalendarWidget(parent);
            common(w, "TMonthCalendar", [] {});
            QObject::connect(w, &QCalendarWidget::clicked, w, [this, w] { Raise(MonthCalendarClick, w); });
            new ControlEvents(w, {NoSlot, MonthCalendarMouseEnter, NoSlot}, raise(w));
            break;
        }
        case ItemTextList: {
            auto *w = new QListWidget(parent);
            common(w, "TListBox", [&] {
                ApplyFont(w, item.Font);
                w->addItems(SplitList(item.Caption));
            });
            QObject::connect(w, &QListWidget::clicked, w, [this, w] { Raise(ListBoxClick, w); });
            new ControlEvents(w, {NoSlot, ListBoxMouseMove, NoSlot}, raise(w));
            break;
        }
        case ItemWebBrowser: {
            auto *panel = new QFrame(parent);
            Name(index, panel, item.Name + u'_', "TPanel");
            panel->resize(item.Width, item.Height);
            panel->setFrameShape(QFrame::NoFrame);
            ApplyFont(panel, item.Font);
            panel->move(left, top);
            panel->show();
            auto *layout = new QVBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
            TWebBrowser *browser = CreateWebBrowser(panel);
            if (!browser)
                throw SetupFailure("the web module is not available");
            Name(index, browser, item.Name, "TWebBrowser");
            layout->addWidget(browser);
            ApplyHint(browser, item.Hint);
            if (!item.Location.trimmed().isEmpty())
                browser->Navigate(item.Location);
            break;
        }
        case ItemMediaPlayer: {
            auto *panel = new QFrame(parent);
            Name(index, panel, item.Name, "TPanel");
            ApplyHint(panel, item.Hint);
            panel->resize(item.Width, item.Height);
            panel->setFrameShape(QFrame::NoFrame);
            panel->setAutoFillBackground(true);
            QPalette palette = panel->palette();
            palette.setColor(QPalette::Window, ToQColor(0x010101));
            panel->setPalette(palette);
            panel->move(left, top);
            panel->show();
            auto *placeholder = new QLabel(panel);
            Name(index, placeholder, item.Name + u'_', "TImage");
            const QSize size = form_.Image2()->size();
            placeholder->setScaledContents(true);
            placeholder->setPixmap(form_.Image2()->pixmap());
            placeholder->setGeometry(item.Width / 2 - size.width() / 2, item.Height / 2 - size.height() / 2,
                                     size.width(), size.height());
            placeholder->show();
            new ControlEvents(panel, {NoSlot, MediaPlayerMouseMove, MediaPlayerClick}, raise(panel));
            break;
        }
        case ItemFlash: {
            const int pool = NextFlashPanel();
            panelPool_[pool].ItemIndex = itemIndex;
            QFrame *panel = form_.Panel(pool);
            if (parent != panel->parentWidget())
                panel->setParent(parent);
            panel->setGeometry(left, top, item.Width, item.Height);
            panel->show();
            TShockwaveFlash *flash = CreateShockwaveFlash(panel);
            if (!flash)
                throw SetupFailure("the web module is not available");
            Name(index, flash, item.Name, "TShockwaveFlash");
            flash->setGeometry(0, 0, item.Width, item.Height);
            ApplyHint(flash, item.Hint);
            flash->LoadMovie(0, item.Location);
            flash->setEnabled(true);
            flash->show();
            flash->Play();
            break;
        }
        case ItemImageButton: {
            auto *w = new QLabel(parent);
            common(w, "TImage", [&] { ShowStretchedPicture(w, item.Location); });
            auto *events = new ControlEvents(w, {NoSlot, ImageButonMouseEnter, ImageButtonClick}, raise(w));
            events->OnEnter = [this, w] { ShowImageButtonPicture(w, &ImageButtonPictures::MouseOn); };
            events->OnLeave = [this, w] { ShowImageButtonPicture(w, &ImageButtonPictures::MouseOff); };
            events->OnPress = [this, w] { ShowImageButtonPicture(w, &ImageButtonPictures::MouseDown); };
            events->OnRelease = [this, w] { ShowImageButtonPicture(w, &ImageButtonPictures::MouseOn); };
            break;
        }
        case ItemTrayButton: {
            if (static_cast<int>(trayButtons_.size()) >= MaxTrayButtons)
                throw SetupFailure("the tray button list is full");
            QMenu *popup = form_.PopupMenu1();
            auto *entry = new QAction(popup);
            trayButtons_.push_back(entry);
            popup->addAction(entry);
            Name(trayOwner_, entry, item.Name, "TMenuItem");
            index.Record(entry, item.Name, QStringLiteral("TMenuItem"));
            QObject::connect(entry, &QAction::triggered, entry, [this, entry] { Raise(SystemTrayButtonClick, entry); });
            entry->setText(item.Caption);
            break;
        }
        default:
            break; // kind 15 and unknown kinds make nothing
        }
    } catch (const std::exception &e) {
        Diagnose(QStringLiteral("item %1 (%2): set-up ended: %3")
                     .arg(itemIndex)
                     .arg(item.Name, QString::fromLocal8Bit(e.what())));
    }
}

} // namespace formrun
