// A radio group's caption as group boxes draw it: on the top line of the frame, which runs
// on either side of it at the height of the caption's middle.

#include "support/FormFixture.h"

#include <QGroupBox>
#include <QTest>

namespace formrun {
namespace {

using GroupCaptionTest = test::FormFixture;

TEST_F(GroupCaptionTest, TheCaptionSitsOnTheFramesTopLine) {
    // No entries: nothing but the frame and the caption is drawn.
    Load(R"({"items": [{"ItemType": 4, "Name": "Group", "Caption": "MMM", "Location": "", "X": 10, "Y": 10, "Width": 300, "Height": 120}]})");
    ASSERT_FALSE(form->LoadStoppedAt());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto *group = Control<QGroupBox>("Group");
    ASSERT_TRUE(group);
    const QImage image = group->grab().toImage();
    const QColor background = group->palette().color(QPalette::Window);
    const auto ink = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                   std::abs(c.blue() - background.blue()) > 60;
    };
    const int width = image.width();

    // The frame's top line: the first row drawn across most of the width.
    int line = -1;
    for (int y = 0; y < image.height() / 2 && line < 0; ++y) {
        int drawn = 0;
        for (int x = 2; x < width - 2; ++x)
            drawn += ink(x, y);
        if (drawn > (width - 4) / 2)
            line = y;
    }
    ASSERT_GE(line, 0) << "no top line";
    // The caption: the rows above the middle with ink away from the frame's sides that are
    // no line of the frame.
    int captionTop = -1, captionBottom = -1;
    for (int y = 0; y < image.height() / 2; ++y) {
        int drawn = 0;
        for (int x = 4; x < width - 4; ++x)
            drawn += ink(x, y);
        if (drawn == 0 || drawn > (width - 8) / 2)
            continue;
        if (captionTop < 0)
            captionTop = y;
        captionBottom = y;
    }
    ASSERT_GE(captionTop, 0) << "no caption";
    EXPECT_LT(captionTop, line) << "the caption starts above the line";
    EXPECT_GT(captionBottom, line) << "and ends below it";
    // The line runs on both sides of the caption.
    EXPECT_TRUE(ink(3, line)) << "left of the caption";
    EXPECT_TRUE(ink(width - 5, line)) << "right of the caption";
}

} // namespace
} // namespace formrun
