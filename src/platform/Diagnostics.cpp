#include "platform/Diagnostics.h"

#include <QStringList>

#include <atomic>
#include <mutex>
#include <cstdio>

namespace formrun {

namespace {
std::atomic<bool> enabled{false};
// The places of the running actions, innermost last. Process-wide, not per thread: the work
// an action hands to a worker (a transfer, a mail) is said as that action's while it waits.
std::mutex placesLock;
QStringList places;
} // namespace

DiagnosticScope::DiagnosticScope(QString where) {
    if (where.isEmpty())
        return;
    const std::lock_guard<std::mutex> hold(placesLock);
    places.append(std::move(where));
    pushed_ = true;
}

DiagnosticScope::~DiagnosticScope() {
    if (!pushed_)
        return;
    const std::lock_guard<std::mutex> hold(placesLock);
    places.removeLast();
}

void SetDiagnosticsEnabled(bool on) { enabled = on; }
bool DiagnosticsEnabled() { return enabled; }

void Diagnose(const QString &message) {
    if (!enabled)
        return;
    QString said = message;
    {
        const std::lock_guard<std::mutex> hold(placesLock);
        if (!places.isEmpty())
            said = places.last() + QStringLiteral(": ") + message;
    }
    const QByteArray line = "formrun: " + said.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace formrun
