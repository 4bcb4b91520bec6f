#include "app/Inspect.h"

#include "app/ProgramForm.h"
#include "shell/TTimer.h"
#include "items/WebControls.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>

namespace formrun {

namespace {

QString HexColor(uint32_t rgb) { return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')); }

QString BorderStyleName(TFormBorderStyle style) {
    switch (style) {
    case TFormBorderStyle::bsNone: return QStringLiteral("bsNone");
    case TFormBorderStyle::bsSingle: return QStringLiteral("bsSingle");
    case TFormBorderStyle::bsSizeable: return QStringLiteral("bsSizeable");
    case TFormBorderStyle::bsDialog: return QStringLiteral("bsDialog");
    case TFormBorderStyle::bsToolWindow: return QStringLiteral("bsToolWindow");
    case TFormBorderStyle::bsSizeToolWin: return QStringLiteral("bsSizeToolWin");
    }
    return QString();
}

QString WindowStateName(Qt::WindowStates state) {
    if (state & Qt::WindowMaximized)
        return QStringLiteral("wsMaximized");
    if (state & Qt::WindowMinimized)
        return QStringLiteral("wsMinimized");
    return QStringLiteral("wsNormal");
}

// The component name of a widget's parent: the form for its client area.
QString ParentName(const TProgramForm &form, const QWidget *widget) {
    for (const QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        if (p == form.ClientArea() || p == &form)
            return form.objectName();
        // Qt's own inner widgets (a tab widget's page stack) are no components.
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return p->objectName();
    }
    return QString();
}

QJsonArray Texts(const QStringList &list) { return QJsonArray::fromStringList(list); }

// What the usual controls show, under the control library's property names.
void AddControlState(QJsonObject &out, const QWidget *w, const QString &className) {
    if (const auto *label = qobject_cast<const QLabel *>(w)) {
        if (label->pixmap().isNull())
            out.insert(QStringLiteral("Caption"), label->text());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(w)) {
        out.insert(QStringLiteral("Caption"), button->text());
        if (button->isCheckable())
            out.insert(QStringLiteral("Checked"), button->isChecked());
    } else if (const auto *edit = qobject_cast<const QLineEdit *>(w)) {
        out.insert(QStringLiteral("Text"), edit->text());
    } else if (const auto *memo = qobject_cast<const QPlainTextEdit *>(w)) {
        out.insert(QStringLiteral("Text"), memo->toPlainText());
    } else if (const auto *combo = qobject_cast<const QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        out.insert(QStringLiteral("Items"), Texts(items));
        out.insert(QStringLiteral("ItemIndex"), combo->currentIndex());
    } else if (const auto *list = qobject_cast<const QListWidget *>(w)) {
        QStringList items;
        QJsonArray checked;
        for (int i = 0; i < list->count(); ++i) {
            items << list->item(i)->text();
            checked.append(list->item(i)->checkState() == Qt::Checked);
        }
        out.insert(QStringLiteral("Items"), Texts(items));
        if (className == u"TCheckListBox")
            out.insert(QStringLiteral("Checked"), checked);
        out.insert(QStringLiteral("ItemIndex"), list->currentRow());
    } else if (const auto *spin = qobject_cast<const QSpinBox *>(w)) {
        out.insert(QStringLiteral("Value"), spin->value());
    } else if (const auto *calendar = qobject_cast<const QCalendarWidget *>(w)) {
        out.insert(QStringLiteral("Date"), calendar->selectedDate().toString(Qt::ISODate));
    } else if (const auto *tabs = qobject_cast<const QTabWidget *>(w)) {
        out.insert(QStringLiteral("ActivePage"), tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString());
    } else if (const auto *group = qobject_cast<const QGroupBox *>(w)) {
        out.insert(QStringLiteral("Caption"), group->title());
    }
}

QJsonObject ComponentState(const TProgramForm &form, const ComponentIndex::Entry &entry) {
    QJsonObject out{{QStringLiteral("Name"), entry.Name}, {QStringLiteral("Class"), entry.ClassName}};
    if (const auto *w = qobject_cast<const QWidget *>(entry.Object.data())) {
        out.insert(QStringLiteral("Parent"), ParentName(form, w));
        // Every page of a tab menu has the size of the page area, shown or not.
        const QWidget *stack = entry.ClassName == u"TTabSheet" ? w->parentWidget() : nullptr;
        const QRect geometry = stack ? stack->rect() : w->geometry();
        out.insert(QStringLiteral("Left"), geometry.x());
        out.insert(QStringLiteral("Top"), geometry.y());
        out.insert(QStringLiteral("Width"), geometry.width());
        out.insert(QStringLiteral("Height"), geometry.height());
        out.insert(QStringLiteral("Visible"), !w->isHidden());
        out.insert(QStringLiteral("Enabled"), w->isEnabled());
        const QVariant hint = w->property("Hint");
        out.insert(QStringLiteral("Hint"), hint.isValid() ? hint.toString() : w->toolTip());
        AddControlState(out, w, entry.ClassName);
        if (const auto *browser = qobject_cast<const TWebBrowser *>(w))
            out.insert(QStringLiteral("LocationURL"), browser->LocationURL());
        if (const auto *flash = qobject_cast<const TShockwaveFlash *>(w))
            out.insert(QStringLiteral("Movie"), flash->Movie());
    } else if (const auto *action = qobject_cast<const QAction *>(entry.Object.data())) {
        out.insert(QStringLiteral("Caption"), action->text());
        out.insert(QStringLiteral("Visible"), action->isVisible());
        out.insert(QStringLiteral("Enabled"), action->isEnabled());
    }
    return out;
}

} // namespace

QJsonObject InspectForm(const TProgramForm &form) {
    const QWidget *client = form.ClientArea();
    QJsonObject formState{
        {QStringLiteral("Caption"), form.windowTitle()},
        {QStringLiteral("Left"), form.x()},
        {QStringLiteral("Top"), form.y()},
        {QStringLiteral("Width"), form.width()},
        {QStringLiteral("Height"), form.height()},
        {QStringLiteral("ClientWidth"), client->width()},
        {QStringLiteral("ClientHeight"), client->height()},
        {QStringLiteral("Color"), HexColor(ColorToRgb(form.Color()))},
        {QStringLiteral("BorderStyle"), BorderStyleName(form.BorderStyle())},
        {QStringLiteral("Visible"), form.isVisible()},
        {QStringLiteral("WindowState"), WindowStateName(form.windowState())},
        {QStringLiteral("FullScreen"), form.isFullScreen()},
        {QStringLiteral("FormStyle"), form.windowFlags() & Qt::WindowStaysOnTopHint ? QStringLiteral("fsStayOnTop")
                                                                                  : QStringLiteral("fsNormal")},
        {QStringLiteral("Frameless"), bool(form.windowFlags() & Qt::FramelessWindowHint)},
        {QStringLiteral("KioskMode"), form.KioskMode()},
    };

    QJsonArray menu;
    const QMenuBar *bar = const_cast<TProgramForm &>(form).menuBar();
    for (const QAction *top : bar->actions()) {
        QJsonArray items;
        if (top->menu()) {
            for (const QAction *sub : top->menu()->actions())
                items.append(QJsonObject{{QStringLiteral("Caption"), sub->text()}, {QStringLiteral("Name"), sub->objectName()}});
        }
        menu.append(QJsonObject{{QStringLiteral("Caption"), top->text()},
                                {QStringLiteral("Name"), top->objectName()},
                                {QStringLiteral("Items"), items}});
    }

    QJsonArray components;
    for (const auto &entry : form.Components().InCreationOrder()) {
        if (entry.Object)
            components.append(ComponentState(form, entry));
    }

    return QJsonObject{
        {QStringLiteral("form"), formState},
        {QStringLiteral("menu"), menu},
        {QStringLiteral("timer"), QJsonObject{{QStringLiteral("Enabled"), form.Timer1()->Enabled()},
                                              {QStringLiteral("Interval"), form.Timer1()->Interval()}}},
        {QStringLiteral("tray"), QJsonObject{{QStringLiteral("Visible"), form.TrayIcon1()->isVisible()}}},
        {QStringLiteral("components"), components},
    };
}

} // namespace formrun
