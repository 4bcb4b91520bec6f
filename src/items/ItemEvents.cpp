#include "items/ItemEvents.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace formrun {

ControlEvents::ControlEvents(QWidget *control, MouseSlots slots, Raise raise)
    : QObject(control), control_(control), slots_(slots), raise_(std::move(raise)) {
    Watch(control);
    // Composite controls (spin boxes, calendars, text boxes) get the mouse in their
    // inner widgets.
    for (QWidget *child : control->findChildren<QWidget *>())
        Watch(child);
}

void ControlEvents::Watch(QWidget *widget) {
    widget->installEventFilter(this);
    if (slots_.Move)
        widget->setMouseTracking(true);
}

bool ControlEvents::eventFilter(QObject *watched, QEvent *event) {
    if (event->isPointerEvent()) {
        const auto *pointer = static_cast<QPointerEvent *>(event);
        if (event->type() == lastType_ && pointer->timestamp() == lastTimestamp_ && lastTimestamp_ != 0)
            return false;
        lastType_ = event->type();
        lastTimestamp_ = pointer->timestamp();
    }
    switch (event->type()) {
    case QEvent::MouseMove:
        if (slots_.Move)
            raise_(*slots_.Move);
        break;
    case QEvent::Enter:
        if (watched == control_) {
            if (OnEnter)
                OnEnter();
            if (slots_.Enter)
                raise_(*slots_.Enter);
        }
        break;
    case QEvent::Leave:
        if (watched == control_) {
            pressed_ = false;
            if (OnLeave)
                OnLeave();
        }
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            pressed_ = true;
        if (OnPress)
            OnPress();
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool click = pressed_ && mouse->button() == Qt::LeftButton &&
                           control_->rect().contains(control_->mapFromGlobal(mouse->globalPosition().toPoint()));
        pressed_ = false;
        if (OnRelease)
            OnRelease();
        if (click && slots_.Click)
            raise_(*slots_.Click);
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace formrun
