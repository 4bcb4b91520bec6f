#pragma once

// The records that the loader fills and every subsystem reads: the item table, the menu
// table, the event table and the header values.

#include "project/Conversions.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace formrun {

// Limits of the tables (highest indexes are one less).
inline constexpr int MaxItems = 1001;
inline constexpr int MaxMenuEntries = 31;
inline constexpr int MaxSubEntries = 31;
inline constexpr int SlotCount = 42;          // slots 0 to 41 are defined
inline constexpr int EventTableSize = 101;    // slots 42 to 100 exist and stay empty
inline constexpr int MaxComponents = 101;
inline constexpr int MaxActions = 101;

// The item's font as data; the widget side makes a QFont from it.
struct TFontData {
    QString Name;
    QString ColorText;  // as written in the project text
    TColor Color = 0;
    int32_t Size = 0;   // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

struct TItem {
    int32_t X = 0;
    int32_t Y = 0;
    TFontData Font;
    QString Hint;
    QString Name;
    int32_t Index = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Volume = 0;
    QString Caption;
    QString Location;
    int32_t ItemType = 0;
    bool AutoPlay = false;
    QString ParentName;
    bool ScreenForAudio = false;
    bool RepeatPlayBack = false;
    QString MouseOnLocation;
    QString MouseOffLocation;
    QString MouseDownLocation;
};

// One of the seven parameter groups a to g: odd fields (Param1, Param3, ... Param15) are
// texts, even fields (Param2, ... Param16) integers.
struct TParamGroup {
    std::array<QString, 8> Texts;   // Param1, Param3, ..., Param15
    std::array<int32_t, 8> Numbers{}; // Param2, Param4, ..., Param16
};

inline constexpr int ParamGroupCount = 7;

// The seven groups of an action. A group is held only once something writes to it: most
// actions fill group a alone, and a record holding all seven took 1.6 KB, most of a large
// project's memory. An absent group reads as empty texts and zero numbers. A group, once
// held, stays at its address while the record lives, so references into one group survive
// writes to another; copies are deep.
class TParamGroups {
public:
    TParamGroups() = default;
    TParamGroups(const TParamGroups &other) { *this = other; }
    TParamGroups(TParamGroups &&) noexcept = default;
    TParamGroups &operator=(const TParamGroups &other);
    TParamGroups &operator=(TParamGroups &&) noexcept = default;

    const TParamGroup &operator[](size_t group) const { return groups_[group] ? *groups_[group] : Empty(); }
    TParamGroup &operator[](size_t group);  // makes the group if it is not held yet
    bool Holds(size_t group) const { return groups_[group] != nullptr; }

private:
    static const TParamGroup &Empty();
    std::array<std::unique_ptr<TParamGroup>, ParamGroupCount> groups_;
};

inline constexpr int ParamsPerGroup = 16;
inline constexpr int ActionLineCount = 117;
inline constexpr char16_t GroupSuffix[ParamGroupCount] = {0, u'b', u'c', u'd', u'e', u'f', u'g'};

struct TAction {
    int32_t ActionID = 0;
    TParamGroups Groups;
    int32_t ConditionID = 0;
    QString ConditionParam1;
    int32_t ConditionParam2 = 0;
    QString ConditionParam3;

    // Param<n><suffix> of group (0 = a ... 6 = g), n from 1 to 16, n odd. The writing
    // forms make the group if it is not held yet.
    const QString &Text(int group, int n) const { return Groups[group].Texts[(n - 1) / 2]; }
    QString &Text(int group, int n) { return Groups[group].Texts[(n - 1) / 2]; }
    // n even.
    const int32_t &Number(int group, int n) const { return Groups[group].Numbers[n / 2 - 1]; }
    int32_t &Number(int group, int n) { return Groups[group].Numbers[n / 2 - 1]; }
};

// The key of parameter n of a group as the project text writes it: "Param3", "Param16b".
QString ParamKey(int group, int n);

struct TComponentAndAction {
    QString ComponentName;
    int32_t ActionsCount = 0;      // highest index in use, -1: none
    std::vector<TAction> Actions;  // grows with the content, at most MaxActions
};

struct TApplicableComponents {
    int32_t ComponentCount = 0;               // highest index in use, -1: none
    std::vector<TComponentAndAction> Components; // at most MaxComponents
};

// The 42 event slots, named for the handler that raises them. 16 and 17 are the check
// box's click by its state after the click, 22 and 23 the check list box's likewise.
enum class EventSlot : int {
    ButtonMouseMove = 0, ImageMouseMove = 1, LabelMouseMove = 2, RadioButtonGroupMouseMove = 3,
    CheckBoxMouseMove = 4, TextBoxMouseMove = 5, DropDownMenuMouseEnter = 6, TabMenuMouseMove = 7,
    CheckListBoxMouseMove = 8, TextFieldMouseMove = 9, NumberFieldMouseMove = 10, MonthCalendarMouseEnter = 11,
    ButtonClick = 12, ImageClick = 13, LabelClick = 14, RadioButtonGroupClick = 15, CheckBoxChecked = 16,
    CheckBoxUnchecked = 17, TextBoxClick = 18, TextBoxChange = 19, DropDownMenuChange = 20, TabMenuChange = 21,
    CheckListBoxChecked = 22, CheckListBoxUnchecked = 23, TextFieldClick = 24, TextFieldChange = 25,
    NumberFieldClick = 26, NumberFieldChange = 27, MonthCalendarClick = 28, ListBoxClick = 29,
    ListBoxMouseMove = 30, MenuItemClick = 31, MediaPlayerClick = 32, MediaPlayerMouseMove = 33,
    ImageButtonClick = 34, ImageButonMouseEnter = 35, Timer1Timer = 36, TrayIcon1Click = 37,
    SystemTrayButtonClick = 38, FormShow = 39, FormCloseQuery = 40, FormResize = 41,
};
static_assert(static_cast<int>(EventSlot::FormResize) == SlotCount - 1, "the last named slot is the last defined one");

// The name of slot SLOT (0 to SlotCount - 1) as EventSlot spells it: "ButtonClick".
QString EventSlotName(int slot);
// The slot called NAME, spelt as EventSlotName spells it; none for any other text.
std::optional<int> EventSlotByName(QStringView name);
// The slot name nearest to NAME (fewest letters to change, letter case aside), to suggest
// in place of a name that is no slot.
QString NearestEventSlotName(QStringView name);

// Letters to insert, delete or change to turn A into B, letter case aside: how near a
// misspelt name is to a known one.
qsizetype EditDistance(QStringView a, QStringView b);

// An item as JSON paths and messages name it: "items[23] (imgLogo)", the index alone for an
// item without a name.
QString ItemPath(int index, QStringView name);

// Indexed by slot number. Every record starts empty: empty names and zero counts.
struct TEventTable {
    std::array<TApplicableComponents, EventTableSize> Slots;

    TApplicableComponents &operator[](EventSlot slot) { return Slots[static_cast<size_t>(slot)]; }
    const TApplicableComponents &operator[](EventSlot slot) const { return Slots[static_cast<size_t>(slot)]; }
};

// Entries and actions that a count names but the text never filled keep the table's
// initial state: empty names, zero counts, blank actions.
const TComponentAndAction &EntryOf(const TApplicableComponents &slot, int entry);
const TAction &ActionOf(const TComponentAndAction &entry, int index);

struct TMenuEntryData {
    QString Caption;
    QString Name;
};

struct TMenuTopEntry {
    TMenuEntryData Entry;
    int32_t SubCount = 0; // the plain count as read; the menu table's highest index is SubCount - 1
    std::vector<TMenuEntryData> SubEntries;
};

// The header values. Each is known only once its line has been read.
struct THeader {
    QString FirstLine;
    QString ProgramLocation;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    QString Title;
    int32_t FormBorder = 0;
    int32_t WindowState = 0;
    int32_t BGType = 0;
    QString BGImage;
    bool StretchBGImage = false;
    bool ShapeProgram = false;
    QString BGColor;      // the colour's text; converted when the background is applied
    int32_t Items = -1;
    QString Icon;
    int32_t MenuCount = 0;
    bool UseSplash = false;
    int32_t SplashSeconds = 0;
    QString SplashPath;
    bool TimerEnabled = false;
    int32_t MilliSeconds = 0;
    bool TrayIconVisible = false;
};

// Header lines in text order; HeaderLine::MenuCount is line 17, after which the menu follows.
enum class HeaderLine {
    FirstLine = 1, ProgramLocation, Left, Top, Width, Height, Title, FormBorder, WindowState,
    BGType, BGImage, StretchBGImage, ShapeProgram, BGColor, Items, Icon, MenuCount,
    UseSplash, SplashSeconds, SplashPath, TimerEnabled, MilliSeconds, TrayIconVisible,
};
inline constexpr int HeaderLineCount = 23;

// The header's FormBorder values.
enum HeaderFormBorder : int32_t { FormBorderNone = 0, FormBorderToolWindow = 1, FormBorderDialog = 2, FormBorderSizeable = 3 };
// The header's WindowState value that shows the window maximized; any other shows it as it is.
enum HeaderWindowState : int32_t { WindowStateMaximized = 1 };
// The header's BGType values: the colour of BGColor, the picture of BGImage, or the standard
// face colour clBtnFace.
enum HeaderBGType : int32_t { BGTypeColor = 0, BGTypePicture = 1, BGTypeBtnFace = 2 };

// The runtime form's client size as designed: what the form has before a header sizes it, and
// what a project that names no size gets.
inline constexpr int32_t DesignClientWidth = 629;
inline constexpr int32_t DesignClientHeight = 442;

// The item kinds.
enum ItemKind : int32_t {
    ItemButton = 1, ItemImage = 2, ItemLabel = 3, ItemRadioGroup = 4, ItemCheckBox = 5,
    ItemTextBox = 6, ItemDropDown = 7, ItemTabMenu = 8, ItemCheckListBox = 9, ItemTextField = 10,
    ItemNumberField = 11, ItemDateSelector = 12, ItemTextList = 13, ItemWebBrowser = 14,
    ItemNone = 15, ItemMediaPlayer = 16, ItemFlash = 17, ItemImageButton = 18, ItemTrayButton = 19,
};

// The file-name part of a path written on the builder's machine: the text after its last
// "\" or ":".
QString BuilderFileName(const QString &path);

} // namespace formrun
