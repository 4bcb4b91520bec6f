#include "values/ItemValues.h"

#include "items/WebControls.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <array>

namespace formrun {

namespace {

// A control's class name in the control library, as the component index records it.
struct Control {
    QObject *object = nullptr;
    QString className;
};

Control FindControl(const ComponentIndex &components, const QString &name) {
    QObject *object = components.Find(name);
    return {object, components.ClassOf(object)};
}

// A text box's lines are separated by CR LF, as the original control gave them.
QString MemoText(const QPlainTextEdit *memo) {
    QString text = memo->toPlainText();
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

QString DateText(const QCalendarWidget *calendar) {
    return QLocale::system().toString(calendar->selectedDate(), QLocale::ShortFormat);
}

std::optional<QString> FirstListEntry(const QListWidget *list) {
    if (list->count() == 0)
        return std::nullopt;
    return list->item(0)->text();
}

template <typename Widget, typename Read>
std::optional<QString> ReadAs(QObject *object, Read read) {
    if (auto *widget = qobject_cast<Widget *>(object))
        return read(widget);
    return std::nullopt;
}

// The value by name of each kind that has one.
std::optional<QString> ValueByName(const Control &control) {
    using Reader = std::optional<QString> (*)(QObject *);
    static const QHash<QString, Reader> readers{
        {QStringLiteral("TEdit"), [](QObject *o) { return ReadAs<QLineEdit>(o, [](QLineEdit *w) { return w->text(); }); }},
        {QStringLiteral("TComboBox"),
         [](QObject *o) { return ReadAs<QComboBox>(o, [](QComboBox *w) { return w->currentText(); }); }},
        {QStringLiteral("TMemo"), [](QObject *o) { return ReadAs<QPlainTextEdit>(o, MemoText); }},
        {QStringLiteral("TListBox"),
         [](QObject *o) {
             return ReadAs<QListWidget>(o, [](QListWidget *w) -> std::optional<QString> {
                 if (w->currentRow() < 0)
                     return std::nullopt;
                 return w->item(w->currentRow())->text();
             });
         }},
        {QStringLiteral("TWebBrowser"),
         [](QObject *o) {
             auto *browser = qobject_cast<TWebBrowser *>(o);
             return browser ? browser->CurrentMarkup() : std::nullopt;
         }},
        {QStringLiteral("TMonthCalendar"), [](QObject *o) { return ReadAs<QCalendarWidget>(o, DateText); }},
        {QStringLiteral("TSpinEdit"),
         [](QObject *o) { return ReadAs<QSpinBox>(o, [](QSpinBox *w) { return QString::number(w->value()); }); }},
    };
    const Reader reader = readers.value(control.className);
    return reader ? reader(control.object) : std::nullopt;
}

struct OrdinalKind {
    ItemValueKind kind;
    const char *className;
};

// The control class of each kind a placeholder can name. Image buttons are images too.
constexpr std::array<OrdinalKind, 15> OrdinalKinds{{
    {ItemValueKind::Button, "TButton"},
    {ItemValueKind::Image, "TImage"},
    {ItemValueKind::CheckListBox, "TCheckListBox"},
    {ItemValueKind::CheckBox, "TCheckBox"},
    {ItemValueKind::RadioButtonGroup, "TRadioGroup"},
    {ItemValueKind::TextField, "TEdit"},
    {ItemValueKind::TextBox, "TMemo"},
    {ItemValueKind::DropDownMenu, "TComboBox"},
    {ItemValueKind::NumberField, "TSpinEdit"},
    {ItemValueKind::WebBrowser, "TWebBrowser"},
    {ItemValueKind::TextList, "TListBox"},
    {ItemValueKind::Label, "TLabel"},
    {ItemValueKind::DateSelector, "TMonthCalendar"},
    {ItemValueKind::MainMenuItem, "TMenuItem"},
    {ItemValueKind::TabMenu, "TPageControl"},
}};

QLatin1String ClassOfKind(ItemValueKind kind) {
    for (const OrdinalKind &entry : OrdinalKinds) {
        if (entry.kind == kind)
            return QLatin1String(entry.className);
    }
    return {};
}

// The value of an item found by ordinal: for several kinds not the value by name.
std::optional<QString> ValueByOrdinal(ItemValueKind kind, QObject *object, const TItem &item) {
    switch (kind) {
    case ItemValueKind::Button:
        return ReadAs<QPushButton>(object, [](QPushButton *w) { return w->text(); });
    case ItemValueKind::Image:
        return item.Location;
    case ItemValueKind::CheckListBox:
    case ItemValueKind::TextList:
        if (auto *list = qobject_cast<QListWidget *>(object))
            return FirstListEntry(list);
        return std::nullopt;
    case ItemValueKind::CheckBox:
        return ReadAs<QCheckBox>(object, [](QCheckBox *w) { return w->text(); });
    case ItemValueKind::RadioButtonGroup:
        return ReadAs<QGroupBox>(object, [](QGroupBox *w) { return w->title(); });
    case ItemValueKind::Label:
        return ReadAs<QLabel>(object, [](QLabel *w) { return w->text(); });
    case ItemValueKind::MainMenuItem:
        return ReadAs<QAction>(object, [](QAction *w) { return w->text(); });
    case ItemValueKind::TabMenu:
        if (auto *tabs = qobject_cast<QTabWidget *>(object)) {
            if (tabs->count() == 0)
                return std::nullopt;
            return tabs->tabText(0);
        }
        return std::nullopt;
    case ItemValueKind::TextField:
    case ItemValueKind::TextBox:
    case ItemValueKind::DropDownMenu:
    case ItemValueKind::NumberField:
    case ItemValueKind::WebBrowser:
    case ItemValueKind::DateSelector:
        return ValueByName({object, QString(ClassOfKind(kind))});
    }
    return std::nullopt;
}

} // namespace

FormItemValues::FormItemValues(const ComponentIndex &components, const std::vector<TItem> &itemTable,
                               std::function<QString()> caption)
    : components_(components), itemTable_(itemTable), caption_(std::move(caption)) {}

std::optional<QString> FormItemValues::ReadItemValue(const QString &name) {
    const Control control = FindControl(components_, name);
    return control.object ? ValueByName(control) : std::nullopt;
}

int32_t FormItemValues::ReadItemNumber(const QString &name) {
    const Control control = FindControl(components_, name);
    if (control.className == u"TSpinEdit") {
        if (auto *spin = qobject_cast<QSpinBox *>(control.object))
            return spin->value();
    } else if (control.className == u"TListBox") {
        if (auto *list = qobject_cast<QListWidget *>(control.object))
            return list->currentRow();
    }
    return 0;
}

std::optional<QString> FormItemValues::ReadItemValueByOrdinal(ItemValueKind kind, int32_t n) {
    if (n <= 0)
        return std::nullopt;
    const QLatin1String wanted = ClassOfKind(kind);
    int32_t count = 0;
    for (const TItem &item : itemTable_) {
        QObject *object = components_.Find(item.Name);
        if (!object || components_.ClassOf(object) != wanted)
            continue;
        if (++count == n)
            return ValueByOrdinal(kind, object, item);
    }
    return std::nullopt;
}

QString FormItemValues::FormCaption() { return caption_ ? caption_() : QString(); }

} // namespace formrun
