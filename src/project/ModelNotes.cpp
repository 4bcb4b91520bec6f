/*
 * Holds three constant tables of descriptions for the project model: what each item kind takes
 * from its fields, when each event slot fires, and what each condition tests. Compile-time checks
 * tie each row's position to its key. That lets the accessors hand out the tables as spans and
 * lets FindItemKindNote reach a row by arithmetic instead of a search. Nothing here changes state;
 * the tables are read-only text.
 */
#include "project/ModelNotes.h"

#include <iterator>

namespace formrun {

namespace {

// Shared by the radio button group, drop down menu and text list rows, so the "||||" list format
// is described the same way in each.
constexpr const char *ListEntries = "the entries, each followed by \"||||\", the last one too";

// Row i holds ItemType i + 1, and the 19 rows cover types 1 to 19. A kind with no field of its
// own, such as the number field, has an empty Uses list. Inserting or reordering a row without
// matching its ItemType breaks the check below.
constexpr ItemKindNote ItemKinds[] = {
    {.ItemType = ItemButton, .Name = "button", .Uses = {{"Caption", "the button's caption"}}},
    {.ItemType = ItemImage, .Name = "image",
     .Uses = {{"Location", "the picture file, carried in the package and stretched over the item"}}},
    {.ItemType = ItemLabel, .Name = "label", .Uses = {{"Caption", "the text; the label sizes itself to it"}}},
    {.ItemType = ItemRadioGroup, .Name = "radio button group",
     .Uses = {{"Caption", "the group's caption"},
              {"Location", ListEntries},
              {"Index", "the selected entry; below 0: none; past the last: the last"}}},
    {.ItemType = ItemCheckBox, .Name = "check box",
     .Uses = {{"Caption", "the caption"}, {"AutoPlay", "true: checked at start"}}},
    {.ItemType = ItemTextBox, .Name = "text box",
     .Uses = {{"Caption", "the text; \"<<<<>>>>\" is a line break"},
              {"Location", "the scroll bars: 0 vertical, 1 horizontal, 2 both, any other integer none; "
                           "a text that is no integer ends the item's set-up"}}},
    {.ItemType = ItemDropDown, .Name = "drop down menu",
     .Uses = {{"Location", ListEntries}, {"Index", "the selected entry; outside the list: none"}}},
    {.ItemType = ItemTabMenu, .Name = "tab menu",
     .Uses = {{"Caption", "the pages: caption, \"||||\", page name, \"||||\" for each page; items name the page "
                          "in ParentName and come after the tab menu"},
              {"Index", "the active page"}}},
    {.ItemType = ItemCheckListBox, .Name = "check list box",
     .Uses = {{"Caption", "the entries, each a flag (\"t\": checked, any other character: not), its text and "
                          "\"||||\""}}},
    {.ItemType = ItemTextField, .Name = "text field", .Uses = {{"Caption", "the text"}}},
    {.ItemType = ItemNumberField, .Name = "number field", .Uses = {}},
    {.ItemType = ItemDateSelector, .Name = "date selector", .Uses = {}},
    {.ItemType = ItemTextList, .Name = "text list", .Uses = {{"Caption", ListEntries}}},
    {.ItemType = ItemWebBrowser, .Name = "web browser",
     .Uses = {{"Location", "the address opened at once; blank: an empty page"}}},
    {.ItemType = ItemNone, .Name = "(no control)", .Uses = {}},
    {.ItemType = ItemMediaPlayer, .Name = "media player",
     .Uses = {{"Location", "the file or address to play"},
              {"AutoPlay", "true: starts playing when loading ends"},
              {"Volume", "the playback volume"}}},
    {.ItemType = ItemFlash, .Name = "flash item",
     .Uses = {{"Location", "the movie file, carried in the package"}}},
    {.ItemType = ItemImageButton, .Name = "image button",
     .Uses = {{"MouseOffLocation", "the picture shown normally"},
              {"MouseOnLocation", "the picture shown while the mouse is over it"},
              {"MouseDownLocation", "the picture shown while the mouse button is down"}}},
    {.ItemType = ItemTrayButton, .Name = "system tray button",
     .Uses = {{"Caption", "the entry's caption in the tray icon's menu"}}},
};

// Walks the rows at compile time and fails at the first row whose ItemType is not its position
// plus one.
constexpr bool ItemKindsInOrder() {
    for (size_t i = 0; i < std::size(ItemKinds); ++i) {
        if (ItemKinds[i].ItemType != static_cast<int32_t>(i + 1))
            return false;
    }
    return true;
}
// This order check is what makes the index arithmetic in FindItemKindNote valid.
static_assert(ItemKindsInOrder(), "row i is ItemType i + 1");

using R = SlotRule;

// One row per slot from 0 to 41. The second value is the item kind that raises the slot, or 0
// where no single kind does: slot 3 and the main menu, timer, tray icon and form events. Slots 36
// and 37 use EveryEntry, slots 39 to 41 use FirstEntry, and all others use ByName.
constexpr EventSlotNote Slots[] = {
    {0, ItemButton, R::ByName, "the mouse moves over a button"},
    {1, ItemImage, R::ByName, "the mouse moves over an image"},
    {2, ItemLabel, R::ByName, "the mouse moves over a label"},
    {3, 0, R::ByName, "never: no item raises it"},
    {4, ItemCheckBox, R::ByName, "the mouse moves over a check box"},
    {5, ItemTextBox, R::ByName, "the mouse moves over a text box"},
    {6, ItemDropDown, R::ByName, "the mouse enters a drop down menu"},
    {7, ItemTabMenu, R::ByName, "the mouse moves over a tab menu's tabs"},
    {8, ItemCheckListBox, R::ByName, "the mouse moves over a check list box"},
    {9, ItemTextField, R::ByName, "the mouse moves over a text field"},
    {10, ItemNumberField, R::ByName, "the mouse moves over a number field"},
    {11, ItemDateSelector, R::ByName, "the mouse enters a date selector"},
    {12, ItemButton, R::ByName, "a button is clicked"},
    {13, ItemImage, R::ByName, "an image is clicked"},
    {14, ItemLabel, R::ByName, "a label is clicked"},
    {15, ItemRadioGroup, R::ByName, "a radio button group is clicked"},
    {16, ItemCheckBox, R::ByName, "a check box is clicked and is now checked"},
    {17, ItemCheckBox, R::ByName, "a check box is clicked and is now unchecked"},
    {18, ItemTextBox, R::ByName, "a text box is clicked"},
    {19, ItemTextBox, R::ByName, "the text of a text box changes"},
    {20, ItemDropDown, R::ByName, "an entry of a drop down menu is chosen"},
    {21, ItemTabMenu, R::ByName, "the active page of a tab menu changes"},
    {22, ItemCheckListBox, R::ByName, "a check mark is toggled and the list's current entry is now checked"},
    {23, ItemCheckListBox, R::ByName, "a check mark is toggled and the list's current entry is now unchecked"},
    {24, ItemTextField, R::ByName, "a text field is clicked"},
    {25, ItemTextField, R::ByName, "the text of a text field changes"},
    {26, ItemNumberField, R::ByName, "a number field is clicked"},
    {27, ItemNumberField, R::ByName, "the text of a number field changes"},
    {28, ItemDateSelector, R::ByName, "a day of a date selector is clicked"},
    {29, ItemTextList, R::ByName, "an entry of a text list is clicked or chosen with the keyboard"},
    {30, ItemTextList, R::ByName, "the mouse enters a text list"},
    {31, 0, R::ByName, "an entry of the main menu is chosen"},
    {32, ItemMediaPlayer, R::ByName, "a media player is clicked"},
    {33, ItemMediaPlayer, R::ByName, "the mouse enters a media player"},
    {34, ItemImageButton, R::ByName, "an image button is clicked, or the action ClickImageButton names it"},
    {35, ItemImageButton, R::ByName, "the mouse enters an image button"},
    {36, 0, R::EveryEntry, "the program timer ticks"},
    {37, 0, R::EveryEntry, "the tray icon is clicked"},
    {38, ItemTrayButton, R::ByName, "a system tray button is chosen in the tray icon's menu"},
    {39, 0, R::FirstEntry, "the form is shown"},
    {40, 0, R::FirstEntry, "the form is asked to close; it closes whatever the actions do"},
    {41, 0, R::FirstEntry, "the form is resized while it is on screen"},
};

// Checks each row's slot number against its position, then the row count against SlotCount, so a
// missing or extra row fails as well as a misplaced one.
constexpr bool SlotsInOrder() {
    for (size_t i = 0; i < std::size(Slots); ++i) {
        if (Slots[i].Slot != static_cast<int>(i))
            return false;
    }
    return std::size(Slots) == SlotCount;
}
static_assert(SlotsInOrder(), "one row per slot, in slot order");

using C = ConditionId;

// Rows are indexed by ConditionId. TextEquals, TextEquals6 and TextEquals7 share the name
// "TextEquals" and the same description, so the name text does not identify a row; only the ID
// does.
constexpr ConditionNote Conditions[] = {
    {C::IsChecked, "IsChecked", "check box", "the box is checked"},
    {C::IsUnchecked, "IsUnchecked", "check box", "the box is not checked"},
    {C::MatchingEntriesChecked, "MatchingEntriesChecked", "check list box",
     "every entry whose text contains ConditionParam1 (letter case counting) is checked; an empty "
     "ConditionParam1 matches no entry, so it passes"},
    {C::MatchingEntriesUnchecked, "MatchingEntriesUnchecked", "check list box",
     "every entry whose text contains ConditionParam1 (letter case counting) is unchecked; an empty "
     "ConditionParam1 matches no entry, so it passes"},
    {C::NumberEquals, "NumberEquals", "number field",
     "the field's value equals ConditionParam2 (a text that is no number counts as 0)"},
    {C::TextEquals, "TextEquals", "any item with a text or caption", "its text equals ConditionParam1 exactly"},
    {C::TextEquals6, "TextEquals", "any item with a text or caption", "its text equals ConditionParam1 exactly"},
    {C::TextEquals7, "TextEquals", "any item with a text or caption", "its text equals ConditionParam1 exactly"},
    {C::SelectedListEntryEquals, "SelectedListEntryEquals", "text list or check list box",
     "the selected entry's text equals ConditionParam1; with none selected it fails"},
    {C::SelectedRadioEntryEquals, "SelectedRadioEntryEquals", "radio button group",
     "the selected button's text equals ConditionParam1; with none selected it fails"},
    {C::SelectedRadioEntryDiffers, "SelectedRadioEntryDiffers", "radio button group",
     "a button is selected and its text differs from ConditionParam1"},
};

// Works like SlotsInOrder: each position must equal its ID, and the row count must reach
// ConditionId::Last. A new ID therefore needs a row at its place.
constexpr bool ConditionsInOrder() {
    for (size_t i = 0; i < std::size(Conditions); ++i) {
        if (static_cast<size_t>(Conditions[i].Id) != i)
            return false;
    }
    return std::size(Conditions) == static_cast<size_t>(ConditionId::Last) + 1;
}
static_assert(ConditionsInOrder(), "one row per condition, in ID order");

} // namespace

// The spans view the static tables directly, so they stay valid for the whole run.
std::span<const ItemKindNote> ItemKindNotes() { return ItemKinds; }

const ItemKindNote *FindItemKindNote(int32_t itemType) {
    // Out-of-range types give nullptr: 0, negative values and anything above 19 have no row.
    if (itemType < 1 || itemType > static_cast<int32_t>(std::size(ItemKinds)))
        return nullptr;
    // Type 1 is row 0.
    return &ItemKinds[itemType - 1];
}

// By SlotsInOrder, element n of this span describes slot n.
std::span<const EventSlotNote> EventSlotNotes() { return Slots; }

// By ConditionsInOrder, element i describes the ConditionId whose value is i.
std::span<const ConditionNote> ConditionNotes() { return Conditions; }

} // namespace formrun
