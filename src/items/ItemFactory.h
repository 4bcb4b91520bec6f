#pragma once

// The item factory: every design item becomes a live control on the runtime form, wired to
// the handlers that raise its event slots.

#include "items/ComponentIndex.h"
#include "project/ProjectText.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <map>
#include <vector>

class QAction;
class QTabWidget;
class QWidget;

namespace formrun {

class ItemHost;
struct ItemSetup;

// One tab menu: its pages in order.
struct TMyPageControl {
    QString Name;
    int32_t TabCount = -1;            // highest page index
    std::vector<QWidget *> ArrTabs;   // the pages, at most 1001
    QTabWidget *Control = nullptr;
};

// One hidden panel of the form, handed out to flash items.
struct TPair {
    QString PanelName;
    int32_t ItemIndex = -1; // -1 while the panel is free
};

inline constexpr int MaxTabMenus = 101;
inline constexpr int MaxTabPages = 1001;
inline constexpr int MaxTrayButtons = 101;

// The three pictures of an image button.
struct ImageButtonPictures {
    QImage MouseOn, MouseOff, MouseDown;
};

class TItemFactory {
public:
    explicit TItemFactory(ItemHost &host);

    // Before the project text is read: the pool panels get their names and are free, the
    // tab menu table is empty. Before the item blocks: the tray button list is empty.
    void PreparePanelPool();
    void ClearTabMenus() { tabMenus_.clear(); }
    void ClearTrayButtons() { trayButtons_.clear(); }

    // Item I right after its block was read: every kind that makes a control and does not
    // wait for its files is made now.
    void CreateEarlyItem(int i);
    // Image, flash and image-button items once their files are extracted (their records
    // name the extracted files). Their parent is resolved like an early item's, so an image
    // on a tab page appears on its page.
    void CreateLateItem(int i);

    // Once every item is made: names the controls for assistive technology
    // (items/AccessibleNames).
    void NameControls();

    // Builds the controls of one item (the common set-up, then the kind's own).
    void CreateItemControl(const TItem &item, int left, int top, QWidget *parent, int itemIndex);

    // The tab page named NAME (letter case counting) of a tab menu among the items, or the
    // form's client area.
    QWidget *FindTabPage(const QString &name) const;
    // (left + 5, top + 24) of the first tab menu having a page named like item I's parent.
    QPoint TabPageOffset(int i) const;
    int NextFlashPanel() const;
    // The first item named NAME (letter case counting); 0 when none is.
    int ItemIndexByName(const QString &name) const;

    // The image button's picture for its state, by the first item of the control's name.
    void ShowImageButtonPicture(QWidget *control, QImage ImageButtonPictures::*which);
    void BuildImageButtonPictures(int i);

    const std::vector<TMyPageControl> &TabMenus() const { return tabMenus_; }
    const std::array<TPair, PanelPoolSize> &PanelPool() const { return panelPool_; }
    const std::vector<QAction *> &TrayButtons() const { return trayButtons_; }
    const std::map<int, ImageButtonPictures> &ImageButtons() const { return imageButtons_; }

    // The steps of the item kinds (items/ItemKinds) that work on the factory's tables and
    // the form.
    ComponentIndex &Components() const;
    const std::vector<TItem> &ItemTable() const;
    void Raise(EventSlot slot, QObject *sender) const;
    void AddTabPages(ItemSetup &s, QTabWidget *w);
    QWidget *MakeWebBrowser(ItemSetup &s);
    QWidget *MakeMediaPlayer(ItemSetup &s);
    QWidget *MakeFlash(ItemSetup &s);
    QWidget *MakeTrayButton(ItemSetup &s);

private:
    QWidget *ResolveParent(const TItem &item) const;

    ItemHost &host_;
    std::vector<TMyPageControl> tabMenus_;
    std::array<TPair, PanelPoolSize> panelPool_;
    std::vector<QAction *> trayButtons_;
    ComponentIndex trayOwner_; // names owned by the tray icon's popup menu
    std::map<int, ImageButtonPictures> imageButtons_;
};

} // namespace formrun
