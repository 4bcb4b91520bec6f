#pragma once

// One verdict on whether a package loads whole, shared by the engine and `formpack check`:
// loading stops at the first failure of the project text, then at an icon entry that is
// absent or holds no picture, then at a background colour (kind 0) that names no colour.
// Every other failure of the file section is absorbed by the engine (one picture, one
// file), so these are the only stops a package can cause.

#include "project/PackageContainer.h"
#include "project/ProjectText.h"

#include <QImage>
#include <QList>

#include <optional>
#include <string_view>

namespace formrun {

// "line N: reason" for a failure of the project text, "file section: reason" for a stop in
// the file section (Line 0).
QString LoadFailureText(const LoadFailure &failure);

// The icon entry as the engine reads it: every picture of an ICO file, else the one picture
// that any decoder reads. Stop is set when loading ends here: the entry is absent or empty,
// or no decoder reads it.
struct IconEntry {
    QList<QImage> Pictures;
    std::optional<LoadFailure> Stop;
};
IconEntry ReadIconEntry(const FileEntry &entry);

// The stop at the background when its kind is 0 and its colour names no colour.
std::optional<LoadFailure> BackgroundStop(const THeader &header);

// Where loading PROJECT (read from a package) stops with FILE SECTION: nothing when it loads
// whole. The project text's own failure comes first.
std::optional<LoadFailure> LoadVerdict(const TProject &project, std::string_view fileSection);

} // namespace formrun
