#pragma once

#include <QByteArray>
#include <QRgb>

namespace formrun::test {

// A one-frame uncompressed movie of WIDTH x HEIGHT pixels whose only content is its
// background colour: the header, SetBackgroundColor, ShowFrame and End.
QByteArray TinyMovie(QRgb background, int width = 200, int height = 150);

} // namespace formrun::test
