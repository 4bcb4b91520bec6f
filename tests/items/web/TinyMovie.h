#pragma once

#include <QByteArray>
#include <QRgb>

namespace formrun::test {

// A one-frame uncompressed movie of WIDTH x HEIGHT pixels whose only content is its
// background colour: the header, SetBackgroundColor, ShowFrame and End.
// DOACTION, when given, is the body of a DoAction tag that runs in the frame.
QByteArray TinyMovie(QRgb background, int width = 200, int height = 150, const QByteArray &doAction = {});

// DoAction bodies (actions of the movie's own script language).
// getURL(URL, TARGET): "_level1" loads a movie, "_blank" and "_self" open a page.
QByteArray GetUrlAction(const QByteArray &url, const QByteArray &target);
// loadVariables(URL, "_root").
QByteArray LoadVariablesAction(const QByteArray &url);

} // namespace formrun::test
