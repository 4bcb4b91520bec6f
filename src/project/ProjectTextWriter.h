#pragma once

// The project text as the builder writes it, from the records.

#include "project/ProjectText.h"

namespace formrun {

// The project text the builder would write for PROJECT, every line ending in CR LF.
QByteArray WriteProjectText(const TProject &project, const CodePage &codePage);

} // namespace formrun
