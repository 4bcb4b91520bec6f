#pragma once

// The reading order of the controls. The control library's default is left to right for
// the whole control: its layout and alignment, and the direction of every paragraph; the
// bidirectional algorithm orders only the runs inside a line, so a caption that starts
// with Arabic or Hebrew still reads from the left and a field holding such text stays left
// aligned. Qt takes a paragraph's direction from its first strong letter instead.

class QWidget;

namespace formrun {

// Makes CONTROL and every text field and text box inside it read left to right.
void ReadLeftToRight(QWidget *control);

} // namespace formrun
