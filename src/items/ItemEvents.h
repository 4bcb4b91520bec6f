#pragma once

// Which handler of the runtime form raises which event slot, and the event filter that
// turns a control's mouse events into those handlers.

#include <QObject>

#include <functional>

class QWidget;

namespace formrun {

// The slots raised by the item handlers (the form-level, timer and tray slots live with
// the form).
enum ItemSlot : int {
    ButtonMouseMove = 0, ImageMouseMove = 1, LabelMouseMove = 2, RadioButtonGroupMouseMove = 3,
    CheckBoxMouseMove = 4, TextBoxMouseMove = 5, DropDownMenuMouseEnter = 6, TabMenuMouseMove = 7,
    CheckListBoxMouseMove = 8, TextFieldMouseMove = 9, NumberFieldMouseMove = 10, MonthCalendarMouseEnter = 11,
    ButtonClick = 12, ImageClick = 13, LabelClick = 14, RadioButtonGroupClick = 15, CheckBoxChecked = 16,
    CheckBoxUnchecked = 17, TextBoxClick = 18, TextBoxChange = 19, DropDownMenuChange = 20, TabMenuChange = 21,
    CheckListBoxChecked = 22, CheckListBoxUnchecked = 23, TextFieldClick = 24, TextFieldChange = 25,
    NumberFieldClick = 26, NumberFieldChange = 27, MonthCalendarClick = 28, ListBoxClick = 29,
    ListBoxMouseMove = 30, MenuItemClick = 31, MediaPlayerClick = 32, MediaPlayerMouseMove = 33,
    ImageButtonClick = 34, ImageButonMouseEnter = 35, SystemTrayButtonClick = 38,
    NoSlot = -1,
};

// The mouse events a control raises: a slot each, or NoSlot. Enter and leave, press and
// release may also run extra work (the image button's pictures) before their slot.
struct MouseSlots {
    int Move = NoSlot;
    int Enter = NoSlot;
    int Click = NoSlot; // a press and a release of the left button inside the control
};

// Watches a control (and its inner widgets, which receive the mouse first) and raises
// RAISE(slot) for its mouse events.
class ControlEvents : public QObject {
    Q_OBJECT
public:
    using Raise = std::function<void(int slot)>;
    using Hook = std::function<void()>;

    ControlEvents(QWidget *control, MouseSlots slots, Raise raise);

    // Extra work for the image button: run before the slot of the same event.
    Hook OnEnter, OnLeave, OnPress, OnRelease;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Watch(QWidget *widget);

    QWidget *control_;
    MouseSlots slots_;
    Raise raise_;
    bool pressed_ = false;
    // A mouse event that an inner widget ignores reaches the control again as a copy
    // with the same time stamp: it counts once.
    int lastType_ = 0;
    quint64 lastTimestamp_ = 0;
};

} // namespace formrun
