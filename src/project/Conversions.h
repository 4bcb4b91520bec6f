#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace formrun {

// The marker that stands for a line break inside a one-line value.
inline constexpr QStringView LineBreakMarker = u"<<<<>>>>";

// Replaces every "<<<<>>>>" by CR LF, scanning left to right without overlaps.
QString DecodeLineBreaks(QString text);

// The engine's one conversion from text to a 32-bit integer: optional leading blanks, an
// optional sign, then decimal digits, or hexadecimal digits after "$", "x" or "0x";
// nothing after the digits; within the 32-bit signed range, hexadecimal digits too.
// Empty text is not an integer.
std::optional<int32_t> TextToInteger(QStringView text);
std::optional<int32_t> TextToInteger(std::string_view latin1);

// Only the exact upper-case text "TRUE" is true.
bool TextToBoolean(QStringView text);
bool TextToBoolean(std::string_view latin1);

// A colour in the project encoding: 0x00BBGGRR for plain colours, 0xFF0000nn for the system
// colour with index nn, 0x1FFFFFFF for clNone and 0x20000000 for clDefault.
using TColor = int32_t;

// A colour identifier of the colour table ("clRed", "clBtnFace", ...; letter case
// ignored as the original did) or an integer as TextToInteger reads it.
std::optional<TColor> TextToColor(QStringView text);

// The identifier of a colour value, when the table has one.
std::optional<QString> ColorToIdent(TColor color);

// The colour's RGB as a person sees it: system colours become the classic desktop
// scheme's values, so a form coloured clBtnFace looks as its author saw it.
uint32_t ColorToRgb(TColor color);

// The media panel's background colour, which the player takes as its colour key: a grey so
// dark that pictures hardly use it, and the same whichever way round its bytes are read.
inline constexpr TColor MediaColorKey = 0x010101;

} // namespace formrun
