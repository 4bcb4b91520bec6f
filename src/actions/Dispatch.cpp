#include "actions/Dispatch.h"

#include "platform/Diagnostics.h"

#include <exception>

namespace formrun {

void EventDispatcher::RunTableAction(int slot, int entry, int index) const {
    try {
        const TAction copy = ActionOf(EntryOf(table_.Slots[slot], entry), index);
        if (executor_)
            executor_(copy);
    } catch (const std::exception &e) {
        Diagnose(QStringLiteral("slot %1, entry %2, action %3 failed: %4")
                     .arg(slot).arg(entry).arg(index).arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        Diagnose(QStringLiteral("slot %1, entry %2, action %3 failed").arg(slot).arg(entry).arg(index));
    }
}

namespace {

// The component that raises a slot which is not dispatched by its sender's name.
QString OwnerOfSlot(int slot) {
    switch (slot) {
    case 36: return QStringLiteral("Timer1");
    case 37: return QStringLiteral("TrayIcon1");
    default: return QStringLiteral("ProgramForm");
    }
}

} // namespace

bool EventDispatcher::RunEntry(int slot, int entry, const QString &sender) {
    if (depth_ >= MaxNesting || (depth_ > 0 && cascadeCut_)) {
        if (!cascadeCut_)
            Diagnose(QStringLiteral("slot %1 of %2 dropped: dispatch nested %3 deep")
                         .arg(slot).arg(sender).arg(MaxNesting));
        // A list that raises its own event twice would otherwise branch out below the
        // bound without end: the rest of this cascade raises nothing more.
        cascadeCut_ = true;
        return false;
    }
    ++depth_;
    struct Leave {
        EventDispatcher &d;
        ~Leave() {
            if (--d.depth_ == 0)
                d.cascadeCut_ = false;
        }
    } leave{*this};
    const int32_t count = EntryOf(table_.Slots[slot], entry).ActionsCount;
    for (int32_t a = 0; a <= count; ++a)
        RunTableAction(slot, entry, a);
    return true;
}

void EventDispatcher::DispatchByName(int slot, const QString &name) {
    if (slot < 0 || slot >= EventTableSize)
        return;
    const TApplicableComponents &components = table_.Slots[slot];
    for (int32_t c = 0; c <= components.ComponentCount; ++c) {
        if (EntryOf(components, c).ComponentName == name && !RunEntry(slot, c, name))
            return;
    }
}

void EventDispatcher::DispatchEveryEntry(int slot) {
    if (slot < 0 || slot >= EventTableSize)
        return;
    for (int32_t c = 0; c <= table_.Slots[slot].ComponentCount; ++c) {
        if (!RunEntry(slot, c, OwnerOfSlot(slot)))
            return;
    }
}

void EventDispatcher::DispatchFirstEntry(int slot) {
    if (slot < 0 || slot >= EventTableSize || table_.Slots[slot].ComponentCount < 0)
        return;
    if (firstEntryRunning_.test(slot))
        return;
    firstEntryRunning_.set(slot);
    struct Leave {
        std::bitset<EventTableSize> &running;
        int slot;
        ~Leave() { running.reset(slot); }
    } leave{firstEntryRunning_, slot};
    RunEntry(slot, 0, OwnerOfSlot(slot));
}

} // namespace formrun
