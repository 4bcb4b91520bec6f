// Form and desktop actions: the runtime form, items as plain controls, the program timer,
// the tray icon and kiosk mode.

#include "actions/ActionContext.h"
#include "platform/Diagnostics.h"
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
        throw ActionFailure(QStringLiteral("\"%1\" cannot be shown or hidden").arg(component->objectName()).toLocal8Bit().toStdString());
}

QWidget *MovableControl(ActionContext &c, const QString &name) {
    auto *w = qobject_cast<QWidget *>(c.Find(name));
    if (!w)
        throw ActionFailure(QStringLiteral("\"%1\" has no place on the form").arg(name).toLocal8Bit().toStdString());
    return w;
}

} // namespace

void ShowMessageBox(ActionContext &c, TAction &action) {
    QWidget &form = c.Form.FormWindow();
    const QString text = c.T(action, 0);
    QMessageBox box(QMessageBox::NoIcon, form.windowTitle(), text, QMessageBox::Ok, &form);
    // Modal: timer ticks and other events keep being dispatched meanwhile.
    box.exec();
}

void SetFormSize(ActionContext &c, TAction &action) { // width first, each value resolved just before use
    QWidget &form = c.Form.FormWindow();
    c.Form.ResizeForm(QSize(c.N(action, 0), form.frameGeometry().height()));
    c.Form.ResizeForm(QSize(form.frameGeometry().width(), c.N(action, 1)));
}

void HideForm(ActionContext &c, TAction &) { c.Form.FormWindow().hide(); }

void ShowForm(ActionContext &c, TAction &) {
    QWidget &form = c.Form.FormWindow();
    form.show();
    form.raise();
    form.activateWindow();
}

void CloseForm(ActionContext &c, TAction &) { // the close query, then the clean-up
    c.Form.FormWindow().close();
}

void SetFormPosition(ActionContext &c, TAction &action) {
    QWidget &form = c.Form.FormWindow();
    form.move(c.N(action, 0), form.y());
    form.move(form.x(), c.N(action, 1));
}

void HideItem(ActionContext &c, TAction &action) { SetVisible(c.Find(action.Text(0, 1)), false); }

void ShowItem(ActionContext &c, TAction &action) { SetVisible(c.Find(action.Text(0, 1)), true); }

void MoveItem(ActionContext &c, TAction &action) { // the component is looked up for each step
    const int32_t left = c.N(action, 0);
    QWidget *w = MovableControl(c, action.Text(0, 5));
    w->move(left, w->y());
    const int32_t top = c.N(action, 1);
    w = MovableControl(c, action.Text(0, 5));
    w->move(w->x(), top);
}

void Beep(ActionContext &, TAction &) { QApplication::beep(); }

void MinimizeToTray(ActionContext &c, TAction &) { // a hidden window has no taskbar entry
    QWidget &form = c.Form.FormWindow();
    c.Form.TrayIcon1()->setVisible(true);
    // A desktop without a tray host would show no icon: the hidden program could not be
    // reached again. There the form goes to the task bar instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Diagnose(QStringLiteral("MinimizeToTray: no system tray on this desktop; the form is minimised to the task bar"));
        form.showMinimized();
        return;
    }
    form.hide();
}

void RestoreFromTray(ActionContext &c, TAction &) {
    QWidget &form = c.Form.FormWindow();
    form.show();
    c.Form.TrayIcon1()->setVisible(true);
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
}

void ShowTrayBalloon(ActionContext &c, TAction &action) {
    c.Form.TrayIcon1()->setVisible(true);
    const QString text = c.T(action, 0);
    // The tray icon's defaults: no title and no icon.
    c.Form.TrayIcon1()->showMessage(QString(), text, QSystemTrayIcon::NoIcon);
}

void StartTimer(ActionContext &c, TAction &) { c.Form.Timer1()->SetEnabled(true); }

void StopTimer(ActionContext &c, TAction &) { c.Form.Timer1()->SetEnabled(false); }

void ToggleKioskMode(ActionContext &c, TAction &) { c.Form.ToggleKioskMode(); }

} // namespace formrun
