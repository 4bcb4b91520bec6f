#pragma once

// The three dispatch rules that turn an event of a slot into a run of the author's actions.

#include "project/Records.h"

#include <bitset>
#include <functional>
#include <vector>

namespace formrun {

// Performs one action; receives its own copy of the record.
using PerformAction = std::function<void(const TAction &)>;

// Where an action stands, as messages name it: "ButtonClick[0] (btnGo), action 3".
QString ActionPlace(EventSlot slot, int entry, int index, const QString &component);

class EventDispatcher {
public:
    // Actions raise events of their own (clicks, changes, the form shown again), and those
    // dispatch nested inside the running action. No real application nests this deep; a
    // dispatch beyond it is dropped, and so is every further nested dispatch of the same
    // outermost event, so slots that feed each other end instead of running the stack out.
    static constexpr int MaxNesting = 64;

    EventDispatcher(const TEventTable &table, PerformAction perform)
        : table_(table), perform_(std::move(perform)) {}

    // Copies Actions[index] of Components[entry] of SLOT and performs the copy. Whatever
    // fails inside is dropped here: the call always returns normally.
    void RunTableAction(EventSlot slot, int entry, int index) const;

    // Runs every entry whose ComponentName equals NAME exactly, in table order.
    void DispatchByName(EventSlot slot, const QString &name);
    // Runs every entry, names not looked at.
    void DispatchEveryEntry(EventSlot slot);
    // Runs entry 0 only, when the slot has one. These are the form's own slots (shown,
    // asked to close, resized): while one runs, the same event raised by its own actions
    // (kiosk mode or ShowForm showing the form again, a size set in the resize slot) does
    // not start it again; the actions go on in order.
    void DispatchFirstEntry(EventSlot slot);

    // How many dispatches are running, one inside the other.
    int Depth() const { return depth_; }

    // While an action waits for an answer inside the event loop (a browser's markup), the
    // events that come meanwhile (timer ticks, clicks) must not run in the middle of its
    // list: between Hold and Release they are kept, in the order they came, and run once
    // the hold is over and no list is running any more. Ticks of the timer that come while
    // one is already kept are one tick, as the system's timer messages are. Holds nest.
    void Hold() { ++holds_; }
    void Release();

private:
    enum class Rule { ByName, EveryEntry, FirstEntry };
    struct KeptEvent {
        Rule How;
        EventSlot Slot;
        QString Name;
        bool operator==(const KeptEvent &) const = default;
    };
    // True when the event was kept for later instead of run.
    bool Keep(Rule how, EventSlot slot, const QString &name);
    // Runs the kept events when nothing holds them and no list runs.
    void RunKept();
    void DispatchNow(Rule how, EventSlot slot, const QString &name);
    void RunByName(EventSlot slot, const QString &name);
    void RunEveryEntry(EventSlot slot);
    void RunFirstEntry(EventSlot slot);

    // Runs one entry's actions; false when the nesting bound dropped it.
    bool RunEntry(EventSlot slot, int entry, const QString &sender);

    const TEventTable &table_;
    PerformAction perform_;
    int depth_ = 0;
    bool cascadeCut_ = false; // the bound was reached: nothing more nests until depth 0
    std::bitset<EventTableSize> firstEntryRunning_;
    int holds_ = 0;
    std::vector<KeptEvent> kept_;
};

} // namespace formrun
