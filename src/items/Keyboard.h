#pragma once

// The keys of the runtime form that the control library treats otherwise than Qt does:
// - Alt+letter is a control's accelerator ("&" in its caption). The first control of the
//   item order having it, shown and enabled, takes it each time: a button is clicked, a
//   check box or a radio entry is focused and clicked, a tab menu shows the page, a radio
//   group's caption focuses the group. Qt sees two controls with one letter as ambiguous
//   and clicks neither. An Alt+letter that no control and no menu entry has types nothing.
// - The arrows walk a radio group's entries round, from the last to the first and back,
//   each step checking its entry and clicking it once; Qt's buttons stop at the ends.
// - F10 opens the main menu at its first entry.
// - The form shown the first time has the focus at its first tab stop (items/FocusOrder).

#include <QObject>

class QKeySequence;
class QWidget;

namespace formrun {

class ItemHost;

class TKeyboard : public QObject {
    Q_OBJECT
public:
    // Watches the keys of FORM, whose items HOST holds.
    TKeyboard(ItemHost &host, QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool OnForm(QObject *watched) const;

    ItemHost &host_;
    QWidget *form_;
    bool activated_ = false;
};

// Takes the accelerator SEQUENCE (Alt+letter) among HOST's items; false when no shown and
// enabled control has it.
bool TakeAccelerator(ItemHost &host, const QKeySequence &sequence);

// Steps the radio group of ROW by STEP entries, round at the ends; false when ROW is no
// entry of a radio group.
bool StepRadioGroup(QWidget *row, int step);

} // namespace formrun
