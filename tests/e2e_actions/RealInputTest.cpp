// The engine driven with real input under a virtual X display: the pointer pressed, dragged
// and released, clicks where Qt's controls would not take them, keys in a list. What the
// form shows is checked through --screenshot and --inspect while the input is held.

#include "RealInputRun.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QJsonArray>
#include <QThread>

namespace formrun::test {
namespace {

class RealInput : public RealInputRun {
protected:
    QString App(const QByteArray &json, const std::vector<Binding> &bindings) const {
        return BoundApp(json, bindings,
                        {{QStringLiteral("off.png"), PngBytes(30, 30, 0xFF0000)},
                         {QStringLiteral("on.png"), PngBytes(30, 30, 0x00FF00)},
                         {QStringLiteral("down.png"), PngBytes(30, 30, 0x0000FF)}});
    }

    // Starts APP on the virtual display; it writes its inspection and screenshot after
    // SETTLE milliseconds, then closes.
    void Start(const QString &app, int settle) { StartOnDisplay(app, QStringLiteral("RealInput"), settle, true); }
};

QStringList Mouse(int x, int y) { return {QStringLiteral("mousemove"), QString::number(x), QString::number(y)}; }

TEST_F(RealInput, ThePointerAndKeysReachTheItemsAsTheControlLibraryHasThem) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    const QByteArray json = R"({"header": {"Title": "RealInput", "Left": 0, "Top": 0, "Width": 600, "Height": 400, "FormBorder": 2},
        "items": [
          {"ItemType": 18, "Name": "Go", "X": 20, "Y": 20, "Width": 30, "Height": 30,
           "MouseOffLocation": "C:\\off.png", "MouseOnLocation": "C:\\on.png", "MouseDownLocation": "C:\\down.png"},
          {"ItemType": 5, "Name": "Box", "Caption": "c", "X": 100, "Y": 20, "Width": 200, "Height": 24},
          {"ItemType": 13, "Name": "Choices", "Caption": "p||||q||||r||||", "X": 20, "Y": 80, "Width": 100, "Height": 80},
          {"ItemType": 8, "Name": "Tabs", "Caption": "A||||pgA||||", "X": 150, "Y": 80, "Width": 200, "Height": 150},
          {"ItemType": 1, "Name": "Marker", "Caption": "m", "X": 400, "Y": 80, "Width": 60, "Height": 24},
          {"ItemType": 13, "Name": "Log", "X": 400, "Y": 150, "Width": 150, "Height": 200}]})";
    const QString app = App(json, {{EventSlot::ListBoxClick, QStringLiteral("Choices"), {Log(QStringLiteral("choice"))}},
                                   {EventSlot::TabMenuMouseMove, QStringLiteral("Tabs"), {Log(QStringLiteral("tab strip"))}},
                                   {EventSlot::ButtonClick, QStringLiteral("Marker"), {Log(QStringLiteral("marker"))}}});
    // The capture comes at a fixed time after the start: all of the input below must land
    // before it, which on a loaded machine takes seconds.
    Start(app, 8000);

    // Over the tab menu's page only, then a marker, then over its strip. When the engine
    // lags behind xdotool (a loaded machine), Qt drops a pointer move once a later one is
    // queued, so a hover alone may never reach the strip; a press where the pointer now is
    // always comes with its own move first. Page and strip are each pressed once where the
    // pointer rests (neither press changes the page).
    for (int y : {150, 170, 190, 210})
        Xdo(Mouse(250, y));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Xdo(Mouse(430, 92));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Xdo(Mouse(165, 90));
    Xdo(Mouse(170, 92));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    // The check box's far right, past its caption, is the check box too.
    Xdo(Mouse(280, 32));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    // A list entry clicked, then the next one chosen with the keyboard.
    Xdo(Mouse(40, 88));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Xdo({QStringLiteral("key"), QStringLiteral("Down")});
    // The image button pressed and dragged off it, held while the form is captured.
    Xdo(Mouse(35, 35));
    Xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    Xdo(Mouse(36, 36));
    Xdo(Mouse(200, 300));
    const EngineRun run = Finish();
    Xdo({QStringLiteral("mouseup"), QStringLiteral("1")});

    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    ASSERT_FALSE(run.Screenshot.isNull());
    EXPECT_EQ(run.Screenshot.pixelColor(35, 35), QColor(255, 0, 0)) << "dragged off while pressed: the mouse-off picture";
    EXPECT_EQ(Component(run, QStringLiteral("Box")).value(QStringLiteral("Checked")), QJsonValue(true));
    EXPECT_EQ(Component(run, QStringLiteral("Choices")).value(QStringLiteral("ItemIndex")), QJsonValue(1));

    QStringList log;
    for (const QJsonValue &entry : Component(run, QStringLiteral("Log")).value(QStringLiteral("Items")).toArray())
        log << entry.toString();
    const qsizetype marker = log.indexOf(QStringLiteral("marker"));
    ASSERT_GE(marker, 0) << log.join(u',').toStdString();
    EXPECT_FALSE(log.mid(0, marker).contains(QStringLiteral("tab strip"))) << "the page is not the strip: " << log.join(u',').toStdString();
    EXPECT_TRUE(log.mid(marker).contains(QStringLiteral("tab strip"))) << log.join(u',').toStdString();
    EXPECT_EQ(log.count(QStringLiteral("choice")), 2) << "a click and a key: " << log.join(u',').toStdString();
}

TEST_F(RealInput, WindowedControlsOverAnImageTakeTheClicksAndKeys) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // The image is listed last and made last, from its file; the controls under it stay on
    // top. A memo and the field after it show where Tab goes.
    const QByteArray json = R"({"header": {"Title": "RealInput", "Left": 0, "Top": 0, "Width": 600, "Height": 400, "FormBorder": 2},
        "items": [
          {"ItemType": 1, "Name": "Go", "Caption": "Go", "X": 40, "Y": 40, "Width": 100, "Height": 30},
          {"ItemType": 10, "Name": "Field", "X": 40, "Y": 90, "Width": 150, "Height": 24},
          {"ItemType": 13, "Name": "Log", "X": 400, "Y": 150, "Width": 150, "Height": 200},
          {"ItemType": 6, "Name": "Memo", "Caption": "m", "Location": "3", "X": 400, "Y": 20, "Width": 150, "Height": 60},
          {"ItemType": 10, "Name": "After", "X": 400, "Y": 100, "Width": 150, "Height": 24},
          {"ItemType": 2, "Name": "Cover", "X": 0, "Y": 0, "Width": 300, "Height": 200, "Location": "C:\\off.png"}]})";
    const QString app = App(json, {{EventSlot::ButtonClick, QStringLiteral("Go"), {Log(QStringLiteral("button"))}},
                                   {EventSlot::ImageClick, QStringLiteral("Cover"), {Log(QStringLiteral("image"))}}});
    Start(app, 6000);

    // The button clicked, then Return on it (it has the focus now), then Enter on the keypad.
    Xdo(Mouse(90, 55));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Xdo({QStringLiteral("key"), QStringLiteral("Return")});
    Xdo({QStringLiteral("key"), QStringLiteral("KP_Enter")});
    // Typing into the field under the image.
    Xdo(Mouse(100, 102));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Xdo({QStringLiteral("type"), QStringLiteral("abc")});
    // Tab out of the memo: the next key lands in the field after it.
    Xdo(Mouse(470, 50));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Xdo({QStringLiteral("key"), QStringLiteral("Tab")});
    Xdo({QStringLiteral("type"), QStringLiteral("t")});
    // The image where nothing covers it.
    Xdo(Mouse(250, 180));
    Xdo({QStringLiteral("click"), QStringLiteral("1")});
    Xdo(Mouse(590, 390));
    const EngineRun run = Finish();

    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    QStringList log;
    for (const QJsonValue &entry : Component(run, QStringLiteral("Log")).value(QStringLiteral("Items")).toArray())
        log << entry.toString();
    EXPECT_EQ(log, (QStringList{QStringLiteral("button"), QStringLiteral("button"), QStringLiteral("button"), QStringLiteral("image")}))
        << "a click, Return and Enter on the button, then the image beside it";
    EXPECT_EQ(Component(run, QStringLiteral("Field")).value(QStringLiteral("Text")), QJsonValue(QStringLiteral("abc")));
    EXPECT_EQ(Component(run, QStringLiteral("Memo")).value(QStringLiteral("Text")), QJsonValue(QStringLiteral("m")));
    EXPECT_EQ(Component(run, QStringLiteral("After")).value(QStringLiteral("Text")), QJsonValue(QStringLiteral("t")));
    ASSERT_FALSE(run.Screenshot.isNull());
    EXPECT_EQ(run.Screenshot.pixelColor(250, 180), QColor(255, 0, 0)) << "the image";
    EXPECT_NE(run.Screenshot.pixelColor(45, 45), QColor(255, 0, 0)) << "the button over the image";
    EXPECT_NE(run.Screenshot.pixelColor(120, 100), QColor(255, 0, 0)) << "the field over the image";
}

TEST_F(RealInput, NumberAndTextFieldsTakeTypingPastingAndArrowsAsTheControlLibraryDoes) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // Clip and Source are where the pasted texts are copied from.
    const QByteArray json = R"({"header": {"Title": "RealInput", "Left": 0, "Top": 0, "Width": 600, "Height": 400, "FormBorder": 2},
        "items": [
          {"ItemType": 11, "Name": "Arrows", "X": 20, "Y": 20, "Width": 100, "Height": 24},
          {"ItemType": 11, "Name": "Digits", "X": 20, "Y": 60, "Width": 200, "Height": 24},
          {"ItemType": 11, "Name": "Pasted", "X": 20, "Y": 100, "Width": 100, "Height": 24},
          {"ItemType": 10, "Name": "Line", "X": 20, "Y": 140, "Width": 150, "Height": 24},
          {"ItemType": 10, "Name": "Clip", "Caption": "12abc", "X": 250, "Y": 100, "Width": 100, "Height": 24},
          {"ItemType": 6, "Name": "Source", "Caption": "first<<<<>>>>second", "Location": "3", "X": 250, "Y": 20, "Width": 150, "Height": 60},
          {"ItemType": 13, "Name": "Log", "X": 400, "Y": 150, "Width": 150, "Height": 200}]})";
    const QString app = App(json, {{EventSlot::NumberFieldClick, QStringLiteral("Arrows"), {Log(QStringLiteral("click"))}},
                                   {EventSlot::NumberFieldChange, QStringLiteral("Arrows"), {Log(QStringLiteral("change"))}}});
    Start(app, 9000);
    auto clickAt = [&](int x, int y) {
        Xdo(Mouse(x, y));
        Xdo({QStringLiteral("click"), QStringLiteral("1")});
    };
    auto keys = [&](const QString &key) { Xdo({QStringLiteral("key"), key}); };

    // The up arrow twice (the arrows sit at the field's right end), then the field's text.
    clickAt(113, 26);
    clickAt(113, 26);
    clickAt(50, 32);
    // More digits than any integer holds, with a letter among them that typing refuses.
    clickAt(60, 72);
    keys(QStringLiteral("ctrl+a"));
    Xdo({QStringLiteral("type"), QStringLiteral("12345x67890123456")});
    // "12abc" copied from a text field and pasted over the number field's "0".
    clickAt(300, 112);
    keys(QStringLiteral("ctrl+a"));
    keys(QStringLiteral("ctrl+c"));
    clickAt(60, 112);
    keys(QStringLiteral("ctrl+a"));
    keys(QStringLiteral("ctrl+v"));
    // Two lines copied from a text box and pasted into a text field.
    clickAt(300, 40);
    keys(QStringLiteral("ctrl+a"));
    keys(QStringLiteral("ctrl+c"));
    clickAt(60, 152);
    keys(QStringLiteral("ctrl+v"));
    const EngineRun run = Finish();

    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    QStringList log;
    for (const QJsonValue &entry : Component(run, QStringLiteral("Log")).value(QStringLiteral("Items")).toArray())
        log << entry.toString();
    EXPECT_EQ(log.join(u',').toStdString(), "change,change,click")
        << "the arrows are a control of their own: they change the value, only the text area is the field's click";
    const struct {
        const char *Name;
        const char *Text;
        const char *Why;
    } texts[] = {
        {"Arrows", "2", "two steps up"},
        {"Digits", "1234567890123456", "any number of digits is text; a typed letter is refused"},
        {"Pasted", "12abc", "a pasted text that is no number stays as it was pasted, after the focus left"},
        {"Line", "first", "a one-line field keeps the first line of a pasted text"},
    };
    for (const auto &t : texts) {
        EXPECT_EQ(Component(run, QLatin1String(t.Name)).value(QStringLiteral("Text")).toString().toStdString(), t.Text)
            << t.Name << ": " << t.Why;
    }
}

// The output of COMMAND, run by the shell on the virtual display.
QString OnDisplay(const QString &display, const QString &command) {
    QProcess shell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    shell.setProcessEnvironment(env);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command});
    shell.waitForFinished(10000);
    return QString::fromLocal8Bit(shell.readAllStandardOutput());
}

TEST_F(RealInput, TheHeadersSizeIsTheWindowsOuterSizeFrameIncluded) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    // Without a window manager there is no frame: the client area is the whole size. With
    // one, its frame (as it tells it in _NET_FRAME_EXTENTS) comes out of the client area.
    const bool haveWindowManager = !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
    for (bool managed : {false, true}) {
        if (managed && !haveWindowManager) {
            ADD_FAILURE() << "openbox is not installed (scripts/install-deps): the framed case is not run";
            continue;
        }
        QProcess windowManager;
        if (managed) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DISPLAY"), display_.Name());
            windowManager.setProcessEnvironment(env);
            windowManager.start(QStringLiteral("openbox"), {});
            ASSERT_TRUE(windowManager.waitForStarted(10000));
            QElapsedTimer waited;
            waited.start();
            while (!OnDisplay(display_.Name(), QStringLiteral("xprop -root _NET_SUPPORTING_WM_CHECK")).contains(QStringLiteral("window id")) &&
                   waited.elapsed() < 10000)
                QThread::msleep(100);
        }
        for (int border : {2, 3}) {
            const std::string what = (managed ? "framed, FormBorder " : "no frame, FormBorder ") + std::to_string(border);
            const QString app = App(QStringLiteral(R"({"header": {"Title": "RealInput", "Left": 30, "Top": 40, "Width": 500, "Height": 400, "FormBorder": %1},
                "items": [{"ItemType": 1, "Name": "Corner", "Caption": "c", "X": 0, "Y": 0, "Width": 40, "Height": 20},
                          {"ItemType": 13, "Name": "Log", "X": 300, "Y": 100, "Width": 150, "Height": 200}]})")
                                        .arg(border).toUtf8(),
                                    {{EventSlot::ButtonClick, QStringLiteral("Corner"), {Log(QStringLiteral("corner"))}},
                                     {EventSlot::FormResize, QStringLiteral("ProgramForm"), {Log(QStringLiteral("resized"))}}});
            Start(app, 4000);
            QThread::msleep(500); // the frame fitted
            const QString id = OnDisplay(display_.Name(), QStringLiteral("xdotool search --onlyvisible --name RealInput | head -1")).trimmed();
            const QString geometry = OnDisplay(display_.Name(), QStringLiteral("xwininfo -id ") + id);
            const QString extents = OnDisplay(display_.Name(), QStringLiteral("xprop -id ") + id + QStringLiteral(" _NET_FRAME_EXTENTS"));
            // The client window's place on the screen and its size.
            auto field = [&](const char *key) {
                const QRegularExpressionMatch m = QRegularExpression(QLatin1String(key) + QStringLiteral(":\\s+(-?\\d+)")).match(geometry);
                return m.hasMatch() ? m.captured(1).toInt() : -1;
            };
            // The item placed at the design's corner is at the client area's corner.
            Xdo(Mouse(field("Absolute upper-left X") + 10, field("Absolute upper-left Y") + 10));
            Xdo({QStringLiteral("click"), QStringLiteral("1")});
            const EngineRun run = Finish();
            ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();

            // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"; none without a manager.
            QList<int> frame{0, 0, 0, 0};
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
            if (m.hasMatch())
                frame = {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()};
            EXPECT_EQ(m.hasMatch(), managed) << what << ": " << extents.toStdString();
            if (managed)
                EXPECT_GT(frame[2], 0) << what << ": a title bar";
            const std::string said = geometry.toStdString() + extents.toStdString();
            EXPECT_EQ(field("Width") + frame[0] + frame[1], 500) << what << ": " << said;
            EXPECT_EQ(field("Height") + frame[2] + frame[3], 400) << what << ": " << said;
            EXPECT_EQ(field("Absolute upper-left X") - frame[0], 30) << what << ": the frame stands at Left; " << said;
            EXPECT_EQ(field("Absolute upper-left Y") - frame[2], 40) << what << ": the frame stands at Top; " << said;
            // The items stay on the client area: the corner item at its origin.
            const QJsonObject form = run.Inspect.value(QStringLiteral("form")).toObject();
            EXPECT_EQ(form.value(QStringLiteral("ClientWidth")).toInt(), field("Width")) << what;
            EXPECT_EQ(form.value(QStringLiteral("Width")).toInt(), 500) << what;
            EXPECT_EQ(form.value(QStringLiteral("Height")).toInt(), 400) << what;
            EXPECT_EQ(Component(run, QStringLiteral("Log")).value(QStringLiteral("Items")).toArray(), QJsonArray{QStringLiteral("corner")})
                << what << ": the corner item is where the client area starts; fitting the frame is no resize of the form";
        }
        if (managed) {
            windowManager.terminate();
            windowManager.waitForFinished(5000);
        }
    }
}

TEST_F(RealInput, FixedBordersTellTheWindowManagerTheSize) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    for (int border : {2, 3}) {
        const QString app = App(QStringLiteral(R"({"header": {"Title": "RealInput", "Width": 420, "Height": 300, "FormBorder": %1}})")
                                    .arg(border).toUtf8(), {});
        Start(app, 1500);
        QProcess xprop;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_.Name());
        xprop.setProcessEnvironment(env);
        xprop.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                           QStringLiteral("xprop -id $(xdotool search --onlyvisible --name RealInput | head -1) WM_NORMAL_HINTS")});
        ASSERT_TRUE(xprop.waitForFinished(10000));
        const QString hints = QString::fromLocal8Bit(xprop.readAllStandardOutput());
        const EngineRun run = Finish();
        ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
        const bool fixed = hints.contains(QStringLiteral("program specified minimum size: 420 by 300")) &&
                           hints.contains(QStringLiteral("program specified maximum size: 420 by 300"));
        EXPECT_EQ(fixed, border != 3) << "FormBorder " << border << ": " << hints.toStdString();
    }
}

} // namespace
} // namespace formrun::test
