#pragma once

// The JSON form of a project: what `formpack dump` prints and what `formpack build` and the
// tests accept in place of a project text. Fields at their defaults may be left out; an
// action's "ConditionID" defaults to -1 (no condition), every other number to 0.

#include "project/ProjectText.h"

#include <QJsonObject>

namespace formrun {

// Everything the loader holds, with "failure" {"line", "reason"} when it stopped early: the
// header lines read, the menu and the items as far as they were read, and "events": the
// event slots that hold entries, keyed by slot name ("FormShow": [entries]) as the event
// table holds them (a slot that a section only partly filled shows what it holds; one that
// no section filled, its initial state of one blank entry). Action fields at their
// defaults are left out ("ConditionID" when -1).
QJsonObject ProjectToJson(const TProject &project);

// The project described by JSON. Strict: an unknown key, a value of the wrong type, a
// number that is not a whole 32-bit integer, a font colour that names no colour (the loader
// stops there), a count that disagrees with its list and a list longer than the loader's
// tables are errors. The background colour is left to the caller: the engine reads it only
// for a background of kind 0, and tests build packages that stop there. ERROR then
// names the JSON path and what is wrong ("items[3].X: not a 32-bit integer",
// "events.FormShow[0].Actions[2].ActionId: unknown key"). "events" keys its slots by name
// or number ("FormShow" or "39"), each holding its list of entries; a key that is no slot
// is an error naming the nearest slot name. The positional list of 42 slot objects
// ({"ComponentCount", "Components"}) that earlier files hold is read too.
std::optional<TProject> ProjectFromJson(const QJsonObject &json, QString *error);

} // namespace formrun
