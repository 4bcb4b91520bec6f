/*
 * Builds the control for each item of the host's item table and wires its events. CreateEarlyItem
 * and CreateLateItem pick the parent (the client area or a tab page), take off the page's offset
 * and pass the item to CreateItemControl. That method runs the kind's Make, stacks graphic
 * controls, applies the common set-up, attaches a ControlEvents for the kind's mouse slots and
 * calls Wire. The special Make functions here fill the factory's own tables: tab menus, the flash
 * panel pool, image button pictures and tray entries. Set-up errors are thrown as SetupFailure and
 * caught per item, so a failure ends only that item's set-up.
 */
#include "items/ItemFactory.h"

#include "platform/Diagnostics.h"
#include "items/AccessibleControls.h"
#include "items/AccessibleNames.h"
#include "items/Controls.h"
#include "items/ItemEvents.h"
#include "items/ItemHost.h"
#include "items/ItemKinds.h"
#include "items/ItemLists.h"
#include "items/Pictures.h"
#include "items/ReadingOrder.h"
#include "items/Stacking.h"
#include "items/WebControls.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace formrun {

namespace {

QColor ToQColor(TColor color) { return QColor::fromRgb(ColorToRgb(color)); }

// The hint is kept as the control's "Hint"; it shows only when it is not blank.
void ApplyHint(QWidget *w, const QString &hint) {
    // The property keeps the hint as given, even when it is blank.
    w->setProperty("Hint", hint);
    // A hint of only spaces becomes an empty tool tip, which shows nothing.
    w->setToolTip(hint.trimmed().isEmpty() ? QString() : hint);
}

void Name(ComponentIndex &index, QObject *object, const QString &name, ControlClass controlClass) {
    // Thrown to the catch in CreateItemControl, which reports it and abandons the item.
    if (!index.Add(object, name, controlClass))
        throw SetupFailure("the component name is not an identifier or is taken");
}

QPixmap Pixmap(const QImage &image) { return image.isNull() ? QPixmap() : QPixmap::fromImage(image); }

} // namespace

TItemFactory::TItemFactory(ItemHost &host) : host_(host) {
    PreparePanelPool();
    InstallAccessibleControls();
}

void TItemFactory::PreparePanelPool() {
    // ItemIndex -1 marks a slot as free.
    for (int i = 0; i < PanelPoolSize; ++i)
        panelPool_[i] = {PoolPanelName(i), -1};
}

ComponentIndex &TItemFactory::Components() const { return host_.Components(); }

const std::vector<TItem> &TItemFactory::ItemTable() const { return host_.ItemTable(); }

void TItemFactory::Raise(EventSlot slot, QObject *sender) const {
    if (sender)
        host_.RaiseEvent(slot, sender->objectName());
}

// Searches every item's component for a tab widget with a page of that object name; with no match
// the item goes on the client area.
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
    // Turns form coordinates into page coordinates: for a tab menu at (100, 50), an item at (120,
    // 90) lands at (120-105, 90-74) = (15, 16).
    for (const TMyPageControl &menu : tabMenus_) {
        for (int p = 0; p <= menu.TabCount && p < static_cast<int>(menu.ArrTabs.size()); ++p) {
            if (menu.ArrTabs[p]->objectName() == parent)
                return {menu.Control->x() + 5, menu.Control->y() + 24};
        }
    }
    return {0, 0};
}

// The last slot is never reported free: when all the others are taken it is handed out again,
// whoever holds it.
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
    // A name not found yields 0, which cannot be told apart from the first item.
    return 0;
}

QWidget *TItemFactory::ResolveParent(const TItem &item) const {
    if (item.ParentName == u"ProgramForm")
        return host_.ClientArea();
    return FindTabPage(item.ParentName);
}

void TItemFactory::CreateEarlyItem(int i) {
    const TItem &item = host_.ItemTable()[i];
    const ItemKindRow *kind = FindItemKind(item.ItemType);
    // The early pass skips kinds marked Late; CreateLateItem does not check the flag.
    if (!kind || !kind->Make || kind->Late)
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
    // The copy makes the image button show its mouse-off picture; the table entry is unchanged.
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
    // ShowImageButtonPicture finds nothing for an item until this has run for it.
    imageButtons_[i] = std::move(pictures);
}

// WHICH is a pointer to member that selects one of the three pictures; a control that is not a
// label, or has no pictures, is left as it is.
void TItemFactory::ShowImageButtonPicture(QWidget *control, QImage ImageButtonPictures::*which) {
    auto *label = qobject_cast<QLabel *>(control);
    const auto it = imageButtons_.find(ItemIndexByName(control->objectName()));
    if (label && it != imageButtons_.end())
        label->setPixmap(Pixmap(it->second.*which));
}

void TItemFactory::AddTabPages(ItemSetup &s, QTabWidget *w) {
    if (static_cast<int>(tabMenus_.size()) >= MaxTabMenus)
        throw SetupFailure("the tab menu table is full");
    // Recorded before any page exists, so TabPageOffset can find the menu; TabCount -1 means no
    // pages.
    tabMenus_.push_back({QString(), -1, {}, w});
    const size_t record = tabMenus_.size() - 1;
    ComponentIndex pages; // the pages belong to their tab menu
    for (const auto &[caption, name] : SplitPages(s.Item.Caption)) {
        TMyPageControl &menu = tabMenus_[record];
        // TabCount starts at -1, so pages 0 to MaxTabPages-1 are allowed and page MaxTabPages is
        // refused.
        if (menu.TabCount + 1 >= MaxTabPages)
            throw SetupFailure("the tab menu has no room for more pages");
        ++menu.TabCount;
        // A menu whose caption yields no pages keeps an empty name.
        menu.Name = w->objectName();
        auto *page = new QWidget;
        menu.ArrTabs.push_back(page);
        w->addTab(page, QString());
        // The local index rejects a page name that is repeated within this menu before the page is
        // recorded with the form's components.
        if (!pages.Add(page, name, ControlClass::TTabSheet))
            throw SetupFailure("the page name is not an identifier or is taken");
        s.Components().Record(page, name, ControlClass::TTabSheet);
        SetTabCaption(w, w->indexOf(page), caption);
    }
    // An index out of range leaves the first page current.
    if (s.Item.Index >= 0 && s.Item.Index < w->count())
        w->setCurrentIndex(s.Item.Index);
}

QWidget *TItemFactory::MakeWebBrowser(ItemSetup &s) {
    const TItem &item = s.Item;
    auto *panel = new QFrame(s.Parent);
    // The holding panel takes the name with a trailing underscore, so the browser itself can carry
    // the item's name.
    Name(s.Components(), panel, item.Name + u'_', ControlClass::TPanel);
    panel->resize(item.Width, item.Height);
    panel->setFrameShape(QFrame::NoFrame);
    s.ApplyItemFont(panel);
    panel->move(s.Left, s.Top);
    panel->show();
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    TWebBrowser *browser = CreateWebBrowser(panel);
    if (!browser)
        throw SetupFailure("the web module is not available");
    Name(s.Components(), browser, item.Name, *s.Kind.Class);
    layout->addWidget(browser);
    // The host holds back events while the browser waits for a page.
    QObject::connect(browser, &TWebBrowser::WaitingForPage, browser, [&host = host_](bool waiting) { host.HoldEvents(waiting); });
    ApplyHint(browser, item.Hint);
    if (!item.Location.trimmed().isEmpty())
        browser->Navigate(host_.BrowserLocation(item.Location));
    // Returning null makes CreateItemControl skip stacking, ControlEvents and Wire.
    return nullptr; // browsers raise no events
}

QWidget *TItemFactory::MakeMediaPlayer(ItemSetup &s) {
    const TItem &item = s.Item;
    auto *panel = new QFrame(s.Parent);
    Name(s.Components(), panel, item.Name, *s.Kind.Class);
    // The external player draws into the panel's own native window, found by its id; the
    // form around it stays as it is.
    panel->setAttribute(Qt::WA_DontCreateNativeAncestors);
    panel->setAttribute(Qt::WA_NativeWindow);
    // A native window is clipped only by a native parent: a tab page that holds a media
    // panel gets a window of its own, so that the picture is clipped to the page like every
    // other control on it, and goes when another page shows.
    if (s.Parent && s.Parent != host_.ClientArea()) {
        s.Parent->setAttribute(Qt::WA_DontCreateNativeAncestors);
        s.Parent->setAttribute(Qt::WA_NativeWindow);
    }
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
    Name(s.Components(), placeholder, item.Name + u'_', ControlClass::TImage);
    // The picture is centred: with a width of 320 and a picture 32 wide, x = 160 - 16 = 144.
    const QSize size = host_.Image2()->size();
    placeholder->setScaledContents(true);
    placeholder->setPixmap(host_.Image2()->pixmap());
    placeholder->setGeometry(item.Width / 2 - size.width() / 2, item.Height / 2 - size.height() / 2, size.width(),
                             size.height());
    placeholder->show();
    return panel;
}

QWidget *TItemFactory::MakeFlash(ItemSetup &s) {
    const TItem &item = s.Item;
    const int pool = NextFlashPanel();
    // The slot is marked taken by this item, and the pooled panel is moved under the item's parent
    // when it lies elsewhere.
    panelPool_[pool].ItemIndex = s.ItemIndex;
    QFrame *panel = host_.Panel(pool);
    if (s.Parent != panel->parentWidget())
        panel->setParent(s.Parent);
    panel->setGeometry(s.Left, s.Top, item.Width, item.Height);
    panel->show();
    TShockwaveFlash *flash = CreateShockwaveFlash(panel);
    if (!flash)
        throw SetupFailure("the web module is not available");
    Name(s.Components(), flash, item.Name, *s.Kind.Class);
    flash->setGeometry(0, 0, item.Width, item.Height);
    ApplyHint(flash, item.Hint);
    flash->LoadMovie(0, item.Location);
    flash->setEnabled(true);
    flash->show();
    flash->Play();
    return nullptr; // flash movies raise no events
}

QWidget *TItemFactory::MakeTrayButton(ItemSetup &s) {
    if (static_cast<int>(trayButtons_.size()) >= MaxTrayButtons)
        throw SetupFailure("the tray button list is full");
    QMenu *popup = host_.PopupMenu1();
    auto *entry = new QAction(popup);
    trayButtons_.push_back(entry);
    popup->addAction(entry);
    // trayOwner_ checks the name among tray entries only; the form's components then record it
    // without that check.
    Name(trayOwner_, entry, s.Item.Name, *s.Kind.Class);
    s.Components().Record(entry, s.Item.Name, *s.Kind.Class);
    // Choosing the entry raises SystemTrayButtonClick for it.
    QObject::connect(entry, &QAction::triggered, entry, s.Raiser(EventSlot::SystemTrayButtonClick, entry));
    SetEntryCaption(entry, s.Item.Caption);
    return nullptr; // a menu entry, not a control
}

void TItemFactory::NameControls() { NameForAssistiveTechnology(host_); }

void TItemFactory::CreateItemControl(const TItem &item, int left, int top, QWidget *parent, int itemIndex) {
    const ItemKindRow *kind = FindItemKind(item.ItemType);
    if (!kind || !kind->Make)
        return;
    ItemSetup s{*this, *kind, item, parent, left, top, itemIndex};
    try {
        QWidget *control = kind->Make(s);
        // A null result skips stacking; graphic kinds are marked and stacked before the common
        // set-up.
        if (control && kind->Graphic) {
            // Placed before any step that may fail: a control cut short still lies beneath
            // the windowed ones.
            MarkGraphic(control);
            StackNewControl(control);
        }
        if (kind->CommonSetUp) {
            Name(host_.Components(), control, item.Name, *kind->Class);
            control->resize(item.Width, item.Height);
            s.ApplyItemFont(control);
            if (kind->Own)
                kind->Own(s, control);
            ReadLeftToRight(control);
            ApplyHint(control, item.Hint);
            control->move(left, top);
            control->show();
        }
        if (!control)
            return;
        ControlEvents *events = nullptr;
        // A ControlEvents is made only when the kind has a Move, Enter or Click slot; otherwise
        // Wire gets null.
        if (const MouseSlots mouse = kind->Mouse(); mouse.Move || mouse.Enter || mouse.Click)
            events = new ControlEvents(control, mouse, [this, control](EventSlot slot) { Raise(slot, control); });
        if (kind->Wire)
            kind->Wire(s, control, events);
    } catch (const std::exception &e) {
        // Whatever was built before the failure stays in place; only the report names the item.
        Diagnose(QStringLiteral("%1: set-up ended: %2").arg(ItemPath(itemIndex, item.Name), QString::fromLocal8Bit(e.what())));
    }
}

} // namespace formrun
