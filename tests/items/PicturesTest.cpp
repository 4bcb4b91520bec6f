#include "items/Pictures.h"

#include "shell/SplashScreenForm.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QSet>

#include <functional>
#include <memory>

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

TEST(ScalesByWholeTimes, OnlyWholeEnlargementsEachWayAreUnsmoothed) {
    const struct {
        QSize picture;
        QSize area;
        bool whole;
    } cases[] = {
        {{4, 4}, {4, 4}, true},     // as designed, at scale 1
        {{4, 4}, {8, 8}, true},     // as designed, at scale 2
        {{4, 3}, {12, 6}, true},    // three times across, twice down
        {{4, 4}, {6, 6}, false},    // scale 1.5
        {{4, 4}, {8, 6}, false},    // whole across only
        {{8, 8}, {4, 4}, false},    // made smaller
        {{4, 4}, {0, 4}, false},    // nothing to draw on
        {{0, 0}, {4, 4}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ScalesByWholeTimes(c.picture, c.area), c.whole)
            << c.picture.width() << "x" << c.picture.height() << " over " << c.area.width() << "x" << c.area.height();
    }
}

class ImageControl : public test::FormFixture {
protected:
    std::unique_ptr<TSplashScreenForm> splash;

    // A one-pixel black and white checker of 4 by 4 pixels, as a PNG file.
    static QByteArray CheckerPng() {
        QImage checker(4, 4, QImage::Format_RGB32);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x)
                checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
        return Encode(checker, "PNG");
    }
};

// The grey levels an image control shows of a one-pixel checker, in device pixels.
QSet<int> GreyLevels(QWidget *image) {
    const QImage shot = image->grab().toImage();
    QSet<int> levels;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            levels.insert(qGray(shot.pixel(x, y)));
    }
    return levels;
}

// A one-pixel black and white checker stays black and white where each of its pixels covers
// whole device pixels, and is smoothed only where it does not. Run at scales 1, 1.5 and 2.
TEST_F(ImageControl, ACheckerStaysCrispAtWholeScales) {
    QImage checker(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    }
    const double scale = qGuiApp->devicePixelRatio();
    const struct {
        double scale;
        int size; // the control's width and height in design pixels
        bool crisp;
    } cases[] = {
        {1, 4, true}, {1, 8, true}, {1, 6, false},
        {1.5, 4, false}, {1.5, 8, true}, // 6 device pixels, then 12: three to a picture pixel
        {2, 4, true}, {2, 6, true}, {2, 5, false},
    };
    int ran = 0;
    for (const auto &c : cases) {
        if (c.scale != scale)
            continue;
        ++ran;
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", " + std::to_string(c.size) + " pixels");
        Load(QStringLiteral(R"({"items": [{"ItemType": 2, "Name": "Checker", "X": 3, "Y": 3, "Width": %1, "Height": %1,
                                           "Location": "C:\\pics\\checker.png"}]})")
                 .arg(c.size)
                 .toUtf8(),
             {{QStringLiteral("checker.png"), Encode(checker, "PNG")}});
        QWidget *image = Control("Checker");
        ASSERT_TRUE(image);
        const QSet<int> levels = GreyLevels(image);
        if (c.crisp) {
            EXPECT_EQ(levels, (QSet<int>{0, 255}));
        } else {
            EXPECT_GT(levels.size(), 2) << "a fractional scale is smoothed";
        }
    }
    ASSERT_GT(ran, 0) << "no case for scale " << scale;
}

// The other pictures the engine stretches over a control: an image button's, the form's
// background and the splash's. Each draws the checker crisp where its pixels cover whole
// device pixels, smoothed where they do not. Run at scales 1, 1.5 and 2.
TEST_F(ImageControl, ButtonsBackgroundAndSplashStayCrispAtWholeScales) {
    const double scale = qGuiApp->devicePixelRatio();
    // Whole device pixels to a picture pixel: at 1 and 2 always, at 1.5 never for 4 pixels.
    const bool crisp = scale == 1.0 || scale == 2.0;
    SCOPED_TRACE("scale " + std::to_string(scale));
    const struct {
        const char *what;
        std::function<QWidget *()> show; // the control drawn, 4 by 4 design pixels
    } cases[] = {
        {"image button", [this]() -> QWidget * {
             Load(R"({"items": [{"ItemType": 18, "Name": "Press", "X": 3, "Y": 3, "Width": 4, "Height": 4,
                         "MouseOffLocation": "C:\\off.png", "MouseOnLocation": "C:\\off.png",
                         "MouseDownLocation": "C:\\off.png"}]})",
                    {{QStringLiteral("off.png"), CheckerPng()}});
             return Control("Press");
         }},
        {"form background", [this]() -> QWidget * {
             Load(R"({"header": {"BGType": 1, "BGImage": "C:\\back.png", "StretchBGImage": true}})",
                    {{QStringLiteral("back.png"), CheckerPng()}});
             // The client area takes its size, and the background with it, before the
             // background is made as small as the checker.
             form->ClientArea()->grab();
             form->Image1()->resize(4, 4);
             return form->Image1();
         }},
        {"splash", [this]() -> QWidget * {
             const QString path = test::WriteFile(runtime.Path() + QStringLiteral("/splash.png"), CheckerPng());
             splash = std::make_unique<TSplashScreenForm>();
             splash->FormCreate({true, 5, path, nullptr, QPoint(), {}});
             return splash->Image1();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *shown = c.show();
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->size(), QSize(4, 4));
        const QSet<int> levels = GreyLevels(shown);
        if (crisp) {
            EXPECT_EQ(levels, (QSet<int>{0, 255}));
        } else {
            EXPECT_GT(levels.size(), 2) << "a fractional scale is smoothed";
        }
    }
}

} // namespace
} // namespace formrun
