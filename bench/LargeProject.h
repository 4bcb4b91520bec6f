#pragma once

// Projects the benchmarks load: built as records in code and written with the same writer
// that `formpack build` uses, so the bytes are what the engine meets in a real package.

#include "project/ProjectText.h"

#include <QByteArray>

namespace formrun::bench {

// The largest project the tables hold: 1001 items and 42 slots of 20 components with 20
// actions each, parameters filled the way authors fill them (a few texts per action, most
// fields empty or zero).
TProject LargeProject();

// LargeProject() as windows-1252 project text with CR LF line ends.
QByteArray LargeProjectText();

// An action as an author fills one; SEED picks its identifier and parameter texts.
TAction SampleAction(int seed);

// A project of ITEMS items and SLOTS x COMPONENTS x ACTIONS actions, same style.
TProject GeneratedProject(int items, int slots, int components, int actions);

} // namespace formrun::bench
