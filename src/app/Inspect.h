#pragma once

#include <QJsonObject>

namespace formrun {

class TProgramForm;

// The live state of the runtime form as JSON, keyed by the control library's property
// names: {"form", "menu", "timer", "tray", "components", "windows", "media"}.
QJsonObject InspectForm(const TProgramForm &form);

} // namespace formrun
