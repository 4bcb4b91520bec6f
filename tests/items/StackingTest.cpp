// Which control lies on top where controls overlap: a windowed control above every graphic
// one (images, labels, image buttons), whatever their order, and the later above the earlier
// within each group; the background picture beneath everything.

#include "support/FormFixture.h"

#include "actions/ActionExecutor.h"
#include "actions/ActionIds.h"

#include <QLabel>
#include <QTest>

namespace formrun {
namespace {

using test::PngBytes;

// The control that takes a click at POINT of the client area: the item whose control is
// the widget there or holds it.
QString ItemAt(TProgramForm &form, QPoint point) {
    // Starts at the deepest widget under the point and climbs through its parents. Inner widgets
    // of a control that are not registered themselves pass the hit up to their item. The climb
    // stops at the client area itself, and the result is an empty string when no registered item
    // holds the point.
    for (QWidget *w = form.ClientArea()->childAt(point); w && w != form.ClientArea(); w = w->parentWidget()) {
        if (form.Components().ClassOf(w))
            return w->objectName();
    }
    return QString();
}

// Red is an 8 by 8 picture stretched over the 300 by 200 cover. Blue is 400 by 300, the size the
// form is given, and serves as the background picture.
const QMap<QString, QByteArray> Pictures = {{QStringLiteral("red.png"), PngBytes(8, 8, 0xFF0000)},
                                            {QStringLiteral("blue.png"), PngBytes(400, 300, 0x0000FF)}};

class StackingTest : public test::FormFixture {
protected:
    void LoadItems(const QByteArray &items, const QByteArray &header = "{}") {
        // The items and the header are wrapped into one project document. LoadStoppedAt is checked
        // first, so a failed load reports its reason instead of a misleading stacking result.
        Load("{\"header\": " + header + ", \"items\": [" + items + "]}", Pictures);
        ASSERT_FALSE(form->LoadStoppedAt()) << form->LoadStoppedAt()->Reason.toStdString();
        // Only what is shown takes clicks.
        form->resize(400, 300);
        form->show();
        // Hit tests and grabs run only after the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
};

// An image of 300 x 200 at the corner, made from its file after every other item.
const char *const CoveringImage =
    R"({"ItemType": 2, "Name": "Cover", "X": 0, "Y": 0, "Width": 300, "Height": 200, "Location": "C:\\red.png"})";

// Each case loads its own items and names the item expected on top at a client point. For example,
// the button at 40,40 sized 80 by 30 covers 60,55, and so does the cover at 0,0 sized 300 by 200,
// so the answer shows which of the two lies above.
TEST_F(StackingTest, WindowedControlsLieAboveGraphicOnesWhateverTheirOrder) {
    struct Case {
        const char *what;
        QByteArray items;
        // In client-area coordinates, as ItemAt takes them.
        QPoint at;
        // The object name that ItemAt must return.
        const char *onTop;
    } cases[] = {
        {"a button under a later image", QByteArray(R"({"ItemType": 1, "Name": "Go", "X": 40, "Y": 40, "Width": 80, "Height": 30}, )") + CoveringImage,
         {60, 55}, "Go"},
        {"a text field under a later image", QByteArray(R"({"ItemType": 10, "Name": "Field", "X": 40, "Y": 90, "Width": 120, "Height": 24}, )") + CoveringImage,
         {60, 100}, "Field"},
        {"the image itself beside them", QByteArray(R"({"ItemType": 1, "Name": "Go", "X": 40, "Y": 40, "Width": 80, "Height": 30}, )") + CoveringImage,
         {250, 150}, "Cover"},
        {"a memo under a later label", R"({"ItemType": 6, "Name": "Memo", "Location": "3", "X": 10, "Y": 10, "Width": 100, "Height": 60},
                                          {"ItemType": 3, "Name": "Tag", "Caption": "a caption long enough to cover", "X": 0, "Y": 20})",
         {30, 30}, "Memo"},
        {"a list under a later image button", R"({"ItemType": 13, "Name": "List", "X": 10, "Y": 10, "Width": 100, "Height": 60},
           {"ItemType": 18, "Name": "Press", "X": 0, "Y": 0, "Width": 200, "Height": 200, "MouseOffLocation": "C:\\red.png",
            "MouseOnLocation": "C:\\red.png", "MouseDownLocation": "C:\\red.png"})",
         {30, 30}, "List"},
        {"a check box under an earlier label", R"({"ItemType": 3, "Name": "Tag", "Caption": "a caption long enough to cover", "X": 0, "Y": 20},
                                                  {"ItemType": 5, "Name": "Box", "Caption": "b", "X": 10, "Y": 15, "Width": 80, "Height": 24})",
         {20, 25}, "Box"},
        {"the later of two buttons", R"({"ItemType": 1, "Name": "First", "X": 0, "Y": 0, "Width": 80, "Height": 30},
                                        {"ItemType": 1, "Name": "Second", "X": 40, "Y": 10, "Width": 80, "Height": 30})",
         {60, 20}, "Second"},
        {"the later of two labels", R"({"ItemType": 3, "Name": "One", "Caption": "one one one one one", "X": 0, "Y": 0},
                                       {"ItemType": 3, "Name": "Two", "Caption": "two two two two two", "X": 10, "Y": 0})",
         {20, 5}, "Two"},
        // Images are made after the project text: after every label, whatever the item order.
        {"an image made after an earlier-listed label", QByteArray(CoveringImage) +
                                                            R"(, {"ItemType": 3, "Name": "Tag", "Caption": "a caption", "X": 10, "Y": 10})",
         {15, 15}, "Cover"},
        {"items on a tab page", R"({"ItemType": 8, "Name": "Tabs", "Caption": "A||||pgA||||", "X": 0, "Y": 0, "Width": 300, "Height": 200},
           {"ItemType": 1, "Name": "OnPage", "ParentName": "pgA", "X": 20, "Y": 40, "Width": 80, "Height": 30},
           {"ItemType": 3, "Name": "PageTag", "ParentName": "pgA", "Caption": "a caption long enough to cover", "X": 10, "Y": 40})",
         {40, 50}, "OnPage"},
    };
    for (const Case &c : cases) {
        LoadItems(c.items);
        // Compared as std::string so that a failure prints both names.
        EXPECT_EQ(ItemAt(*form, c.at).toStdString(), c.onTop) << c.what;
    }
}

TEST_F(StackingTest, TheBackgroundPictureLiesBeneathGraphicItems) {
    // The image is made after the background picture is shown.
    LoadItems(QByteArray(R"({"ItemType": 3, "Name": "Tag", "Caption": "a caption", "X": 310, "Y": 10}, )") + CoveringImage,
              R"({"BGType": 1, "BGImage": "C:\\blue.png", "Width": 400, "Height": 300})");
    // The background must be shown, or the blue pixel below would say nothing about stacking.
    ASSERT_TRUE(form->Image1()->isVisible());
    EXPECT_EQ(ItemAt(*form, {315, 15}), QStringLiteral("Tag"));
    EXPECT_EQ(ItemAt(*form, {100, 100}), QStringLiteral("Cover"));
    const QImage shot = form->ClientArea()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(255, 0, 0)) << "the image";
    // The point 350,250 is outside every item, so only the 400 by 300 blue background is left
    // there.
    EXPECT_EQ(shot.pixelColor(350, 250), QColor(0, 0, 255)) << "the background";
}

TEST_F(StackingTest, ShowingHidingAndMovingKeepTheOrder) {
    UseEngineExecutor = true;
    LoadItems(QByteArray(R"({"ItemType": 1, "Name": "Go", "X": 40, "Y": 40, "Width": 80, "Height": 30},
                           {"ItemType": 3, "Name": "Tag", "Caption": "a caption long enough to cover", "X": 200, "Y": 40}, )") +
              CoveringImage);
    TActionExecutor executor(*form);
    // The item name goes into Text(0, 1) and Text(0, 5). The numbers are then written to
    // Text(group, 1) from group 0 upward, so for MoveItem with 10 and 10 the first number replaces
    // the name in Text(0, 1) and the second goes to Text(1, 1), while the name remains in Text(0,
    // 5).
    auto run = [&](ActionId id, const char *name, std::initializer_list<const char *> numbers = {}) {
        TAction action;
        action.ActionID = static_cast<int32_t>(id);
        action.ConditionID = -1;
        action.Text(0, 1) = QString::fromLatin1(name);
        action.Text(0, 5) = QString::fromLatin1(name);
        int group = 0;
        for (const char *n : numbers)
            action.Text(group++, 1) = QString::fromLatin1(n);
        executor.ExecuteAction(action);
    };
    // Tag is hidden and shown last. If showing an item raised it, the label would end up above the
    // cover, and the check at 150,20 rules that out.
    for (const char *name : {"Cover", "Go", "Tag"}) {
        run(ActionId::HideItem, name);
        run(ActionId::ShowItem, name);
    }
    // After the moves, the button spans 10 to 90 across and 10 to 40 down, so 30,20 lies in all
    // three items. The point 150,20 lies in the cover and the long label but not in the button.
    run(ActionId::MoveItem, "Go", {"10", "10"});
    run(ActionId::MoveItem, "Tag", {"5", "15"});
    run(ActionId::MoveItem, "Cover", {"0", "0"});
    EXPECT_EQ(ItemAt(*form, {30, 20}), QStringLiteral("Go")) << "the button over the image and the label";
    EXPECT_EQ(ItemAt(*form, {150, 20}), QStringLiteral("Cover")) << "the image, made after the label, over it";
}

// A hit test does not show painting order, so the grab checks pixels. The point 250,150 lies in
// the cover only, 45,45 lies in the button (40 to 120, 40 to 70), and 150,100 lies in the field
// (40 to 160, 90 to 114), where the red must not show.
TEST_F(StackingTest, TheButtonIsPaintedOverTheImage) {
    LoadItems(QByteArray(R"({"ItemType": 1, "Name": "Go", "X": 40, "Y": 40, "Width": 80, "Height": 30},
                           {"ItemType": 10, "Name": "Field", "X": 40, "Y": 90, "Width": 120, "Height": 24}, )") +
              CoveringImage);
    const QImage shot = form->ClientArea()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(250, 150), QColor(255, 0, 0)) << "the image where nothing covers it";
    EXPECT_NE(shot.pixelColor(45, 45), QColor(255, 0, 0)) << "the button";
    EXPECT_NE(shot.pixelColor(150, 100), QColor(255, 0, 0)) << "the text field";
}

} // namespace
} // namespace formrun
