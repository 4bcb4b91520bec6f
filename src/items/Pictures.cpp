/*
 * Loads picture files into 24-bit images and draws the image control and the image button.
 * TPicture stretches its pixmap over its contents and smooths it only at scales that are not
 * whole. TImageButton adds Tab focus and a dotted focus frame. Its keyboard presses go through
 * Press and its Pressed signal.
 */
#include "items/Pictures.h"

#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>

#include <array>
#include <utility>

namespace formrun {

namespace {

constexpr std::array<std::pair<const char *, const char *>, 4> Decoders{{
    {"bmp", "BMP"}, {"jpg", "JPEG"}, {"png", "PNG"}, {"gif", "GIF"},
}};

} // namespace

void LoadPictureFile(QImage &bitmap, const QString &path) {
    const QString extension = QFileInfo(path).suffix().toLower();
    const char *format = nullptr;
    // An upper-case ".PNG" still matches, because the extension is lower-cased first.
    for (const auto &[suffix, decoder] : Decoders) {
        if (extension == QLatin1String(suffix))
            format = decoder;
    }
    if (!format)
        return;
    QImageReader reader(path, format);
    // Content sniffing is off, so a file whose bytes do not match its extension's format fails to
    // decode and leaves BITMAP unchanged.
    reader.setDecideFormatFromContent(false);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return;
    // Painting over a white fill blends each pixel by its alpha; a pixel at half alpha comes out
    // halfway to white.
    if (decoded.hasAlphaChannel()) {
        QImage flat(decoded.size(), QImage::Format_RGB888);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, decoded);
        painter.end();
        bitmap = flat;
        return;
    }
    bitmap = decoded.convertToFormat(QImage::Format_RGB888);
}

bool ScalesByWholeTimes(QSize picture, QSize area) {
    if (picture.isEmpty() || area.isEmpty())
        return false;
    // For example, 16x16 on 32x48 is whole each way and drawn unsmoothed, while 16x16 on 24x32 is
    // smoothed.
    return area.width() % picture.width() == 0 && area.height() % picture.height() == 0;
}

TPicture::TPicture(QWidget *parent) : QLabel(parent) { setScaledContents(true); }

void TPicture::paintEvent(QPaintEvent *event) {
    const QPixmap shown = pixmap();
    if (shown.isNull() || !hasScaledContents()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    // The check works in device pixels, so a 32x32 area at ratio 2 is compared as 64x64 against
    // the pixmap.
    const QSize device = (QSizeF(area.size()) * devicePixelRatioF()).toSize();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !ScalesByWholeTimes(shown.size(), device));
    painter.drawPixmap(area, shown);
}

TImageButton::TImageButton(QWidget *parent) : TPicture(parent) { setFocusPolicy(Qt::TabFocus); }

void TImageButton::Press() {
    if (isEnabled())
        Q_EMIT Pressed();
}

void TImageButton::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!presses || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        TPicture::keyPressEvent(event);
        return;
    }
    // A key held down clicks once.
    if (!event->isAutoRepeat())
        Press();
    event->accept();
}

void TImageButton::paintEvent(QPaintEvent *event) {
    TPicture::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus mark is a dotted frame around the picture, as a focused control's.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace formrun
