#pragma once

// The JSON Schema (draft 2020-12) of the JSON form of a project, made from the field tables
// that the JSON reader walks, the event slot names and the action and condition IDs.

#include <QJsonObject>

namespace formrun {

QJsonObject ProjectJsonSchema();

} // namespace formrun
