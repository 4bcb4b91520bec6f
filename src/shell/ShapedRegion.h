#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>

namespace formrun {

// The shaped window's outline, built as the skin window has it: a white work image of the
// window's outer size with every item rectangle filled black, then every white run taken
// out of the whole window. Pure logic over rectangles and images: no widget, no display.

// The work image: OUTERSIZE, white, each of RECTANGLES (left, top, width, height, as the
// item records give them, unshifted) filled black; parts beyond the image are cut off and
// a rectangle without width or height fills nothing.
QImage ShapeWorkImage(QSize outerSize, const QList<QRect> &rectangles);

// The whole of BITMAP less every pure white pixel (red, green and blue all 255), taken out
// row by row as one-pixel-high runs. Any other colour stays inside.
QRegion RegionFromBitmap(const QImage &bitmap);

// The pixels of PICTURE that are not fully transparent (alpha above 0), as row runs; a
// picture without alpha is whole.
QRegion OpaqueRegion(const QImage &picture);

// The region a window of OUTERSIZE gets for the item RECTANGLES: their union, clipped.
inline QRegion ShapeRegion(QSize outerSize, const QList<QRect> &rectangles) {
    return RegionFromBitmap(ShapeWorkImage(outerSize, rectangles));
}

} // namespace formrun
