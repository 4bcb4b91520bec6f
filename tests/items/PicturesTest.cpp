#include "items/Pictures.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace formrun {
namespace {

QByteArray Encode(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(LoadPictureFile, TheExtensionAloneChoosesTheDecoder) {
    test::ScopedRuntimeDir dir;
    QImage red(6, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray png = Encode(red, "PNG");
    const QByteArray jpg = Encode(red, "JPEG");
    const QByteArray bmp = Encode(red, "BMP");
    struct Case {
        const char *name;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"a.png", png, true},   {"b.PNG", png, true},   {"c.jpg", jpg, true},  {"d.JPG", jpg, true},
        {"e.bmp", bmp, true},   {"f.jpeg", jpg, false}, {"g.tif", png, false}, {"noext", png, false},
        // The contents are not examined: a PNG named .jpg goes to the JPEG decoder and fails.
        {"h.jpg", png, false},
        {"empty.png", QByteArray(), false},
    };
    for (const auto &c : cases) {
        const QString path = test::WriteFile(dir.Path() + u'/' + QString::fromLatin1(c.name), c.bytes);
        QImage bitmap;
        LoadPictureFile(bitmap, path);
        EXPECT_EQ(!bitmap.isNull(), c.loads) << c.name;
        if (c.loads) {
            EXPECT_EQ(bitmap.size(), QSize(6, 4)) << c.name;
            EXPECT_EQ(bitmap.format(), QImage::Format_RGB888) << c.name;
        }
    }
}

TEST(LoadPictureFile, AFailureLeavesTheBitmapAsItWas) {
    test::ScopedRuntimeDir dir;
    QImage bitmap(2, 2, QImage::Format_RGB888);
    bitmap.fill(Qt::blue);
    LoadPictureFile(bitmap, dir.Path() + QStringLiteral("/missing.png"));
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(Qt::blue));
    LoadPictureFile(bitmap, test::WriteFile(dir.Path() + QStringLiteral("/broken.gif"), "GIF89a garbage"));
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(Qt::blue));
}

TEST(LoadPictureFile, TransparencyIsBlendedOverWhite) {
    test::ScopedRuntimeDir dir;
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(0, 0, 0, 0));      // fully transparent
    image.setPixelColor(1, 0, QColor(0, 0, 255, 255));  // opaque blue
    const QString path = test::WriteFile(dir.Path() + QStringLiteral("/alpha.png"), Encode(image, "PNG"));
    QImage bitmap;
    LoadPictureFile(bitmap, path);
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_FALSE(bitmap.hasAlphaChannel());
    EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(bitmap.pixelColor(1, 0), QColor(0, 0, 255));
}

} // namespace
} // namespace formrun
