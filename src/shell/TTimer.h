#pragma once

#include <QObject>
#include <QTimer>

namespace formrun {

// A timer with the control library's semantics: Enabled and Interval are independent
// properties, and a timer with an interval of 0 (or less) never fires.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject *parent = nullptr);

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);

Q_SIGNALS:
    void OnTimer();

private:
    void Update();

    QTimer timer_;
    bool enabled_ = true;
    int interval_ = 1000;
};

} // namespace formrun
