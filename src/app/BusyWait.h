#pragma once

// Waiting for a network transfer without freezing the window: the work runs on a thread of
// its own while the GUI thread goes on painting.

#include "values/Transfers.h"

#include <QObject>

#include <atomic>

namespace formrun {

class BusyWait : public QObject {
public:
    // Runs WORK on its own thread and returns when it has ended. Meanwhile the event loop
    // runs: windows paint and timers tick, the cursor shows that the program is busy, and
    // the user's input to the program's windows (pointer, keys, wheel, touch) is dropped so
    // that nothing the user does lands in the middle of the running action list. What WORK
    // throws is thrown here. A wait inside a wait runs its work right here.
    void Run(const TransferWork &work);

    // Asks the running work to stop (its window is closing); it ends within about a second.
    void Cancel();
    bool Running() const { return cancel_ != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::atomic<bool> *cancel_ = nullptr;
};

} // namespace formrun
