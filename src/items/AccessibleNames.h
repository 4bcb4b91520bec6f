#pragma once

// How an author's design becomes names for assistive technology. The design gives an input
// control no caption of its own: the author writes a label before it. That label names the
// control, is related to it both ways (labelled by, label for) and its accelerator focuses
// it, as the control library's label with a focus control does. The label standing before a
// control is, on the same parent:
// - the nearest label whose vertical extent overlaps the control's and that ends left of it,
//   with no other control between them on that row (the label of a row: "Name: [field]");
// - else the nearest label that ends above the control, no further above it than the
//   label's own height, and whose horizontal extent overlaps it (a label over a field or a
//   list; a heading further up names nothing).
// A label names one control: the first one in item order that finds it. A control without
// such a label, an image and an image button are named by their Hint. Captions are spoken
// on one line: their line breaks become spaces and accelerator marks are not read.

#include <QList>
#include <QString>

class QWidget;

namespace formrun {

class ItemHost;
class TLabel;

// CAPTION as a name: accelerator marks left out, each line break a space.
QString SpokenCaption(const QString &caption);

// The label among LABELS standing before CONTROL by the rule above, OTHERS being the other
// controls that may stand between; null when none does.
TLabel *LabelBefore(const QWidget *control, const QList<TLabel *> &labels, const QList<QWidget *> &others);

// Names HOST's controls once every item is made: labels to the controls they stand
// before, the hint where no label does.
void NameForAssistiveTechnology(ItemHost &host);

} // namespace formrun
