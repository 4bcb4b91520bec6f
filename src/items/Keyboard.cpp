#include "items/Keyboard.h"

#include "items/ComponentIndex.h"
#include "items/Controls.h"
#include "items/FocusOrder.h"
#include "items/ItemHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QTabWidget>

namespace formrun {

namespace {

bool Takes(const QWidget *control) { return control->isVisible() && control->isEnabled(); }

bool HasAccelerator(const QString &caption, const QKeySequence &sequence) {
    return caption.contains(u'&') && QKeySequence::mnemonic(caption) == sequence;
}

// The radio group's own stop: its checked entry, else its first.
QAbstractButton *GroupStop(const QGroupBox *box) {
    const auto *group = box->findChild<QButtonGroup *>();
    if (!group || group->buttons().isEmpty())
        return nullptr;
    return group->checkedButton() ? group->checkedButton() : group->buttons().first();
}

// One control's part in an accelerator: true when CONTROL (or a part of it) has SEQUENCE.
bool TakeOn(QWidget *control, const QKeySequence &sequence) {
    if (auto *box = qobject_cast<QGroupBox *>(control)) {
        if (HasAccelerator(box->title(), sequence)) {
            if (QAbstractButton *stop = GroupStop(box))
                stop->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
        for (QAbstractButton *row : box->findChildren<QAbstractButton *>()) {
            if (Takes(row) && HasAccelerator(row->text(), sequence)) {
                row->setFocus(Qt::ShortcutFocusReason);
                row->click();
                return true;
            }
        }
        return false;
    }
    // A label with a focus control hands its accelerator on to that control, when it can
    // take the focus; the keys go on to the next control having them when it cannot.
    if (auto *label = qobject_cast<TLabel *>(control)) {
        QWidget *focusControl = label->buddy();
        if (!focusControl || !Takes(focusControl) || !HasAccelerator(label->Caption(), sequence))
            return false;
        focusControl->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
        for (int page = 0; page < tabs->count(); ++page) {
            if (tabs->isTabEnabled(page) && HasAccelerator(TabCaption(tabs, page), sequence)) {
                tabs->setCurrentIndex(page);
                return true;
            }
        }
        return false;
    }
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (!button || !HasAccelerator(button->text(), sequence))
        return false;
    // A push button is clicked where the focus is; a check box takes the focus first.
    if (!qobject_cast<QPushButton *>(button))
        button->setFocus(Qt::ShortcutFocusReason);
    button->click();
    return true;
}

// Alt with a key that types a character, and no other modifier but Shift.
bool IsAltCharacter(const QKeyEvent *key) {
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    return (key->modifiers() & Qt::AltModifier) && others == Qt::NoModifier && !key->text().isEmpty() &&
           key->text().at(0).isPrint();
}

bool IsAccelerator(const QKeySequence &sequence) {
    return sequence.count() == 1 && sequence[0].keyboardModifiers() == Qt::AltModifier;
}

// Opens the main menu of FORM at its first entry, from the keyboard.
void OpenMainMenu(QWidget *form) {
    auto *bar = form->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || !bar->isVisible() || bar->actions().isEmpty())
        return;
    bar->setFocus(Qt::MenuBarFocusReason);
    bar->setActiveAction(bar->actions().first());
}

} // namespace

TKeyboard::TKeyboard(ItemHost &host, QWidget *form) : QObject(form), host_(host), form_(form) {
    qApp->installEventFilter(this);
}

bool TKeyboard::OnForm(QObject *watched) const {
    const auto *w = qobject_cast<const QWidget *>(watched);
    return w && w->window() == form_;
}

bool TKeyboard::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // The form's first activation puts the focus on its first stop; Qt's own choice is
        // the first widget made, a radio group's first entry even when another is checked.
        if (watched == form_ && !activated_) {
            activated_ = true;
            const QList<QWidget *> stops = TabStops(host_.ClientArea());
            if (!stops.isEmpty())
                stops.first()->setFocus(Qt::ActiveWindowFocusReason);
        }
        return false;
    case QEvent::Shortcut: {
        const QKeySequence &sequence = static_cast<QShortcutEvent *>(event)->key();
        if (!OnForm(watched) || !IsAccelerator(sequence))
            return false;
        // A control's accelerator comes before a menu entry's; the menu bar takes the rest.
        return TakeAccelerator(host_, sequence) || !qobject_cast<QMenuBar *>(watched);
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!OnForm(watched))
            return false;
        if (IsAltCharacter(key))
            return true; // no accelerator had it: it types nothing
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
            OpenMainMenu(form_);
            return true;
        }
        const bool forward = key->key() == Qt::Key_Down || key->key() == Qt::Key_Right;
        const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
        if ((forward || back) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            return StepRadioGroup(static_cast<QWidget *>(watched), forward ? 1 : -1);
        return false;
    }
    default: return false;
    }
}

bool TakeAccelerator(ItemHost &host, const QKeySequence &sequence) {
    for (const TItem &item : host.ItemTable()) {
        auto *control = qobject_cast<QWidget *>(host.Components().Find(item.Name));
        if (control && Takes(control) && TakeOn(control, sequence))
            return true;
    }
    return false;
}

bool StepRadioGroup(QWidget *row, int step) {
    auto *entry = qobject_cast<TRadioRow *>(row);
    if (!entry || !entry->group())
        return false;
    const QList<QAbstractButton *> rows = entry->group()->buttons();
    const qsizetype count = rows.size();
    const qsizetype next = ((rows.indexOf(entry) + step) % count + count) % count;
    QAbstractButton *target = rows[next];
    target->setFocus(Qt::TabFocusReason);
    target->click();
    return true;
}

} // namespace formrun
