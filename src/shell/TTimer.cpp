/*
 * Runs a QTimer only while it is enabled and its interval is positive. Each setter re-checks this
 * through Update, which also restarts the count.
 */
#include "shell/TTimer.h"

namespace formrun {

TTimer::TTimer(QObject *parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, &TTimer::OnTimer);
}

void TTimer::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(int milliseconds) {
    interval_ = milliseconds;
    Update();
}

void TTimer::Update() {
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace formrun
