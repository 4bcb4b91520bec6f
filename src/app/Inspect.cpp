/*
 * Builds a JSON snapshot of the runtime form's state. It covers the window's own properties, the
 * main menu's two levels of entries, every live component in creation order, the timer, the tray
 * icon, the engine's named top-level windows, the platform name and the media player's state.
 * Small helpers turn enums, colours and masks into JSON-friendly values. Each component's fields
 * come from ComponentState, which adds AddControlState's class-specific fields last.
 */
#include "app/Inspect.h"

#include "app/ProgramForm.h"
#include "shell/TTimer.h"
#include "items/ControlKinds.h"
#include "items/Controls.h"
#include "items/ItemFonts.h"
#include "media/Core.h"

#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

namespace formrun {

namespace {

// Pads to six lower-case hex digits: 0x00FF80 gives "#00ff80". The field width only pads, so a
// value above 24 bits yields more digits.
QString HexColor(uint32_t rgb) { return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')); }

// Maps each enum value to its own identifier; the trailing empty string is reached only by a value
// outside the enum.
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

// Maximized is tested before minimized, so a state carrying both reads wsMaximized. Any other
// state, full screen included, is wsNormal; full screen is reported on its own.
QString WindowStateName(Qt::WindowStates state) {
    if (state & Qt::WindowMaximized)
        return QStringLiteral("wsMaximized");
    if (state & Qt::WindowMinimized)
        return QStringLiteral("wsMinimized");
    return QStringLiteral("wsNormal");
}

// The component name of a widget's parent: the form for its client area.
QString ParentName(const TProgramForm &form, const QWidget *widget) {
    // Walks up the ancestors to the first one that is the form or its client area (both named as
    // the form) or a named non-Qt widget. Unnamed containers are skipped over; no match gives an
    // empty name.
    for (const QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        if (p == form.ClientArea() || p == &form)
            return form.objectName();
        // Qt's own inner widgets (a tab widget's page stack) are no components.
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            return p->objectName();
    }
    return QString();
}

// The player module: whether a playback runs and what was last asked to play.
QJsonObject MediaState(const Core &player) {
    // Window says only whether a media window handle is set, not its value.
    return QJsonObject{{QStringLiteral("Playing"), player.Playing()},
                       {QStringLiteral("ItemIndex"), player.MediaItemIndex()},
                       {QStringLiteral("Volume"), player.MediaVolume()},
                       {QStringLiteral("Source"), player.MediaSource()},
                       {QStringLiteral("Window"), player.MediaWindow() != 0}};
}

QJsonObject ComponentState(const TProgramForm &form, const ComponentIndex::Entry &entry) {
    QJsonObject out{{QStringLiteral("Name"), entry.Name}, {QStringLiteral("Class"), QString(ControlClassName(entry.Class))}};
    // Widgets report parent, geometry, visibility, hint and fonts. Actions (menu entries) report
    // only visibility and enabling. Any other object gets just its name, class and
    // AddControlState's fields.
    if (const auto *w = qobject_cast<const QWidget *>(entry.Object.data())) {
        out.insert(QStringLiteral("Parent"), ParentName(form, w));
        // Every page of a tab menu has the size of the page area, shown or not.
        const QWidget *stack = entry.Class == ControlClass::TTabSheet ? w->parentWidget() : nullptr;
        // QWidget::rect() always starts at 0,0, so a tab sheet reports Left and Top as 0 and the
        // page stack's width and height.
        const QRect geometry = stack ? stack->rect() : w->geometry();
        out.insert(QStringLiteral("Left"), geometry.x());
        out.insert(QStringLiteral("Top"), geometry.y());
        out.insert(QStringLiteral("Width"), geometry.width());
        out.insert(QStringLiteral("Height"), geometry.height());
        // isHidden, not isVisible: only a control hidden explicitly counts as hidden, so one on an
        // unshown tab page or in a window not yet shown still reads as visible.
        out.insert(QStringLiteral("Visible"), !w->isHidden());
        out.insert(QStringLiteral("Enabled"), w->isEnabled());
        // A Hint property, when set, wins over the tooltip.
        const QVariant hint = w->property("Hint");
        out.insert(QStringLiteral("Hint"), hint.isValid() ? hint.toString() : w->toolTip());
        // The family that draws the control's text, which for letters the asked family does
        // not hold is a fallback; every family drawing a glyph of it besides.
        const QString text = ShownText(entry.Class, w).value_or(QString());
        out.insert(QStringLiteral("FontUsed"), FontUsed(w->font(), text));
        out.insert(QStringLiteral("FontsDrawing"), QJsonArray::fromStringList(FontsDrawing(w->font(), text)));
    } else if (const auto *action = qobject_cast<const QAction *>(entry.Object.data())) {
        out.insert(QStringLiteral("Visible"), action->isVisible());
        out.insert(QStringLiteral("Enabled"), action->isEnabled());
    }
    AddControlState(out, entry.Class, entry.Object.data());
    return out;
}

// The engine's top-level windows as the desktop sees them: the skin, the splash, the form.
QJsonArray WindowStates() {
    QJsonArray windows;
    const QWidgetList topLevel = QApplication::topLevelWidgets();
    // The outer loop fixes the output order (skin, splash, form) whatever order Qt lists its
    // top-level widgets in. The break keeps the first widget of each name, and a name with no
    // window is left out.
    for (const char *name : {"Form2", "SplashScreenForm", "ProgramForm"}) {
        for (const QWidget *w : topLevel) {
            if (w->objectName() != QLatin1String(name))
                continue;
            windows.append(QJsonObject{
                {QStringLiteral("Name"), w->objectName()},
                {QStringLiteral("Visible"), w->isVisible()},
                {QStringLiteral("Left"), w->x()},
                {QStringLiteral("Top"), w->y()},
                {QStringLiteral("Width"), w->frameGeometry().width()}, // outer sizes, as the form's
                {QStringLiteral("Height"), w->frameGeometry().height()},
                {QStringLiteral("Frameless"), bool(w->windowFlags() & Qt::FramelessWindowHint)},
                {QStringLiteral("StaysOnTop"), bool(w->windowFlags() & Qt::WindowStaysOnTopHint)},
                {QStringLiteral("Modal"), w->isModal()},
            });
            break;
        }
    }
    return windows;
}

// The form's window region as rectangles whose union is exactly the region; empty when the
// form has none.
QJsonArray MaskRectangles(const QWidget &form) {
    QJsonArray rectangles;
    // Each rectangle is written as [x, y, width, height].
    for (const QRect &r : form.mask())
        rectangles.append(QJsonArray{r.x(), r.y(), r.width(), r.height()});
    return rectangles;
}

} // namespace

// Left and Top are the frame's position and Width and Height the frame's size, the same outer
// terms in which FormLoader applies the header. ClientWidth and ClientHeight give the client area
// inside the frame and the menu.
QJsonObject InspectForm(const TProgramForm &form) {
    const QWidget *client = form.ClientArea();
    QJsonObject formState{
        {QStringLiteral("Caption"), form.windowTitle()},
        {QStringLiteral("Left"), form.x()},
        {QStringLiteral("Top"), form.y()},
        {QStringLiteral("Width"), form.frameGeometry().width()}, // the outer size, frame included
        {QStringLiteral("Height"), form.frameGeometry().height()},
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
        {QStringLiteral("MaximizeButton"), bool(form.windowFlags() & Qt::WindowMaximizeButtonHint)},
        {QStringLiteral("KioskMode"), form.KioskMode()},
        {QStringLiteral("Mask"), MaskRectangles(form)},
    };

    QJsonArray menu;
    const QMenuBar *bar = const_cast<TProgramForm &>(form).menuBar();
    // A top entry without a sub-menu gets an empty Items array; actions nested below a sub-menu's
    // own entries are not listed.
    for (const QAction *top : bar->actions()) {
        QJsonArray items;
        if (top->menu()) {
            for (const QAction *sub : top->menu()->actions())
                items.append(QJsonObject{{QStringLiteral("Caption"), EntryCaption(sub)}, {QStringLiteral("Name"), sub->objectName()}});
        }
        menu.append(QJsonObject{{QStringLiteral("Caption"), EntryCaption(top)},
                                {QStringLiteral("Name"), top->objectName()},
                                {QStringLiteral("Items"), items}});
    }

    QJsonArray components;
    // Entries whose object pointer now reads null are skipped, so the array can be shorter than
    // the index.
    for (const auto &entry : form.Components().InCreationOrder()) {
        if (entry.Object)
            components.append(ComponentState(form, entry));
    }

    // The snapshot's top-level keys are fixed. Menu, components and windows are arrays, and the
    // rest are objects or, for the platform, a string.
    return QJsonObject{
        {QStringLiteral("form"), formState},
        {QStringLiteral("menu"), menu},
        {QStringLiteral("timer"), QJsonObject{{QStringLiteral("Enabled"), form.Timer1()->Enabled()},
                                              {QStringLiteral("Interval"), form.Timer1()->Interval()}}},
        {QStringLiteral("tray"), QJsonObject{{QStringLiteral("Visible"), form.TrayIcon1()->isVisible()}}},
        {QStringLiteral("components"), components},
        {QStringLiteral("windows"), WindowStates()},
        {QStringLiteral("platform"), QGuiApplication::platformName()},
        {QStringLiteral("media"), MediaState(form.Player())},
    };
}

} // namespace formrun
