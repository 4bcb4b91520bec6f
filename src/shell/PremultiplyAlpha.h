#pragma once

#include <QImage>

namespace formrun {

// Premultiplies BITMAP's colours by its alpha in place, through a 256 x 256 table of
// (alpha * colour) div 255, rounding down; alpha itself stays. BITMAP is converted to
// 32-bit ARGB first when it is not, and leaves as Format_ARGB32_Premultiplied: the same
// bytes (blue, green, red, alpha), now marked as premultiplied, which is what a translucent
// window paints without another conversion.
void PremultiplyAlpha(QImage &bitmap);

} // namespace formrun
