#pragma once

// The accessible side of the controls whose Qt interface does not say what they are: an
// image button is a button that can be pressed, not a picture; a drop-down is named by its
// label, not by its chosen entry; what the form keeps hidden is no part of what it shows.

namespace formrun {

// Makes Qt's accessibility tree ask these interfaces first; once per process.
void InstallAccessibleControls();

} // namespace formrun
