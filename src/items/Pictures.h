#pragma once

#include <QImage>
#include <QString>

namespace formrun {

// Fills BITMAP from the picture file at PATH, the decoder chosen by the file name's
// extension alone (lower-cased): ".bmp", ".jpg", ".png" or ".gif". Any other extension
// (".jpeg" included) leaves BITMAP unchanged, and so does a file that cannot be read or
// decoded. The result is a 24-bit picture: transparent and half-transparent pixels are
// blended over white, and an animated GIF keeps its first frame.
void LoadPictureFile(QImage &bitmap, const QString &path);

} // namespace formrun
