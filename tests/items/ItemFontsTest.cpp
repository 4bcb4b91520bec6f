#include "items/ItemFonts.h"
#include "platform/CompatibleFonts.h"
#include "support/FormFixture.h"
#include "items/FontFileMetrics.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QProcess>

#include <cmath>

namespace formrun {
namespace {

// The file and the first family fontconfig picks for PATTERN.
QString FontconfigMatch(const QString &pattern, const char *what) {
    QProcess fcMatch;
    fcMatch.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QString::fromLatin1(what), pattern});
    fcMatch.waitForFinished(10000);
    return QString::fromUtf8(fcMatch.readAllStandardOutput()).trimmed();
}

QByteArray LabelProject(const QString &family, int size, const QString &caption) {
    return QStringLiteral(R"({"items": [{"ItemType": 3, "Name": "Shown", "Caption": "%1", "Width": 400, "Height": 40,
                                         "FontName": "%2", "FontSize": %3}]})")
        .arg(caption, family)
        .arg(size)
        .toUtf8();
}

class CompatibleFamilyTest : public test::FormFixture, public testing::WithParamInterface<CompatibleFont> {};

// Every family of the table is drawn with its compatible font.
TEST_P(CompatibleFamilyTest, IsDrawnWithTheCompatibleFont) {
    const CompatibleFont &entry = GetParam();
    Load(LabelProject(QLatin1String(entry.Requested), 8, QStringLiteral("Caption")));
    auto *label = Control<QLabel>("Shown");
    ASSERT_TRUE(label);
    EXPECT_EQ(FontUsed(label->font()), QLatin1String(entry.Family)) << "requested " << entry.Requested;
}

} // namespace
void PrintTo(const CompatibleFont &entry, std::ostream *os) { *os << entry.Requested; }
namespace {

std::string FamilyTestName(const testing::TestParamInfo<CompatibleFont> &info) {
    std::string name;
    for (const char *c = info.param.Requested; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, CompatibleFamilyTest, testing::ValuesIn(CompatibleFonts().begin(), CompatibleFonts().end()),
                         FamilyTestName);

using ItemFontsTest = test::FormFixture;

// A caption is as wide as the compatible font's own advance widths make it, at the size
// the design's 96 dots per inch give.
TEST_F(ItemFontsTest, CaptionWidthFollowsTheCompatibleMetrics) {
    const QString caption = QStringLiteral("Send the order to the printer now");
    struct Case {
        const char *requested;
        int points;
        int pixels;  // the size asked for
        int metrics; // the size of the font file's metrics that must result
        QString file;
    };
    const QString wine = WineFontsFolder() + u'/';
    const Case cases[] = {
        {"Tahoma", 8, 11, 11, wine + QStringLiteral("tahoma.ttf")},
        {"tahoma", 10, 13, 13, wine + QStringLiteral("tahoma.ttf")},
        // A font of bitmaps: 8 points (11 pixels high characters) is its cell of 13 pixels.
        {"MS Sans Serif", 8, 11, 13, wine + QStringLiteral("ms_sans_serif.ttf")},
        {"Microsoft Sans Serif", 8, 11, 13, wine + QStringLiteral("ms_sans_serif.ttf")},
        {"Arial", 10, 13, 13, FontconfigMatch(QStringLiteral("Liberation Sans:regular"), "%{file}")},
        {"Times New Roman", 12, 16, 16, FontconfigMatch(QStringLiteral("Liberation Serif:regular"), "%{file}")},
        {"Courier New", 9, 12, 12, FontconfigMatch(QStringLiteral("Liberation Mono:regular"), "%{file}")},
        {"Calibri", 11, 15, 15, FontconfigMatch(QStringLiteral("Carlito:regular"), "%{file}")},
        {"Cambria", 11, 15, 15, FontconfigMatch(QStringLiteral("Caladea:regular"), "%{file}")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.requested) + " " + std::to_string(c.points));
        Load(LabelProject(QLatin1String(c.requested), c.points, caption));
        auto *label = Control<QLabel>("Shown");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->font().pixelSize(), c.pixels);
        const auto metrics = test::FontFileMetrics::Open(c.file);
        ASSERT_TRUE(metrics) << c.file.toStdString();
        const std::optional<double> expected = metrics->Width(caption, c.metrics);
        ASSERT_TRUE(expected);
        const int drawn = QFontMetrics(label->font()).horizontalAdvance(caption);
        EXPECT_LE(std::abs(drawn - *expected), 1.0) << "drawn " << drawn << ", metrics " << *expected;
        // The caption fits a control sized for it.
        EXPECT_LE(label->sizeHint().width(), int(std::ceil(*expected)) + 1);
    }
}

// A family without a compatible font is what fontconfig chooses for it.
TEST_F(ItemFontsTest, UnmappedFamilyFallsBackToFontconfig) {
    Load(LabelProject(QStringLiteral("Verdana"), 8, QStringLiteral("Caption")));
    auto *label = Control<QLabel>("Shown");
    ASSERT_TRUE(label);
    EXPECT_EQ(FindCompatibleFont(QStringLiteral("Verdana")), nullptr);
    EXPECT_EQ(FontUsed(label->font()), FontconfigMatch(QStringLiteral("Verdana"), "%{family[0]}"));
}

TEST(DesignPixelSizeTest, RoundsAtNinetySixDotsPerInch) {
    const std::pair<int, int> cases[] = {{8, 11}, {9, 12}, {10, 13}, {11, 15}, {12, 16}, {14, 19}, {72, 96}, {1, 1}, {0, 0}};
    for (const auto &[points, pixels] : cases)
        EXPECT_EQ(DesignPixelSize(points), pixels) << points << " points";
}

} // namespace
} // namespace formrun
