/*
 * Answers the value reader from the live controls. By name, it finds the control in the component
 * index and reads the value or number of its own class. By ordinal, it walks the item table in
 * order, counts the items whose control class matches the kind, and lets ValueByOrdinal choose per
 * kind what the n-th item yields.
 */
#include "values/ItemValues.h"

#include "items/ControlKinds.h"
#include "items/Controls.h"

#include <QListWidget>
#include <QTabWidget>

#include <array>

namespace formrun {

namespace {

// Gives none when the object is not a list widget or the list is empty. Otherwise it gives the
// first entry's text, whatever is selected.
std::optional<QString> FirstListEntry(const QObject *object) {
    const auto *list = qobject_cast<const QListWidget *>(object);
    if (!list || list->count() == 0)
        return std::nullopt;
    return list->item(0)->text();
}

// Gives the first tab's caption through TabCaption, or none for a non-tab object or one without
// pages.
std::optional<QString> FirstPageCaption(const QObject *object) {
    const auto *tabs = qobject_cast<const QTabWidget *>(object);
    if (!tabs || tabs->count() == 0)
        return std::nullopt;
    return TabCaption(tabs, 0);
}

struct OrdinalKind {
    ItemValueKind kind;
    ControlClass controlClass;
};

// The control class of each kind a placeholder can name. Image buttons are images too.
constexpr std::array<OrdinalKind, 15> OrdinalKinds{{
    {ItemValueKind::Button, ControlClass::TButton},
    {ItemValueKind::Image, ControlClass::TImage},
    {ItemValueKind::CheckListBox, ControlClass::TCheckListBox},
    {ItemValueKind::CheckBox, ControlClass::TCheckBox},
    {ItemValueKind::RadioButtonGroup, ControlClass::TRadioGroup},
    {ItemValueKind::TextField, ControlClass::TEdit},
    {ItemValueKind::TextBox, ControlClass::TMemo},
    {ItemValueKind::DropDownMenu, ControlClass::TComboBox},
    {ItemValueKind::NumberField, ControlClass::TSpinEdit},
    {ItemValueKind::WebBrowser, ControlClass::TWebBrowser},
    {ItemValueKind::TextList, ControlClass::TListBox},
    {ItemValueKind::Label, ControlClass::TLabel},
    {ItemValueKind::DateSelector, ControlClass::TMonthCalendar},
    {ItemValueKind::MainMenuItem, ControlClass::TMenuItem},
    {ItemValueKind::TabMenu, ControlClass::TPageControl},
}};

// Linear search of OrdinalKinds. All fifteen enumerators have an entry, so none comes only from a
// value outside the enum.
std::optional<ControlClass> ClassOfKind(ItemValueKind kind) {
    for (const OrdinalKind &entry : OrdinalKinds) {
        if (entry.kind == kind)
            return entry.controlClass;
    }
    return std::nullopt;
}

// The value of an item found by ordinal: for several kinds not the value by name.
std::optional<QString> ValueByOrdinal(ItemValueKind kind, QObject *object, const TItem &item) {
    const std::optional<ControlClass> controlClass = ClassOfKind(kind);
    switch (kind) {
    case ItemValueKind::Image:
        // An image's ordinal value is its item record's Location, not anything read from the
        // control.
        return item.Location;
    case ItemValueKind::CheckListBox:
    case ItemValueKind::TextList:
        return FirstListEntry(object);
    case ItemValueKind::TabMenu:
        return FirstPageCaption(object);
    case ItemValueKind::Button:
    case ItemValueKind::CheckBox:
    case ItemValueKind::RadioButtonGroup:
    case ItemValueKind::Label:
    case ItemValueKind::MainMenuItem:
        return ShownText(controlClass, object);
    case ItemValueKind::TextField:
    case ItemValueKind::TextBox:
    case ItemValueKind::DropDownMenu:
    case ItemValueKind::NumberField:
    case ItemValueKind::WebBrowser:
    case ItemValueKind::DateSelector:
        return ControlValue(controlClass, object);
    }
    // Reached only for a kind outside the enum, since every enumerator has a case above.
    return std::nullopt;
}

} // namespace

FormItemValues::FormItemValues(const ComponentIndex &components, const std::vector<TItem> &itemTable,
                               std::function<QString()> caption)
    : components_(components), itemTable_(itemTable), caption_(std::move(caption)) {}

std::optional<QString> FormItemValues::ReadItemValue(const QString &name) {
    QObject *object = components_.Find(name);
    // The class comes from the index and not from any kind, so each control answers with its own
    // class's value.
    return object ? ControlValue(components_.ClassOf(object), object) : std::nullopt;
}

int32_t FormItemValues::ReadItemNumber(const QString &name) {
    const QObject *object = components_.Find(name);
    // A name that finds no control gives 0, the same as an item that has no number.
    return object ? ControlNumber(components_.ClassOf(object), object) : 0;
}

std::optional<QString> FormItemValues::ReadItemValueByOrdinal(ItemValueKind kind, int32_t n) {
    // Ordinals count from 1, so 0 or a negative n names no item.
    if (n <= 0)
        return std::nullopt;
    const std::optional<ControlClass> wanted = ClassOfKind(kind);
    int32_t count = 0;
    for (const TItem &item : itemTable_) {
        QObject *object = components_.Find(item.Name);
        // Items without a control, or with a control of another class, are skipped and not
        // counted. For example, with items Button, Label, Button, asking for Button 2 takes the
        // third item.
        if (!object || components_.ClassOf(object) != wanted)
            continue;
        // Stops at the n-th match; a table with fewer matches falls through to none.
        if (++count == n)
            return ValueByOrdinal(kind, object, item);
    }
    return std::nullopt;
}

// Gives an empty caption when no caption function was given.
QString FormItemValues::FormCaption() { return caption_ ? caption_() : QString(); }

} // namespace formrun
