#pragma once

// The authors' reference (docs/reference.md), printed from the tables the engine runs on:
// the item kinds, the event slots, the action table, the conditions, the value-source fields
// and the path macros. docs/reference.md is this text; a test holds the two together.

#include <QString>

namespace formrun {

QString ReferenceText();

} // namespace formrun
