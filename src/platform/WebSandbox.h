#pragma once

namespace formrun {

// Running as root, the web engine's sandbox cannot start, so for root it is switched off
// (QTWEBENGINE_DISABLE_SANDBOX=1) unless that variable already holds a value: whoever set
// it chose. Takes effect only before the web engine starts; a second call changes nothing.
void DisableWebSandboxForRoot();

} // namespace formrun
