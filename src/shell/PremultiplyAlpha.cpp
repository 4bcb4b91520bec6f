/*
 * Multiplies each pixel's colour channels by its alpha through a lookup table built once and
 * shared by every call. The pixels are then marked as premultiplied without being converted again.
 */
#include "shell/PremultiplyAlpha.h"

#include <array>

namespace formrun {

namespace {

using Table = std::array<std::array<uchar, 256>, 256>;

const Table &PremultiplyTable() {
    // Built on the first call only. Row a, column c holds a*c/255 rounded down: for alpha 128 and
    // colour 100 that is 12800/255, which gives 50.
    static const Table table = [] {
        Table t{};
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                t[a][c] = static_cast<uchar>(a * c / 255);
        return t;
    }();
    return table;
}

} // namespace

void PremultiplyAlpha(QImage &bitmap) {
    if (bitmap.isNull())
        return;
    if (bitmap.format() != QImage::Format_ARGB32)
        bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
    const Table &t = PremultiplyTable();
    for (int y = 0; y < bitmap.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        for (int x = 0; x < bitmap.width(); ++x) {
            const QRgb p = line[x];
            const auto &row = t[qAlpha(p)];
            line[x] = qRgba(row[qRed(p)], row[qGreen(p)], row[qBlue(p)], qAlpha(p));
        }
    }
    // Only the format label changes. The pixels were already premultiplied above, so a real
    // conversion here would apply alpha a second time.
    bitmap.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace formrun
