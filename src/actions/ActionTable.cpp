/*
 * Builds the constant table that says, for each action ID, which operation runs, its family, its
 * handler from ActionContext.h, the parameter groups it reads and the item kinds it targets.
 * Operations written under several IDs get identical rows from small row-making functions that
 * differ only in Id. At compile time RowIndex maps every ID from 0 to ActionId::Last to the
 * position of its row, and a static_assert ties null handlers to DoesNothing. ActionTable hands
 * out the rows in order. FindActionRow finds a row by ID in constant time; ExecuteAction runs
 * nothing when it gets null or a row without a handler.
 */
#include "actions/ActionTable.h"

#include "actions/ActionContext.h"
#include "actions/SendMail.h"

#include <array>

namespace formrun {

namespace {

using F = ActionFamily;
using A = ActionId;

// Words shared by many rows.
constexpr const char *ItemParam5 = "the target item's name, found letter case ignored";
constexpr const char *TextMacros = "the text, with path macros";
constexpr const char *EntryIndex = "the entry's index";

// The operations the builder writes under several IDs: one row for each of their IDs.
constexpr ActionRow SetItemTextRow(ActionId id) {
    // Called for SetItemText, SetItemText48, SetItemText54, SetItemText55 and SetItemText60; each
    // call yields the same row with only Id changed, so each of those IDs owns a row of its own in
    // the index and all of them reach the SetItemText handler.
    return {.Id = id, .Name = "SetItemText", .Family = F::Item, .Handler = SetItemText,
            .Reads = {{"a", TextMacros}, {"Param5", ItemParam5}},
            .TargetKinds = {ItemButton, ItemLabel, ItemRadioGroup, ItemCheckBox, ItemTextBox, ItemDropDown,
                            ItemTextField, ItemNumberField},
            .Target = "any item with a text or caption; a drop down menu selects the entry of that text"};
}
// Called for SetListEntry and SetListEntry63: the two IDs share one description and handler but
// keep separate rows, so RowIndex finds neither a gap nor an overlap.
constexpr ActionRow SetListEntryRow(ActionId id) {
    return {.Id = id, .Name = "SetListEntry", .Family = F::Item, .Handler = SetListEntry,
            .Reads = {{"b", TextMacros}, {"a", "the entry's index; -1 or the number of entries appends"},
                      {"Param5", ItemParam5}},
            .TargetKinds = {ItemTextList, ItemCheckListBox}, .Target = "text list or check list box"};
}
// Called for DeleteListEntry and DeleteListEntry64, which differ only in Id.
constexpr ActionRow DeleteListEntryRow(ActionId id) {
    return {.Id = id, .Name = "DeleteListEntry", .Family = F::Item, .Handler = DeleteListEntry,
            .Reads = {{"a", EntryIndex}, {"Param5", ItemParam5}},
            .TargetKinds = {ItemTextList, ItemCheckListBox}, .Target = "text list or check list box"};
}
// Called for AddListEntry and AddListEntry65, which differ only in Id.
constexpr ActionRow AddListEntryRow(ActionId id) {
    return {.Id = id, .Name = "AddListEntry", .Family = F::Item, .Handler = AddListEntry,
            .Reads = {{"a", TextMacros}, {"Param5", ItemParam5}},
            .TargetKinds = {ItemTextList, ItemCheckListBox}, .Target = "text list or check list box"};
}
// Called for ClickItem and ClickItem72; like HideItem and SetMenuCaption it names no TargetKinds,
// so the list stays at its default and the Target text alone describes what it works on.
constexpr ActionRow ClickItemRow(ActionId id) {
    return {.Id = id, .Name = "ClickItem", .Family = F::Item, .Handler = ClickItem, .Reads = {{"Param5", ItemParam5}},
            .Target = "any control; those with a click slot raise it, a check box its checked or unchecked slot"};
}

// Designated rows in ID order.
constexpr ActionRow Rows[] = {
    // The form and the desktop.
    {.Id = A::ShowMessageBox, .Name = "ShowMessageBox", .Family = F::Form, .Handler = ShowMessageBox,
     .Reads = {{"a", "the message; the box's caption is the form's caption"}}},
    {.Id = A::SetFormSize, .Name = "SetFormSize", .Family = F::Form, .Handler = SetFormSize,
     .Reads = {{"a", "the outer width, set before b is resolved"}, {"b", "the outer height"}}},
    {.Id = A::HideForm, .Name = "HideForm", .Family = F::Form, .Handler = HideForm},
    {.Id = A::ShowForm, .Name = "ShowForm", .Family = F::Form, .Handler = ShowForm},
    {.Id = A::CloseForm, .Name = "CloseForm", .Family = F::Form, .Handler = CloseForm},
    {.Id = A::SetFormPosition, .Name = "SetFormPosition", .Family = F::Form, .Handler = SetFormPosition,
     .Reads = {{"a", "the left edge on the screen, set before b is resolved"}, {"b", "the top edge"}}},
    {.Id = A::HideItem, .Name = "HideItem", .Family = F::Form, .Handler = HideItem,
     .Reads = {{"Param1", "the item's name, found letter case ignored"}},
     .Target = "any item or main-menu entry"},
    {.Id = A::ShowItem, .Name = "ShowItem", .Family = F::Form, .Handler = ShowItem,
     .Reads = {{"Param1", "the item's name, found letter case ignored"}},
     .Target = "any item or main-menu entry"},
    {.Id = A::MoveItem, .Name = "MoveItem", .Family = F::Form, .Handler = MoveItem,
     .Reads = {{"a", "the left edge in the parent"}, {"Param5", ItemParam5}, {"b", "the top edge in the parent"}},
     .Target = "any item with a place on the form, looked up for each edge"},
    // Files, the shell and the network.
    {.Id = A::DeleteFile, .Name = "DeleteFile", .Family = F::File, .Handler = DeleteFile,
     .Reads = {{"a", "the file, with path macros"}}},
    {.Id = A::MoveFile, .Name = "MoveFile", .Family = F::File, .Handler = MoveFile,
     .Reads = {{"a", "the file, with path macros"}, {"b", "its new path, with path macros; never replaced"}}},
    {.Id = A::CopyFile, .Name = "CopyFile", .Family = F::File, .Handler = CopyFile,
     .Reads = {{"a", "the file, with path macros"}, {"b", "the copy's path, with path macros; replaced"}}},
    {.Id = A::Beep, .Name = "Beep", .Family = F::Form, .Handler = Beep},
    {.Id = A::ShellOpen, .Name = "ShellOpen", .Family = F::File, .Handler = ShellOpen,
     .Reads = {{"a", "the document or address, as it is"}}},
    {.Id = A::MinimizeToTray, .Name = "MinimizeToTray", .Family = F::Form, .Handler = MinimizeToTray},
    {.Id = A::RestoreFromTray, .Name = "RestoreFromTray", .Family = F::Form, .Handler = RestoreFromTray},
    {.Id = A::ShowTrayBalloon, .Name = "ShowTrayBalloon", .Family = F::Form, .Handler = ShowTrayBalloon,
     .Reads = {{"a", "the balloon's text"}}},
    {.Id = A::SendMail, .Name = "SendMail", .Family = F::File, .Handler = SendMail,
     .Reads = {{"a", "the recipients, separated by commas"}, {"b", "the sender; empty: the null sender"},
               {"c", "the subject"}, {"e", "the login's user name; empty: no login"}, {"f", "the password"},
               {"d", "the server's host name"}, {"g", "the server's port, as decimal text"},
               {"Param13", "the body, with placeholders"},
               {"Param15b", "the attachments: one value source text each, with path macros"},
               {"Param13b", "exactly \"0\": STARTTLS before the login; anything else: plain"}}},
    {.Id = A::WriteTextFile, .Name = "WriteTextFile", .Family = F::File, .Handler = WriteTextFile,
     .Reads = {{"Param13", "the text, with placeholders, written in the code page and ended by CR LF"},
               {"a", "the file, with path macros; replaced"}}},
    {.Id = A::DownloadFile, .Name = "DownloadFile", .Family = F::File, .Handler = DownloadFile,
     .Reads = {{"a", "the address, with path macros"}, {"b", "the file, with path macros"}}},
    {.Id = A::UploadFile, .Name = "UploadFile", .Family = F::File, .Handler = UploadFile,
     .Reads = {{"a", "the FTP server: \"host\", or \"host:port\" (port 21 otherwise)"},
               {"b", "the user name; empty: anonymous"}, {"c", "the password"},
               {"d", "the local file, with path macros"}, {"e", "the remote folder"}, {"f", "the remote name"}}},
    {.Id = A::StartTimer, .Name = "StartTimer", .Family = F::Form, .Handler = StartTimer},
    {.Id = A::StopTimer, .Name = "StopTimer", .Family = F::Form, .Handler = StopTimer},
    {.Id = A::ToggleKioskMode, .Name = "ToggleKioskMode", .Family = F::Form, .Handler = ToggleKioskMode},
    {.Id = A::ShellOpenPath, .Name = "ShellOpenPath", .Family = F::File, .Handler = ShellOpenPath,
     .Reads = {{"a", "the document or address, with path macros"}}},
    // Numbers the builder never wrote: an action with one of them does nothing at all.
    {.Id = A::FirstUnused, .Through = static_cast<int32_t>(A::LastUnused), .Name = "(none)"},
    // Items, each named by Param5.
    {.Id = A::AddDropDownEntry, .Name = "AddDropDownEntry", .Family = F::Item, .Handler = AddDropDownEntry,
     .Reads = {{"a", TextMacros}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemDropDown}, .Target = "drop down menu"},
    {.Id = A::SelectEntryIndex, .Name = "SelectEntryIndex", .Family = F::Item, .Handler = SelectEntryIndex,
     .Reads = {{"a", "the index to select; outside the list: none"}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemDropDown, ItemTextList, ItemCheckListBox}, .Target = "drop down menu or list"},
    {.Id = A::DeleteDropDownEntry, .Name = "DeleteDropDownEntry", .Family = F::Item, .Handler = DeleteDropDownEntry,
     .Reads = {{"a", EntryIndex}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemDropDown}, .Target = "drop down menu"},
    {.Id = A::ClearDropDownEntries, .Name = "ClearDropDownEntries", .Family = F::Item,
     .Handler = ClearDropDownEntries, .Reads = {{"Param5", ItemParam5}},
     .TargetKinds = {ItemDropDown}, .Target = "drop down menu"},
    SetItemTextRow(A::SetItemText),
    ClickItemRow(A::ClickItem),
    {.Id = A::LoadPicture, .Name = "LoadPicture", .Family = F::Item, .Handler = LoadPicture,
     .Reads = {{"a", "the picture's file or address, with path macros"}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemImage, ItemImageButton}, .Target = "image"},
    SetItemTextRow(A::SetItemText48),
    {.Id = A::AddRadioEntry, .Name = "AddRadioEntry", .Family = F::Item, .Handler = AddRadioEntry,
     .Reads = {{"a", TextMacros}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemRadioGroup}, .Target = "radio button group"},
    {.Id = A::DeleteRadioEntry, .Name = "DeleteRadioEntry", .Family = F::Item, .Handler = DeleteRadioEntry,
     .Reads = {{"a", "the button's index"}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemRadioGroup}, .Target = "radio button group"},
    {.Id = A::ClearRadioEntries, .Name = "ClearRadioEntries", .Family = F::Item, .Handler = ClearRadioEntries,
     .Reads = {{"Param5", ItemParam5}}, .TargetKinds = {ItemRadioGroup}, .Target = "radio button group"},
    {.Id = A::CheckItem, .Name = "CheckItem", .Family = F::Item, .Handler = CheckItem,
     .Reads = {{"Param5", ItemParam5}}, .TargetKinds = {ItemCheckBox}, .Target = "check box"},
    {.Id = A::UncheckItem, .Name = "UncheckItem", .Family = F::Item, .Handler = UncheckItem,
     .Reads = {{"Param5", ItemParam5}}, .TargetKinds = {ItemCheckBox}, .Target = "check box"},
    SetItemTextRow(A::SetItemText54),
    SetItemTextRow(A::SetItemText55),
    {.Id = A::SelectTab, .Name = "SelectTab", .Family = F::Item, .Handler = SelectTab,
     .Reads = {{"a", "the page's index"}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemTabMenu}, .Target = "tab menu"},
    SetListEntryRow(A::SetListEntry),
    DeleteListEntryRow(A::DeleteListEntry),
    AddListEntryRow(A::AddListEntry),
    SetItemTextRow(A::SetItemText60),
    {.Id = A::SetNumber, .Name = "SetNumber", .Family = F::Item, .Handler = SetNumber,
     .Reads = {{"a", "the number"}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemNumberField}, .Target = "number field"},
    {.Id = A::SetDate, .Name = "SetDate", .Family = F::Item, .Handler = SetDate,
     .Reads = {{"Param1", "the date in the user's short date format"}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemDateSelector}, .Target = "date selector"},
    SetListEntryRow(A::SetListEntry63),
    DeleteListEntryRow(A::DeleteListEntry64),
    AddListEntryRow(A::AddListEntry65),
    {.Id = A::BrowserNavigate, .Name = "BrowserNavigate", .Family = F::Item, .Handler = BrowserNavigate,
     .Reads = {{"a", "the address; path macros, Windows paths and names in the program folder"},
               {"Param5", ItemParam5}},
     .TargetKinds = {ItemWebBrowser}, .Target = "web browser"},
    {.Id = A::BrowserStop, .Name = "BrowserStop", .Family = F::Item, .Handler = BrowserStop,
     .Reads = {{"Param5", ItemParam5}}, .TargetKinds = {ItemWebBrowser}, .Target = "web browser"},
    {.Id = A::BrowserRefresh, .Name = "BrowserRefresh", .Family = F::Item, .Handler = BrowserRefresh,
     .Reads = {{"Param5", ItemParam5}}, .TargetKinds = {ItemWebBrowser}, .Target = "web browser"},
    {.Id = A::BrowserBack, .Name = "BrowserBack", .Family = F::Item, .Handler = BrowserBack,
     .Reads = {{"Param5", ItemParam5}}, .TargetKinds = {ItemWebBrowser}, .Target = "web browser"},
    {.Id = A::BrowserForward, .Name = "BrowserForward", .Family = F::Item, .Handler = BrowserForward,
     .Reads = {{"Param5", ItemParam5}}, .TargetKinds = {ItemWebBrowser}, .Target = "web browser"},
    {.Id = A::SetMenuCaption, .Name = "SetMenuCaption", .Family = F::Item, .Handler = SetMenuCaption,
     .Reads = {{"a", "the caption, without path macros"},
               {"Param5", "the entry's exact name in the menu table; none found: nothing"}},
     .Target = "main-menu entry"},
    ClickItemRow(A::ClickItem72),
    // The one external player and the flash items.
    {.Id = A::PlayMedia, .Name = "PlayMedia", .Family = F::Media, .Handler = PlayMedia,
     .Reads = {{"Param5", "the media player's exact name in the item table"},
               {"a", "the location to play, with path macros; kept for later playbacks"}},
     .TargetKinds = {ItemMediaPlayer}, .Target = "media player"},
    {.Id = A::PauseMedia, .Name = "PauseMedia", .Family = F::Media, .Handler = PauseMedia,
     .Target = "the external player: pause or go on"},
    {.Id = A::StopMedia, .Name = "StopMedia", .Family = F::Media, .Handler = StopMedia,
     .Target = "the external player"},
    {.Id = A::SetMediaVolume, .Name = "SetMediaVolume", .Family = F::Media, .Handler = SetMediaVolume,
     .Reads = {{"a", "the volume"}}, .Target = "the external player"},
    {.Id = A::ClickImageButton, .Name = "ClickImageButton", .Family = F::Item, .Handler = ClickImageButton,
     .Reads = {{"Param5", "the image button's name, found letter case ignored; none found: nothing"}},
     .TargetKinds = {ItemImageButton}, .Target = "image button; any control found raises the image button click"},
    {.Id = A::PlayFlash, .Name = "PlayFlash", .Family = F::Media, .Handler = PlayFlash,
     .Reads = {{"a", "the movie, with path macros"}, {"Param5", ItemParam5}},
     .TargetKinds = {ItemFlash}, .Target = "flash item"},
};

// IDs run from 0 through ActionId::Last inclusive, hence the one added: a Last of 10, for example,
// gives 11 slots numbered 0 to 10.
constexpr int32_t IdCount = static_cast<int32_t>(ActionId::Last) + 1;

// The row of each ID, built once from the table; a gap or an overlap stops the build.
constexpr std::array<int16_t, IdCount> RowIndex() {
    // Every slot starts at -1, meaning no row yet; 0 cannot mark an empty slot because it is the
    // position of the first row.
    std::array<int16_t, IdCount> index{};
    index.fill(-1);
    // Row positions are stored as int16_t, so the table must stay within that type's range; rows
    // are visited in table order.
    for (int16_t r = 0; r < static_cast<int16_t>(std::size(Rows)); ++r) {
        // Every ID the row spans claims its slot; the row made with Through spans the whole unused
        // range, FirstUnused to LastUnused, in one row.
        for (int32_t id = Rows[r].FirstId(); id <= Rows[r].LastId(); ++id) {
            // A negative ID, an ID past Last, or a slot that an earlier row already claimed (for
            // instance SetItemTextRow called twice with the same ID) reaches the throw. In the
            // constant evaluation that Index forces, a throw is not allowed, so the build fails
            // rather than the program.
            if (id < 0 || id >= IdCount || index[id] >= 0)
                throw "an ID outside 0 to Last, or an ID with two rows";
            // The slot now holds the row's position, which FindActionRow later uses to index Rows
            // directly.
            index[id] = r;
        }
    }
    // A second pass is needed because the first pass only sees IDs that some row covers; an ID no
    // row covers keeps -1, and FindActionRow would then index Rows with -1.
    for (const int16_t r : index) {
        if (r < 0)
            throw "an ID without a row";
    }
    // Returned by value into the constexpr Index; each slot is the position of a row from 0 up,
    // never -1.
    return index;
}

// Declaring the variable constexpr makes the compiler evaluate RowIndex, so every check in it runs
// during the build.
constexpr std::array<int16_t, IdCount> Index = RowIndex();

// The handler is null exactly for the IDs that do nothing.
constexpr bool HandlersMatchDoesNothing() {
    // Checked ID by ID rather than row by row, so every ID in the unused range must be one that
    // DoesNothing reports, and every operation row must carry a handler.
    for (const ActionRow &row : Rows) {
        for (int32_t id = row.FirstId(); id <= row.LastId(); ++id) {
            // Fails both when a real operation was left without a Handler and when an ID that
            // DoesNothing reports was given one, e.g. if the unused range and DoesNothing drifted
            // apart.
            if ((row.Handler == nullptr) != DoesNothing(id))
                return false;
        }
    }
    // Reached only when every ID of every row agrees; the static_assert below then compiles.
    return true;
}
// A false result stops the build with this message, so a row cannot ship whose handler disagrees
// with DoesNothing.
static_assert(HandlersMatchDoesNothing(), "an operation without a handler, or a handler for an unused ID");

} // namespace

// The span views the static constexpr array in ID order, the unused range showing once as its
// single row; nothing is copied and the rows live for the whole program.
std::span<const ActionRow> ActionTable() { return Rows; }

// Returns the row for ID, or null when ID lies outside 0 to Last, as can happen with any number
// read from a project text.
const ActionRow *FindActionRow(int32_t id) {
    // The range test must come first: Index has exactly IdCount slots, and a negative or too-large
    // ID would read outside it.
    if (id < 0 || id >= IdCount)
        return nullptr;
    // Every slot was set by RowIndex, so Index[id] is a valid position in Rows. An ID inside the
    // unused range gives the "(none)" row, whose handler is null, and ExecuteAction then does
    // nothing.
    return &Rows[Index[id]];
}

} // namespace formrun
