#pragma once

// Where Tab and Shift+Tab take the focus, as the control library has it. The items are
// visited in the order they were made, except that a tab menu's shown page follows its tab
// strip at once: the items on the page come before the items made after the tab menu,
// whatever their own place in the item order. A radio group is one stop, at its checked
// entry (at its first when none is checked). Qt's own focus chain follows the order the
// widgets were made in across the whole form, which puts a page's items wherever they were
// made.

#include <QList>

class QWidget;

namespace formrun {

// W, made after the items that follow it (an image button waits for its pictures), stands in
// the Tab order where its item stands: right after ANCHOR, the control of the nearest item
// before it on the same parent, or before every control there when ANCHOR is null. Controls
// placed after one anchor keep the order they were made in.
void PlaceInTabOrderAfter(QWidget *w, QWidget *anchor);

// The widgets under AREA that Tab stops at, in order: shown, enabled, taking the focus by
// Tab, and the entry of a radio group that stands for the group.
QList<QWidget *> TabStops(QWidget *area);

// Moves the focus to the next (FORWARD) or previous stop under AREA after the focused
// widget, round from the last to the first. A focused widget that has been hidden loses the
// focus and no control takes it: the keys that follow go nowhere. False when there is no
// stop to move to.
bool MoveFocus(QWidget *area, bool forward);

} // namespace formrun
