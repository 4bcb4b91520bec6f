/*
 * Runs a callback once after a widget's first paint. An event filter notes the paint, an idle
 * check runs the callback at once for a window that cannot be exposed, and a fallback timer bounds
 * the wait.
 */
#include "app/FirstPaint.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>

#include <utility>

namespace formrun {

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *window, QWidget *client, std::function<void()> then, int fallbackMs)
        : QObject(window), window_(window), then_(std::move(then)) {
        client->installEventFilter(this);
        // Idle: the window's creation and its show are over.
        QTimer::singleShot(0, this, [this, fallbackMs] {
            const QScreen *screen = window_->screen();
            const bool onScreen = screen && screen->virtualGeometry().intersects(window_->frameGeometry());
            if (painted_ || !window_->isVisible() || window_->isMinimized() || !onScreen)
                Run();
            else
                QTimer::singleShot(fallbackMs, this, [this] { Run(); });
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // Deferred one turn so the callback runs after this paint has finished, not inside it;
            // returning false lets the paint through to the widget.
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

private:
    void Run() {
        // std::exchange clears the callback before calling it, so the paint path and the fallback
        // timer together run it only once.
        if (then_)
            std::exchange(then_, nullptr)();
    }

    QWidget *window_;
    std::function<void()> then_;
    bool painted_ = false;
};

} // namespace

void RunAfterFirstPaint(QWidget *window, QWidget *client, std::function<void()> then, int fallbackMs) {
    // Parented to the window, the watch is deleted with it and needs no owner here.
    new FirstPaintWatch(window, client, std::move(then), fallbackMs);
}

} // namespace formrun
