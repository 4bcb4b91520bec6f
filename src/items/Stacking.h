#pragma once

// Where a control lies among its siblings. In the control library a graphic control (an
// image, a label, an image button) has no window of its own: it is painted on its parent,
// beneath every windowed control there whatever the order they were made in, and a click
// over a windowed control is that control's. Among graphic controls, and among windowed
// ones, the later lies above the earlier.

class QWidget;

namespace formrun {

// Marks CONTROL as a graphic control of its parent. Controls not marked are windowed.
void MarkGraphic(QWidget *control);
bool IsGraphic(const QWidget *control);

// Puts a control just made (or just moved onto a new parent) where the control library
// has it: a graphic one above the other graphic controls of its parent and beneath every
// windowed one; a windowed one stays where it was made, above the graphic ones. Showing,
// hiding and moving a control leave the order as it is.
void StackNewControl(QWidget *control);

} // namespace formrun
