// Form and desktop actions: the runtime form, items as plain controls, the program timer,
// the tray icon and kiosk mode.

#include "actions/ActionContext.h"
#include "actions/ActionIds.h"
#include "shell/TTimer.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QWidget>

namespace formrun {

namespace {

void SetVisible(QObject *component, bool visible) {
    if (auto *w = qobject_cast<QWidget *>(component))
        w->setVisible(visible);
    else if (auto *a = qobject_cast<QAction *>(component))
        a->setVisible(visible);
    else
        throw ActionFailure("the component cannot be shown or hidden");
}

QWidget *MovableControl(ActionContext &c, const QString &name) {
    auto *w = qobject_cast<QWidget *>(c.Find(name));
    if (!w)
        throw ActionFailure("the component has no place");
    return w;
}

} // namespace

bool FormAction(ActionContext &c, TAction &action) {
    QWidget &form = c.Form.FormWindow();
    switch (static_cast<ActionId>(action.ActionID)) {
    case ActionId::ShowMessageBox: {
        const QString text = c.T(action, 0);
        QMessageBox box(QMessageBox::NoIcon, form.windowTitle(), text, QMessageBox::Ok, &form);
        // Modal: timer ticks and other events keep being dispatched meanwhile.
        box.exec();
        return true;
    }
    case ActionId::SetFormSize: // width first, each value resolved just before use
        c.Form.ResizeForm(QSize(c.N(action, 0), form.height()));
        c.Form.ResizeForm(QSize(form.width(), c.N(action, 1)));
        return true;
    case ActionId::HideForm:
        form.hide();
        return true;
    case ActionId::ShowForm:
        form.show();
        form.raise();
        form.activateWindow();
        return true;
    case ActionId::CloseForm: // the close query, then the clean-up
        form.close();
        return true;
    case ActionId::SetFormPosition:
        form.move(c.N(action, 0), form.y());
        form.move(form.x(), c.N(action, 1));
        return true;
    case ActionId::HideItem:
        SetVisible(c.Find(action.Text(0, 1)), false);
        return true;
    case ActionId::ShowItem:
        SetVisible(c.Find(action.Text(0, 1)), true);
        return true;
    case ActionId::MoveItem: { // the component is looked up for each step
        const int32_t left = c.N(action, 0);
        QWidget *w = MovableControl(c, action.Text(0, 5));
        w->move(left, w->y());
        const int32_t top = c.N(action, 1);
        w = MovableControl(c, action.Text(0, 5));
        w->move(w->x(), top);
        return true;
    }
    case ActionId::Beep:
        QApplication::beep();
        return true;
    case ActionId::MinimizeToTray: // a hidden window has no taskbar entry
        form.hide();
        c.Form.TrayIcon1()->setVisible(true);
        return true;
    case ActionId::RestoreFromTray:
        form.show();
        c.Form.TrayIcon1()->setVisible(true);
        form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
        return true;
    case ActionId::ShowTrayBalloon: {
        c.Form.TrayIcon1()->setVisible(true);
        const QString text = c.T(action, 0);
        c.Form.TrayIcon1()->showMessage(QString(), text, QSystemTrayIcon::Information);
        return true;
    }
    case ActionId::StartTimer:
        c.Form.Timer1()->SetEnabled(true);
        return true;
    case ActionId::StopTimer:
        c.Form.Timer1()->SetEnabled(false);
        return true;
    case ActionId::ToggleKioskMode:
        c.Form.ToggleKioskMode();
        return true;
    default:
        return false;
    }
}

} // namespace formrun
