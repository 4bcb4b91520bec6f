#include "items/Pictures.h"

#include <QFileInfo>
#include <QImageReader>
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
    for (const auto &[suffix, decoder] : Decoders) {
        if (extension == QLatin1String(suffix))
            format = decoder;
    }
    if (!format)
        return;
    QImageReader reader(path, format);
    reader.setDecideFormatFromContent(false);
    QImage decoded = reader.read();
    if (decoded.isNull())
        return;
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
    const QSize device = (QSizeF(area.size()) * devicePixelRatioF()).toSize();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !ScalesByWholeTimes(shown.size(), device));
    painter.drawPixmap(area, shown);
}

} // namespace formrun
