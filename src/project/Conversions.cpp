/*
 * Converts project text to values: line-break markers to CR LF, text to 32-bit integers and
 * booleans, and colour identifiers or numbers to TColor. It also turns a TColor back into an
 * identifier or into displayable RGB. One integer parser serves both string types through a
 * character accessor, and TextToColor falls back on it, so colour numbers follow the integer
 * rules. Colour lookups in both directions use one identifier table, while ColorToRgb resolves
 * system colours through a separate fixed scheme.
 */
#include "project/Conversions.h"

#include <array>
#include <limits>

namespace formrun {

QString DecodeLineBreaks(QString text) {
    // Text without a marker is returned as given, with no replace pass.
    if (!text.contains(LineBreakMarker))
        return text;
    return text.replace(LineBreakMarker.toString(), QStringLiteral("\r\n"));
}

namespace {

template <typename CharAt>
std::optional<int32_t> ParseInteger(qsizetype size, CharAt at) {
    qsizetype i = 0;
    // Only spaces are skipped; a tab or other blank ahead of the digits fails the parse.
    while (i < size && at(i) == ' ')
        ++i;
    bool negative = false;
    if (i < size && (at(i) == '-' || at(i) == '+')) {
        negative = at(i) == '-';
        ++i;
    }
    bool hex = false;
    if (i < size && at(i) == '$') {
        hex = true;
        ++i;
    } else if (i < size && (at(i) == 'x' || at(i) == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < size && at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with nothing after it, such as "-" or "0x", is no integer.
    if (i >= size)
        return std::nullopt;

    uint64_t value = 0;
    // Hexadecimal digits too must stay within the 32-bit signed range: "$FFFFFFFF" is no
    // integer, "-$80000000" is the smallest one.
    const uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    for (; i < size; ++i) {
        const char16_t c = at(i);
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Before this step value is at most the limit, so value * 16 + 15 fits easily in 64 bits.
        // The check below then catches anything beyond the 32-bit range.
        value = value * (hex ? 16 : 10) + digit;
        if (value > limit)
            return std::nullopt;
    }
    const uint32_t bits = static_cast<uint32_t>(value);
    // Negation happens in unsigned arithmetic: "-$80000000" gives bits 0x80000000, and 0 -
    // 0x80000000 wraps to 0x80000000, which casts to the smallest int32.
    const uint32_t result = negative ? (0u - bits) : bits;
    return static_cast<int32_t>(result);
}

} // namespace

std::optional<int32_t> TextToInteger(QStringView text) {
    return ParseInteger(text.size(), [&](qsizetype i) { return text[i].unicode(); });
}

std::optional<int32_t> TextToInteger(std::string_view text) {
    return ParseInteger(static_cast<qsizetype>(text.size()),
                        [&](qsizetype i) { return static_cast<char16_t>(static_cast<unsigned char>(text[i])); });
}

bool TextToBoolean(QStringView text) { return text == u"TRUE"; }
bool TextToBoolean(std::string_view text) { return text == "TRUE"; }

namespace {

struct ColorIdent {
    TColor value;
    const char16_t *name;
};

// Sets the top byte to 0xFF, the mark ColorToRgb tests for; System(5) is 0xFF000005.
constexpr TColor System(int index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }

// The colour identifier table: standard colours, extended colours, system colours, clNone and clDefault.
constexpr std::array<ColorIdent, 52> ColorTable{{
    {0x000000, u"clBlack"},       {0x000080, u"clMaroon"},     {0x008000, u"clGreen"},
    {0x008080, u"clOlive"},       {0x800000, u"clNavy"},       {0x800080, u"clPurple"},
    {0x808000, u"clTeal"},        {0x808080, u"clGray"},       {0xC0C0C0, u"clSilver"},
    {0x0000FF, u"clRed"},         {0x00FF00, u"clLime"},       {0x00FFFF, u"clYellow"},
    {0xFF0000, u"clBlue"},        {0xFF00FF, u"clFuchsia"},    {0xFFFF00, u"clAqua"},
    {0xFFFFFF, u"clWhite"},       {0xC0DCC0, u"clMoneyGreen"}, {0xF0CAA6, u"clSkyBlue"},
    {0xF0FBFF, u"clCream"},       {0xA4A0A0, u"clMedGray"},
    {System(0), u"clScrollBar"},  {System(1), u"clBackground"}, {System(2), u"clActiveCaption"},
    {System(3), u"clInactiveCaption"}, {System(4), u"clMenu"}, {System(5), u"clWindow"},
    {System(6), u"clWindowFrame"}, {System(7), u"clMenuText"}, {System(8), u"clWindowText"},
    {System(9), u"clCaptionText"}, {System(10), u"clActiveBorder"}, {System(11), u"clInactiveBorder"},
    {System(12), u"clAppWorkSpace"}, {System(13), u"clHighlight"}, {System(14), u"clHighlightText"},
    {System(15), u"clBtnFace"},   {System(16), u"clBtnShadow"}, {System(17), u"clGrayText"},
    {System(18), u"clBtnText"},   {System(19), u"clInactiveCaptionText"}, {System(20), u"clBtnHighlight"},
    {System(21), u"cl3DDkShadow"}, {System(22), u"cl3DLight"},  {System(23), u"clInfoText"},
    {System(24), u"clInfoBk"},    {System(26), u"clHotLight"}, {System(27), u"clGradientActiveCaption"},
    {System(28), u"clGradientInactiveCaption"}, {System(29), u"clMenuHighlight"}, {System(30), u"clMenuBar"},
    {0x1FFFFFFF, u"clNone"},      {0x20000000, u"clDefault"},
}};

// The classic desktop scheme, indexed by system colour number (0x00BBGGRR).
constexpr std::array<uint32_t, 31> SystemColorRgb{{
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
}};

} // namespace

// Identifiers are tried first, ignoring letter case, so "CLRED" gives 0x0000FF. Any other text
// goes to TextToInteger, so "255" gives the same colour.
std::optional<TColor> TextToColor(QStringView text) {
    for (const auto &entry : ColorTable) {
        if (text.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    }
    return TextToInteger(text);
}

// Returns the first match in table order; System(25) has no row, so it yields nothing.
std::optional<QString> ColorToIdent(TColor color) {
    for (const auto &entry : ColorTable) {
        if (entry.value == color)
            return QString::fromUtf16(entry.name);
    }
    return std::nullopt;
}

uint32_t ColorToRgb(TColor color) {
    const uint32_t bits = static_cast<uint32_t>(color);
    // Keeps the low 24 bits. Unless the colour is a system colour or one of the two special
    // values, its top byte is dropped, so 0x12345678 paints as BGR 0x345678.
    uint32_t bgr = bits & 0xFFFFFF;
    // A top byte of 0xFF marks a system colour, and its low byte indexes the scheme. An index past
    // the scheme's 31 rows gives black.
    if ((bits & 0xFF000000u) == 0xFF000000u) {
        const uint32_t index = bits & 0xFF;
        bgr = index < SystemColorRgb.size() ? SystemColorRgb[index] : 0;
    } else if (color == 0x1FFFFFFF) {
        bgr = 0xFFFFFF; // clNone: nothing painted; white stands in
    } else if (color == 0x20000000) {
        bgr = SystemColorRgb[5]; // clDefault: the window colour
    }
    // Swaps 0x00BBGGRR to 0x00RRGGBB: clNavy 0x800000 becomes 0x000080, and clRed 0x0000FF becomes
    // 0xFF0000.
    const uint32_t r = bgr & 0xFF, g = (bgr >> 8) & 0xFF, b = (bgr >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

} // namespace formrun
