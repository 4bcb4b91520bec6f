#include "items/ComponentIndex.h"

#include "project/ProjectText.h"

namespace formrun {

bool ComponentIndex::Add(QObject *object, const QString &name, const QString &className) {
    if (!IsValidComponentName(name) || IsTaken(name))
        return false;
    if (name.isEmpty())
        return true;
    object->setObjectName(name);
    byFoldedName_.insert(name.toCaseFolded(), entries_.size());
    entries_.push_back({name, className, object});
    return true;
}

void ComponentIndex::Record(QObject *object, const QString &name, const QString &className) {
    if (!name.isEmpty())
        entries_.push_back({name, className, object, false});
}

QObject *ComponentIndex::Find(const QString &name) const {
    if (name.isEmpty())
        return nullptr;
    const auto it = byFoldedName_.constFind(name.toCaseFolded());
    if (it == byFoldedName_.constEnd())
        return nullptr;
    return entries_[*it].Object.data();
}

} // namespace formrun
