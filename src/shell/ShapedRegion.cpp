#include "shell/ShapedRegion.h"

namespace formrun {

QImage ShapeWorkImage(QSize outerSize, const QList<QRect> &rectangles) {
    QImage work(outerSize.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
    if (work.isNull())
        return work;
    work.fill(qRgb(255, 255, 255));
    const QRect bounds = work.rect();
    for (const QRect &r : rectangles) {
        // An inverted or empty rectangle fills nothing (QRect would normalise it).
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        const QRect inside = r.intersected(bounds);
        for (int y = inside.top(); y <= inside.bottom() && !inside.isEmpty(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(work.scanLine(y));
            std::fill(line + inside.left(), line + inside.right() + 1, qRgb(0, 0, 0));
        }
    }
    return work;
}

QRegion RegionFromBitmap(const QImage &bitmap) {
    // Read as 24-bit colour: alpha plays no part, only red, green and blue meet the key.
    const QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    QRegion region(0, 0, width, image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int runStart = -1;
        for (int x = 0; x <= width; ++x) {
            const bool key = x < width && (line[x] & 0x00FFFFFFu) == 0x00FFFFFFu;
            if (key) {
                if (runStart < 0)
                    runStart = x;
            } else if (runStart >= 0) {
                region -= QRect(runStart, y, x - runStart, 1);
                runStart = -1;
            }
        }
    }
    return region;
}

QRegion OpaqueRegion(const QImage &picture) {
    if (!picture.hasAlphaChannel())
        return QRegion(picture.rect());
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    // The runs, top to bottom and left to right, already form a region's bands: handed over
    // at once, where uniting them one by one would cost the square of their number.
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int runStart = -1;
        for (int x = 0; x <= width; ++x) {
            const bool shows = x < width && qAlpha(line[x]) != 0;
            if (shows && runStart < 0) {
                runStart = x;
            } else if (!shows && runStart >= 0) {
                runs << QRect(runStart, y, x - runStart, 1);
                runStart = -1;
            }
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    return region;
}

} // namespace formrun
