/*
 * Turns the pointer events of a control and its inner widgets into the mouse slots of its kind
 * through one event filter. The constructor installs the filter on the control and on every widget
 * under it at that moment. eventFilter first drops a repeated copy of the same pointer event, then
 * skips events that belong to the excluded area. It then keeps pressed_ and inside_ up to date to
 * call Entered and Left, run the hooks and raise the Move, Enter and Click slots through raise_.
 * The filter never consumes an event: every path returns false.
 */
#include "items/ItemEvents.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace formrun {

// With the control as QObject parent, the filter is deleted together with the control.
ControlEvents::ControlEvents(QWidget *control, MouseSlots slots, Raise raise)
    : QObject(control), control_(control), slots_(slots), raise_(std::move(raise)) {
    // Widgets added under the control later are not watched.
    Watch(control);
    // Composite controls (spin boxes, calendars, text boxes) get the mouse in their
    // inner widgets.
    for (QWidget *child : control->findChildren<QWidget *>())
        Watch(child);
}

void ControlEvents::Exclude(QWidget *area) {
    excluded_ = area;
    // The constructor watched the area and all its descendants, so the filter comes off each of
    // them; Excluded still covers events that reach the control itself.
    area->removeEventFilter(this);
    for (QWidget *child : area->findChildren<QWidget *>())
        child->removeEventFilter(this);
}

bool ControlEvents::Excluded(QObject *watched, const QEvent *event) const {
    if (!excluded_)
        return false;
    // Walking up the parents also excludes widgets placed on the area after Exclude ran.
    for (auto *o = watched; o; o = o->parent()) {
        if (o == excluded_)
            return true;
    }
    // An event that a widget on the area ignored reaches the control itself.
    if (watched == control_ && event->isPointerEvent()) {
        const auto *pointer = static_cast<const QPointerEvent *>(event);
        if (!pointer->points().isEmpty()) {
            // The point goes from global to control coordinates, then into the coordinates of the
            // area's parent, which is where the area's geometry is given.
            const QPoint at = control_->mapFromGlobal(pointer->points().first().globalPosition().toPoint());
            return excluded_->geometry().contains(excluded_->parentWidget()->mapFrom(control_, at));
        }
    }
    return false;
}

void ControlEvents::Entered() {
    inside_ = true;
    if (OnEnter)
        OnEnter();
    if (slots_.Enter)
        raise_(*slots_.Enter);
}

void ControlEvents::Left() {
    inside_ = false;
    if (OnLeave)
        OnLeave();
}

bool ControlEvents::Over(QPointF global) const {
    const QPoint at = control_->mapFromGlobal(global.toPoint());
    return control_->rect().contains(at) && !(InnerControl && InnerControl(at));
}

// Without mouse tracking, Qt delivers moves only while a button is held, so tracking is switched
// on only when the kind has a Move slot.
void ControlEvents::Watch(QWidget *widget) {
    widget->installEventFilter(this);
    if (slots_.Move)
        widget->setMouseTracking(true);
}

bool ControlEvents::eventFilter(QObject *watched, QEvent *event) {
    if (event->isPointerEvent()) {
        const auto *pointer = static_cast<QPointerEvent *>(event);
        // A zero time stamp is never treated as a repeat.
        if (event->type() == lastType_ && pointer->timestamp() == lastTimestamp_ && lastTimestamp_ != 0)
            return false;
        lastType_ = event->type();
        lastTimestamp_ = pointer->timestamp();
    }
    if (Excluded(watched, event))
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (pressed_) {
            // The control holds the mouse: leaving and coming back show in its moves.
            const bool over = control_->rect().contains(control_->mapFromGlobal(mouse->globalPosition().toPoint()));
            if (over != inside_)
                over ? Entered() : Left();
        }
        // While the button is held, moves count even outside the control.
        if (slots_.Move && (pressed_ || Over(mouse->globalPosition())))
            raise_(*slots_.Move);
        break;
    }
    case QEvent::Enter:
        // Enter and Leave of inner widgets are ignored; a Leave while pressed waits for the moves
        // or the release.
        if (watched == control_ && !inside_)
            Entered();
        break;
    case QEvent::Leave:
        if (watched == control_ && inside_ && !pressed_)
            Left();
        break;
    case QEvent::MouseButtonPress:
        // Only a left press over the control itself arms a click, but OnPress runs for any button.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            Over(static_cast<QMouseEvent *>(event)->globalPosition()))
            pressed_ = true;
        if (OnPress)
            OnPress();
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool over = control_->rect().contains(control_->mapFromGlobal(mouse->globalPosition().toPoint()));
        // A click needs the press armed, the left button, and a release over the control itself
        // rather than over an inner control.
        const bool click = pressed_ && mouse->button() == Qt::LeftButton && Over(mouse->globalPosition());
        pressed_ = false;
        // Released outside, the control already shows that the mouse left.
        if (over && OnRelease)
            OnRelease();
        // The Leave skipped while pressed is made up for here.
        if (!over && inside_)
            Left();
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
