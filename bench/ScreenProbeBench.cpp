// What a user waits for, seen on a private Xvfb screen: the time from starting a process to
// the moment a known colour appears at a known pixel of the screen.
//
// - First video frame: formrun with one media item that plays a red clip on its own, against
//   mplayer started directly on the same file with the same player options (video output
//   "gl,x11" with -zoom, the same sound outputs and filters) into a window of its own at the
//   same place. The player's only difference is -wid, the panel's window.
// - Browser start-up: formrun with one browser item opening a green local page, against
//   web_window, a minimal QWebEngineView program at the same place and size opening the
//   same page.
//
// How "there" is decided, the same way for both sides: this process reads one pixel, the
// centre of the video or page area, from the X server's root window (XGetImage, which
// returns what the screen shows, child windows and GL output included) every 2 ms from the
// moment it spawns the program, and stops the clock at the first read that shows the
// colour. That is the first frame a user could see; the player's own word ("Starting
// playback...") comes before its first frame is drawn, and a page's loadFinished before its
// first paint, and neither can be read from outside the engine. A 1x1 read costs about a
// tenth of a millisecond, so the polling itself takes nothing measurable from either side.
// Each program runs in a process group of its own and the group is ended with SIGTERM once
// the colour shows (the engine's player and the web helper processes with it); the next run
// starts only when the whole group is gone and the pixel has lost the colour. The two sides
// alternate, and the figures are medians.

#include "Formpack.h"
#include "media/PlayerCommandLine.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace formrun::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Xvfb on a display number the server picks itself.
class Xvfb {
public:
    Xvfb() {
        server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"});
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (!number.trimmed().isEmpty())
            name_ = ":" + number.trimmed().toStdString();
    }
    ~Xvfb() {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished(5000);
    }
    const std::string &Name() const { return name_; }

private:
    QProcess server_;
    std::string name_;
};

// A session bus, as every desktop session has one. Without it Qt's first look for the bus
// (the tray icon asks it) has libdbus try to launch one through dbus-launch, which costs the
// engine 130 to 280 ms before its player starts, a cost no user with a desktop pays.
class SessionBus {
public:
    SessionBus() {
        daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--nopidfile", "--print-address=1"});
        QByteArray line;
        while (!line.contains('\n') && daemon_.waitForReadyRead(10000))
            line += daemon_.readAllStandardOutput();
        address_ = line.trimmed().toStdString();
    }
    ~SessionBus() {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    // Empty when the daemon did not start.
    const std::string &Address() const { return address_; }

private:
    QProcess daemon_;
    std::string address_;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// One pixel of the screen, as it shows now.
class ScreenPixel {
public:
    ScreenPixel(const std::string &display, int x, int y) : display_(XOpenDisplay(display.c_str())), x_(x), y_(y) {}
    ~ScreenPixel() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool Open() const { return display_ != nullptr; }
    Rgb Read() const {
        XImage *image = XGetImage(display_, DefaultRootWindow(display_), x_, y_, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return {};
        const unsigned long pixel = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF), static_cast<int>(pixel & 0xFF)};
    }

private:
    Display *display_;
    int x_, y_;
};

// Lossy video and the screen's colour conversion move a colour a little.
bool IsRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool IsGreen(Rgb c) { return c.g > 150 && c.r < 60 && c.b < 60; }

// ARGS started in a process group of its own, its output dropped.
pid_t SpawnGroup(const std::vector<std::string> &args, const std::vector<std::string> &env) {
    std::vector<char *> argv, envp;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Ends the process group GROUP and reaps every member: this process is their subreaper, so
// the player or web helpers whose parent died come back to it. False when some member
// outlived SIGKILL for five seconds.
bool EndGroup(pid_t group) {
    ::kill(-group, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    bool killed = false;
    for (;;) {
        int status = 0;
        const pid_t reaped = ::waitpid(-group, &status, WNOHANG);
        if (reaped < 0)
            return true; // no member left
        if (reaped == 0) {
            if (Clock::now() > deadline) {
                if (killed)
                    return false;
                ::kill(-group, SIGKILL);
                killed = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

// This process's environment for a program on DISPLAY with RUNTIME as its runtime folder and
// BUS as its session bus.
std::vector<std::string> DisplayEnvironment(const std::string &display, const QString &runtime, const std::string &bus) {
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::vector<std::string> env;
    const char *const replaced[] = {"QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR=", "DISPLAY=", "WAYLAND_DISPLAY=", "FORMRUN_PLAYER=",
                                    "DBUS_SESSION_BUS_ADDRESS="};
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (std::none_of(std::begin(replaced), std::end(replaced), [&](const char *name) { return entry.rfind(name, 0) == 0; }))
            env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=xcb");
    env.push_back("DISPLAY=" + display);
    env.push_back("XDG_RUNTIME_DIR=" + runtime.toStdString());
    env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus);
    return env;
}

double Median(std::vector<double> times) {
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const size_t mid = times.size() / 2;
    return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
}

// A packed application: PROJECT (JSON) with a generated icon, built onto formrun in DIR.
std::string PackApplication(const QTemporaryDir &dir, const QString &name, const QByteArray &project, QString *error) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::darkCyan);
    if (!icon.save(dir.filePath(QStringLiteral("icon.ico")), "ICO")) {
        *error = QStringLiteral("cannot write the icon");
        return {};
    }
    const auto page = CodePage::Open(QString::fromLatin1(CodePage::DefaultName));
    const auto source = ProjectSourceFromBytes(project, name, *page, error);
    const auto package = source ? BuildPackage(*source, dir.path(), QString(), error) : std::nullopt;
    QFile engine(QStringLiteral(FORMRUN_BINARY));
    QFile out(dir.filePath(name));
    if (!package || !engine.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(engine.readAll() + *package) <= 0) {
        if (error->isEmpty())
            *error = QStringLiteral("cannot write the application %1").arg(out.fileName());
        return {};
    }
    out.close();
    out.setPermissions(out.permissions() | QFileDevice::ExeOwner);
    return out.fileName().toStdString();
}

struct Side {
    const char *Name;
    std::vector<std::string> Args;
};

// Runs the two sides alternately, ITERATIONS times each, and reports the median time from
// spawn to COLOUR at the probed pixel of each, their ratio and gap.
void CompareTimeToColour(benchmark::State &state, const std::string &display, int x, int y,
                         const std::function<bool(Rgb)> &colour, const std::vector<std::string> &env, const Side &formrun,
                         const Side &peer, const char *ratioName) {
    ScreenPixel pixel(display, x, y);
    if (!pixel.Open())
        return state.SkipWithError("cannot open the virtual display");
    // Members of a program's group whose parent died are reaped here.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::vector<double> times[2];
    bool formrunFirst = true;
    for (auto _ : state) {
        double iteration = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (turn == 0) == formrunFirst ? 0 : 1;
            const Side &side = which == 0 ? formrun : peer;
            // The last run's window must be gone from the screen first.
            const auto clear = Clock::now() + std::chrono::seconds(5);
            while (colour(pixel.Read()) && Clock::now() < clear)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto start = Clock::now();
            const pid_t pid = SpawnGroup(side.Args, env);
            if (pid <= 0)
                return state.SkipWithError((std::string(side.Name) + " did not start").c_str());
            const auto deadline = start + std::chrono::seconds(30);
            bool seen = false;
            int status = 0;
            while (Clock::now() < deadline) {
                if (colour(pixel.Read())) {
                    seen = true;
                    break;
                }
                if (::waitpid(pid, &status, WNOHANG) == pid)
                    break; // ended without showing it
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            const bool ended = EndGroup(pid);
            if (!seen || !ended)
                return state.SkipWithError((std::string(side.Name) + (seen ? " would not end" : " never showed the colour")).c_str());
            times[which].push_back(seconds);
            iteration += seconds;
        }
        formrunFirst = !formrunFirst;
        state.SetIterationTime(iteration);
    }
    const double f = Median(times[0]), p = Median(times[1]);
    state.counters["formrun_ms"] = f * 1e3;
    state.counters[std::string(peer.Name) + "_ms"] = p * 1e3;
    state.counters[ratioName] = f / p;
    state.counters["gap_ms"] = (f - p) * 1e3;
}

// The clip's place: the media item of the form at (0, 0), and mplayer's own window at its
// corner.
constexpr int VideoX = 40, VideoY = 30, VideoWidth = 240, VideoHeight = 180;

void BM_FirstVideoFrameVsMplayer(benchmark::State &state) {
    Xvfb display;
    SessionBus bus;
    QTemporaryDir dir;
    if (display.Name().empty())
        return state.SkipWithError("Xvfb did not start");
    if (bus.Address().empty())
        return state.SkipWithError("dbus-daemon did not start");
    const QString clip = dir.filePath(QStringLiteral("clip.avi"));
    if (QProcess::execute(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                      "color=c=0xff0000:s=320x240:r=25:d=30", "-c:v", "mpeg4", clip}) != 0)
        return state.SkipWithError("ffmpeg could not make the clip");
    const QByteArray project = QStringLiteral(R"({"header": {"Left": 0, "Top": 0, "Width": 320, "Height": 240, "Icon": "icon.ico"},
        "items": [{"ItemType": 16, "Name": "Movie", "Location": "%1", "AutoPlay": true, "Volume": 50,
                   "X": %2, "Y": %3, "Width": %4, "Height": %5}]})")
                                   .arg(clip)
                                   .arg(VideoX)
                                   .arg(VideoY)
                                   .arg(VideoWidth)
                                   .arg(VideoHeight)
                                   .toUtf8();
    QString error;
    const std::string app = PackApplication(dir, QStringLiteral("media"), project, &error);
    if (app.empty())
        return state.SkipWithError(error.toStdString().c_str());
    const QString mplayer = QStandardPaths::findExecutable(QStringLiteral("mplayer"));
    if (mplayer.isEmpty())
        return state.SkipWithError("no mplayer");

    // The engine's own argument list, its panel's window traded for a window of mplayer's
    // own at the panel's corner, of the clip's own size (320 x 240): mplayer's quickest way
    // to a picture. Told the panel's size as well (-x, -y), it configures its window twice
    // and takes some 150 ms longer; the probed pixel lies inside both pictures.
    QStringList arguments = PlayerArguments(0, clip);
    const qsizetype wid = arguments.indexOf(QStringLiteral("-wid"));
    arguments.remove(wid, 2);
    const QStringList place{QStringLiteral("-geometry"), QStringLiteral("%1:%2").arg(VideoX).arg(VideoY)};
    std::vector<std::string> direct{mplayer.toStdString()};
    for (const QString &a : arguments) {
        if (a == u"--") {
            for (const QString &p : place)
                direct.push_back(p.toStdString());
        }
        direct.push_back(a.toStdString());
    }

    const auto env = DisplayEnvironment(display.Name(), dir.filePath(QStringLiteral("runtime")), bus.Address());
    CompareTimeToColour(state, display.Name(), VideoX + VideoWidth / 2, VideoY + VideoHeight / 2, IsRed, env,
                        {"formrun", {app}}, {"mplayer", direct}, "ratio");
}
// Ten runs of each side.
BENCHMARK(BM_FirstVideoFrameVsMplayer)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

#ifdef WEB_WINDOW_BINARY
constexpr int PageX = 20, PageY = 20, PageWidth = 280, PageHeight = 200;

void BM_BrowserStartupVsWebEngine(benchmark::State &state) {
    Xvfb display;
    SessionBus bus;
    QTemporaryDir dir;
    if (display.Name().empty())
        return state.SkipWithError("Xvfb did not start");
    if (bus.Address().empty())
        return state.SkipWithError("dbus-daemon did not start");
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile html(page);
    if (!html.open(QIODevice::WriteOnly) ||
        html.write("<!DOCTYPE html><html><head><title>Start</title></head>"
                   "<body style=\"margin:0;background:#00c000\"><p>A local page.</p></body></html>") <= 0)
        return state.SkipWithError("cannot write the page");
    html.close();
    const QByteArray project = QStringLiteral(R"({"header": {"Left": 0, "Top": 0, "Width": 320, "Height": 240, "Icon": "icon.ico"},
        "items": [{"ItemType": 14, "Name": "Browser", "Location": "%1", "X": %2, "Y": %3, "Width": %4, "Height": %5}]})")
                                   .arg(page)
                                   .arg(PageX)
                                   .arg(PageY)
                                   .arg(PageWidth)
                                   .arg(PageHeight)
                                   .toUtf8();
    QString error;
    const std::string app = PackApplication(dir, QStringLiteral("browser"), project, &error);
    if (app.empty())
        return state.SkipWithError(error.toStdString().c_str());
    const auto env = DisplayEnvironment(display.Name(), dir.filePath(QStringLiteral("runtime")), bus.Address());
    // The probed pixel is below the page's line of text.
    CompareTimeToColour(state, display.Name(), PageX + PageWidth / 2, PageY + PageHeight * 3 / 4, IsGreen, env,
                        {"formrun", {app}},
                        {"webengine",
                         {WEB_WINDOW_BINARY, std::to_string(PageX), std::to_string(PageY), std::to_string(PageWidth),
                          std::to_string(PageHeight), page.toStdString()}},
                        "ratio");
}
// Eight runs of each side: each brings up Chromium's processes.
BENCHMARK(BM_BrowserStartupVsWebEngine)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace
} // namespace formrun::bench
