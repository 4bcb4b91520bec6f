#include "platform/Diagnostics.h"

#include <atomic>
#include <cstdio>

namespace formrun {

namespace {
std::atomic<bool> enabled{false};
}

void SetDiagnosticsEnabled(bool on) { enabled = on; }
bool DiagnosticsEnabled() { return enabled; }

void Diagnose(const QString &message) {
    if (!enabled)
        return;
    const QByteArray line = "formrun: " + message.toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace formrun
