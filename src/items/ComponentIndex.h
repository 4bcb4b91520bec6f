#pragma once

#include "project/ControlClass.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace formrun {

// The runtime form's components by name: exactly what the form's component search finds
// (design-time components, menu entries, item controls), searched without regard to
// letter case, and kept in creation order.
class ComponentIndex {
public:
    struct Entry {
        QString Name;
        ControlClass Class;
        QPointer<QObject> Object;
        bool Searchable = true; // false: listed for inspection, not found by the search
    };

    // Gives OBJECT the component name NAME (its objectName too) and records it. Refused,
    // as the control library refused it, when NAME is not a valid component name or another
    // component already has it: then OBJECT stays unnamed and false is returned. An empty
    // name is accepted and leaves the object unnamed and unlisted.
    bool Add(QObject *object, const QString &name, ControlClass controlClass);

    // Lists a named component that belongs to another owner (tab pages, tray buttons): it
    // shows in the creation order but the form's search does not find it.
    void Record(QObject *object, const QString &name, ControlClass controlClass);

    // The component named NAME, letter case ignored; null for an empty or unknown name.
    QObject *Find(const QString &name) const;
    bool IsTaken(const QString &name) const { return Find(name) != nullptr; }

    // The class OBJECT was first listed with, searchable or not; none for an object that is
    // not listed (or no longer alive).
    std::optional<ControlClass> ClassOf(const QObject *object) const;

    const std::vector<Entry> &InCreationOrder() const { return entries_; }

private:
    void Append(Entry entry);

    std::vector<Entry> entries_;
    QHash<QString, size_t> byFoldedName_;
    // Entries by object, so that a class is known without walking the list. A destroyed
    // object's address may come back for a new one: its entry then no longer matches.
    QHash<const QObject *, size_t> byObject_;
};

} // namespace formrun
