// The engine started on packed applications: the form as the header and the file section
// make it, wherever the package comes from.

#include "EngineRun.h"

#include "project/Conversions.h"

#include <QFile>
#include <QJsonArray>

namespace formrun::test {
namespace {

// Formats the low 24 bits of RGB as lowercase "#rrggbb", dropping the alpha byte of QImage pixels:
// 0xFFFF0000 gives "#ff0000", so screenshot pixels and inspected colours compare as strings.
QString Hex(uint32_t rgb) { return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')); }
// The inspected colour of clBtnFace, taken through the project's own conversions rather than
// written out, so these expectations follow the colour table. Forms whose header sets no colour
// are expected to show it.
QString BtnFace() { return Hex(ColorToRgb(*TextToColor(QStringLiteral("clBtnFace")))); }

using EngineStart = EngineTest;

TEST_F(EngineStart, NoPackageShowsTheDesignTimeForm) {
    // The engine binary started with no package and no arguments must show its design-time form:
    // 629 x 442 client area, an empty menu and a disabled timer.
    const EngineRun run = Run(QStringLiteral(FORMRUN_BINARY), {}, true);
    // ASSERT stops the test here, since every later check reads the inspection this run wrote;
    // stderr is printed to explain a failure.
    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    const QJsonObject form = run.Form();
    EXPECT_EQ(form.value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("ProgramForm")));
    EXPECT_EQ(form.value(QStringLiteral("ClientWidth")), QJsonValue(629));
    EXPECT_EQ(form.value(QStringLiteral("ClientHeight")), QJsonValue(442));
    EXPECT_EQ(form.value(QStringLiteral("Color")), QJsonValue(BtnFace()));
    EXPECT_TRUE(run.Inspect.value(QStringLiteral("menu")).toArray().isEmpty());
    EXPECT_EQ(run.Inspect.value(QStringLiteral("timer")).toObject().value(QStringLiteral("Enabled")), QJsonValue(false));
    ASSERT_FALSE(run.Screenshot.isNull());
    EXPECT_EQ(run.Screenshot.size(), QSize(629, 442));
    EXPECT_TRUE(run.Process.Err.isEmpty()) << run.Process.Err.constData(); // the engine is silent
    // The run must leave no temporary files behind, including whatever it unpacked.
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(u' ').toStdString();
}

const char *const GoodProject = R"({
  "header": {"Title": "Orders", "Left": 40, "Top": 30, "Width": 420, "Height": 300, "FormBorder": 2,
             "BGType": 0, "BGColor": "$0000FF", "Icon": "icon.ico",
             "TimerEnabled": true, "MilliSeconds": 750, "TrayIconVisible": true},
  "menu": [{"Caption": "&File", "Name": "FileMenu", "Items": [{"Caption": "&Open", "Name": "OpenEntry"},
                                                            {"Caption": "&Quit", "Name": "QuitEntry"}]},
           {"Caption": "&About", "Name": "AboutEntry"}]
})";

TEST_F(EngineStart, AGoodProjectSetsTheFormMenuTimerAndTray) {
    const EngineRun run = Run(PackedApp(PackageFor(GoodProject)), {}, true);
    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    const QJsonObject form = run.Form();
    EXPECT_EQ(form.value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("Orders")));
    EXPECT_EQ(form.value(QStringLiteral("Left")), QJsonValue(40));
    EXPECT_EQ(form.value(QStringLiteral("Top")), QJsonValue(30));
    EXPECT_EQ(form.value(QStringLiteral("Width")), QJsonValue(420));
    EXPECT_EQ(form.value(QStringLiteral("Height")), QJsonValue(300));
    // The header's size is the outer size: the platform's frame (a thin one offscreen)
    // comes out of the client area.
    const int clientWidth = form.value(QStringLiteral("ClientWidth")).toInt();
    // The header's 420 is the outer width, so the client area is smaller, but by less than 20
    // pixels of frame.
    EXPECT_GT(clientWidth, 400);
    EXPECT_LT(clientWidth, 420);
    EXPECT_EQ(form.value(QStringLiteral("BorderStyle")), QJsonValue(QStringLiteral("bsDialog")));
    EXPECT_EQ(form.value(QStringLiteral("Color")), QJsonValue(QStringLiteral("#ff0000")));

    const QJsonArray menu = run.Inspect.value(QStringLiteral("menu")).toArray();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0].toObject().value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("&File")));
    EXPECT_EQ(menu[0].toObject().value(QStringLiteral("Name")), QJsonValue(QStringLiteral("FileMenu")));
    const QJsonArray subs = menu[0].toObject().value(QStringLiteral("Items")).toArray();
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(subs[1].toObject().value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("&Quit")));
    EXPECT_EQ(subs[1].toObject().value(QStringLiteral("Name")), QJsonValue(QStringLiteral("QuitEntry")));
    EXPECT_EQ(menu[1].toObject().value(QStringLiteral("Name")), QJsonValue(QStringLiteral("AboutEntry")));
    EXPECT_TRUE(menu[1].toObject().value(QStringLiteral("Items")).toArray().isEmpty());

    const QJsonObject timer = run.Inspect.value(QStringLiteral("timer")).toObject();
    EXPECT_EQ(timer.value(QStringLiteral("Enabled")), QJsonValue(true));
    EXPECT_EQ(timer.value(QStringLiteral("Interval")), QJsonValue(750));
    EXPECT_EQ(run.Inspect.value(QStringLiteral("tray")).toObject().value(QStringLiteral("Visible")), QJsonValue(true));

    // The client area below the menu bar shows the background colour.
    ASSERT_FALSE(run.Screenshot.isNull());
    // The screenshot covers only the client area, so its width equals ClientWidth.
    EXPECT_EQ(run.Screenshot.width(), clientWidth);
    // Sampled mid-width and 5 pixels above the bottom edge, far from the menu bar at the top.
    EXPECT_EQ(run.Screenshot.pixelColor(run.Screenshot.width() / 2, run.Screenshot.height() - 5), QColor(255, 0, 0));
}

TEST_F(EngineStart, BorderStylesAndBackgroundColours) {
    // Each row maps a FormBorder number to a border style, and a BGType with BGColor to the
    // expected colour. Kind 0 parses the colour as a name, as "$"-prefixed hex in blue-green-red
    // order, or as a decimal: 32768 is 0x008000, green.
    const struct {
        int formBorder;
        const char *borderStyle;
        int bgType;
        const char *bgColor;
        QString color; // as inspected
    } cases[] = {
        {0, "bsNone", 0, "clLime", QStringLiteral("#00ff00")},
        {1, "bsToolWindow", 0, "$00FF0000", QStringLiteral("#0000ff")},
        {2, "bsDialog", 0, "32768", QStringLiteral("#008000")},
        {3, "bsSizeable", 2, "clRed", BtnFace()},
        {7, "bsSizeable", 2, "clNoSuchColour", BtnFace()}, // kind 2 never reads the colour
        {-1, "bsSizeable", 5, "clRed", BtnFace()},          // an unknown kind leaves the colour alone
    };
    for (const auto &c : cases) {
        // Labels any failure with the row's border style and colour text, because the loop runs
        // all rows in one test.
        SCOPED_TRACE(c.borderStyle + std::string(" ") + c.bgColor);
        // The %1, %2, %3 placeholders take the border, kind and colour in that order.
        const QByteArray json = QStringLiteral(R"({"header": {"FormBorder": %1, "BGType": %2, "BGColor": "%3"}})")
                                    .arg(c.formBorder).arg(c.bgType).arg(QLatin1String(c.bgColor)).toUtf8();
        const EngineRun run = Run(PackedApp(PackageFor(json)), {}, true);
        ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
        EXPECT_EQ(run.Form().value(QStringLiteral("BorderStyle")), QJsonValue(QLatin1String(c.borderStyle)));
        EXPECT_EQ(run.Form().value(QStringLiteral("Color")), QJsonValue(c.color));
        ASSERT_FALSE(run.Screenshot.isNull());
        // The pixel at (10,10) must show the same colour the inspection reports, so the drawn
        // background agrees with the form's Color.
        EXPECT_EQ(Hex(run.Screenshot.pixel(10, 10)), c.color);
    }
}

TEST_F(EngineStart, BackgroundPictureStretchedOrNot) {
    // A 40 x 30 picture filled with 0x2040C0, shipped in the package as "back.png".
    const QByteArray picture = PngBytes(40, 30, 0x2040C0);
    for (const bool stretch : {true, false}) {
        SCOPED_TRACE(stretch ? "stretched" : "not stretched");
        // The header names the picture by a Windows path. Only the packaged file "back.png"
        // exists, and the picture still shows.
        const QByteArray json = QStringLiteral(R"({"header": {"Width": 300, "Height": 200, "BGType": 1,
            "BGImage": "C:\\Pictures\\back.png", "StretchBGImage": %1, "BGColor": "clRed"}})")
                                    .arg(stretch ? QStringLiteral("true") : QStringLiteral("false")).toUtf8();
        const EngineRun run = Run(PackedApp(PackageFor(json, {{QStringLiteral("back.png"), picture}})), {}, true);
        ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
        ASSERT_FALSE(run.Screenshot.isNull());
        const QImage &shot = run.Screenshot;
        // The point (5,5) lies inside the picture whether it is stretched or not.
        EXPECT_EQ(Hex(shot.pixel(5, 5)), QStringLiteral("#2040c0"));
        // Far from the picture's own 40 x 30: the picture only when stretched, else the form's colour.
        EXPECT_EQ(Hex(shot.pixel(shot.width() - 5, shot.height() - 5)), stretch ? QStringLiteral("#2040c0") : BtnFace());
        EXPECT_EQ(run.Form().value(QStringLiteral("Color")), QJsonValue(BtnFace())); // kind 1 leaves the colour
        const QJsonArray components = run.Inspect.value(QStringLiteral("components")).toArray();
        ASSERT_FALSE(components.isEmpty());
        const QJsonObject image1 = components[0].toObject();
        EXPECT_EQ(image1.value(QStringLiteral("Name")), QJsonValue(QStringLiteral("Image1")));
        // The background picture appears as the first component, named Image1 and visible.
        EXPECT_EQ(image1.value(QStringLiteral("Visible")), QJsonValue(true));
    }
}

// Copying and renaming the application does not matter: only its own bytes count, whether
// it runs itself or is named on the command line.
TEST_F(EngineStart, RunsARenamedCopyAndItself) {
    const QByteArray package = PackageFor(R"({"header": {"Title": "Portable"}})");
    const QString app = PackedApp(package);
    // A copy under an unrelated name and extension, to show the engine reads the package from the
    // file's bytes, not its name.
    const QString renamed = OutputPath(QStringLiteral("work-copy.dat"));
    ASSERT_TRUE(QFile::copy(app, renamed));
    QFile::setPermissions(renamed, QFileDevice::ReadOwner | QFileDevice::WriteOwner); // not executable: it is only read

    // Both runs happen before the loop starts: the engine binary given the renamed copy as an
    // argument, then the packed application run directly. Each must show "Portable".
    for (const EngineRun &run : {Run(QStringLiteral(FORMRUN_BINARY), {renamed}), Run(app)}) {
        ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
        EXPECT_EQ(run.Form().value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("Portable")));
        // Each run leaves the package unpacked as pmf.tavo in the temporary folder, byte for byte
        // equal to what was packed.
        EXPECT_EQ(ReadFile(TempFolder() + QStringLiteral("pmf.tavo")), package);
    }
}

TEST_F(EngineStart, CodePageDecidesHowTheTextReads) {
    // "À" is byte 0xC0 in the default code page, which reads as "А" in windows-1251.
    const QString app = PackedApp(PackageFor(R"({"header": {"Title": "À la carte"}})"));
    // Without --codepage, the title decodes in the default code page and reads back unchanged.
    const EngineRun standard = Run(app);
    ASSERT_TRUE(standard.Process.ExitedWith(0)) << standard.Process.Err.constData();
    EXPECT_EQ(standard.Form().value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("À la carte")));
    // The same package read with --codepage windows-1251 decodes byte 0xC0 as Cyrillic "А".
    const EngineRun cyrillic = Run(app, {QStringLiteral("--codepage"), QStringLiteral("windows-1251")});
    ASSERT_TRUE(cyrillic.Process.ExitedWith(0)) << cyrillic.Process.Err.constData();
    EXPECT_EQ(cyrillic.Form().value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("А la carte")));
}

} // namespace
} // namespace formrun::test
