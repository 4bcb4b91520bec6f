#include "actions/Dispatch.h"

#include "app/Diagnostics.h"

#include <exception>

namespace formrun {

const TComponentAndAction &EntryOf(const TApplicableComponents &slot, int entry) {
    static const TComponentAndAction blank;
    return static_cast<size_t>(entry) < slot.Components.size() ? slot.Components[entry] : blank;
}

const TAction &ActionOf(const TComponentAndAction &entry, int index) {
    static const TAction blank;
    return static_cast<size_t>(index) < entry.Actions.size() ? entry.Actions[index] : blank;
}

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

void EventDispatcher::RunEntry(int slot, int entry) const {
    const int32_t count = EntryOf(table_.Slots[slot], entry).ActionsCount;
    for (int32_t a = 0; a <= count; ++a)
        RunTableAction(slot, entry, a);
}

void EventDispatcher::DispatchByName(int slot, const QString &name) const {
    if (slot < 0 || slot >= EventTableSize)
        return;
    const TApplicableComponents &components = table_.Slots[slot];
    for (int32_t c = 0; c <= components.ComponentCount; ++c) {
        if (EntryOf(components, c).ComponentName == name)
            RunEntry(slot, c);
    }
}

void EventDispatcher::DispatchEveryEntry(int slot) const {
    if (slot < 0 || slot >= EventTableSize)
        return;
    for (int32_t c = 0; c <= table_.Slots[slot].ComponentCount; ++c)
        RunEntry(slot, c);
}

void EventDispatcher::DispatchFirstEntry(int slot) const {
    if (slot < 0 || slot >= EventTableSize)
        return;
    if (table_.Slots[slot].ComponentCount >= 0)
        RunEntry(slot, 0);
}

} // namespace formrun
