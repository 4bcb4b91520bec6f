#pragma once

// The item kinds, one row per ItemType: the control class it makes, how the control is
// made, set up and wired to the handlers that raise its event slots, the slot a click on
// the user's behalf raises, whether it waits for its files, and how it takes the item's
// font. The factory, the loader and the actions ask the row; what a control of that class
// shows and holds is the class's row (items/ControlKinds).

#include "items/ItemEvents.h"
#include "project/ControlClass.h"
#include "project/Records.h"

#include <functional>
#include <optional>
#include <span>
#include <stdexcept>

class QObject;
class QWidget;

namespace formrun {

class ComponentIndex;
class TItemFactory;
struct ItemKindRow;

// Ends one item's set-up; what was set before stays.
struct SetupFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Everything the set-up of one item works with.
struct ItemSetup {
    TItemFactory &Factory;
    const ItemKindRow &Kind;
    const TItem &Item;
    QWidget *Parent;
    int Left;
    int Top;
    int ItemIndex;

    ComponentIndex &Components() const;
    // A handler that raises SLOT by the control's name.
    std::function<void()> Raiser(EventSlot slot, QObject *control) const;
    // The item's font on W as the kind takes it: not at all for a kind without one.
    void ApplyItemFont(QWidget *w) const;
};

struct ItemKindRow {
    int32_t ItemType;
    // The class of the component named like the item; none for a kind that makes nothing.
    std::optional<ControlClass> Class = {};
    // Made once its files are extracted from the file section, not while the project text
    // is read: the file-section plan lists an entry for every item of such a kind.
    bool Late = false;
    // A graphic control: in the control library it is painted on its parent, beneath every
    // windowed control there.
    bool Graphic = false;
    // How the control takes the item's font; null for a kind that takes none (the date
    // selector keeps the form's).
    void (*Font)(QWidget *w, const TFontData &data) = nullptr;
    // The common set-up: Make gives the bare control, then the factory names, sizes and
    // places it and Own sets the kind's own properties. Without it, Make does the whole
    // set-up and returns the control that takes the mouse, if any.
    bool CommonSetUp = false;
    QWidget *(*Make)(ItemSetup &s) = nullptr;
    void (*Own)(ItemSetup &s, QWidget *w) = nullptr;
    // Handlers beyond the mouse: changes and clicks the control reports itself.
    void (*Wire)(ItemSetup &s, QWidget *w, ControlEvents *events) = nullptr;

    // The slots the control's mouse events raise, and the slot a click on the user's behalf
    // raises: the kind's row of items/KindSlots.
    MouseSlots Mouse() const;
    std::optional<EventSlot> Click() const;
};

// The row of ITEMTYPE; null for a number that is no item kind.
const ItemKindRow *FindItemKind(int32_t itemType);

// Every row, in ItemType order.
std::span<const ItemKindRow> ItemKindRows();

// The item's font and font colour on W.
void ApplyFont(QWidget *w, const TFontData &data);

} // namespace formrun
