/*
 * Keeps named components in a creation-ordered list with two hash indexes into it: one by
 * case-folded name, for searchable entries only, and one by object address, for class lookup. Add
 * validates and names a component; Record lists one without making it searchable. Both go through
 * Append, which only appends, so the positions held by the indexes stay valid.
 */
#include "items/ComponentIndex.h"

#include "project/ProjectText.h"

namespace formrun {

bool ComponentIndex::Add(QObject *object, const QString &name, ControlClass controlClass) {
    // A clash is found without regard to letter case, so "Button1" is refused while "BUTTON1" is
    // listed.
    if (!IsValidComponentName(name) || IsTaken(name))
        return false;
    // An empty name gets here only if IsValidComponentName accepts it; it is then accepted, but
    // nothing is named or listed.
    if (name.isEmpty())
        return true;
    object->setObjectName(name);
    // The size is read before Append pushes, so it is the position the new entry takes.
    byFoldedName_.insert(name.toCaseFolded(), entries_.size());
    Append({name, controlClass, object});
    return true;
}

void ComponentIndex::Record(QObject *object, const QString &name, ControlClass controlClass) {
    if (!name.isEmpty())
        Append({name, controlClass, object, false});
}

void ComponentIndex::Append(Entry entry) {
    const QObject *object = entry.Object.data();
    const auto known = byObject_.constFind(object);
    // The first entry of a live object keeps answering for it.
    if (object && (known == byObject_.constEnd() || entries_[*known].Object.data() != object))
        byObject_.insert(object, entries_.size());
    entries_.push_back(std::move(entry));
}

QObject *ComponentIndex::Find(const QString &name) const {
    if (name.isEmpty())
        return nullptr;
    const auto it = byFoldedName_.constFind(name.toCaseFolded());
    if (it == byFoldedName_.constEnd())
        return nullptr;
    return entries_[*it].Object.data();
}

std::optional<ControlClass> ComponentIndex::ClassOf(const QObject *object) const {
    const auto it = byObject_.constFind(object);
    // The stored entry must still point at this object, or a reused address would report a dead
    // component's class.
    if (!object || it == byObject_.constEnd() || entries_[*it].Object.data() != object)
        return std::nullopt;
    return entries_[*it].Class;
}

} // namespace formrun
