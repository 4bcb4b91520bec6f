#pragma once

#include <QString>

namespace formrun {

// The engine is silent; with --diagnose it tells on stderr where loading stopped and
// each failure it swallowed.
void SetDiagnosticsEnabled(bool enabled);
bool DiagnosticsEnabled();
void Diagnose(const QString &message);

} // namespace formrun
