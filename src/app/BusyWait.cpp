#include "app/BusyWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>

#include <exception>
#include <thread>

namespace formrun {

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

// The wait's marks on the application, undone however the wait ends.
class WaitMarks {
public:
    explicit WaitMarks(QObject *filter) : filter_(filter) {
        QCoreApplication::instance()->installEventFilter(filter_);
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~WaitMarks() {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
        QCoreApplication::instance()->removeEventFilter(filter_);
    }
    WaitMarks(const WaitMarks &) = delete;
    WaitMarks &operator=(const WaitMarks &) = delete;

private:
    QObject *filter_;
};

} // namespace

void BusyWait::Run(const TransferWork &work) {
    if (Running() || !QCoreApplication::instance()) {
        const std::atomic<bool> never{false};
        work(never);
        return;
    }
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    QEventLoop loop;
    cancel_ = &cancel;
    {
        const WaitMarks marks(this);
        std::thread worker([&] {
            try {
                work(cancel);
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
            // Posted to the loop, which handles it once it runs; if the loop has already
            // ended (the program is quitting), the event goes with it.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The loop ends when the work has, or at once when the program is quitting: then
        // the work is asked to stop, and it does within about a second.
        if (!done)
            loop.exec();
        if (!done)
            cancel = true;
        worker.join();
    }
    cancel_ = nullptr;
    if (failure)
        std::rethrow_exception(failure);
}

void BusyWait::Cancel() {
    if (cancel_)
        *cancel_ = true;
}

bool BusyWait::eventFilter(QObject *watched, QEvent *event) {
    if (IsUserInput(event->type()) && watched->isWidgetType())
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace formrun
