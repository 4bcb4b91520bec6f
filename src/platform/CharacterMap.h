#pragma once

// A TrueType font's character map, rewritten to leave letters out. A font whose pictures of
// some letters are wrong is registered without them: Qt then takes those letters, and those
// alone, from the next family the item's font names, as it does for letters a font lacks.

#include <QByteArray>

#include <span>
#include <utility>
#include <vector>

namespace formrun {

struct CodePointRange {
    char32_t First;
    char32_t Last;
};

// FONT (the bytes of a TrueType file) with a character map that holds every character of
// FONT's Unicode map except those in LEFT_OUT; the glyphs and every other table stay as they
// are. Empty when FONT has no Unicode map of the Basic Multilingual Plane to rewrite.
QByteArray WithoutCharacters(const QByteArray &font, std::span<const CodePointRange> leftOut);

// The character-to-glyph map of FONT's Unicode map (Basic Multilingual Plane), as pairs of
// code point and glyph index in code point order; empty when it has none.
std::vector<std::pair<char32_t, quint16>> CharacterGlyphs(const QByteArray &font);

} // namespace formrun
