#pragma once

#include <functional>

namespace formrun {

// SIGTERM, SIGINT and SIGHUP end the engine the normal way: the handler only notes the
// signal, and END runs on the GUI thread from the event loop (it closes the form, whose
// close handler stops the player and deletes the temporary files). Call once, after the
// application object exists.
void EndTheNormalWayOnSignals(std::function<void()> end);

} // namespace formrun
