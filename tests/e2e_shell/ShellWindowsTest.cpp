// The shaped skin and the splash screen of real formrun processes: the windows and the
// form's region as --inspect reports them, and the X screen itself (read from the server,
// where the compositor has blended the translucent skin) under a private Xvfb with
// xcompmgr running.

#include "e2e_actions/ActionsRun.h"

#include "support/VirtualDisplay.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>

#include <functional>
#include <optional>

namespace formrun::test {
namespace {

QByteArray Png(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The skin of the shaped tests, 300 x 200: opaque blue on the left half; on the right half
// transparent, with a half-transparent red band across its middle rows.
QImage Skin() {
    QImage image(300, 200, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 255, 255));
    for (int y = 0; y < 200; ++y)
        for (int x = 150; x < 300; ++x)
            image.setPixel(x, y, y >= 80 && y < 120 ? qRgba(255, 0, 0, 128) : qRgba(0, 0, 0, 0));
    return image;
}

// Two image items in green, one over the opaque half and one over the transparent half;
// a label reaching beyond the form; the form at (100, 80), 300 x 200.
const QByteArray ShapedProject = R"({"header": {"Title": "Shaped", "Left": 100, "Top": 80, "Width": 300, "Height": 200,
    "ShapeProgram": true, "BGType": 1, "BGImage": "C:\\skin\\skin.png"},
  "items": [
    {"ItemType": 2, "Name": "OverSkin", "Location": "C:\\green.png", "X": 20, "Y": 20, "Width": 60, "Height": 40},
    {"ItemType": 2, "Name": "OverDesktop", "Location": "C:\\green.png", "X": 200, "Y": 20, "Width": 50, "Height": 50},
    {"ItemType": 3, "Name": "Edge", "Caption": "edge", "X": 40, "Y": 50, "Width": 30, "Height": 200}]})";

const QByteArray SplashProject = R"({"header": {"Title": "Splashed", "Left": 50, "Top": 40, "Width": 200, "Height": 150,
    "BGType": 0, "BGColor": "clYellow", "FormBorder": 0, "UseSplash": true, "SplashSeconds": 2,
    "SplashPath": "C:\\art\\splash.png"}, "items": []})";

QMap<QString, QByteArray> Assets() {
    return {{QStringLiteral("skin.png"), Png(Skin())},
            {QStringLiteral("green.png"), PngBytes(60, 60, 0x00FF00)},
            {QStringLiteral("splash.png"), PngBytes(200, 100, 0xFF00FF)}};
}

QJsonObject Window(const QJsonObject &inspection, const QString &name) {
    for (const QJsonValue &w : inspection.value(QStringLiteral("windows")).toArray()) {
        if (w.toObject().value(QStringLiteral("Name")).toString() == name)
            return w.toObject();
    }
    return {};
}

QRect Geometry(const QJsonObject &window) {
    return QRect(window.value(QStringLiteral("Left")).toInt(), window.value(QStringLiteral("Top")).toInt(),
                 window.value(QStringLiteral("Width")).toInt(), window.value(QStringLiteral("Height")).toInt());
}

QRegion Mask(const QJsonObject &inspection) {
    QRegion region;
    for (const QJsonValue &r : inspection.value(QStringLiteral("form")).toObject().value(QStringLiteral("Mask")).toArray()) {
        const QJsonArray a = r.toArray();
        region += QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
    }
    return region;
}

bool Near(QColor a, QColor b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string Name(QColor c) { return c.name().toStdString(); }

class ShellWindows : public EngineActions {
protected:
    EngineRun Inspect(const QString &app, int settle, const QProcessEnvironment &env) const {
        EngineRun run;
        const QString json = OutputPath(QStringLiteral("inspect.json"));
        QFile::remove(json);
        run.Process = RunProgram(app, {QStringLiteral("--inspect"), json, QStringLiteral("--settle"), QString::number(settle)}, env,
                                 WorkDir());
        run.Inspect = QJsonDocument::fromJson(ReadFile(json)).object();
        return run;
    }
};

// Offscreen: the region and the windows of a shaped project, inspected while the form
// runs modally over its skin.
TEST_F(ShellWindows, AShapedFormIsItsItemsOverASkinOfThePicturesSize) {
    const QString app = BoundApp(ShapedProject, {}, Assets());
    const EngineRun run = Inspect(app, 200, ActionEnvironment());
    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();

    const QRegion expected = QRegion(20, 20, 60, 40) + QRegion(200, 20, 50, 50) + QRegion(40, 50, 30, 150);
    EXPECT_TRUE((Mask(run.Inspect) ^ expected).isEmpty()) << "the union of the items, clipped to the form";

    const QJsonObject form = Window(run.Inspect, QStringLiteral("ProgramForm"));
    EXPECT_EQ(Geometry(form), QRect(100, 80, 300, 200));
    EXPECT_EQ(form.value(QStringLiteral("Visible")), QJsonValue(true));
    EXPECT_EQ(form.value(QStringLiteral("Frameless")), QJsonValue(true));
    EXPECT_EQ(form.value(QStringLiteral("StaysOnTop")), QJsonValue(true));
    EXPECT_EQ(form.value(QStringLiteral("Modal")), QJsonValue(true));
    const QJsonObject skin = Window(run.Inspect, QStringLiteral("Form2"));
    EXPECT_EQ(Geometry(skin), QRect(100, 80, 300, 200));
    EXPECT_EQ(skin.value(QStringLiteral("Visible")), QJsonValue(true));
    EXPECT_EQ(skin.value(QStringLiteral("Frameless")), QJsonValue(true));
    EXPECT_EQ(Window(run.Inspect, QStringLiteral("SplashScreenForm")).value(QStringLiteral("Visible")), QJsonValue(false));
    EXPECT_FALSE(TempFiles().join(u',').contains(QStringLiteral("skin.png"))) << TempFiles().join(u',').toStdString();
}

TEST_F(ShellWindows, AnUnshapedFormHasNoMaskAndNoSkinWindow) {
    const QString app = BoundApp(R"({"header": {"Left": 10, "Top": 20, "Width": 200, "Height": 100},
        "items": [{"ItemType": 3, "Name": "L", "Caption": "l", "X": 5, "Y": 5, "Width": 50, "Height": 20}]})", {});
    const EngineRun run = Inspect(app, 0, ActionEnvironment());
    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    EXPECT_EQ(run.Inspect.value(QStringLiteral("form")).toObject().value(QStringLiteral("Mask")), QJsonValue(QJsonArray()));
    const QJsonObject skin = Window(run.Inspect, QStringLiteral("Form2"));
    EXPECT_EQ(skin.value(QStringLiteral("Visible")), QJsonValue(false));
    EXPECT_EQ(skin.value(QStringLiteral("Width")), QJsonValue(0));
    const QJsonObject form = Window(run.Inspect, QStringLiteral("ProgramForm"));
    EXPECT_EQ(form.value(QStringLiteral("Modal")), QJsonValue(false));
    EXPECT_EQ(Geometry(form), QRect(10, 20, 200, 100));
}

// A system tray host on the virtual display.
class TrayHost {
public:
    explicit TrayHost(const QProcessEnvironment &env) {
        trayer_.setProcessEnvironment(env);
        trayer_.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                                 QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                                                 QStringLiteral("--width"), QStringLiteral("100")});
        started_ = trayer_.waitForStarted(10000);
        QThread::msleep(1000); // the tray selection taken
    }
    ~TrayHost() {
        trayer_.terminate();
        if (!trayer_.waitForFinished(5000))
            trayer_.kill();
    }
    bool Started() const { return started_; }

private:
    QProcess trayer_;
    bool started_ = false;
};

// Under a private X server with a compositor: what the screen shows.
class ShellScreen : public ShellWindows {
protected:
    ShellScreen() : display_({800, 600}) {
        if (display_.Name().isEmpty())
            return;
        compositor_.setProcessEnvironment(DisplayEnvironment());
        compositor_.start(QStringLiteral("xcompmgr"), {});
        compositor_.waitForStarted(10000);
        QThread::msleep(300);
    }
    ~ShellScreen() override {
        engine_.kill();
        engine_.waitForFinished(5000);
        compositor_.terminate();
        if (!compositor_.waitForFinished(5000))
            compositor_.kill();
    }

    QProcessEnvironment DisplayEnvironment() const {
        QProcessEnvironment env = ActionEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_.Name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    void Start(const QString &app, int settle, const QStringList &more = {}) {
        engine_.setProcessEnvironment(DisplayEnvironment());
        engine_.setWorkingDirectory(WorkDir());
        engine_.start(app, QStringList{QStringLiteral("--inspect"), OutputPath(QStringLiteral("inspect.json")),
                                       QStringLiteral("--settle"), QString::number(settle)} + more);
        ASSERT_TRUE(engine_.waitForStarted(10000));
        clock_.start();
    }
    QJsonObject Finish() {
        EXPECT_TRUE(engine_.waitForFinished(30000));
        EXPECT_EQ(engine_.exitCode(), 0) << engine_.readAllStandardError().constData();
        return QJsonDocument::fromJson(ReadFile(OutputPath(QStringLiteral("inspect.json")))).object();
    }

    // The whole X screen as the server holds it.
    QImage Screen(const QString &name) {
        const QString path = OutputPath(name);
        QProcess import;
        import.setProcessEnvironment(DisplayEnvironment());
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        EXPECT_TRUE(import.waitForFinished(20000) && import.exitCode() == 0) << import.readAllStandardError().constData();
        const QImage image(path);
        if (!qEnvironmentVariableIsEmpty("FORMRUN_KEEP_SCREENS"))
            QFile::copy(path, qEnvironmentVariable("FORMRUN_KEEP_SCREENS") + u'/' + name);
        return image;
    }

    // The X screen once SHOWN holds (read again a moment later, when the compositor has
    // blended the new windows), or as it is at the deadline: start-up under load is slow,
    // so the test waits for what it expects rather than a fixed time.
    QImage ScreenWhen(const QString &name, const std::function<bool(const QImage &)> &shown, int deadlineMs) {
        QImage screen;
        do {
            screen = Screen(name);
            if (!screen.isNull() && shown(screen)) {
                QThread::msleep(300);
                return Screen(name);
            }
            QThread::msleep(100);
        } while (clock_.elapsed() < deadlineMs);
        return screen;
    }

    // What PROGRAM with ARGUMENTS prints on the virtual display.
    QString X(const QString &program, const QStringList &arguments) const {
        QProcess p;
        p.setProcessEnvironment(DisplayEnvironment());
        p.start(program, arguments);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }
    // The ids of the windows titled exactly TITLE; mapped ones only when ONLYMAPPED.
    QStringList Windows(const QString &title, bool onlyMapped = true) const {
        QStringList arguments{QStringLiteral("search")};
        if (onlyMapped)
            arguments << QStringLiteral("--onlyvisible");
        arguments << QStringLiteral("--name") << u'^' + title + u'$';
        return X(QStringLiteral("xdotool"), arguments).split(u'\n', Qt::SkipEmptyParts);
    }
    // Waits until a window titled TITLE is mapped; its id, or empty at the deadline.
    QString WaitMapped(const QString &title, int deadlineMs) const {
        QElapsedTimer clock;
        clock.start();
        do {
            const QStringList ids = Windows(title);
            if (!ids.isEmpty())
                return ids.first();
            QThread::msleep(100);
        } while (clock.elapsed() < deadlineMs);
        return QString();
    }
    // The titles of the mapped windows that a task bar lists: a window of the normal type
    // (or of none) that does not ask to be left out of the task bar.
    QStringList TaskBarEntries() const {
        QStringList entries;
        for (const QString &id : X(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                QStringLiteral("--name"), QStringLiteral(".")})
                                     .split(u'\n', Qt::SkipEmptyParts)) {
            const QString props = X(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_NAME"),
                                                              QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_NET_WM_STATE")});
            // The first of the standard types counts; a desktop's own (a frameless window's
            // override type) is read by that desktop alone.
            const QRegularExpressionMatch type =
                QRegularExpression(QStringLiteral("_NET_WM_WINDOW_TYPE\\(ATOM\\) = (?:_KDE\\w+, )*(\\w+)")).match(props);
            const bool normal = !type.hasMatch() || type.captured(1) == u"_NET_WM_WINDOW_TYPE_NORMAL";
            if (normal && !props.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")))
                entries << QRegularExpression(QStringLiteral("WM_NAME\\(\\w+\\) = \"([^\"]*)\"")).match(props).captured(1);
        }
        entries.sort();
        return entries;
    }
    // The window under the pointer once it rests at AT: the topmost window there that
    // takes input.
    QString WindowAt(QPoint at) const {
        X(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        const QString where = X(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        return QRegularExpression(QStringLiteral("WINDOW=(\\d+)")).match(where).captured(1);
    }
    QString RootWindow() const {
        const QString info = X(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
        return QString::number(QRegularExpression(QStringLiteral("Window id: (0x[0-9a-f]+)")).match(info).captured(1).toUInt(nullptr, 16));
    }
    void StopCompositor() {
        compositor_.terminate();
        compositor_.waitForFinished(5000);
        QThread::msleep(300);
    }

    VirtualDisplay display_;
    QProcess compositor_;
    QProcess engine_;
    QElapsedTimer clock_;
};

TEST_F(ShellScreen, TheSkinBlendsWhereNoItemIsAndTheDesktopShowsWhereItIsTransparent) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    ASSERT_EQ(compositor_.state(), QProcess::Running) << "xcompmgr (scripts/install-deps) is needed";
    Start(BoundApp(ShapedProject, {}, Assets()), 5000);
    const QImage screen = ScreenWhen(QStringLiteral("shaped.png"),
                                     [](const QImage &s) { return Near(s.pixelColor(130, 110), QColor(0, 255, 0)); }, 4500);
    const QJsonObject inspection = Finish();
    ASSERT_FALSE(screen.isNull());

    const QColor desktop = screen.pixelColor(5, 5);
    const QPoint origin(100, 80);
    const struct {
        const char *what;
        QPoint at;
        QColor expected;
    } probes[] = {
        {"an item over the opaque skin", {30, 30}, QColor(0, 255, 0)},
        {"the opaque skin where no item is", {100, 150}, QColor(0, 0, 255)},
        {"the skin left of the item", {10, 30}, QColor(0, 0, 255)},
        {"an item over the transparent skin", {220, 40}, QColor(0, 255, 0)},
        {"the transparent skin: the desktop", {200, 170}, desktop},
        {"the transparent skin right of the item", {280, 40}, desktop},
        {"the half-transparent band over the desktop", {260, 100},
         QColor((255 + desktop.red()) / 2, desktop.green() / 2, desktop.blue() / 2)},
        {"outside the skin", {320, 100}, desktop},
    };
    for (const auto &p : probes) {
        const QColor got = screen.pixelColor(origin + p.at);
        EXPECT_TRUE(Near(got, p.expected)) << p.what << ": " << Name(got) << " instead of " << Name(p.expected);
    }
    EXPECT_TRUE((Mask(inspection) ^ (QRegion(20, 20, 60, 40) + QRegion(200, 20, 50, 50) + QRegion(40, 50, 30, 150))).isEmpty());
}

TEST_F(ShellScreen, TheSplashShowsCentredThenTheFormComesBackToItsPlace) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    const QString app = BoundApp(SplashProject, {}, Assets());

    // While the splash shows.
    const auto splashShown = [](const QImage &s) { return Near(s.pixelColor(400, 300), QColor(255, 0, 255)); };
    Start(app, 1000);
    const QImage during = ScreenWhen(QStringLiteral("splash-during.png"), splashShown, 3000);
    const QJsonObject whileShowing = Finish();
    ASSERT_FALSE(during.isNull());
    const QJsonObject splash = Window(whileShowing, QStringLiteral("SplashScreenForm"));
    EXPECT_EQ(splash.value(QStringLiteral("Visible")), QJsonValue(true));
    EXPECT_EQ(Geometry(splash), QRect(300, 250, 200, 100)) << "centred on the 800 x 600 screen";
    EXPECT_EQ(splash.value(QStringLiteral("StaysOnTop")), QJsonValue(true));
    EXPECT_EQ(Geometry(Window(whileShowing, QStringLiteral("ProgramForm"))).topLeft(), QPoint(800, 600)) << "off-screen";
    EXPECT_TRUE(Near(during.pixelColor(400, 300), QColor(255, 0, 255))) << Name(during.pixelColor(400, 300));
    EXPECT_TRUE(Near(during.pixelColor(301, 251), QColor(255, 0, 255)));
    EXPECT_FALSE(Near(during.pixelColor(299, 249), QColor(255, 0, 255))) << "the splash is no larger than its picture";
    EXPECT_FALSE(Near(during.pixelColor(150, 115), QColor(255, 255, 0))) << "the form is not at its place yet";

    // After it closed, on its second tick.
    Start(app, 6000);
    const QImage after = ScreenWhen(QStringLiteral("splash-after.png"),
                                    [](const QImage &s) { return Near(s.pixelColor(150, 115), QColor(255, 255, 0)); }, 5500);
    const QJsonObject afterClose = Finish();
    ASSERT_FALSE(after.isNull());
    EXPECT_EQ(Window(afterClose, QStringLiteral("SplashScreenForm")).value(QStringLiteral("Visible")), QJsonValue(false));
    const QJsonObject form = Window(afterClose, QStringLiteral("ProgramForm"));
    EXPECT_EQ(Geometry(form), QRect(50, 40, 200, 150));
    EXPECT_EQ(form.value(QStringLiteral("Visible")), QJsonValue(true));
    EXPECT_TRUE(Near(after.pixelColor(150, 115), QColor(255, 255, 0))) << Name(after.pixelColor(150, 115));
    EXPECT_FALSE(Near(after.pixelColor(400, 300), QColor(255, 0, 255))) << "the splash is gone";
}

TEST_F(ShellScreen, WithASplashTheShapedFormStartsWhenTheSplashEnds) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    QByteArray project = ShapedProject;
    project.replace("\"ShapeProgram\": true,", "\"ShapeProgram\": true, \"UseSplash\": true, \"SplashSeconds\": 1, "
                                               "\"SplashPath\": \"C:\\\\splash.png\",");
    const QString app = BoundApp(project, {}, Assets());

    Start(app, 500);
    const QJsonObject during = Finish();
    EXPECT_EQ(Window(during, QStringLiteral("SplashScreenForm")).value(QStringLiteral("Visible")), QJsonValue(true));
    EXPECT_EQ(Window(during, QStringLiteral("ProgramForm")).value(QStringLiteral("Visible")), QJsonValue(false));
    EXPECT_EQ(Window(during, QStringLiteral("Form2")).value(QStringLiteral("Visible")), QJsonValue(false));

    Start(app, 5000);
    const QImage screen = ScreenWhen(QStringLiteral("splash-shaped.png"),
                                     [](const QImage &s) { return Near(s.pixelColor(130, 110), QColor(0, 255, 0)); }, 4500);
    const QJsonObject after = Finish();
    EXPECT_EQ(Window(after, QStringLiteral("SplashScreenForm")).value(QStringLiteral("Visible")), QJsonValue(false));
    const QJsonObject form = Window(after, QStringLiteral("ProgramForm"));
    EXPECT_EQ(Geometry(form), QRect(100, 80, 300, 200)) << "back at its place";
    EXPECT_EQ(form.value(QStringLiteral("Modal")), QJsonValue(true));
    EXPECT_EQ(Geometry(Window(after, QStringLiteral("Form2"))), QRect(100, 80, 300, 200));
    EXPECT_FALSE(Mask(after).isEmpty());
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(Near(screen.pixelColor(130, 110), QColor(0, 255, 0))) << Name(screen.pixelColor(130, 110));
    EXPECT_TRUE(Near(screen.pixelColor(200, 230), QColor(0, 0, 255))) << Name(screen.pixelColor(200, 230));
}

// The application is one task-bar entry under its title: neither the skin nor the splash
// has one of its own, while the splash shows and while the form floats over its skin.
TEST_F(ShellScreen, TheSkinAndTheSplashAreNoTaskBarEntries) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    const struct {
        const char *what;
        QByteArray project;
        const char *window; // shown when the entries are read
        const char *entry;
    } cases[] = {
        {"while the splash shows (the form waits off-screen)", SplashProject, "SplashScreenForm", "Splashed"},
        {"over the skin", ShapedProject, "Form2", "Shaped"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Start(BoundApp(c.project, {}, Assets()), 1500);
        ASSERT_FALSE(WaitMapped(QLatin1String(c.window), 4000).isEmpty());
        ASSERT_FALSE(WaitMapped(QLatin1String(c.entry), 2000).isEmpty());
        EXPECT_EQ(TaskBarEntries().join(u',').toStdString(), c.entry);
        Finish();
    }
}

// A form that its own show slot hides is off the screen: its window unmapped, not a
// window mapped but never painted that takes the clicks at its place. With a tray host
// the tray minimise hides it the same way; without one it goes to the task bar instead,
// minimised, where the user finds it again.
TEST_F(ShellScreen, AFormHiddenByItsShowSlotIsOffTheScreen) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    const struct {
        const char *what;
        ActionId action;
        bool trayHost;
        bool mapped;
        const char *windowState;
    } cases[] = {
        {"hidden", ActionId::HideForm, false, false, "wsNormal"},
        {"to the tray", ActionId::MinimizeToTray, true, false, "wsNormal"},
        {"to the task bar, there being no tray", ActionId::MinimizeToTray, false, true, "wsMinimized"},
    };
    const QByteArray json = R"({"header": {"Title": "Hidden", "Left": 100, "Top": 100, "Width": 300, "Height": 200,
        "BGType": 0, "BGColor": "clYellow"}, "items": []})";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<TrayHost> tray;
        if (c.trayHost) {
            tray.emplace(DisplayEnvironment());
            ASSERT_TRUE(tray->Started()) << "trayer (scripts/install-deps) is needed";
        }
        Start(BoundApp(json, {{EventSlot::FormShow, QStringLiteral("ProgramForm"), {Act(c.action)}}}), 2500,
              {QStringLiteral("--diagnose")});
        QString id;
        for (int i = 0; i < 40 && id.isEmpty(); ++i, QThread::msleep(50))
            id = Windows(QStringLiteral("Hidden"), false).value(0);
        ASSERT_FALSE(id.isEmpty()) << "the form's window is made";
        QThread::msleep(1000);
        const QString info = X(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        EXPECT_EQ(info.contains(QStringLiteral("IsViewable")), c.mapped) << info.toStdString();
        const bool iconic = X(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_HINTS")})
                                .contains(QStringLiteral("Iconic"));
        EXPECT_EQ(iconic, c.windowState == std::string_view("wsMinimized"));
        const QJsonObject form = Finish().value(QStringLiteral("form")).toObject();
        EXPECT_EQ(form.value(QStringLiteral("Visible")), QJsonValue(c.mapped));
        EXPECT_EQ(form.value(QStringLiteral("WindowState")), QJsonValue(QLatin1String(c.windowState)));
        const QString diagnosis = QString::fromLocal8Bit(engine_.readAllStandardError());
        EXPECT_EQ(diagnosis.contains(QStringLiteral("no system tray")), c.action == ActionId::MinimizeToTray && !c.trayHost)
            << diagnosis.toStdString();
    }
}

// The skin takes the pointer only where it shows: through its transparent parts a click
// reaches what lies beneath, with a compositor blending it and without one, where the same
// outline cuts the window.
TEST_F(ShellScreen, TheSkinsTransparentPartsLetThePointerThrough) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    const QPoint origin(100, 80);
    for (bool composited : {true, false}) {
        SCOPED_TRACE(composited ? "composited" : "no compositor");
        if (!composited)
            StopCompositor();
        Start(BoundApp(ShapedProject, {}, Assets()), 4000);
        const QString skin = WaitMapped(QStringLiteral("Form2"), 5000);
        const QString form = WaitMapped(QStringLiteral("Shaped"), 5000);
        ASSERT_FALSE(skin.isEmpty());
        ASSERT_FALSE(form.isEmpty());
        QThread::msleep(500);
        const QString root = RootWindow();
        const struct {
            const char *what;
            QPoint at;
            QString window;
        } probes[] = {
            {"an item", {30, 30}, form},
            {"the opaque skin", {100, 150}, skin},
            {"the half-transparent band", {260, 100}, skin},
            {"an item over the transparent skin", {220, 40}, form},
            {"the transparent skin", {200, 170}, root},
            {"the transparent skin right of the item", {280, 40}, root},
        };
        for (const auto &p : probes)
            EXPECT_EQ(WindowAt(origin + p.at).toStdString(), p.window.toStdString()) << p.what;
        if (!composited) {
            const QImage screen = Screen(QStringLiteral("uncomposited.png"));
            EXPECT_TRUE(Near(screen.pixelColor(origin + QPoint(100, 150)), QColor(0, 0, 255)))
                << "the opaque skin is drawn: " << Name(screen.pixelColor(origin + QPoint(100, 150)));
        }
        Finish();
    }
}

// Kiosk mode in a shaped application keeps the items over the skin, where the user sees
// them, rather than taking them to the screen's corner and leaving the skin bare.
TEST_F(ShellScreen, KioskModeKeepsAShapedFormsItemsOverItsSkin) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    Start(BoundApp(ShapedProject, {{EventSlot::FormShow, QStringLiteral("ProgramForm"), {Act(ActionId::ToggleKioskMode)}}}, Assets()),
          4000);
    const QImage screen = ScreenWhen(QStringLiteral("shaped-kiosk.png"),
                                     [](const QImage &s) { return Near(s.pixelColor(130, 110), QColor(0, 255, 0)); }, 3500);
    const QJsonObject inspection = Finish();
    ASSERT_FALSE(screen.isNull());
    const QJsonObject form = inspection.value(QStringLiteral("form")).toObject();
    EXPECT_EQ(form.value(QStringLiteral("KioskMode")), QJsonValue(true));
    const QPoint origin(100, 80);
    const struct {
        const char *what;
        QPoint at;
        QColor expected;
    } probes[] = {
        {"an item over the opaque skin", {30, 30}, QColor(0, 255, 0)},
        {"the opaque skin where no item is", {100, 150}, QColor(0, 0, 255)},
        {"an item over the transparent skin", {220, 40}, QColor(0, 255, 0)},
    };
    for (const auto &p : probes) {
        const QColor got = screen.pixelColor(origin + p.at);
        EXPECT_TRUE(Near(got, p.expected)) << p.what << ": " << Name(got) << " instead of " << Name(p.expected);
    }
    EXPECT_FALSE(Near(screen.pixelColor(30, 30), QColor(0, 255, 0))) << "no item at the screen's corner";
}

// A balloon carries the tray icon's defaults: no title and no icon. It is shown a moment
// after the start, once the icon sits in the tray; on the screen it is the one mapped
// window without a name, whose pixels hold nothing of the information icon's colour: only
// its frame, its light ground and its dark text.
TEST_F(ShellScreen, TheTrayBalloonHasNoIcon) {
    ASSERT_FALSE(display_.Name().isEmpty()) << display_.Error().toStdString();
    StopCompositor(); // the screen then holds every window's own pixels
    TrayHost tray(DisplayEnvironment());
    ASSERT_TRUE(tray.Started()) << "trayer (scripts/install-deps) is needed";
    const QByteArray json = R"({"header": {"Title": "Balloon", "Left": 0, "Top": 300, "Width": 200, "Height": 100,
        "TimerEnabled": true, "MilliSeconds": 1500}, "items": []})";
    Start(BoundApp(json, {{EventSlot::Timer1Timer, QStringLiteral("Timer1"),
                           {Act(ActionId::StopTimer), Act(ActionId::ShowTrayBalloon, {QStringLiteral("Hello")})}}}),
          5000);
    // The engine's top-level windows share the form's class; the balloon is the one of them
    // that is mapped and is not the form (nor its one-pixel helpers).
    QRect balloon;
    QRect panel;
    while (balloon.isEmpty() && clock_.elapsed() < 4500) {
        const QString children = X(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        static const QRegularExpression line(
            QStringLiteral("(0x[0-9a-f]+) \"([^\"]*)\": \\(([^)]*)\\)\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
        QString formClass;
        for (auto it = line.globalMatch(children); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(2) == u"Balloon")
                formClass = m.captured(3);
            if (m.captured(2) == u"panel") // the tray host, the icon in it
                panel = QRect(m.captured(6).toInt(), m.captured(7).toInt(), m.captured(4).toInt(), m.captured(5).toInt());
        }
        for (auto it = line.globalMatch(children); it.hasNext() && !formClass.isEmpty();) {
            const QRegularExpressionMatch m = it.next();
            const QRect at(m.captured(6).toInt(), m.captured(7).toInt(), m.captured(4).toInt(), m.captured(5).toInt());
            if (m.captured(2) != u"Balloon" && m.captured(3) == formClass && at.width() > 20 &&
                X(QStringLiteral("xwininfo"), {QStringLiteral("-id"), m.captured(1)}).contains(QStringLiteral("IsViewable")))
                balloon = at;
        }
        QThread::msleep(200);
    }
    ASSERT_FALSE(balloon.isEmpty()) << "the balloon shows";
    QThread::msleep(300); // painted
    const QImage screen = Screen(QStringLiteral("balloon.png"));
    Finish();
    ASSERT_FALSE(screen.isNull());
    int coloured = 0;
    for (int y = balloon.top(); y <= balloon.bottom(); ++y) {
        for (int x = balloon.left(); x <= balloon.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (!panel.contains(x, y) && c.saturation() > 120 && c.value() > 60)
                ++coloured;
        }
    }
    EXPECT_EQ(coloured, 0) << "coloured pixels (an icon) in the balloon at " << balloon.x() << "," << balloon.y() << " "
                           << balloon.width() << "x" << balloon.height();
}
} // namespace
} // namespace formrun::test
