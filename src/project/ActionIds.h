#pragma once

// The operations and conditions of an action, by the numbers the project text stores.

#include <cstdint>

namespace formrun {

// The builder writes some operations under more than one ID (a text set on a text field
// and on a caption, say); the later IDs carry their number in their name.
enum class ActionId : int32_t {
    ShowMessageBox = 0, SetFormSize = 1, HideForm = 2, ShowForm = 3, CloseForm = 4, SetFormPosition = 5,
    HideItem = 6, ShowItem = 7, MoveItem = 8, DeleteFile = 9, MoveFile = 10, CopyFile = 11, Beep = 12,
    ShellOpen = 13, MinimizeToTray = 14, RestoreFromTray = 15, ShowTrayBalloon = 16, SendMail = 17,
    WriteTextFile = 18, DownloadFile = 19, UploadFile = 20, StartTimer = 21, StopTimer = 22,
    ToggleKioskMode = 23, ShellOpenPath = 24,
    // 25 to 40 do nothing.
    FirstUnused = 25, LastUnused = 40,
    AddDropDownEntry = 41, SelectEntryIndex = 42, DeleteDropDownEntry = 43, ClearDropDownEntries = 44,
    SetItemText = 45, ClickItem = 46, LoadPicture = 47, SetItemText48 = 48, AddRadioEntry = 49,
    DeleteRadioEntry = 50, ClearRadioEntries = 51, CheckItem = 52, UncheckItem = 53, SetItemText54 = 54,
    SetItemText55 = 55, SelectTab = 56, SetListEntry = 57, DeleteListEntry = 58, AddListEntry = 59,
    SetItemText60 = 60, SetNumber = 61, SetDate = 62, SetListEntry63 = 63, DeleteListEntry64 = 64,
    AddListEntry65 = 65, BrowserNavigate = 66, BrowserStop = 67, BrowserRefresh = 68, BrowserBack = 69,
    BrowserForward = 70, SetMenuCaption = 71, ClickItem72 = 72, PlayMedia = 73, PauseMedia = 74,
    StopMedia = 75, SetMediaVolume = 76, ClickImageButton = 77, PlayFlash = 78,
    Last = PlayFlash,
};

// Any other condition ID passes.
enum class ConditionId : int32_t {
    IsChecked = 0, IsUnchecked = 1, MatchingEntriesChecked = 2, MatchingEntriesUnchecked = 3,
    NumberEquals = 4, TextEquals = 5, TextEquals6 = 6, TextEquals7 = 7, SelectedListEntryEquals = 8,
    SelectedRadioEntryEquals = 9, SelectedRadioEntryDiffers = 10,
    Last = SelectedRadioEntryDiffers,
};

// The condition an action carries when it has none: the JSON form's default.
inline constexpr int32_t NoConditionId = -1;

// IDs outside 0 to 78, and 25 to 40, name no operation: such an action does nothing.
constexpr bool DoesNothing(int32_t id) {
    return id < 0 || id > static_cast<int32_t>(ActionId::Last) ||
           (id >= static_cast<int32_t>(ActionId::FirstUnused) && id <= static_cast<int32_t>(ActionId::LastUnused));
}

} // namespace formrun
