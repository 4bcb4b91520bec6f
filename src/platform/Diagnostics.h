#pragma once

#include <QString>

namespace formrun {

// The engine is silent; with --diagnose it tells on stderr where loading stopped and
// each failure it swallowed.
void SetDiagnosticsEnabled(bool enabled);
bool DiagnosticsEnabled();
void Diagnose(const QString &message);

// While it lives, every message said starts with WHERE (the running action's
// place: "ButtonClick[0] (btnGo), action 3"), so that a failure deep in a transfer or a file
// operation still names the entry it belongs to. Scopes nest; the innermost one is said. An
// empty WHERE adds nothing: callers build the text only while diagnostics are enabled.
class DiagnosticScope {
public:
    explicit DiagnosticScope(QString where);
    ~DiagnosticScope();
    DiagnosticScope(const DiagnosticScope &) = delete;
    DiagnosticScope &operator=(const DiagnosticScope &) = delete;

private:
    bool pushed_ = false;
};

} // namespace formrun
