#include "platform/Diagnostics.h"

#include <QStringList>

#include <atomic>
#include <cstdio>

namespace formrun {

namespace {
std::atomic<bool> enabled{false};
// The places of the actions running on this thread, innermost last.
thread_local QStringList places;
} // namespace

DiagnosticScope::DiagnosticScope(QString where) {
    if (where.isEmpty())
        return;
    places.append(std::move(where));
    pushed_ = true;
}

DiagnosticScope::~DiagnosticScope() {
    if (pushed_)
        places.removeLast();
}

void SetDiagnosticsEnabled(bool on) { enabled = on; }
bool DiagnosticsEnabled() { return enabled; }

void Diagnose(const QString &message) {
    if (!enabled)
        return;
    const QString said = places.isEmpty() ? message : places.last() + QStringLiteral(": ") + message;
    const QByteArray line = "formrun: " + said.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace formrun
