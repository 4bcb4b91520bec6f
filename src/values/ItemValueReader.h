#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace formrun {

// The item kinds a placeholder can name, one per type word.
enum class ItemValueKind {
    Button, Image, CheckListBox, CheckBox, RadioButtonGroup, TextField, TextBox, DropDownMenu,
    NumberField, WebBrowser, TextList, Label, DateSelector, MainMenuItem, TabMenu,
};

// The items' current values, as the runtime form's controls hold them at the moment of the
// call. The value logic reaches the controls only through this, so that it runs without a
// display; the form's widgets answer it (FormItemValues).
class ItemValueReader {
public:
    virtual ~ItemValueReader() = default;

    // The value of the item named NAME (letter case ignored); none when there is no such
    // item or its kind has no value by name.
    virtual std::optional<QString> ReadItemValue(const QString &name) = 0;
    // The number of the item named NAME: a number field's value, a text list's selected
    // index (-1 for none); 0 for every other item and for no item.
    virtual int32_t ReadItemNumber(const QString &name) = 0;
    // The value of the N-th item of KIND, counting from 1 in item-table order; none when
    // there is no such item or it gives no value.
    virtual std::optional<QString> ReadItemValueByOrdinal(ItemValueKind kind, int32_t n) = 0;
    // The runtime form's caption.
    virtual QString FormCaption() = 0;
};

} // namespace formrun
