#pragma once

// What the action families share: the form, the resolvers bound to it, and the look-ups
// that end an action when they find nothing of the expected kind.

#include "actions/ActionHost.h"
#include "project/ControlClass.h"
#include "values/ItemValues.h"
#include "values/PathMacros.h"
#include "values/ValueSources.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace formrun {

// Ends the action at the step that raised it; the steps before it stay done.
struct ActionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ActionContext {
    explicit ActionContext(ActionHost &form);

    ActionHost &Form;
    FormItemValues Items;
    ValueEnvironment Values;
    PathMacroFolders Folders;

    // T[x], N[x] and T[x] + macros of the action's group x.
    QString T(const TAction &action, int group) { return ResolveText(action, group, Values); }
    int32_t N(const TAction &action, int group) { return ResolveInteger(action, group, Values); }
    QString TMacros(const TAction &action, int group) { return ExpandPathMacros(T(action, group), Folders); }

    // The component named NAME (letter case ignored), and its class; fails without one.
    QObject *Find(const QString &name) const;
    std::optional<ControlClass> ClassOf(const QObject *object) const;
    // The component named NAME as a T; an item of another kind ends the action.
    template <typename T>
    T *Target(const QString &name) const {
        auto *target = qobject_cast<T *>(Find(name));
        if (!target)
            throw ActionFailure("the named item is not of the kind this action works on");
        return target;
    }
    // The kind of the item the control belongs to, by the first item of its exact name.
    int32_t KindOf(const QObject *control) const;

    // Raises SLOT by the sender's name, as the control's own handler does.
    void Raise(EventSlot slot, const QObject *sender) const;
};

// The families of operations; each returns false for an ActionID it does not know.
bool FormAction(ActionContext &context, TAction &action);
bool FileAction(ActionContext &context, TAction &action);
bool ItemAction(ActionContext &context, TAction &action);
bool MediaAction(ActionContext &context, TAction &action);

} // namespace formrun
