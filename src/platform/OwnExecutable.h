#pragma once

#include <QString>

namespace formrun {

// The running engine's executable by its real path, links resolved, so that its folder is
// the folder the program was started from. When the system cannot name it, the name that
// still opens the running file ("/proc/self/exe").
QString OwnExecutable();

} // namespace formrun
