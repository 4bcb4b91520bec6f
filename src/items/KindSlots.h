#pragma once

// The event slots each item kind raises, one row per ItemType: the mouse events its control
// turns into slots, the slot a click on the user's behalf raises, and the slots its own
// handlers raise for changes and clicks the control reports itself. Pure data: the item
// kinds wire their controls by it, and the project check asks it which entries of the event
// table an item can ever run.

#include "project/Records.h"

#include <array>
#include <optional>

namespace formrun {

// The mouse events a control raises: a slot each, or none. Enter and leave, press and
// release may also run extra work (the image button's pictures) before their slot.
struct MouseSlots {
    std::optional<EventSlot> Move = {};
    std::optional<EventSlot> Enter = {};
    std::optional<EventSlot> Click = {}; // a press and a release of the left button inside the control
};

inline constexpr int MaxOwnSlots = 2;

struct KindSlotsRow {
    int32_t ItemType;
    MouseSlots Mouse = {};
    // The slot a click on the user's behalf raises; none where such a click raises nothing
    // (a check box raises the slot of its checked state).
    std::optional<EventSlot> Click = {};
    // Raised by the control's own reports: a change, a click it reports itself, a checked state.
    std::array<std::optional<EventSlot>, MaxOwnSlots> Own = {};
};

// The row of ITEMTYPE; null for a number that is no item kind.
const KindSlotsRow *FindKindSlots(int32_t itemType);

// True when an item of kind ITEMTYPE ever raises SLOT.
bool KindRaises(int32_t itemType, EventSlot slot);

} // namespace formrun
