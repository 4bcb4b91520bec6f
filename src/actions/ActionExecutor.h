#pragma once

// ExecuteAction: tests an action's condition against the items' current state, then
// performs its operation.

#include "project/Records.h"

#include <memory>

namespace formrun {

class ActionHost;
struct ActionContext;

class TActionExecutor {
public:
    explicit TActionExecutor(ActionHost &form);
    ~TActionExecutor();

    // Works on its own copy; whatever fails ends this action alone, silently.
    void ExecuteAction(TAction action);

    // The condition of ACTION: true when it passes (or when the action has none).
    bool ConditionPasses(const TAction &action);

private:
    std::unique_ptr<ActionContext> context_;
};

} // namespace formrun
