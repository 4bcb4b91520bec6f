#pragma once

// What the item factory needs of the form that hosts the items: where controls go, the
// names they take, and how their events reach the author's actions.

#include "items/ComponentIndex.h"
#include "project/Records.h"

#include <vector>

class QFrame;
class QLabel;
class QMenu;
class QWidget;

namespace formrun {

class ItemHost {
public:
    virtual ~ItemHost() = default;

    // The form's component search, where every control is named.
    virtual ComponentIndex &Components() = 0;
    virtual const std::vector<TItem> &ItemTable() const = 0;
    // The widget that is the form's client area: items without a tab page live on it.
    virtual QWidget *ClientArea() const = 0;
    // The hidden design-time panels handed out to flash items.
    virtual QFrame *Panel(int poolIndex) const = 0;
    // The tray icon's popup menu, which holds the system tray buttons.
    virtual QMenu *PopupMenu1() const = 0;
    // The design-time image holding the media placeholder picture.
    virtual QLabel *Image2() const = 0;
    // The address a browser item opens for LOCATION as the project writes it (macros,
    // Windows paths, names in the program folder).
    virtual QString BrowserLocation(const QString &location) const = 0;
    // While ON, the actions of events that come are held back until the running action
    // list has ended (an item waits for an answer inside the event loop).
    virtual void HoldEvents(bool on) = 0;
    // Dispatches SLOT by SENDER's name.
    virtual void RaiseEvent(EventSlot slot, const QString &sender) = 0;
};

} // namespace formrun
