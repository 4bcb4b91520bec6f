#include "app/Inspect.h"

#include "app/ProgramForm.h"
#include "shell/TTimer.h"
#include "items/ControlKinds.h"
#include "items/Controls.h"
#include "items/ItemFonts.h"
#include "items/WebControls.h"
#include "media/Core.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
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

// The player module: whether a playback runs and what was last asked to play.
QJsonObject MediaState(const Core &player) {
    return QJsonObject{{QStringLiteral("Playing"), player.Playing()},
                       {QStringLiteral("ItemIndex"), player.MediaItemIndex()},
                       {QStringLiteral("Volume"), player.MediaVolume()},
                       {QStringLiteral("Source"), player.MediaSource()},
                       {QStringLiteral("Window"), player.MediaWindow() != 0}};
}

QJsonArray Texts(const QStringList &list) { return QJsonArray::fromStringList(list); }

QStringList ListEntries(const QListWidget *list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

// What a control holds beyond its text, under the control library's property names.
void AddCheckBoxState(QJsonObject &out, const QObject *object) {
    if (const auto *box = qobject_cast<const QAbstractButton *>(object))
        out.insert(QStringLiteral("Checked"), box->isChecked());
}

void AddComboState(QJsonObject &out, const QObject *object) {
    const auto *combo = qobject_cast<const QComboBox *>(object);
    if (!combo)
        return;
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    out.insert(QStringLiteral("Items"), Texts(items));
    out.insert(QStringLiteral("ItemIndex"), combo->currentIndex());
}

void AddListState(QJsonObject &out, const QObject *object) {
    if (const auto *list = qobject_cast<const QListWidget *>(object)) {
        out.insert(QStringLiteral("Items"), Texts(ListEntries(list)));
        out.insert(QStringLiteral("ItemIndex"), list->currentRow());
    }
}

void AddCheckListState(QJsonObject &out, const QObject *object) {
    AddListState(out, object);
    if (const auto *list = qobject_cast<const QListWidget *>(object)) {
        QJsonArray checked;
        for (int i = 0; i < list->count(); ++i)
            checked.append(list->item(i)->checkState() == Qt::Checked);
        out.insert(QStringLiteral("Checked"), checked);
    }
}

void AddRadioState(QJsonObject &out, const QObject *object) {
    const auto *group = qobject_cast<const QGroupBox *>(object);
    if (!group)
        return;
    QStringList items;
    int checked = -1;
    const QList<QAbstractButton *> entries = RadioEntries(group);
    for (int i = 0; i < entries.size(); ++i) {
        items << entries[i]->text();
        if (entries[i]->isChecked())
            checked = i;
    }
    out.insert(QStringLiteral("Items"), Texts(items));
    out.insert(QStringLiteral("ItemIndex"), checked);
}

void AddNumberState(QJsonObject &out, const QObject *object) {
    if (const auto *spin = qobject_cast<const QSpinBox *>(object))
        out.insert(QStringLiteral("Value"), spin->value());
}

void AddCalendarState(QJsonObject &out, const QObject *object) {
    if (const auto *calendar = qobject_cast<const QCalendarWidget *>(object))
        out.insert(QStringLiteral("Date"), calendar->selectedDate().toString(Qt::ISODate));
}

void AddPageControlState(QJsonObject &out, const QObject *object) {
    if (const auto *tabs = qobject_cast<const QTabWidget *>(object)) {
        out.insert(QStringLiteral("ActivePage"), tabs->currentWidget() ? tabs->currentWidget()->objectName() : QString());
        out.insert(QStringLiteral("ActivePageIndex"), tabs->currentIndex());
    }
}

// An image that holds a picture shows it instead of a caption.
void AddImageState(QJsonObject &out, const QObject *object) {
    const auto *image = qobject_cast<const QLabel *>(object);
    if (!image)
        return;
    const QPixmap picture = image->pixmap();
    out.insert(QStringLiteral("Picture"), QJsonObject{{QStringLiteral("Empty"), picture.isNull()},
                                                      {QStringLiteral("Width"), picture.width()},
                                                      {QStringLiteral("Height"), picture.height()}});
    if (!picture.isNull())
        out.remove(QStringLiteral("Caption"));
}

void AddBrowserState(QJsonObject &out, const QObject *object) {
    if (const auto *browser = qobject_cast<const TWebBrowser *>(object))
        out.insert(QStringLiteral("LocationURL"), browser->LocationURL());
}

void AddFlashState(QJsonObject &out, const QObject *object) {
    if (const auto *flash = qobject_cast<const TShockwaveFlash *>(object))
        out.insert(QStringLiteral("Movie"), flash->Movie());
}

struct ClassState {
    QLatin1String className;
    void (*add)(QJsonObject &out, const QObject *object);
};

constexpr ClassState ClassStates[] = {
    {QLatin1String("TCheckBox"), AddCheckBoxState},
    {QLatin1String("TComboBox"), AddComboState},
    {QLatin1String("TListBox"), AddListState},
    {QLatin1String("TCheckListBox"), AddCheckListState},
    {QLatin1String("TRadioGroup"), AddRadioState},
    {QLatin1String("TSpinEdit"), AddNumberState},
    {QLatin1String("TMonthCalendar"), AddCalendarState},
    {QLatin1String("TPageControl"), AddPageControlState},
    {QLatin1String("TImage"), AddImageState},
    {QLatin1String("TWebBrowser"), AddBrowserState},
    {QLatin1String("TShockwaveFlash"), AddFlashState},
};

// The text under its property name, then the state of the class.
void AddControlState(QJsonObject &out, const QObject *object, const QString &className) {
    const ControlKind *kind = FindControlKind(className);
    if (kind && !kind->TextProperty.isEmpty()) {
        if (const std::optional<QString> text = ShownText(className, object))
            out.insert(QString(kind->TextProperty), *text);
    }
    for (const ClassState &state : ClassStates) {
        if (className == state.className)
            state.add(out, object);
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
        out.insert(QStringLiteral("FontUsed"), FontUsed(w->font()));
    } else if (const auto *action = qobject_cast<const QAction *>(entry.Object.data())) {
        out.insert(QStringLiteral("Visible"), action->isVisible());
        out.insert(QStringLiteral("Enabled"), action->isEnabled());
    }
    AddControlState(out, entry.Object.data(), entry.ClassName);
    return out;
}

// The engine's top-level windows as the desktop sees them: the skin, the splash, the form.
QJsonArray WindowStates() {
    QJsonArray windows;
    const QWidgetList topLevel = QApplication::topLevelWidgets();
    for (const char *name : {"Form2", "SplashScreenForm", "ProgramForm"}) {
        for (const QWidget *w : topLevel) {
            if (w->objectName() != QLatin1String(name))
                continue;
            windows.append(QJsonObject{
                {QStringLiteral("Name"), w->objectName()},
                {QStringLiteral("Visible"), w->isVisible()},
                {QStringLiteral("Left"), w->x()},
                {QStringLiteral("Top"), w->y()},
                {QStringLiteral("Width"), w->width()},
                {QStringLiteral("Height"), w->height()},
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
    for (const QRect &r : form.mask())
        rectangles.append(QJsonArray{r.x(), r.y(), r.width(), r.height()});
    return rectangles;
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
        {QStringLiteral("Mask"), MaskRectangles(form)},
    };

    QJsonArray menu;
    const QMenuBar *bar = const_cast<TProgramForm &>(form).menuBar();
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
        {QStringLiteral("windows"), WindowStates()},
        {QStringLiteral("platform"), QGuiApplication::platformName()},
        {QStringLiteral("media"), MediaState(form.Player())},
    };
}

} // namespace formrun
