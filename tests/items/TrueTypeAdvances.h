/*
 * Parses enough of a TrueType file to sum advance widths. Open reads the whole file, and Parse
 * finds the head, hhea, cmap and hmtx tables through the table directory. Width then maps each
 * UTF-16 unit through a format 4 cmap subtable to a glyph, adds that glyph's hmtx advance, and
 * scales the sum by units per em. Every read goes through U16, which gives 0 past the end of the
 * bytes, so a truncated file reads as zeros.
 */
#pragma once

// Advance widths read straight from a TrueType file, independent of Qt: what a caption's
// width must be when the font that draws it has the same metrics.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdint>
#include <optional>

namespace formrun::test {

class TrueTypeAdvances {
public:
    // Gives nullopt when the file cannot be opened or Parse rejects it.
    static std::optional<TrueTypeAdvances> Open(const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        TrueTypeAdvances font;
        font.bytes_ = file.readAll();
        if (!font.Parse())
            return std::nullopt;
        return font;
    }

    // TEXT's width at PIXELS pixels per em, from the unhinted advances.
    double Width(const QString &text, int pixels) const {
        double units = 0;
        for (QChar c : text)
            units += Advance(Glyph(c.unicode()));
        // For example, advances totalling 4096 units in a font of 2048 units per em, drawn at 10
        // pixels, give a width of 20.
        return units * pixels / unitsPerEm_;
    }
    // Glyph 0 is what every failed lookup returns.
    bool Maps(char16_t c) const { return Glyph(c) != 0; }

private:
    uint32_t U16(qsizetype at) const {
        if (at < 0 || at + 2 > bytes_.size())
            return 0;
        // Big-endian, as TrueType stores numbers.
        return uint32_t(uint8_t(bytes_[at])) << 8 | uint8_t(bytes_[at + 1]);
    }
    uint32_t U32(qsizetype at) const { return U16(at) << 16 | U16(at + 2); }
    qsizetype Table(const char *tag) const {
        // The table count is at offset 4, and 16-byte records follow from offset 12: tag,
        // checksum, then offset at +8. Returns -1 when no record has the tag.
        const uint32_t count = U16(4);
        for (uint32_t i = 0; i < count; ++i) {
            const qsizetype record = 12 + 16 * i;
            if (bytes_.mid(record, 4) == QByteArray(tag))
                return U32(record + 8);
        }
        return -1;
    }
    bool Parse() {
        const qsizetype head = Table("head"), hhea = Table("hhea"), cmap = Table("cmap");
        hmtx_ = Table("hmtx");
        if (head < 0 || hhea < 0 || cmap < 0 || hmtx_ < 0)
            return false;
        unitsPerEm_ = U16(head + 18);
        // Number of long metrics in hmtx; glyphs past it share the last advance.
        longMetrics_ = U16(hhea + 34);
        // A Unicode subtable of format 4, or the symbol subtable (3, 0).
        const uint32_t subtables = U16(cmap + 2);
        for (uint32_t i = 0; i < subtables; ++i) {
            const qsizetype record = cmap + 4 + 8 * i;
            const uint32_t platform = U16(record), encoding = U16(record + 2);
            const qsizetype at = cmap + U32(record + 4);
            // A (3, 1) subtable ends the search. A (3, 0) subtable is kept only until a (3, 1)
            // subtable turns up.
            if (platform == 3 && (encoding == 1 || encoding == 0) && U16(at) == 4) {
                format4_ = at;
                symbol_ = encoding == 0;
                if (!symbol_)
                    break;
            }
        }
        return format4_ >= 0 && unitsPerEm_ > 0 && longMetrics_ > 0;
    }
    uint32_t Glyph(char16_t c) const {
        // Symbol fonts map single-byte codes into the F000 range, so 0x41 is looked up as 0xF041.
        if (symbol_ && c < 0x100)
            c = char16_t(0xF000 + c);
        const uint32_t segments = U16(format4_ + 6) / 2;
        // The segment arrays follow one another: end codes from +14, a 2-byte pad, then start
        // codes, deltas and range offsets.
        const qsizetype ends = format4_ + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        offsets = deltas + 2 * segments;
        for (uint32_t s = 0; s < segments; ++s) {
            if (c > U16(ends + 2 * s))
                continue;
            const uint32_t start = U16(starts + 2 * s);
            if (c < start)
                return 0;
            const uint32_t offset = U16(offsets + 2 * s);
            if (offset == 0)
                return (c + U16(deltas + 2 * s)) & 0xFFFF;
            // A range offset counts bytes from its own slot, so the glyph index lies that far past
            // the slot, plus 2 bytes for each code after the segment start.
            const uint32_t glyph = U16(offsets + 2 * s + offset + 2 * (c - start));
            return glyph ? (glyph + U16(deltas + 2 * s)) & 0xFFFF : 0;
        }
        return 0;
    }
    uint32_t Advance(uint32_t glyph) const {
        // Each long metric is 4 bytes with the advance first.
        return U16(hmtx_ + 4 * (glyph < longMetrics_ ? glyph : longMetrics_ - 1));
    }

    QByteArray bytes_;
    qsizetype hmtx_ = -1;
    qsizetype format4_ = -1;
    bool symbol_ = false;
    uint32_t unitsPerEm_ = 0;
    uint32_t longMetrics_ = 0;
};

} // namespace formrun::test
