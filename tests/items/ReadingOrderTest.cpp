// Controls read left to right whatever script their text starts with: a caption that starts
// with Arabic keeps its runs in the order they were typed, and fields holding Hebrew or
// Arabic stay left aligned.

#include "items/Controls.h"
#include "items/ItemFonts.h"
#include "support/FormFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include <functional>

namespace formrun {
namespace {

using ReadingOrder = test::FormFixture;

// The first column with a dark pixel, or -1.
int FirstInkColumn(const QImage &image) {
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}

// The pixels in which A and B differ.
int Difference(const QImage &a, const QImage &b) {
    int differ = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            differ += qGray(a.pixel(x, y)) / 64 != qGray(b.pixel(x, y)) / 64;
    }
    return differ;
}

// LABEL's text drawn in a paragraph of DIRECTION, as a label draws a line.
QImage Drawn(const QLabel *label, Qt::LayoutDirection direction) {
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(label->font());
    painter.setPen(Qt::black);
    const int top = FullLineMetrics(label->font()).Ascent - QFontMetrics(label->font()).ascent();
    painter.drawText(QRect(0, top, image.width(), image.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip |
                         (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft),
                     label->text());
    return image;
}

// The texts are set once the form is made, as actions set them: the project text of these
// tests is in windows-1252, which holds no Arabic or Hebrew.
TEST_F(ReadingOrder, ACaptionStartingWithArabicKeepsItsRunsInTypedOrder) {
    Load(R"({"items": [{"ItemType": 3, "Name": "Mixed", "Caption": "x", "X": 5, "Y": 5, "Width": 300, "Height": 20,
                        "FontName": "Arial", "FontSize": 10}]})");
    auto *label = Control<TLabel>("Mixed");
    ASSERT_TRUE(label);
    label->SetCaption(QStringLiteral("الإصدار 2 abc"));
    label->adjustSize();
    QImage shot = label->grab().toImage();
    // The label's own background is not the reference's white.
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) >= 200)
                shot.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    const int leftToRight = Difference(shot, Drawn(label, Qt::LeftToRight));
    const int rightToLeft = Difference(shot, Drawn(label, Qt::RightToLeft));
    EXPECT_LT(leftToRight, rightToLeft / 4) << "left to right " << leftToRight << ", right to left " << rightToLeft;
}

TEST_F(ReadingOrder, FieldsHoldingRightToLeftTextStayLeftAligned) {
    Load(R"({"items": [
        {"ItemType": 10, "Name": "Field", "Caption": "x", "X": 5, "Y": 5, "Width": 300, "Height": 21},
        {"ItemType": 11, "Name": "Number", "Caption": "1", "X": 5, "Y": 35, "Width": 300, "Height": 21},
        {"ItemType": 6, "Name": "Box", "Caption": "x", "Location": "3", "X": 5, "Y": 65, "Width": 300, "Height": 60}]})");
    auto *field = Control<QLineEdit>("Field");
    auto *number = Control<TSpinEdit>("Number");
    auto *box = Control<TMemo>("Box");
    ASSERT_TRUE(field && number && box);
    const struct {
        const char *name;
        QWidget *control;
        QWidget *drawn;
        std::function<void(const QString &)> set;
    } cases[] = {
        {"text field", field, field, [&](const QString &text) { field->setText(text); }},
        {"number field", number, number, [&](const QString &text) { number->SetText(text); }},
        {"text box", box, box->viewport(), [&](const QString &text) { box->SetText(text); }},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.control->layoutDirection(), Qt::LeftToRight) << c.name;
        for (const QString &text : {QStringLiteral("שלום עולם"), QStringLiteral("مرحبا بالعالم")}) {
            SCOPED_TRACE(std::string(c.name) + " " + text.toStdString());
            c.set(text);
            const int first = FirstInkColumn(c.drawn->grab().toImage());
            ASSERT_GE(first, 0);
            EXPECT_LT(first, 20) << "the text starts " << first << " pixels in";
        }
    }
}

} // namespace
} // namespace formrun
