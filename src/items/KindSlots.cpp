/*
 * Holds the event slots of the item kinds in a constant array indexed by ItemType minus one, with
 * the order checked at compile time. It answers look-ups by kind and whether a kind raises a given
 * slot.
 */
#include "items/KindSlots.h"

#include <algorithm>
#include <iterator>

namespace formrun {

namespace {

using S = EventSlot;

// Web browsers and flash movies raise no events; a tray button's choice is the tray menu's
// slot, raised by its entry.
constexpr KindSlotsRow Rows[] = {
    {.ItemType = ItemButton, .Mouse = {.Move = S::ButtonMouseMove}, .Click = S::ButtonClick, .Own = {S::ButtonClick}},
    {.ItemType = ItemImage, .Mouse = {.Move = S::ImageMouseMove, .Click = S::ImageClick}, .Click = S::ImageClick},
    {.ItemType = ItemLabel, .Mouse = {.Move = S::LabelMouseMove, .Click = S::LabelClick}, .Click = S::LabelClick},
    {.ItemType = ItemRadioGroup, .Mouse = {.Click = S::RadioButtonGroupClick}, .Click = S::RadioButtonGroupClick,
     .Own = {S::RadioButtonGroupClick}},
    {.ItemType = ItemCheckBox, .Mouse = {.Move = S::CheckBoxMouseMove}, .Own = {S::CheckBoxChecked, S::CheckBoxUnchecked}},
    {.ItemType = ItemTextBox, .Mouse = {.Move = S::TextBoxMouseMove, .Click = S::TextBoxClick}, .Click = S::TextBoxClick,
     .Own = {S::TextBoxChange}},
    {.ItemType = ItemDropDown, .Mouse = {.Enter = S::DropDownMenuMouseEnter}, .Own = {S::DropDownMenuChange}},
    {.ItemType = ItemTabMenu, .Mouse = {.Move = S::TabMenuMouseMove}, .Own = {S::TabMenuChange}},
    {.ItemType = ItemCheckListBox, .Mouse = {.Move = S::CheckListBoxMouseMove},
     .Own = {S::CheckListBoxChecked, S::CheckListBoxUnchecked}},
    {.ItemType = ItemTextField, .Mouse = {.Move = S::TextFieldMouseMove, .Click = S::TextFieldClick},
     .Click = S::TextFieldClick, .Own = {S::TextFieldChange}},
    {.ItemType = ItemNumberField, .Mouse = {.Move = S::NumberFieldMouseMove, .Click = S::NumberFieldClick},
     .Click = S::NumberFieldClick, .Own = {S::NumberFieldChange}},
    {.ItemType = ItemDateSelector, .Mouse = {.Enter = S::MonthCalendarMouseEnter}, .Click = S::MonthCalendarClick,
     .Own = {S::MonthCalendarClick}},
    {.ItemType = ItemTextList, .Mouse = {.Enter = S::ListBoxMouseMove}, .Click = S::ListBoxClick, .Own = {S::ListBoxClick}},
    {.ItemType = ItemWebBrowser},
    {.ItemType = ItemNone},
    {.ItemType = ItemMediaPlayer, .Mouse = {.Enter = S::MediaPlayerMouseMove, .Click = S::MediaPlayerClick},
     .Click = S::MediaPlayerClick},
    {.ItemType = ItemFlash},
    {.ItemType = ItemImageButton, .Mouse = {.Enter = S::ImageButonMouseEnter, .Click = S::ImageButtonClick},
     .Click = S::ImageButtonClick},
    {.ItemType = ItemTrayButton, .Own = {S::SystemTrayButtonClick}},
};

// FindKindSlots indexes the array by position instead of searching, so a row out of order would
// hand back another kind's slots.
constexpr bool InItemTypeOrder() {
    for (size_t i = 0; i < std::size(Rows); ++i) {
        if (Rows[i].ItemType != static_cast<int32_t>(i + 1))
            return false;
    }
    return true;
}
// Fails the build when a row is added, removed or reordered so that its ItemType no longer matches
// its position.
static_assert(InItemTypeOrder(), "row i is ItemType i + 1");

} // namespace

const KindSlotsRow *FindKindSlots(int32_t itemType) {
    // Kinds run from 1 to the row count; 0, negatives and any number past the last row give null.
    if (itemType < 1 || itemType > static_cast<int32_t>(std::size(Rows)))
        return nullptr;
    // ItemType 3, the label's row, is Rows[2].
    return &Rows[itemType - 1];
}

bool KindRaises(int32_t itemType, EventSlot slot) {
    const KindSlotsRow *row = FindKindSlots(itemType);
    if (!row)
        return false;
    // An empty optional never compares equal to a slot, so unset mouse, click and own entries
    // never match.
    const auto is = [slot](const std::optional<EventSlot> &s) { return s == slot; };
    // A slot counts whether it comes from the mouse, the click on the user's behalf or the
    // control's own reports; an unknown kind raises nothing.
    return is(row->Mouse.Move) || is(row->Mouse.Enter) || is(row->Mouse.Click) || is(row->Click) ||
           std::any_of(row->Own.begin(), row->Own.end(), is);
}

} // namespace formrun
