// Draws the shaped example's pictures at build time: the translucent round-cornered skin,
// the splash picture and the icon, into the folder named on the command line.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Sets the size in pixels rather than points, so the text keeps the same height in the picture
// whatever the screen's resolution.
QFont Font(int pixels, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// 360 x 240: a deep blue glass card with round corners, fully transparent outside them,
// its body slightly see-through and a brighter rim.
QImage Skin() {
    // Painted in premultiplied form and turned into straight ARGB32 only on return.
    QImage image(360, 240, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The 4-pixel inset on each side (4 + 352 + 4 = 360, 4 + 232 + 4 = 240) keeps the 3-pixel rim,
    // which straddles the path, inside the image.
    card.addRoundedRect(QRectF(4, 4, 352, 232), 36, 36);
    // Runs from top to bottom, and alpha falls from 235 to 200, so the body grows more see-through
    // lower down.
    QLinearGradient body(0, 0, 0, 240);
    body.setColorAt(0, QColor(40, 90, 190, 235));
    body.setColorAt(1, QColor(10, 30, 90, 200));
    p.fillPath(card, body);
    p.setPen(QPen(QColor(160, 200, 255, 230), 3));
    p.drawPath(card);
    p.setPen(QColor(255, 255, 255, 240));
    p.setFont(Font(22, true));
    p.drawText(QRectF(28, 18, 300, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Shaped example"));
    p.setFont(Font(12, false));
    p.setPen(QColor(210, 225, 255, 230));
    p.drawText(QRectF(28, 50, 300, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("The controls float over a translucent skin"));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage Splash() {
    // Opaque format with no fill: fillRect below covers every pixel.
    QImage image(320, 160, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient back(0, 0, 320, 160);
    back.setColorAt(0, QColor(250, 170, 40));
    back.setColorAt(1, QColor(200, 60, 40));
    p.fillRect(image.rect(), back);
    p.setPen(Qt::white);
    p.setFont(Font(26, true));
    // Centres the title in the top 130 rows (centre y 65), and the subtitle in rows 50 to 160
    // (centre y 105).
    p.drawText(image.rect().adjusted(0, 0, 0, -30), Qt::AlignCenter, QStringLiteral("formrun"));
    p.setFont(Font(14, false));
    p.drawText(image.rect().adjusted(0, 50, 0, 0), Qt::AlignCenter, QStringLiteral("starting the shaped example..."));
    return image;
}

QImage Icon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 190));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 8, 8);
    return image;
}

} // namespace

int main(int argc, char *argv[]) {
    // Set before the application exists, so the build needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-art FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Also makes any missing parent folders; a failure here shows up as a failed save below.
    folder.mkpath(QStringLiteral("."));
    // The && stops at the first failed save, and the later pictures are then not written.
    const bool ok = Skin().save(folder.filePath(QStringLiteral("skin.png")), "PNG") &&
                    Splash().save(folder.filePath(QStringLiteral("splash.png")), "PNG") &&
                    Icon().save(folder.filePath(QStringLiteral("shaped.ico")), "ICO");
    if (!ok)
        std::fprintf(stderr, "make-art: cannot write the pictures into %s\n", argv[1]);
    // Exit code 1 means a write failed; 2 is kept for wrong usage.
    return ok ? 0 : 1;
}
