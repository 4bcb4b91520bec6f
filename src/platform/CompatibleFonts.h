#pragma once

// The classic Windows font families that projects name, each with the free font of the same
// metrics that draws it here. A caption sized for Tahoma 8 fits only when it is drawn with
// Tahoma's advance widths; the system's substitute (DejaVu Sans) is wider and clips.

#include "platform/CharacterMap.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

namespace formrun {

// The scripts besides Latin whose letters a font of bitmaps may hold. Every such font is
// trusted with Latin, what it was made for, but for a few single letters (WrongLetters).
enum BitmapScript : unsigned {
    GreekLetters = 1,
    CyrillicLetters = 2,
    HebrewLetters = 4,
};

struct CompatibleFont {
    const char *Requested;   // the family as a project names it
    const char *Family;      // the family drawn in its place
    const char *Package;     // the Debian package that brings it
    // Files registered as application fonts when a project names the family (fonts outside
    // fontconfig's folders); empty when fontconfig already knows the family.
    std::span<const char *const> Files;
    // For a font made of bitmaps, which do not scale: the outline family of like metrics that
    // draws it on a scaled screen; null for outline fonts.
    const char *ScaledFamily = nullptr;
    // For a font of bitmaps: the scripts (BitmapScript) whose letters it draws right, each
    // letter's picture compared with the outline family's; its letters of the other scripts
    // are left out of its character map, and the outline family draws them.
    unsigned TrustedScripts = 0;
    // Letters of the trusted scripts that it draws with another letter's picture or with a
    // placeholder all the same; left out with the rest.
    std::span<const CodePointRange> WrongLetters = {};
};

// Every mapped family, in table order.
std::span<const CompatibleFont> CompatibleFonts();

// The entry for FAMILY (letter case ignored, as the font mapper of the original platform
// ignores it); null when the family has no metric-compatible font and fontconfig chooses.
const CompatibleFont *FindCompatibleFont(const QString &family);

// The letters ENTRY's font of bitmaps is not trusted to draw: the code points of every
// script of BitmapScript that its TrustedScripts leave out, and its WrongLetters. None for an
// outline font.
std::vector<CodePointRange> UntrustedLetters(const CompatibleFont &entry);

// Where the fonts that stand in for the system's own Windows fonts are installed.
QString WineFontsFolder();

// The absolute paths of ENTRY's files.
QStringList CompatibleFontFiles(const CompatibleFont &entry);

// The character height in pixels of a font of POINTS points at the design's 96 dots per
// inch, rounded as the original platform rounds it (half away from zero).
int DesignPixelSize(int points);

} // namespace formrun
