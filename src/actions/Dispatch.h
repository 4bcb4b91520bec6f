#pragma once

// The three dispatch rules that turn an event of a slot into a run of the author's actions.

#include "app/Records.h"

#include <functional>

namespace formrun {

// Performs one action; receives its own copy of the record.
using ActionExecutor = std::function<void(const TAction &)>;

class EventDispatcher {
public:
    EventDispatcher(const TEventTable &table, ActionExecutor executor)
        : table_(table), executor_(std::move(executor)) {}

    // Copies Actions[index] of Components[entry] of SLOT and performs the copy. Whatever
    // fails inside is dropped here: the call always returns normally.
    void RunTableAction(int slot, int entry, int index) const;

    // Runs every entry whose ComponentName equals NAME exactly, in table order.
    void DispatchByName(int slot, const QString &name) const;
    // Runs every entry, names not looked at.
    void DispatchEveryEntry(int slot) const;
    // Runs entry 0 only, when the slot has one.
    void DispatchFirstEntry(int slot) const;

private:
    void RunEntry(int slot, int entry) const;

    const TEventTable &table_;
    ActionExecutor executor_;
};

// Entries and actions that a count names but the text never filled keep the table's
// initial state: empty names, zero counts, blank actions.
const TComponentAndAction &EntryOf(const TApplicableComponents &slot, int entry);
const TAction &ActionOf(const TComponentAndAction &entry, int index);

} // namespace formrun
