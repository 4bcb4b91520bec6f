#pragma once

// What the project's numbers and fields mean to an author, in short: which fields each item
// kind reads, who raises each event slot, what each condition tests. The reference and the
// JSON schema are printed from these rows and from the tables the engine runs on (item
// kinds, actions, value sources, path macros), so that what they say follows the code.

#include "project/ActionIds.h"
#include "project/Records.h"

#include <cstdint>
#include <span>

namespace formrun {

// One field an item kind reads, and what it is to that kind.
struct ItemFieldUse {
    const char *Field = nullptr;
    const char *Meaning = nullptr;
};

inline constexpr int MaxItemFieldUses = 6;

struct ItemKindNote {
    int32_t ItemType;
    const char *Name = nullptr;
    // The kind's own fields; the common ones (Name, ParentName, X, Y, Width, Height, Hint
    // and the font) are said once for every kind that makes a control.
    ItemFieldUse Uses[MaxItemFieldUses] = {};
};

// Every item kind, in ItemType order (1 to 19).
std::span<const ItemKindNote> ItemKindNotes();
// The row of ITEMTYPE; null for a number that is no item kind.
const ItemKindNote *FindItemKindNote(int32_t itemType);

// How a slot picks the entries it runs.
enum class SlotRule { ByName, EveryEntry, FirstEntry };

struct EventSlotNote {
    int Slot;
    // The item kind whose control raises the slot; 0 when the form, its main menu, its
    // timer or its tray icon raises it, or nothing does.
    int32_t ItemType = 0;
    SlotRule Rule = SlotRule::ByName;
    const char *When = nullptr;
};

// Every slot, 0 to SlotCount - 1.
std::span<const EventSlotNote> EventSlotNotes();

struct ConditionNote {
    ConditionId Id;
    const char *Name = nullptr;
    // The kinds of the item that ConditionParam3 names.
    const char *Target = nullptr;
    const char *Passes = nullptr;
};

// Every condition, in ID order from 0 to ConditionId::Last. Any other ID passes.
std::span<const ConditionNote> ConditionNotes();

} // namespace formrun
