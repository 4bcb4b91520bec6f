#pragma once

#include <QString>

namespace formrun {

// True when PATH is a program this machine can run: an ELF file of the running engine's own
// class, byte order and machine. A Windows executable, a script or anything else is not.
bool IsNativeExecutable(const QString &path);

} // namespace formrun
