/*
 * Routes the events of a slot to the entries of the event table. Each public Dispatch call checks
 * that the slot lies in the table, keeps the event for later while a Hold is in force, and
 * otherwise runs it at once and then runs whatever was kept. RunEntry counts nesting in depth_ and
 * cuts a runaway cascade with cascadeCut_. It hands each action to RunTableAction, which performs
 * a copy of the action and swallows any failure. RunFirstEntry adds one bit per slot so that a
 * form slot cannot restart itself.
 */
#include "actions/Dispatch.h"

#include "platform/Diagnostics.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace formrun {

// For example, slot ButtonClick, entry 0, component "btnGo" and index 3 give "ButtonClick[0]
// (btnGo), action 3". An empty component leaves out the bracketed name.
QString ActionPlace(EventSlot slot, int entry, int index, const QString &component) {
    QString place = QStringLiteral("%1[%2]").arg(EventSlotName(static_cast<int>(slot))).arg(entry);
    if (!component.isEmpty())
        place += QStringLiteral(" (%1)").arg(component);
    return place + QStringLiteral(", action %1").arg(index);
}

void EventDispatcher::RunTableAction(EventSlot slot, int entry, int index) const {
    // Whatever the action says names the entry and the action's place in its list.
    const DiagnosticScope scope(DiagnosticsEnabled()
                                    ? ActionPlace(slot, entry, index, EntryOf(table_[slot], entry).ComponentName)
                                    : QString());
    try {
        const TAction copy = ActionOf(EntryOf(table_[slot], entry), index);
        if (perform_)
            perform_(copy);
    } catch (const std::exception &e) {
        Diagnose(QStringLiteral("failed: %1").arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        Diagnose(QStringLiteral("failed"));
    }
}

namespace {

// The component that raises a slot which is not dispatched by its sender's name.
QString OwnerOfSlot(EventSlot slot) {
    switch (slot) {
    case EventSlot::Timer1Timer: return QStringLiteral("Timer1");
    case EventSlot::TrayIcon1Click: return QStringLiteral("TrayIcon1");
    default: return QStringLiteral("ProgramForm");
    }
}

bool InTable(EventSlot slot) { return static_cast<int>(slot) >= 0 && static_cast<int>(slot) < EventTableSize; }

} // namespace

bool EventDispatcher::RunEntry(EventSlot slot, int entry, const QString &sender) {
    // A cut cascade stays silent: only the first drop of an outermost event writes a diagnostic.
    if (depth_ >= MaxNesting || (depth_ > 0 && cascadeCut_)) {
        if (!cascadeCut_)
            Diagnose(QStringLiteral("%1[%2] of %3 dropped: dispatch nested %4 deep")
                         .arg(EventSlotName(static_cast<int>(slot))).arg(entry).arg(sender).arg(MaxNesting));
        // A list that raises its own event twice would otherwise branch out below the
        // bound without end: the rest of this cascade raises nothing more.
        cascadeCut_ = true;
        return false;
    }
    ++depth_;
    // The guard undoes the count on every way out of this method. When the count falls back to 0,
    // the cut is lifted so the next outermost event starts clean.
    struct Leave {
        EventDispatcher &d;
        ~Leave() {
            if (--d.depth_ == 0)
                d.cascadeCut_ = false;
        }
    } leave{*this};
    const int32_t count = EntryOf(table_[slot], entry).ActionsCount;
    // ActionsCount is the last index, not a count: 2 runs actions 0, 1 and 2, and -1 runs none.
    for (int32_t a = 0; a <= count; ++a)
        RunTableAction(slot, entry, a);
    return true;
}

bool EventDispatcher::Keep(Rule how, EventSlot slot, const QString &name) {
    if (holds_ == 0)
        return false;
    const KeptEvent event{how, slot, name};
    // Two kept ticks would run the timer list twice in a row. Any other event is kept each time it
    // comes.
    const bool tickKept = slot == EventSlot::Timer1Timer && std::find(kept_.begin(), kept_.end(), event) != kept_.end();
    if (!tickKept)
        kept_.push_back(event);
    return true;
}

void EventDispatcher::Release() {
    if (holds_ > 0)
        --holds_;
    RunKept();
}

void EventDispatcher::RunKept() {
    if (holds_ > 0 || depth_ > 0 || kept_.empty())
        return;
    // The list is emptied before anything runs, so events kept during these runs go into a fresh
    // list.
    const std::vector<KeptEvent> events = std::exchange(kept_, {});
    for (const KeptEvent &event : events)
        DispatchNow(event.How, event.Slot, event.Name);
    // What came while these ran, kept by a wait of their own.
    RunKept();
}

void EventDispatcher::DispatchByName(EventSlot slot, const QString &name) {
    if (!InTable(slot) || Keep(Rule::ByName, slot, name))
        return;
    DispatchNow(Rule::ByName, slot, name);
    // Inside a running list depth_ is above 0, so this call returns at once; only the outermost
    // dispatch drains the kept events.
    RunKept();
}

void EventDispatcher::DispatchEveryEntry(EventSlot slot) {
    if (!InTable(slot) || Keep(Rule::EveryEntry, slot, {}))
        return;
    DispatchNow(Rule::EveryEntry, slot, {});
    RunKept();
}

void EventDispatcher::DispatchFirstEntry(EventSlot slot) {
    if (!InTable(slot) || Keep(Rule::FirstEntry, slot, {}))
        return;
    DispatchNow(Rule::FirstEntry, slot, {});
    RunKept();
}

void EventDispatcher::DispatchNow(Rule how, EventSlot slot, const QString &name) {
    switch (how) {
    case Rule::ByName: return RunByName(slot, name);
    case Rule::EveryEntry: return RunEveryEntry(slot);
    case Rule::FirstEntry: return RunFirstEntry(slot);
    }
}

void EventDispatcher::RunByName(EventSlot slot, const QString &name) {
    const TApplicableComponents &components = table_[slot];
    // ComponentCount is also a last index, hence the inclusive bound.
    for (int32_t c = 0; c <= components.ComponentCount; ++c) {
        // Once RunEntry drops an entry the cascade is cut, and every later entry would be dropped
        // too, so the loop stops.
        if (EntryOf(components, c).ComponentName == name && !RunEntry(slot, c, name))
            return;
    }
}

void EventDispatcher::RunEveryEntry(EventSlot slot) {
    for (int32_t c = 0; c <= table_[slot].ComponentCount; ++c) {
        if (!RunEntry(slot, c, OwnerOfSlot(slot)))
            return;
    }
}

void EventDispatcher::RunFirstEntry(EventSlot slot) {
    if (table_[slot].ComponentCount < 0)
        return;
    const size_t index = static_cast<size_t>(slot);
    // The form's own slot raised again by its own actions is ignored, not queued.
    if (firstEntryRunning_.test(index))
        return;
    firstEntryRunning_.set(index);
    struct Leave {
        std::bitset<EventTableSize> &running;
        size_t index;
        ~Leave() { running.reset(index); }
    } leave{firstEntryRunning_, index};
    RunEntry(slot, 0, OwnerOfSlot(slot));
}

} // namespace formrun
