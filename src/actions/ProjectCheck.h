#pragma once

// The project check: the mistakes of reference that load without a stop but leave an item,
// an entry or an action doing nothing. Each finding names the record it is about and where
// that stands, as a JSON path ("items[3] (Ok).ParentName") and as a line of the project text.
// An error is a record the engine does not make (its item is left without a control); a
// warning is one the engine loads and that then never works as written.

#include "project/ProjectText.h"

#include <QString>

#include <vector>

namespace formrun {

enum class CheckLevel { Warning, Error };

// A record and one of its fields, by the JSON form's keys. Item alone: an item; Slot and
// Entry: an entry of the event table; with Action: one of its actions; none: the header.
struct CheckPlace {
    int Item = -1;
    int Slot = -1;
    int Entry = -1;
    int Action = -1;
    QString Field = {};
};

struct CheckFinding {
    CheckLevel Level = CheckLevel::Warning;
    CheckPlace Place;
    QString Reason;
};

// Every finding on PROJECT, a project that loaded whole, in the order of the project text.
std::vector<CheckFinding> CheckProject(const TProject &project);

// The JSON path of PLACE, the item and the entry named: "events.ButtonClick[0] (Ok).Actions[2].Param5".
QString JsonPathOf(const CheckPlace &place, const TProject &project);

// The 1-based line of the project text PROJECT was read from that holds PLACE's field.
int TextLineOf(const CheckPlace &place, const TProject &project);

// The field of ACTIONID's action that names its target item ("Param1", "Param5"); empty for
// an operation that names none.
const char *TargetField(int32_t actionId);

} // namespace formrun
