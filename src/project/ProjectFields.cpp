/*
 * Builds the field tables for the project header and for items: each row holds a JSON key, the
 * value's kind, whether the project text writes the key, and two accessors that reach the member
 * inside a record. FIELD derives the kind from the member's declared type at compile time, so a
 * row cannot claim a kind its member does not have, and WithRole marks the one item row with a
 * reader role. Each table is built once, on its first call, and returned by reference thereafter.
 */
#include "project/ProjectFields.h"

#include <array>
#include <string>
#include <type_traits>
#include <utility>

namespace formrun {

namespace {

// Any member type other than int32_t, bool or QString stops the build at the static_assert, so
// every row listed has one of the three kinds the variant pointers hold.
template <typename Value>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<Value, int32_t>)
        return FieldKind::Integer;
    else if constexpr (std::is_same_v<Value, bool>)
        return FieldKind::Boolean;
    else {
        static_assert(std::is_same_v<Value, QString>);
        return FieldKind::Text;
    }
}

// MEMBER may be a path such as Font.Name; decltype yields a reference type, which remove_cvref
// strips. The lambdas capture nothing, so they convert to the plain function pointers RecordField
// stores.
#define FIELD(Record, key, keyed, member)                                                      \
    RecordField<Record> {                                                                      \
        key, KindOf<std::remove_cvref_t<decltype(std::declval<Record &>().member)>>(), keyed,  \
            [](Record &r) -> FieldPtr { return &r.member; },                                   \
            [](const Record &r) -> ConstFieldPtr { return &r.member; }                         \
    }

// Takes the row by value and returns the changed copy, so it can wrap a FIELD expression inside an
// initialiser list.
template <typename Record>
RecordField<Record> WithRole(FieldRole role, RecordField<Record> field) {
    field.Role = role;
    return field;
}

} // namespace

// The static vector is initialised once, even under concurrent first calls. Rows marked false are
// written as bare values, so moving a row changes the line the reader expects it on.
const std::vector<RecordField<THeader>> &HeaderFields() {
    static const std::vector<RecordField<THeader>> fields{
        FIELD(THeader, "FirstLine", false, FirstLine),
        FIELD(THeader, "ProgramLocation", true, ProgramLocation),
        FIELD(THeader, "Left", true, Left),
        FIELD(THeader, "Top", true, Top),
        FIELD(THeader, "Width", true, Width),
        FIELD(THeader, "Height", true, Height),
        FIELD(THeader, "Title", true, Title),
        FIELD(THeader, "FormBorder", true, FormBorder),
        FIELD(THeader, "WindowState", true, WindowState),
        FIELD(THeader, "BGType", true, BGType),
        FIELD(THeader, "BGImage", true, BGImage),
        FIELD(THeader, "StretchBGImage", true, StretchBGImage),
        FIELD(THeader, "ShapeProgram", true, ShapeProgram),
        FIELD(THeader, "BGColor", true, BGColor),
        FIELD(THeader, "Items", true, Items),
        FIELD(THeader, "Icon", true, Icon),
        FIELD(THeader, "MenuCount", false, MenuCount),
        FIELD(THeader, "UseSplash", true, UseSplash),
        FIELD(THeader, "SplashSeconds", true, SplashSeconds),
        FIELD(THeader, "SplashPath", true, SplashPath),
        FIELD(THeader, "TimerEnabled", false, TimerEnabled),
        FIELD(THeader, "MilliSeconds", true, MilliSeconds),
        FIELD(THeader, "TrayIconVisible", false, TrayIconVisible),
    };
    return fields;
}

// No item row is keyed, so each line of an item block is known only by its position here; adding
// or moving a row shifts every later line.
const std::vector<RecordField<TItem>> &ItemFields() {
    static const std::vector<RecordField<TItem>> fields{
        FIELD(TItem, "ItemType", false, ItemType),
        FIELD(TItem, "Caption", false, Caption),
        FIELD(TItem, "Hint", false, Hint),
        FIELD(TItem, "Location", false, Location),
        FIELD(TItem, "Name", false, Name),
        FIELD(TItem, "ParentName", false, ParentName),
        FIELD(TItem, "X", false, X),
        FIELD(TItem, "Y", false, Y),
        FIELD(TItem, "Index", false, Index),
        FIELD(TItem, "Width", false, Width),
        FIELD(TItem, "Height", false, Height),
        FIELD(TItem, "FontName", false, Font.Name),
        WithRole(FieldRole::FontColor, FIELD(TItem, "FontColor", false, Font.ColorText)),
        FIELD(TItem, "FontSize", false, Font.Size),
        FIELD(TItem, "FontBold", false, Font.Bold),
        FIELD(TItem, "FontItalic", false, Font.Italic),
        FIELD(TItem, "FontUnderline", false, Font.Underline),
        FIELD(TItem, "FontStrikeOut", false, Font.StrikeOut),
        FIELD(TItem, "Volume", false, Volume),
        FIELD(TItem, "RepeatPlayBack", false, RepeatPlayBack),
        FIELD(TItem, "AutoPlay", false, AutoPlay),
        FIELD(TItem, "ScreenForAudio", false, ScreenForAudio),
        FIELD(TItem, "MouseOffLocation", false, MouseOffLocation),
        FIELD(TItem, "MouseOnLocation", false, MouseOnLocation),
        FIELD(TItem, "MouseDownLocation", false, MouseDownLocation),
    };
    return fields;
}

#undef FIELD

} // namespace formrun
