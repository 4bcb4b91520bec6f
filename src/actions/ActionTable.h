#pragma once

// The operations by ActionID: one row per ID (the unused IDs 25 to 40 share one row that does
// nothing), saying which family file performs it, by which function, what it reads and which
// item kinds it takes as its target. ExecuteAction finds its operation here and nowhere else.

#include "actions/ActionIds.h"
#include "project/Records.h"

#include <cstdint>
#include <span>

namespace formrun {

struct ActionContext;

// The file an operation lives in: FormActions, FileActions, ItemActions, MediaActions.
enum class ActionFamily { None, Form, File, Item, Media };

// Performs one operation on the executor's copy of the action.
using ActionHandler = void (*)(ActionContext &context, TAction &action);

// One field an operation reads. Field names a resolved group ("a" to "g": T[x] or N[x]) or a
// field read as it is ("Param5"); Meaning says what it is to this operation.
struct ActionParameter {
    const char *Field = nullptr;
    const char *Meaning = nullptr;
};

inline constexpr int MaxActionParameters = 10;
inline constexpr int MaxActionTargetKinds = 12;

struct ActionRow {
    ActionId Id;
    // The last ID of a run of IDs that share this row; the row's own ID when left out.
    int32_t Through = -1;
    const char *Name = nullptr;
    ActionFamily Family = ActionFamily::None;
    // Null only for the IDs that do nothing.
    ActionHandler Handler = nullptr;
    // In the order the operation resolves them.
    ActionParameter Reads[MaxActionParameters] = {};
    // The item types (ItemButton ...) the target may be; none listed: no target item, or any.
    int32_t TargetKinds[MaxActionTargetKinds] = {};
    // The target in words, for a reader of the table.
    const char *Target = nullptr;

    constexpr int32_t FirstId() const { return static_cast<int32_t>(Id); }
    constexpr int32_t LastId() const { return Through < 0 ? FirstId() : Through; }
    constexpr bool Covers(int32_t id) const { return id >= FirstId() && id <= LastId(); }
};

// Every row, in ID order.
std::span<const ActionRow> ActionTable();

// The row of ID; null for an ID outside 0 to Last.
const ActionRow *FindActionRow(int32_t id);

} // namespace formrun
