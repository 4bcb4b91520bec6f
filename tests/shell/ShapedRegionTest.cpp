// The shaped window's outline and the skin's premultiplied alpha, as pure logic over
// rectangles and images.

#include "shell/PremultiplyAlpha.h"
#include "shell/ShapedRegion.h"

#include <gtest/gtest.h>

namespace formrun {
namespace {

// QRegion merges overlapping and adjacent rectangles, so the expected shape does not depend on how
// a case splits it up.
QRegion Union(const QList<QRect> &rectangles) {
    QRegion region;
    for (const QRect &r : rectangles)
        region += r;
    return region;
}

// Prints each rectangle as [x,y,w,h] for failure messages; an empty region prints (empty).
std::string Describe(const QRegion &region) {
    std::string out;
    for (const QRect &r : region)
        out += "[" + std::to_string(r.x()) + "," + std::to_string(r.y()) + "," + std::to_string(r.width()) + "," +
               std::to_string(r.height()) + "]";
    return out.empty() ? "(empty)" : out;
}

struct RegionCase {
    const char *name;
    QSize outer;
    QList<QRect> items;
    QList<QRect> expected; // the region as a union of rectangles
};

TEST(ShapeRegion, IsTheUnionOfTheItemRectanglesClippedToTheWindow) {
    // Rectangles are x, y, width, height. Against the 200 x 100 window, {150, 80, 100, 100} keeps
    // 50 x 20 and {-20, -10, 40, 30} keeps 20 x 20 at the origin; items of zero or negative size
    // add nothing.
    const RegionCase cases[] = {
        {"no items", {200, 100}, {}, {}},
        {"one item", {200, 100}, {{10, 20, 30, 40}}, {{10, 20, 30, 40}}},
        {"overlapping", {200, 100}, {{10, 10, 50, 50}, {40, 30, 50, 50}}, {{10, 10, 50, 50}, {40, 30, 50, 50}}},
        {"touching, no seam", {200, 100}, {{0, 0, 50, 20}, {50, 0, 50, 20}}, {{0, 0, 100, 20}}},
        {"touching below", {200, 100}, {{10, 0, 30, 10}, {10, 10, 30, 10}}, {{10, 0, 30, 20}}},
        {"beyond right and bottom", {200, 100}, {{150, 80, 100, 100}}, {{150, 80, 50, 20}}},
        {"beyond left and top", {200, 100}, {{-20, -10, 40, 30}}, {{0, 0, 20, 20}}},
        {"wholly outside", {200, 100}, {{300, 10, 20, 20}}, {}},
        {"the whole window", {200, 100}, {{0, 0, 200, 100}}, {{0, 0, 200, 100}}},
        {"larger than the window", {200, 100}, {{-5, -5, 300, 300}}, {{0, 0, 200, 100}}},
        {"no width or height", {200, 100}, {{10, 10, 0, 20}, {10, 10, 20, 0}, {50, 50, -10, -10}}, {}},
        {"one pixel at the last column", {200, 100}, {{199, 99, 1, 1}}, {{199, 99, 1, 1}}},
        {"a contained item adds nothing", {200, 100}, {{0, 0, 100, 100}, {10, 10, 5, 5}}, {{0, 0, 100, 100}}},
    };
    for (const RegionCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QRegion region = ShapeRegion(c.outer, c.items);
        const QRegion expected = Union(c.expected);
        // The symmetric difference is empty only when both regions cover the same pixels, so the
        // check ignores how each one is split into rectangles.
        EXPECT_TRUE((region ^ expected).isEmpty()) << "got " << Describe(region) << ", expected " << Describe(expected);
    }
}

TEST(RegionFromBitmap, TakesOutOnlyPureWhiteRunsRowByRow) {
    QImage bitmap(6, 3, QImage::Format_ARGB32);
    bitmap.fill(qRgb(255, 255, 255));
    bitmap.setPixel(0, 0, qRgb(254, 255, 255));          // nearly white stays inside
    bitmap.setPixel(5, 0, qRgb(0, 0, 0));                // the row's last pixel
    bitmap.setPixel(2, 1, qRgb(128, 128, 128));          // a pixel between two white runs
    bitmap.setPixel(3, 2, qRgba(255, 255, 255, 0));      // white with no alpha: still the key
    bitmap.setPixel(4, 2, qRgba(10, 20, 30, 0));         // alpha plays no part
    const QRegion region = RegionFromBitmap(bitmap);
    // The region is the set of non-white pixels: the near-white, black and grey ones, and the
    // transparent non-white one. The transparent pure white pixel is cut out like any other white
    // pixel.
    const QRegion expected = Union({{0, 0, 1, 1}, {5, 0, 1, 1}, {2, 1, 1, 1}, {4, 2, 1, 1}});
    EXPECT_TRUE((region ^ expected).isEmpty()) << Describe(region);
}

TEST(RegionFromBitmap, AnAllWhiteBitmapGivesNothingAndAnEmptyOneNothingToo) {
    QImage white(50, 40, QImage::Format_RGB888);
    white.fill(Qt::white);
    EXPECT_TRUE(RegionFromBitmap(white).isEmpty());
    // A null image has no pixels and gives an empty region.
    EXPECT_TRUE(RegionFromBitmap(QImage()).isEmpty());
    QImage black(50, 40, QImage::Format_RGB888);
    black.fill(Qt::black);
    // An all-black bitmap has no key pixel, so the region is the whole 50 x 40 image.
    EXPECT_TRUE((RegionFromBitmap(black) ^ QRegion(0, 0, 50, 40)).isEmpty());
}

// The skin's outline: every pixel that shows at all, however faintly.
TEST(OpaqueRegion, IsEveryPixelThatIsNotFullyTransparent) {
    QImage skin(6, 4, QImage::Format_ARGB32);
    skin.fill(qRgba(0, 0, 0, 0));
    skin.setPixel(0, 0, qRgba(0, 0, 255, 255));   // the first pixel
    skin.setPixel(5, 0, qRgba(0, 0, 0, 1));       // the last of a row, barely there
    for (int x = 1; x < 5; ++x)
        skin.setPixel(x, 1, qRgba(255, 0, 0, 128)); // a half-transparent run
    skin.setPixel(2, 2, qRgba(255, 255, 255, 255)); // white is no key here
    skin.setPixel(3, 3, qRgba(255, 255, 255, 0));   // white but transparent: a hole
    // Any alpha above 0 counts, down to 1, and colour plays no part: opaque white stays in, and
    // transparent white is left out.
    const QRegion expected = Union({{0, 0, 1, 1}, {5, 0, 1, 1}, {1, 1, 4, 1}, {2, 2, 1, 1}});
    const QRegion region = OpaqueRegion(skin);
    EXPECT_TRUE((region ^ expected).isEmpty()) << Describe(region);
    // The premultiplied form the skin window holds gives the same outline.
    EXPECT_TRUE((OpaqueRegion(skin.convertToFormat(QImage::Format_ARGB32_Premultiplied)) ^ expected).isEmpty());
}

TEST(OpaqueRegion, APictureWithoutAlphaIsWholeAndAClearOneIsNothing) {
    QImage opaque(30, 20, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    // An image without an alpha channel counts as fully opaque, so the whole 30 x 20 area is in.
    EXPECT_TRUE((OpaqueRegion(opaque) ^ QRegion(0, 0, 30, 20)).isEmpty());
    QImage clear(30, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    EXPECT_TRUE(OpaqueRegion(clear).isEmpty());
    EXPECT_TRUE(OpaqueRegion(QImage()).isEmpty());
}

TEST(ShapeWorkImage, IsWhiteWithTheItemsBlack) {
    // The items are filled black on a white canvas of the window's size. The second item reaches
    // past the bottom-right corner and is clipped to it.
    const QImage work = ShapeWorkImage({20, 10}, {{2, 3, 4, 5}, {18, 8, 10, 10}});
    ASSERT_EQ(work.size(), QSize(20, 10));
    EXPECT_EQ(work.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(work.pixel(2, 3) & 0xFFFFFF, 0u);
    EXPECT_EQ(work.pixel(5, 7) & 0xFFFFFF, 0u);
    // The item at x 2 with width 4 fills columns 2 to 5, and at y 3 with height 5 it fills rows 3
    // to 7, so column 6 and row 8 stay white.
    EXPECT_EQ(work.pixel(6, 7) & 0xFFFFFF, 0xFFFFFFu) << "the right edge is not filled";
    EXPECT_EQ(work.pixel(5, 8) & 0xFFFFFF, 0xFFFFFFu) << "the bottom edge is not filled";
    // (19, 9) lies inside the clipped second item, which starts at (18, 8).
    EXPECT_EQ(work.pixel(19, 9) & 0xFFFFFF, 0u);
}

struct PixelCase {
    const char *name;
    uchar in[4];  // blue, green, red, alpha as stored
    uchar out[4];
};

TEST(PremultiplyAlpha, ScalesEachColourByAlphaRoundingDown) {
    // Each colour byte becomes floor(byte * alpha / 255). For example, 255 * 128 / 255 = 128; 3 *
    // 128 / 255 = 1.5 gives 1; 128 * 254 / 255 = 127.5 gives 127; and 255 * 1 / 255 = 1.
    const PixelCase cases[] = {
        {"alpha 0 clears the colour", {200, 100, 255, 0}, {0, 0, 0, 0}},
        {"alpha 255 keeps it", {200, 100, 255, 255}, {200, 100, 255, 255}},
        {"alpha 128 on 255", {255, 255, 255, 128}, {128, 128, 128, 128}},
        {"alpha 128 on 1 rounds down", {1, 2, 3, 128}, {0, 1, 1, 128}},
        {"alpha 1 on 255", {255, 254, 0, 1}, {1, 0, 0, 1}},
        {"alpha 254 on 255", {255, 128, 10, 254}, {254, 127, 9, 254}},
    };
    // One pixel per case in a single row. The raw bytes are copied in past setPixel, so the test
    // checks exactly the bytes PremultiplyAlpha writes.
    QImage bitmap(int(std::size(cases)), 1, QImage::Format_ARGB32);
    for (int i = 0; i < bitmap.width(); ++i)
        std::memcpy(bitmap.scanLine(0) + 4 * i, cases[i].in, 4);
    PremultiplyAlpha(bitmap);
    // The conversion is done in place and the image is retagged as premultiplied.
    ASSERT_EQ(bitmap.format(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < bitmap.width(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const uchar *pixel = bitmap.constScanLine(0) + 4 * i;
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(pixel[b], cases[i].out[b]) << "byte " << b;
    }
}

TEST(PremultiplyAlpha, TakesOtherFormatsThroughArgbAndLeavesNullAlone) {
    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    // An RGB888 image gains alpha 255 on the way, so its colours come through unchanged.
    PremultiplyAlpha(rgb);
    EXPECT_EQ(rgb.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(rgb.pixel(1, 1), qRgba(10, 20, 30, 255));
    QImage none;
    // A null image stays null.
    PremultiplyAlpha(none);
    EXPECT_TRUE(none.isNull());
}

} // namespace
} // namespace formrun
