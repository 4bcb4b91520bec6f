// The skin window and the shaped start of the runtime form, on the offscreen platform:
// what Execute makes of its picture, the modal runtime form over it, the form's region and
// the background file that goes once the skin has read it.

#include "support/FormFixture.h"

#include "shell/Form2.h"
#include "shell/TTimer.h"

#include <QBuffer>
#include <QFile>
#include <QTimer>

namespace formrun::test {
namespace {

// Encodes an image as PNG bytes in memory, to be written out as a skin or background file.
QByteArray Png(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A 40 x 30 skin: opaque red on the left half, half-transparent white on the right.
QImage SkinPicture() {
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(qRgba(255, 0, 0, 255));
    // The right half is white at alpha 128. Once premultiplied it reads back as 128 grey.
    for (int y = 0; y < 30; ++y)
        for (int x = 20; x < 40; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, 128));
    return image;
}

// What the runtime form looked like while Execute's loop ran.
struct ModalState {
    // Ran stays false when Execute returns without its loop ever running the timer callback.
    bool Ran = false;
    bool Visible = false;
    bool Modal = false;
    Qt::WindowFlags Flags;
    bool SkinVisible = false;
};

// Runs Execute on FORM2 with RUNTIME; once its loop runs, records the state and closes the
// skin window as the runtime form's close handler does.
ModalState ExecuteAndClose(TForm2 &form2, QWidget &runtime, const QString &png) {
    ModalState state;
    // The zero-delay shot fires only once Execute's loop is running, so the state is read while
    // the runtime form is up. It then closes both windows so the loop ends and Execute returns.
    QTimer::singleShot(0, &form2, [&] {
        state = {true, runtime.isVisible(), runtime.isModal(), runtime.windowFlags(), form2.isVisible()};
        runtime.close();
        form2.close();
    });
    form2.Execute(png, &runtime);
    return state;
}

class SkinWindow : public testing::Test {
protected:
    ScopedRuntimeDir runtime;
    TForm2 form2;
    QWidget form;
};

TEST_F(SkinWindow, ShowsThePicturePremultipliedAtItsSizeBehindAModalStayOnTopForm) {
    // The 40 x 30 picture is written as a PNG into the runtime directory and handed to Execute by
    // path.
    const QString png = WriteFile(runtime.Path() + QStringLiteral("/skin.png"), Png(SkinPicture()));
    QStringList loaded;
    QObject::connect(&form2, &TForm2::SkinLoaded, [&](const QString &path) { loaded << path; });
    const ModalState state = ExecuteAndClose(form2, form, png);

    ASSERT_TRUE(state.Ran) << "Execute returned before its loop ran";
    EXPECT_TRUE(state.Visible);
    EXPECT_TRUE(state.Modal);
    EXPECT_TRUE(state.Flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(state.Flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(state.SkinVisible);
    // SkinLoaded fires exactly once, with the path that was read.
    EXPECT_EQ(loaded, QStringList{png});
    EXPECT_EQ(form2.size(), QSize(40, 30)) << "the skin window takes the picture's size";
    EXPECT_TRUE(form2.testAttribute(Qt::WA_TranslucentBackground));
    ASSERT_EQ(form2.Skin().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(form2.Skin().pixel(5, 5), qRgba(255, 0, 0, 255));
    // 255 * 128 / 255 = 128 in each channel. pixel() returns the premultiplied value as stored.
    EXPECT_EQ(form2.Skin().pixel(30, 5), qRgba(128, 128, 128, 128));
}

TEST_F(SkinWindow, APictureWithoutAlphaOrUnreadableLeavesTheSkinEmptyAndTheRestGoesOn) {
    QImage opaque(40, 30, QImage::Format_RGB32);
    opaque.fill(Qt::blue);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"no alpha channel", Png(opaque)}, {"not a picture", "not a PNG"}, {"a JPEG", [&] {
                      QByteArray b;
                      QBuffer buffer(&b);
                      buffer.open(QIODevice::WriteOnly);
                      SkinPicture().save(&buffer, "JPG");
                      return b;
                  }()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh skin window and runtime form are made for each case, so no picture or size
        // carries over between cases.
        TForm2 skin;
        QWidget runtimeForm;
        const QString png = WriteFile(runtime.Path() + QStringLiteral("/bad.png"), c.bytes);
        const ModalState state = ExecuteAndClose(skin, runtimeForm, png);
        ASSERT_TRUE(state.Ran);
        EXPECT_TRUE(skin.Skin().isNull());
        EXPECT_EQ(skin.size(), QSize(463, 240)) << "no picture: the design size stays";
        EXPECT_TRUE(state.Visible && state.Modal);
        EXPECT_TRUE(state.Flags & Qt::WindowStaysOnTopHint);
    }
}

TEST_F(SkinWindow, ItsTimerHidesItAfterOneTickInNormalModeOnly) {
    // In both modes the first tick stops the timer. Only normal mode also hides the window; shaped
    // mode keeps it shown.
    for (const bool shaped : {false, true}) {
        SCOPED_TRACE(shaped ? "shaped" : "normal");
        TForm2 skin;
        skin.SetShapedMode(shaped);
        skin.show();
        EXPECT_TRUE(skin.Timer1()->Enabled());
        EXPECT_EQ(skin.Timer1()->Interval(), 1000);
        // The tick is called directly, so the 1000 ms interval never has to pass.
        skin.Timer1Timer();
        EXPECT_FALSE(skin.Timer1()->Enabled()) << "one shot";
        EXPECT_EQ(skin.isVisible(), shaped);
    }
}

class ShapedStart : public FormFixture {
protected:
    void LoadShaped(const QByteArray &items, const QByteArray &extraHeader = "") {
        // The header turns on shaped mode with a picture background. The PNG is passed to Load as
        // the file skin.png beside the JSON.
        Load(R"({"header": {"Left": 70, "Top": 50, "Width": 300, "Height": 200, "ShapeProgram": true,
                 "BGType": 1, "BGImage": "C:\\skin.png")" + extraHeader + R"(}, "items": )" + items + "}",
             {{QStringLiteral("skin.png"), Png(SkinPicture())}});
    }
};

TEST_F(ShapedStart, CutsTheFormToItsItemsAndRunsItModallyOverTheSkin) {
    LoadShaped(R"([{"ItemType": 1, "Name": "A", "Caption": "a", "X": 10, "Y": 10, "Width": 50, "Height": 20},
                   {"ItemType": 3, "Name": "B", "Caption": "b", "X": 40, "Y": 20, "Width": 50, "Height": 40},
                   {"ItemType": 99, "Name": "C", "X": 280, "Y": 190, "Width": 50, "Height": 40}])");
    ASSERT_FALSE(form->LoadStoppedAt()) << form->LoadStoppedAt()->Reason.toStdString();
    ASSERT_TRUE(form->ShapedStartPending());
    EXPECT_FALSE(form->isVisible()) << "nothing shows before the shaped start";
    const QStringList before = runtime.TempFiles();
    // Before the shaped start exactly one temp copy of skin.png exists.
    EXPECT_TRUE(before.filter(QStringLiteral("skin.png")).size() == 1) << "the background waits for the skin: "
                                                                     << before.join(u',').toStdString();

    ModalState state;
    QRegion mask;
    QPoint skinAt;
    QStringList during;
    // The state is captured from inside the modal loop that StartShapedMode runs; closing the form
    // then ends that loop.
    QTimer::singleShot(0, form.get(), [&] {
        state = {true, form->isVisible(), form->isModal(), form->windowFlags(), form2->isVisible()};
        mask = form->mask();
        skinAt = form2->pos();
        during = runtime.TempFiles();
        form->close();
    });
    form->StartShapedMode();

    ASSERT_TRUE(state.Ran);
    EXPECT_FALSE(form->ShapedStartPending());
    EXPECT_TRUE(state.Visible && state.Modal && state.SkinVisible);
    EXPECT_TRUE(state.Flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(state.Flags & Qt::WindowStaysOnTopHint);
    // Item C at (280, 190), sized 50 x 40, is clipped by the 300 x 200 form to 20 x 10.
    const QRegion expected = QRegion(10, 10, 50, 20) + QRegion(40, 20, 50, 40) + QRegion(280, 190, 20, 10);
    EXPECT_TRUE((mask ^ expected).isEmpty()) << "the union of every item, one without a control too, clipped";
    EXPECT_EQ(skinAt, QPoint(70, 50)) << "the skin stands at the form's Left and Top";
    EXPECT_EQ(form2->size(), QSize(40, 30));
    EXPECT_EQ(form->size(), QSize(300, 200)) << "the form keeps its own size";
    EXPECT_TRUE(during.filter(QStringLiteral("skin.png")).isEmpty()) << "deleted once the skin has read it";
    EXPECT_FALSE(form2->isVisible()) << "closing the form closed the skin window";
}

TEST_F(ShapedStart, NoItemsGiveAnEmptyRegionAndNormalModeNoStartAtAll) {
    LoadShaped("[]");
    ASSERT_TRUE(form->ShapedStartPending());
    // Shaping with no items gives an empty mask, and its invalid bounding rectangle confirms that
    // it covers nothing.
    form->ShapeProgramWindow();
    EXPECT_TRUE(form->mask().isEmpty());
    EXPECT_FALSE(form->mask().boundingRect().isValid());

    // A reload without ShapeProgram leaves no shaped start pending, so a later StartShapedMode
    // call sets no mask and shows no skin.
    Load(R"({"header": {"Width": 300, "Height": 200}, "items": [{"ItemType": 1, "Name": "A", "X": 1, "Y": 1, "Width": 5, "Height": 5}]})");
    EXPECT_FALSE(form->ShapedStartPending());
    EXPECT_EQ(form2->Width(), 0) << "normal mode: the skin window never shows";
    form->StartShapedMode();
    EXPECT_TRUE(form->mask().isEmpty()) << "no region outside shaped mode";
    EXPECT_FALSE(form2->isVisible());
}

class TrayClick : public FormFixture {};

TEST_F(TrayClick, RunsEveryEntryOfItsSlotWhateverTheirNames) {
    Load(R"({"header": {"TrayIconVisible": true}, "items": [],
             "events": )" + EventsRunningTheirSlot({{EventSlot::TrayIcon1Click, {QStringLiteral("One"), QStringLiteral("Other")}}}) + "}");
    form->TrayIcon1Click();
    // The two entries, named One and Other, both run, and each is recorded under TrayIcon1Click.
    EXPECT_EQ(RanSlots(), (std::vector<EventSlot>{EventSlot::TrayIcon1Click, EventSlot::TrayIcon1Click}));
}

} // namespace
} // namespace formrun::test
