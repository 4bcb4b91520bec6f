// The same application under a private X server at 96 and at 144 dots per inch (the
// desktop's Xft.dpi, as a scaled desktop sets it): the layout is the design's, 1.5 times
// larger on the screen, the text scaled with it, no caption cut. And the window carries
// the application's id as its class.

#include "e2e/EngineRun.h"
#include "items/FontFileMetrics.h"
#include "platform/CompatibleFonts.h"
#include "support/VirtualDisplay.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>

#include <cmath>

namespace formrun::test {
namespace {

// The caption is long, so a label sized to fit it exactly would show any cut at its right end.
const QString Caption = QStringLiteral("Send the order to the printer now");

// A label just wide enough for its caption in Tahoma 8 (11 pixels), and a button.
QByteArray Project() {
    // If tahoma.ttf cannot be opened or measured, the width stays empty and the label falls back
    // to 200. Otherwise it gets the measured width rounded up plus 2, so a width of 180.3 gives
    // 183.
    const auto tahoma = FontFileMetrics::Open(WineFontsFolder() + QStringLiteral("/tahoma.ttf"));
    const std::optional<double> width = tahoma ? tahoma->Width(Caption, 11) : std::nullopt;
    const int fitted = width ? int(std::ceil(*width)) + 2 : 200;
    return QStringLiteral(R"({"header": {"Title": "Scaled", "Width": 300, "Height": 120, "FormBorder": 0},
        "items": [{"ItemType": 3, "Name": "Fitted", "Caption": "%1", "X": 10, "Y": 10, "Width": %2, "Height": 16,
                   "FontName": "Tahoma", "FontSize": 8},
                  {"ItemType": 1, "Name": "Send", "Caption": "Send", "X": 10, "Y": 40, "Width": 75, "Height": 25,
                   "FontName": "Tahoma", "FontSize": 8},
                  {"ItemType": 5, "Name": "Raster", "Caption": "Bitmap font", "X": 10, "Y": 75, "Width": 120, "Height": 17,
                   "FontName": "MS Sans Serif", "FontSize": 8}]})")
        .arg(Caption)
        .arg(fitted)
        .toUtf8();
}

// The columns from the first to the last with dark pixels inside AREA.
std::pair<int, int> InkColumns(const QImage &image, const QRect &area) {
    // The scan goes column by column from the left. In each column it stops at the first pixel
    // darker than gray 100, marking that column as inked. The result is the first and last inked
    // columns, or (-1, -1) when there is no ink. The area is clipped to the image.
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// A key missing from the component reads as 0, so an absent component gives an empty rectangle.
QRect Rect(const QJsonObject &component) {
    return QRect(component.value(QStringLiteral("Left")).toInt(), component.value(QStringLiteral("Top")).toInt(),
                 component.value(QStringLiteral("Width")).toInt(), component.value(QStringLiteral("Height")).toInt());
}

// Returns an empty object when no component has the name, which Rect turns into a zero rectangle.
QJsonObject Component(const QJsonObject &inspection, const QString &name) {
    for (const QJsonValue &c : inspection.value(QStringLiteral("components")).toArray()) {
        if (c.toObject().value(QStringLiteral("Name")).toString() == name)
            return c.toObject();
    }
    return {};
}

class ScalingTest : public EngineTest {
protected:
    // The desktop's scale, as a desktop session publishes it in the X resources.
    static bool SetXftDpi(const QString &display, int dpi) {
        // This replaces the whole RESOURCE_MANAGER property on the root window with one 8-bit
        // string holding the Xft.dpi line.
        const ProgramRun run = RunProgram(QStringLiteral("xprop"),
                                          {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-format"),
                                           QStringLiteral("RESOURCE_MANAGER"), QStringLiteral("8s"), QStringLiteral("-set"),
                                           QStringLiteral("RESOURCE_MANAGER"), QStringLiteral("Xft.dpi:\t%1\n").arg(dpi)});
        return run.ExitedWith(0);
    }

    // EXPECT is used rather than ASSERT because gtest's fatal assertions only return from void
    // functions. The display lives until this function returns, after the engine has finished.
    EngineRun RunAt(int dpi) {
        VirtualDisplay display({800, 600}, dpi);
        EXPECT_FALSE(display.Name().isEmpty()) << display.Error().toStdString();
        EXPECT_TRUE(SetXftDpi(display.Name(), dpi));
        const QString app = PackedApp(PackageFor(Project()), QStringLiteral("Scaled"));
        const QString json = OutputPath(QStringLiteral("inspect.json"));
        const QString png = OutputPath(QStringLiteral("screenshot.png"));
        // Old outputs are removed first so that a failed run at 144 cannot be read back from the
        // files left by the run at 96.
        QFile::remove(json);
        QFile::remove(png);
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("DISPLAY"), display.Name());
        EngineRun run;
        run.Process = RunProgram(app, {QStringLiteral("--inspect"), json, QStringLiteral("--screenshot"), png,
                                       QStringLiteral("--settle"), QStringLiteral("300")},
                                 env, WorkDir());
        run.Inspect = QJsonDocument::fromJson(ReadFile(json)).object();
        run.Screenshot = QImage::fromData(ReadFile(png), "PNG");
        return run;
    }
};

TEST_F(ScalingTest, AScaledDesktopScalesTheWholeWindowWithItsText) {
    const EngineRun normal = RunAt(96);
    // The runs go one after the other, each on its own display. Their inspections and screenshots
    // are compared only after both have finished.
    const EngineRun scaled = RunAt(144);
    ASSERT_TRUE(normal.Process.ExitedWith(0)) << normal.Process.Err.toStdString();
    ASSERT_TRUE(scaled.Process.ExitedWith(0)) << scaled.Process.Err.toStdString();

    // The same layout in design pixels, the same fonts.
    EXPECT_EQ(normal.Form().value(QStringLiteral("ClientWidth")), scaled.Form().value(QStringLiteral("ClientWidth")));
    EXPECT_EQ(normal.Form().value(QStringLiteral("ClientHeight")), scaled.Form().value(QStringLiteral("ClientHeight")));
    // Positions and sizes are compared in design pixels, which must match at both scales while the
    // screen pixels grow.
    for (const QString name : {QStringLiteral("Fitted"), QStringLiteral("Send")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Rect(Component(normal.Inspect, name)), Rect(Component(scaled.Inspect, name)));
        EXPECT_EQ(Component(scaled.Inspect, name).value(QStringLiteral("FontUsed")).toString(), QStringLiteral("Tahoma"));
    }

    // A font of bitmaps cannot scale: an outline font of like metrics stands in for it.
    EXPECT_EQ(Component(normal.Inspect, QStringLiteral("Raster")).value(QStringLiteral("FontUsed")).toString(),
              QStringLiteral("MS Sans Serif"));
    // At 96 the bitmap family is used as is. At 144 it is replaced by Liberation Sans.
    EXPECT_EQ(Component(scaled.Inspect, QStringLiteral("Raster")).value(QStringLiteral("FontUsed")).toString(),
              QStringLiteral("Liberation Sans"));

    // On the screen, 1.5 times larger.
    ASSERT_FALSE(normal.Screenshot.isNull());
    ASSERT_FALSE(scaled.Screenshot.isNull());
    const QSize client(normal.Form().value(QStringLiteral("ClientWidth")).toInt(),
                       normal.Form().value(QStringLiteral("ClientHeight")).toInt());
    EXPECT_EQ(normal.Screenshot.size(), client);
    // With FormBorder 0 and a 300 by 120 client, the scaled shot must be 450 by 180.
    EXPECT_EQ(scaled.Screenshot.size(), client * 3 / 2);

    // The caption's ink: inside its label at both scales, and 1.5 times as far at 144.
    const QRect label = Rect(Component(normal.Inspect, QStringLiteral("Fitted")));
    const auto [left96, right96] = InkColumns(normal.Screenshot, label);
    // This is the label's rectangle in screen pixels at 144. For example, (10, 10) with height 16
    // becomes (15, 15) with height 24, and integer division drops any half pixel.
    const QRect label144(label.x() * 3 / 2, label.y() * 3 / 2, label.width() * 3 / 2, label.height() * 3 / 2);
    const auto [left144, right144] = InkColumns(scaled.Screenshot, label144);
    // A value of -1 means no dark pixel was found in the label, so the width checks below would be
    // meaningless.
    ASSERT_GE(left96, 0);
    ASSERT_GE(left144, 0);
    // QRect::right() is the last column inside the rectangle, so ink there would mean the caption
    // reached the edge and may be cut.
    EXPECT_LT(right96, label.right()) << "the caption reaches the label's edge at 96 dpi";
    EXPECT_LT(right144, label144.right()) << "the caption reaches the label's edge at 144 dpi";
    // The ink span at 144 must be within 3 pixels of 1.5 times the span at 96.
    EXPECT_NEAR((right144 - left144), 1.5 * (right96 - left96), 3.0);
}

TEST_F(ScalingTest, TheWindowCarriesTheApplicationId) {
    VirtualDisplay display({800, 600}, 96);
    ASSERT_FALSE(display.Name().isEmpty()) << display.Error().toStdString();
    const QString app = PackedApp(PackageFor(Project()), QStringLiteral("Scaled"));
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("DISPLAY"), display.Name());
    // The xcb platform gives a real X window with a WM_CLASS property. The long settle keeps the
    // engine running while the loop polls.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess engine;
    engine.setProcessEnvironment(env);
    engine.start(app, {QStringLiteral("--inspect"), OutputPath(QStringLiteral("inspect.json")), QStringLiteral("--settle"),
                       QStringLiteral("20000")});
    ASSERT_TRUE(engine.waitForStarted(10000));
    QByteArray wmClass;
    QElapsedTimer clock;
    clock.start();
    // The loop repeats until "formrun.Scaled" appears or 20 seconds pass. Each round searches for
    // windows titled exactly "Scaled" and appends every match's WM_CLASS line.
    while (clock.elapsed() < 20000 && !wmClass.contains("formrun.Scaled")) {
        const ProgramRun search = RunProgram(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                                         QStringLiteral("^Scaled$")},
                                             env);
        const QList<QByteArray> ids = search.Out.trimmed().split('\n');
        for (const QByteArray &id : ids) {
            if (id.isEmpty())
                continue;
            wmClass += RunProgram(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::fromLatin1(id), QStringLiteral("WM_CLASS")}, env).Out;
        }
        QThread::msleep(100);
    }
    engine.kill();
    engine.waitForFinished(5000);
    // The quotes require "formrun.Scaled" as a whole WM_CLASS string, not part of a longer one.
    EXPECT_TRUE(wmClass.contains("\"formrun.Scaled\"")) << wmClass.toStdString();
}

} // namespace
} // namespace formrun::test
