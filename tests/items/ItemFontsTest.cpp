#include "items/Controls.h"
#include "items/ItemFonts.h"
#include "platform/CompatibleFonts.h"
#include "support/FormFixture.h"
#include "items/FontFileMetrics.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QGuiApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QListWidget>
#include <QStyle>
#include <QGlyphRun>
#include <QPainter>
#include <QProcess>
#include <QRawFont>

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

// The family told for a text is the one that draws its glyphs, a fallback where the asked
// family does not hold the text's letters.
TEST_F(ItemFontsTest, FontUsedIsTheFamilyThatDrawsTheText) {
    const struct {
        const char *family;
        const char *text;
        const char *drawnBy;              // the family that draws most of the text; null: a fallback
        QFontDatabase::WritingSystem for_; // for a fallback: the writing system it must hold
    } cases[] = {
        {"Tahoma", "Caption", "Tahoma", {}},
        {"Tahoma", "", "Tahoma", {}},
        {"Tahoma", "日本語", nullptr, QFontDatabase::Japanese},
        {"Tahoma", "中文", nullptr, QFontDatabase::SimplifiedChinese},
        {"MS Sans Serif", "Caption", "MS Sans Serif", {}},
        {"MS Sans Serif", "العربية", nullptr, QFontDatabase::Arabic},
        // Mostly Latin: the Latin family is told, the fallback listed after it.
        {"Tahoma", "Name: 中文", "Tahoma", {}},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::string(c.family) + " \"" + c.text + "\"");
        Load(LabelProject(QLatin1String(c.family), 8, QStringLiteral("x")));
        auto *label = Control<QLabel>("Shown");
        ASSERT_TRUE(label);
        const QString used = FontUsed(label->font(), text);
        const QStringList drawing = FontsDrawing(label->font(), text);
        if (c.drawnBy) {
            EXPECT_EQ(used, QLatin1String(c.drawnBy));
        } else {
            EXPECT_NE(used, QLatin1String(c.family));
            EXPECT_TRUE(QFontDatabase::writingSystems(used).contains(c.for_)) << used.toStdString();
        }
        if (text.isEmpty()) {
            EXPECT_TRUE(drawing.isEmpty());
        } else {
            EXPECT_EQ(drawing.value(0), used);
        }
    }
    // A text of Latin and Chinese letters is drawn by the Latin family and a fallback.
    Load(LabelProject(QStringLiteral("Tahoma"), 8, QStringLiteral("x")));
    const QStringList mixed = FontsDrawing(Control<QLabel>("Shown")->font(), QStringLiteral("Name: 中文"));
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed[0], QStringLiteral("Tahoma"));
    EXPECT_TRUE(QFontDatabase::writingSystems(mixed[1]).contains(QFontDatabase::SimplifiedChinese)) << mixed[1].toStdString();
}

// Dark pixels of IMAGE inside AREA.
int Ink(const QImage &image, const QRect &area) {
    int dark = 0;
    for (int y = std::max(area.top(), 0); y <= area.bottom() && y < image.height(); ++y) {
        for (int x = std::max(area.left(), 0); x <= area.right() && x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 160;
    }
    return dark;
}

QImage Shot(QWidget *w) { return w->grab().toImage(); }

// AREA of a widget in the device pixels of its grab.
QRect Scaled(const QRect &area, double scale) {
    return QRect(QPoint(int(area.left() * scale), int(area.top() * scale)), QPoint(int((area.right() + 1) * scale) - 1, int((area.bottom() + 1) * scale) - 1));
}

// Chinese and Japanese letters in the families projects name are drawn by the font that
// fontconfig falls back to, not as the missing-glyph box: each letter's picture differs from
// the picture of a character no font holds.
TEST_F(ItemFontsTest, ChineseAndJapaneseLettersAreDrawnNotBoxed) {
    const QString letters = QStringLiteral("日本語中文");
    const QChar unassigned(0x0378); // no letter at all: every font draws its box for it
    for (const char *family : {"Tahoma", "MS Sans Serif", "Arial"}) {
        SCOPED_TRACE(family);
        Load(QStringLiteral(R"({"items": [{"ItemType": 3, "Name": "Shown", "Caption": "x", "Width": 40, "FontName": "%1",
                                           "FontSize": 8}]})")
                 .arg(QLatin1String(family))
                 .toUtf8());
        // The captions come as the set-text actions give them: the project text holds only
        // its code page's letters.
        auto *label = Control<TLabel>("Shown");
        ASSERT_TRUE(label);
        label->SetCaption(QString(unassigned));
        const QImage boxShot = Shot(label);
        ASSERT_GT(Ink(boxShot, boxShot.rect()), 0) << "the box is drawn";
        for (const QChar letter : letters) {
            SCOPED_TRACE(QString(letter).toStdString());
            label->SetCaption(QString(letter));
            const QImage shot = Shot(label);
            EXPECT_GT(Ink(shot, shot.rect()), 0);
            EXPECT_NE(shot, boxShot) << "drawn as the missing-glyph box";
        }
    }
}

// The part of IMAGE that holds ink, cut to its dark pixels' bounds.
QImage InkOnly(const QImage &image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 160)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return image.copy(bounds).convertToFormat(QImage::Format_RGB32);
}

// A font of bitmaps draws the letters of the scripts it holds right; the letters of any other
// script are drawn by its outline stand-in, at the size the font of bitmaps draws, exactly as
// a label in the stand-in's family draws them. On a scaled screen the stand-in draws
// everything. Run at scale 1 and at 1.5.
TEST_F(ItemFontsTest, LettersABitmapFontDrawsWrongAreDrawnByItsOutlineStandIn) {
    const bool scaled = qGuiApp->devicePixelRatio() != 1.0;
    const struct {
        const char *family;
        const char *text;
        bool drawnByStandIn; // at scale 1
    } cases[] = {
        // Its Greek letters are wrong; its Cyrillic right; it holds no Hebrew.
        {"MS Sans Serif", "Ξεσκεπάζω", true},
        {"MS Sans Serif", "ψαλίδι", true},
        {"MS Shell Dlg", "Ξεσκεπάζω", true},
        {"MS Sans Serif", "Привет", false},
        {"MS Sans Serif", "שלום", true},
        {"MS Sans Serif", "Äpfel", false},
        {"Small Fonts", "Ξεσκεπάζω", false},
        {"Small Fonts", "Привет", false},
        {"System", "Ξεσκεπάζω", false},
        {"System", "שלום", false},
        {"Courier", "Ξεσκεπάζω", false},
        {"Courier", "Привет", false},
        // It holds Western letters only.
        {"Fixedsys", "Привет", true},
        {"Fixedsys", "Äpfel", false},
        // Single Latin letters drawn as others or as a placeholder bar.
        {"MS Sans Serif", "Œ", true},
        {"MS Sans Serif", "ÿ", false},
        {"Courier", "Ÿ", true},
        {"Fixedsys", "Œ", false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::string(c.family) + " \"" + c.text + "\"");
        const CompatibleFont *entry = FindCompatibleFont(QLatin1String(c.family));
        ASSERT_TRUE(entry && entry->ScaledFamily);
        Load(QStringLiteral(R"({"items": [
            {"ItemType": 3, "Name": "Shown", "Caption": "x", "Width": 200, "FontName": "%1", "FontSize": 8},
            {"ItemType": 3, "Name": "Reference", "Caption": "x", "Y": 30, "Width": 200}]})")
                 .arg(QLatin1String(c.family))
                 .toUtf8());
        auto *shown = Control<TLabel>("Shown");
        auto *reference = Control<TLabel>("Reference");
        ASSERT_TRUE(shown && reference);
        // The stand-in alone, at the size the item's font is drawn.
        QFont standIn = shown->font();
        standIn.setFamilies({QLatin1String(entry->ScaledFamily)});
        standIn.setPixelSize(QFontInfo(shown->font()).pixelSize());
        reference->setFont(standIn);
        // The captions come as the set-text actions give them: the project text holds only
        // its code page's letters.
        for (TLabel *label : {shown, reference}) {
            label->SetCaption(text);
            label->resize(200, 2 * label->height());
        }
        const QImage drawn = InkOnly(Shot(shown));
        const QImage byStandIn = InkOnly(Shot(reference));
        ASSERT_FALSE(drawn.isNull());
        ASSERT_FALSE(byStandIn.isNull());
        const bool expected = c.drawnByStandIn || scaled;
        EXPECT_EQ(drawn == byStandIn, expected) << "drawn " << drawn.width() << "x" << drawn.height() << ", stand-in "
                                                << byStandIn.width() << "x" << byStandIn.height();
        EXPECT_EQ(FontUsed(shown->font(), text) == QLatin1String(entry->ScaledFamily), expected)
            << FontUsed(shown->font(), text).toStdString();
    }
}

// The scripts a font of bitmaps is trusted with are those whose letters it draws apart: no
// two letters that the outline stand-in draws differently share one picture. MS Sans Serif's
// Greek fails that (α has ά's picture, ζ has δ's), and it is trusted with Cyrillic only.
TEST_F(ItemFontsTest, BitmapFontsAreTrustedWithTheScriptsTheyDrawApart) {
    if (qGuiApp->devicePixelRatio() != 1.0)
        GTEST_SKIP() << "the pictures of the bitmaps themselves, at scale 1";
    auto range = [](char16_t first, char16_t last) {
        QString letters;
        for (char16_t c = first; c <= last; ++c) {
            if (QChar(c).isLetter())
                letters += QChar(c);
        }
        return letters;
    };
    const struct {
        BitmapScript script;
        QString letters;
    } scripts[] = {
        {GreekLetters, range(0x0386, 0x03CE)},
        {CyrillicLetters, range(0x0400, 0x045F)},
        {HebrewLetters, range(0x05D0, 0x05EA)},
    };
    // LETTER drawn in FONT on its own, at one place.
    auto picture = [](const QRawFont &font, QChar letter) {
        QImage image(64, 64, QImage::Format_Grayscale8);
        image.fill(255);
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes(font.glyphIndexesForString(QString(letter)));
        run.setPositions({QPointF(16, 40)});
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.drawGlyphRun(QPointF(), run);
        return image;
    };
    // The picture of each letter FONT holds, by letter.
    auto pictures = [&](const QRawFont &font, const QString &letters) {
        std::vector<std::pair<QChar, QImage>> shown;
        for (QChar letter : letters) {
            if (font.supportsCharacter(letter))
                shown.emplace_back(letter, picture(font, letter));
        }
        return shown;
    };
    int compared = 0;
    for (const CompatibleFont &entry : CompatibleFonts()) {
        if (!entry.ScaledFamily || entry.Requested != std::string_view(entry.Family))
            continue;
        SCOPED_TRACE(entry.Family);
        // The size the item font is drawn at: the font's own bitmap size.
        Load(LabelProject(QLatin1String(entry.Family), 8, QStringLiteral("x")));
        const int size = QFontInfo(Control<QLabel>("Shown")->font()).pixelSize();
        const QRawFont bitmaps(CompatibleFontFiles(entry).value(0), size);
        const QRawFont outline(FontconfigMatch(QLatin1String(entry.ScaledFamily) + QStringLiteral(":regular"), "%{file}"), size);
        ASSERT_TRUE(bitmaps.isValid() && outline.isValid());
        for (const auto &script : scripts) {
            const auto drawn = pictures(bitmaps, script.letters);
            if (drawn.empty())
                continue; // holds none: its stand-in draws them whatever the table says
            ++compared;
            QStringList alike;
            for (size_t i = 0; i < drawn.size(); ++i) {
                for (size_t j = i + 1; j < drawn.size(); ++j) {
                    if (drawn[i].second == drawn[j].second && picture(outline, drawn[i].first) != picture(outline, drawn[j].first))
                        alike << QString(drawn[i].first) + u'=' + drawn[j].first;
                }
            }
            const bool trusted = entry.TrustedScripts & script.script;
            EXPECT_EQ(trusted, alike.isEmpty()) << "script " << script.script << ", one picture for " << alike.join(u' ').toStdString();
        }
    }
    EXPECT_GT(compared, 0);
}

// A label "Ä" beside a label "A", and a text list of "A" and "Ä" rows, all in one font.
QByteArray MarkedProject(const QString &family, int points) {
    return QStringLiteral(R"({"items": [
        {"ItemType": 3, "Name": "Marked", "Caption": "Ä", "X": 10, "Y": 10, "Width": 40, "Height": 8, "FontName": "%1", "FontSize": %2},
        {"ItemType": 3, "Name": "Plain", "Caption": "A", "X": 60, "Y": 10, "Width": 40, "Height": 8, "FontName": "%1", "FontSize": %2},
        {"ItemType": 13, "Name": "Rows", "Caption": "A||||Ä||||A", "X": 10, "Y": 50, "Width": 120, "Height": 100, "FontName": "%1", "FontSize": %2}]})")
        .arg(family)
        .arg(points)
        .toUtf8();
}

// An auto-sized label, and each row of a text list, is a line of the font as the control
// library measures it, internal leading included: the marks above capitals show, lines do
// not touch. Run at scale 1 and, as a second test run, at 1.5.
TEST_F(ItemFontsTest, MarksAboveCapitalsShowInLabelsAndListRows) {
    const double scale = qGuiApp->devicePixelRatio();
    SCOPED_TRACE("scale " + std::to_string(scale));
    const struct {
        const char *family;
        int points;
        int height; // the control library's line height at scale 1; 0: not pinned here
    } cases[] = {
        {"Tahoma", 8, 13}, {"Tahoma", 10, 16}, {"Tahoma", 12, 19},
        {"MS Sans Serif", 8, 13}, {"MS Sans Serif", 10, 0}, {"MS Sans Serif", 12, 0},
        {"Arial", 8, 0}, {"Arial", 10, 0}, {"Arial", 12, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.points));
        Load(MarkedProject(QLatin1String(c.family), c.points));
        auto *marked = Control<QLabel>("Marked");
        auto *plain = Control<QLabel>("Plain");
        auto *rows = Control<QListWidget>("Rows");
        ASSERT_TRUE(marked && plain && rows);
        const LineMetrics line = FullLineMetrics(marked->font());
        if (c.height && scale == 1.0)
            EXPECT_EQ(line.Height(), c.height);
        EXPECT_GE(line.Height(), QFontMetrics(marked->font()).height());

        // Auto-sized to a full line; the dots over the capital are drawn.
        EXPECT_EQ(marked->height(), line.Height());
        EXPECT_EQ(plain->height(), line.Height());
        const int markedInk = Ink(Shot(marked), Scaled(marked->rect(), scale));
        const int plainInk = Ink(Shot(plain), Scaled(plain->rect(), scale));
        EXPECT_GT(plainInk, 0);
        EXPECT_GT(markedInk, plainInk + 1) << "Ä " << markedInk << ", A " << plainInk;

        // Rows of a full line each, following one another; the marked row shows its dots.
        rows->resize(rows->width(), 4 * line.Height() + 2 * rows->frameWidth());
        const QRect first = rows->visualItemRect(rows->item(0));
        const QRect second = rows->visualItemRect(rows->item(1));
        EXPECT_EQ(first.height(), line.Height() + std::max(0, QFontMetrics(rows->font()).leading()));
        EXPECT_EQ(second.top(), first.bottom() + 1);
        const QImage listShot = rows->viewport()->grab().toImage();
        const int rowPlainInk = Ink(listShot, Scaled(first, scale));
        const int rowMarkedInk = Ink(listShot, Scaled(second, scale));
        EXPECT_GT(rowPlainInk, 0);
        EXPECT_GT(rowMarkedInk, rowPlainInk + 1) << "Ä " << rowMarkedInk << ", A " << rowPlainInk;

        // Made taller, the label still draws from its top; made as short as the ascent, it
        // cuts the descent, never the marks.
        marked->resize(marked->width(), 3 * line.Height());
        const QImage tall = Shot(marked);
        EXPECT_EQ(Ink(tall, Scaled(QRect(0, 0, marked->width(), line.Height()), scale)), Ink(tall, tall.rect()));
        marked->resize(marked->width(), line.Ascent);
        plain->resize(plain->width(), line.Ascent);
        EXPECT_GT(Ink(Shot(marked), Scaled(marked->rect(), scale)), Ink(Shot(plain), Scaled(plain->rect(), scale)) + 1);
    }
}

// A check list box's rows and a drop-down's list rows are full lines of the font too, as a
// text list's are: the row of "Äpfel" shows the dots that the row of "Apfel" has not.
TEST_F(ItemFontsTest, CheckListAndDropDownRowsAreFullLines) {
    const double scale = qGuiApp->devicePixelRatio();
    SCOPED_TRACE("scale " + std::to_string(scale));
    const struct {
        const char *family;
        int points;
    } fonts[] = {{"Tahoma", 8}, {"Tahoma", 12}, {"MS Sans Serif", 8}, {"Arial", 10}};
    const struct {
        const char *what;
        bool checked;     // rows with a check box
        const char *item; // the control's item, its rows "Apfel" and "Äpfel"
    } controls[] = {
        {"check list box", true, R"({"ItemType": 9, "Name": "Rows", "Caption": "fApfel||||fÄpfel", "Width": 120, "Height": 100,
                              "FontName": "%1", "FontSize": %2})"},
        {"drop-down", false, R"({"ItemType": 7, "Name": "Rows", "Location": "Apfel||||Äpfel", "Index": -1, "Width": 120,
                         "Height": 21, "FontName": "%1", "FontSize": %2})"},
    };
    for (const auto &control : controls) {
        for (const auto &f : fonts) {
            SCOPED_TRACE(std::string(control.what) + ", " + f.family + " " + std::to_string(f.points));
            Load(QStringLiteral(R"({"items": [%1]})").arg(QString::fromUtf8(control.item).arg(QLatin1String(f.family)).arg(f.points)).toUtf8());
            QAbstractItemView *view = Control<QListWidget>("Rows");
            if (auto *combo = Control<QComboBox>("Rows")) {
                combo->showPopup();
                view = combo->view();
                // No row highlighted: only the text's ink is compared.
                view->selectionModel()->clear();
                view->setCurrentIndex(QModelIndex());
            }
            ASSERT_TRUE(view);
            const QFont font = view->font();
            EXPECT_EQ(QFontInfo(font).family(), QFontInfo(Control("Rows")->font()).family());
            const QModelIndex plainRow = view->model()->index(0, 0);
            const QModelIndex markedRow = view->model()->index(1, 0);
            const QRect first = view->visualRect(plainRow);
            const QRect second = view->visualRect(markedRow);
            // A check list's row holds its check box whole too.
            const int checkBox = control.checked ? view->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view) : 0;
            EXPECT_EQ(first.height(), std::max(FullLineMetrics(font).Height() + std::max(0, QFontMetrics(font).leading()), checkBox));
            EXPECT_EQ(second.top(), first.bottom() + 1);
            const QImage shot = view->viewport()->grab().toImage();
            const int plainInk = Ink(shot, Scaled(first, scale));
            const int markedInk = Ink(shot, Scaled(second, scale));
            EXPECT_GT(plainInk, 0);
            EXPECT_GT(markedInk, plainInk + 1) << "Äpfel " << markedInk << ", Apfel " << plainInk;
        }
    }
}

TEST(DesignPixelSizeTest, RoundsAtNinetySixDotsPerInch) {
    const std::pair<int, int> cases[] = {{8, 11}, {9, 12}, {10, 13}, {11, 15}, {12, 16}, {14, 19}, {72, 96}, {1, 1}, {0, 0}};
    for (const auto &[points, pixels] : cases)
        EXPECT_EQ(DesignPixelSize(points), pixels) << points << " points";
}

} // namespace
} // namespace formrun
