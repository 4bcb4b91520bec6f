#pragma once

// The JSON form of a project: what `formpack dump` prints and what `formpack build` and the
// tests accept in place of a project text. Fields at their defaults may be left out.

#include "project/ProjectText.h"

#include <QJsonObject>

namespace formrun {

// Everything the loader read, with "failure" {"line", "reason"} when it stopped early.
QJsonObject ProjectToJson(const TProject &project);

// The project described by JSON. On a field of the wrong type returns nothing and names
// the field in ERROR ("items[3].X: not an integer").
std::optional<TProject> ProjectFromJson(const QJsonObject &json, QString *error);

} // namespace formrun
