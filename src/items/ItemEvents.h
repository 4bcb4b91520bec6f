#pragma once

// The event filter that turns a control's mouse events into the event slots of its kind.

#include "items/KindSlots.h"
#include "project/Records.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

namespace formrun {

// Watches a control (and its inner widgets, which receive the mouse first) and raises
// RAISE(slot) for its mouse events.
class ControlEvents : public QObject {
    Q_OBJECT
public:
    using Raise = std::function<void(EventSlot slot)>;
    using Hook = std::function<void()>;

    ControlEvents(QWidget *control, MouseSlots slots, Raise raise);

    // Extra work for the image button: run before the slot of the same event.
    Hook OnEnter, OnLeave, OnPress, OnRelease;
    // Where the control holds a control of its own that it draws itself (a number field's
    // arrow buttons): given a point in the control's coordinates, true when it is there. The
    // mouse there moves over and clicks that control, not this one.
    std::function<bool(QPoint at)> InnerControl;

    // An area of the control whose mouse events are not the control's: a tab menu's pages,
    // which hold items of their own. Call before any event arrives.
    void Exclude(QWidget *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Watch(QWidget *widget);

    QWidget *control_;
    MouseSlots slots_;
    Raise raise_;
    bool Excluded(QObject *watched, const QEvent *event) const;
    void Entered();
    void Left();
    // GLOBAL is over the control itself, not over an inner control of its own.
    bool Over(QPointF global) const;

    QWidget *excluded_ = nullptr;
    bool pressed_ = false;
    // Where the pointer is as far as the handlers know: while a button is held the control
    // has the mouse to itself, and leaving or entering is seen in its moves.
    bool inside_ = false;
    // A mouse event that an inner widget ignores reaches the control again as a copy
    // with the same time stamp: it counts once.
    int lastType_ = 0;
    quint64 lastTimestamp_ = 0;
};

} // namespace formrun
