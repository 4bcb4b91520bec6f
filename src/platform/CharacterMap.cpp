/*
 * Reads a TrueType font's table directory, finds the format 4 subtable of its Unicode character
 * map and expands it into code point and glyph pairs. WithoutCharacters filters those pairs and
 * encodes them as a new format 4 subtable under a one-entry character map. It then rebuilds the
 * font with its tables in their old order, the character map swapped, and each checksum, offset
 * and length recomputed. U16 and U32 read 0 outside the bytes, so a cut-off font yields zeros
 * rather than reads past its end.
 */
#include "platform/CharacterMap.h"

#include <QtEndian>

#include <algorithm>
#include <optional>

namespace formrun {

namespace {

quint16 U16(const QByteArray &data, qsizetype at) {
    return at >= 0 && at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}
quint32 U32(const QByteArray &data, qsizetype at) {
    return at >= 0 && at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}
void Put16(QByteArray &out, quint16 value) {
    const char bytes[2] = {char(value >> 8), char(value & 0xFF)};
    out.append(bytes, 2);
}
void Put32(QByteArray &out, quint32 value) {
    Put16(out, quint16(value >> 16));
    Put16(out, quint16(value & 0xFFFF));
}

struct Table {
    quint32 Tag;
    qsizetype Offset;
    qsizetype Length;
};

constexpr quint32 Tag(const char (&name)[5]) {
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8 | quint8(name[3]);
}

// Records of 16 bytes (tag, checksum, offset, length) follow the 12-byte header, whose word at
// byte 4 is their count. If the directory or any table reaches past the end, no table is returned,
// so 3 tables need at least 60 bytes.
std::vector<Table> Tables(const QByteArray &font) {
    std::vector<Table> tables;
    const int count = U16(font, 4);
    if (font.size() < 12 + 16 * qsizetype(count))
        return {};
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        const Table table{U32(font, record), qsizetype(U32(font, record + 8)), qsizetype(U32(font, record + 12))};
        if (table.Offset + table.Length > font.size())
            return {};
        tables.push_back(table);
    }
    return tables;
}

// The offset in FONT of the format 4 subtable of its Unicode map (Windows Unicode BMP first,
// then any Unicode platform encoding).
std::optional<qsizetype> UnicodeSubtable(const QByteArray &font, const Table &cmap) {
    std::optional<qsizetype> found;
    const int count = U16(font, cmap.Offset + 2);
    for (int i = 0; i < count; ++i) {
        const qsizetype record = cmap.Offset + 4 + 8 * qsizetype(i);
        const quint16 platform = U16(font, record);
        const quint16 encoding = U16(font, record + 2);
        const qsizetype at = cmap.Offset + qsizetype(U32(font, record + 4));
        // Only format 4 subtables whose 14-byte header fits inside the character map are taken.
        if (at + 14 > cmap.Offset + cmap.Length || U16(font, at) != 4)
            continue;
        if (platform == 3 && encoding == 1)
            return at;
        if (platform == 0 && !found)
            found = at;
    }
    return found;
}

// A format 4 subtable mapping MAP (code point order, each below 0xFFFF): one segment for each
// run of consecutive code points, its glyphs listed in the glyph index array.
QByteArray Format4(const std::vector<std::pair<char32_t, quint16>> &map) {
    struct Segment {
        quint16 Start;
        quint16 End;
        qsizetype FirstGlyph; // index into the glyph index array
    };
    std::vector<Segment> segments;
    std::vector<quint16> glyphs;
    // Runs are found against the previous segment's end, so MAP must be in code point order. For
    // example, A, B, D give segment A–B with glyphs 0 and 1 of the array, and segment D with glyph
    // 2.
    for (const auto &[code, glyph] : map) {
        if (!segments.empty() && segments.back().End + 1 == code)
            segments.back().End = quint16(code);
        else
            segments.push_back({quint16(code), quint16(code), qsizetype(glyphs.size())});
        glyphs.push_back(glyph);
    }
    segments.push_back({0xFFFF, 0xFFFF, -1}); // the closing segment, mapping to glyph 0
    const int count = int(segments.size());
    // searchRange becomes twice the largest power of two not above the segment count, and
    // entrySelector its base-2 logarithm. For 5 segments these are 8 and 2, and rangeShift is 10 −
    // 8 = 2.
    int searchRange = 2, entrySelector = 0;
    while (searchRange * 2 <= 2 * count) {
        searchRange *= 2;
        ++entrySelector;
    }
    QByteArray out;
    Put16(out, 4);
    Put16(out, 0); // the length, set below
    Put16(out, 0);
    Put16(out, quint16(2 * count));
    Put16(out, quint16(searchRange));
    Put16(out, quint16(entrySelector));
    Put16(out, quint16(2 * count - searchRange));
    for (const Segment &s : segments)
        Put16(out, s.End);
    Put16(out, 0);
    for (const Segment &s : segments)
        Put16(out, s.Start);
    for (int i = 0; i < count; ++i)
        Put16(out, segments[i].FirstGlyph < 0 ? 1 : 0); // 0xFFFF + 1 wraps to glyph 0
    for (int i = 0; i < count; ++i) {
        // From this segment's own idRangeOffset word to its first glyph in the array.
        const qsizetype offset = segments[i].FirstGlyph < 0 ? 0 : 2 * (count - i) + 2 * segments[i].FirstGlyph;
        // With 3 segments, segment 0 whose glyphs start at array entry 0 gets 6: the three offset
        // words from its own to the array.
        Put16(out, quint16(offset));
    }
    for (quint16 glyph : glyphs)
        Put16(out, glyph);
    // The length field is 16 bits, so a larger subtable yields nothing, which WithoutCharacters
    // passes on as an empty font.
    if (out.size() > 0xFFFF)
        return {};
    qToBigEndian<quint16>(quint16(out.size()), out.data() + 2);
    return out;
}

} // namespace

std::vector<std::pair<char32_t, quint16>> CharacterGlyphs(const QByteArray &font) {
    std::vector<std::pair<char32_t, quint16>> map;
    const std::vector<Table> tables = Tables(font);
    const auto cmap = std::find_if(tables.begin(), tables.end(), [](const Table &t) { return t.Tag == Tag("cmap"); });
    if (cmap == tables.end())
        return map;
    const std::optional<qsizetype> at = UnicodeSubtable(font, *cmap);
    if (!at)
        return map;
    // Byte 6 holds the segment count doubled. After the 14-byte header come the ends, a pad word,
    // the starts, the deltas and the range offsets, each count words long.
    const int count = U16(font, *at + 6) / 2;
    const qsizetype ends = *at + 14, starts = ends + 2 * count + 2, deltas = starts + 2 * count, offsets = deltas + 2 * count;
    for (int i = 0; i < count; ++i) {
        const quint16 end = U16(font, ends + 2 * i), start = U16(font, starts + 2 * i);
        const quint16 delta = U16(font, deltas + 2 * i), rangeOffset = U16(font, offsets + 2 * i);
        // A 32-bit counter cannot wrap at a segment ending in 0xFFFF, and 0xFFFF itself is never
        // listed.
        for (quint32 code = start; code <= end && code < 0xFFFF; ++code) {
            quint16 glyph = 0;
            if (rangeOffset == 0) {
                glyph = quint16(code + delta);
            } else {
                // A nonzero range offset counts bytes from this segment's own word in the range
                // offset array, plus two bytes for each code point past the start.
                glyph = U16(font, offsets + 2 * i + rangeOffset + 2 * qsizetype(code - start));
                if (glyph)
                    glyph = quint16(glyph + delta);
            }
            // Glyph 0 is the missing glyph, so codes mapped to it are left out.
            if (glyph)
                map.emplace_back(char32_t(code), glyph);
        }
    }
    std::sort(map.begin(), map.end());
    return map;
}

QByteArray WithoutCharacters(const QByteArray &font, std::span<const CodePointRange> leftOut) {
    std::vector<std::pair<char32_t, quint16>> map = CharacterGlyphs(font);
    if (map.empty())
        return {};
    std::erase_if(map, [&](const auto &entry) {
        return std::any_of(leftOut.begin(), leftOut.end(),
                           [&](const CodePointRange &r) { return entry.first >= r.First && entry.first <= r.Last; });
    });
    const QByteArray subtable = Format4(map);
    if (subtable.isEmpty())
        return {};
    QByteArray cmap;
    Put16(cmap, 0); // version
    Put16(cmap, 1); // one subtable: Windows, Unicode BMP
    Put16(cmap, 3);
    Put16(cmap, 1);
    // The subtable starts after the 4-byte header and one 8-byte encoding record.
    Put32(cmap, 12);
    cmap += subtable;

    // The same tables in the same order, the character map replaced; each on a 4-byte boundary.
    const std::vector<Table> tables = Tables(font);
    QByteArray out = font.left(12);
    const qsizetype directory = 12 + 16 * qsizetype(tables.size());
    out.resize(directory);
    for (size_t i = 0; i < tables.size(); ++i) {
        const QByteArray body = tables[i].Tag == Tag("cmap") ? cmap : font.mid(tables[i].Offset, tables[i].Length);
        quint32 sum = 0;
        QByteArray padded = body;
        // The checksum is the wrapping sum of the padded body's big-endian 32-bit words. A 6-byte
        // body sums as two words, the second ending in two zero bytes.
        padded.append(QByteArray((4 - padded.size() % 4) % 4, '\0'));
        for (qsizetype w = 0; w < padded.size(); w += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + w);
        char *record = out.data() + 12 + 16 * qsizetype(i);
        qToBigEndian<quint32>(tables[i].Tag, record);
        qToBigEndian<quint32>(sum, record + 4);
        // Offsets stay 4-byte aligned because the directory is 12 + 16 × n bytes and each padded
        // body is a multiple of 4; the recorded length is unpadded.
        qToBigEndian<quint32>(quint32(out.size()), record + 8);
        qToBigEndian<quint32>(quint32(body.size()), record + 12);
        out += padded;
    }
    return out;
}

} // namespace formrun
