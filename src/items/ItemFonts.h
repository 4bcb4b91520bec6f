#pragma once

// An item's font as drawn here: the family through the table of metric-compatible fonts,
// the size in pixels at the design's 96 dots per inch.

#include "project/Records.h"

#include <QFont>

namespace formrun {

// BASE with DATA's family, size and style applied. The first time a family is asked for,
// its compatible font's files are registered with the application (only then: a project
// that never names Tahoma loads no font file), and with --diagnose the engine tells which
// family stands in for it.
QFont ItemFont(const QFont &base, const TFontData &data);

// The family that Qt resolved for FONT: what is drawn, not what was asked for.
QString FontUsed(const QFont &font);

// The family that draws TEXT's glyphs in FONT, which for letters the asked family does not
// hold (or holds wrongly) is a fallback: where several families draw, the one that draws the
// most glyphs, the first of equals. An empty TEXT: FontUsed(FONT).
QString FontUsed(const QFont &font, const QString &text);

// Every family that draws a glyph of TEXT in FONT, in the order they come on its lines.
QStringList FontsDrawing(const QFont &font, const QString &text);

// A line of text in FONT as the control library measures it: the font's full ascent and
// descent (its Windows metrics at its size, internal leading included), so that the marks
// above capitals lie inside the line. Qt's own where they are larger, or where the font
// carries no such metrics; Qt may take a font's smaller typographic or bitmap line instead.
struct LineMetrics {
    int Ascent = 0;
    int Descent = 0;
    int Height() const { return Ascent + Descent; }
};
LineMetrics FullLineMetrics(const QFont &font);

} // namespace formrun
