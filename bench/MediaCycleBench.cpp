// 200 play/stop cycles of the real mplayer drawing into a media panel under a private Xvfb,
// in one engine process: the time from PlayMediaItem to the player's word that it starts
// playing (it prints that just before its first frame), the time of a whole cycle, and
// what the engine holds at the end against what it held before the cycles (open
// descriptors, threads, child processes): nothing may be left over.

#include "Formpack.h"
#include "app/ProgramForm.h"
#include "media/Core.h"
#include "platform/CodePage.h"
#include "shell/Form2.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace formrun::bench {
namespace {

constexpr int Cycles = 200;

int CountEntries(const QString &folder) {
    return static_cast<int>(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// Processes whose parent is this process.
int CountChildren() {
    int children = 0;
    const QByteArray self = QByteArray::number(::getpid());
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        QFile stat(it.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            ++children;
    }
    return children;
}

// Xvfb on a free display number, chosen by the server itself.
class Xvfb {
public:
    Xvfb() {
        server_.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        QByteArray number;
        while (server_.waitForReadyRead(10000) && !(number += server_.readAllStandardOutput()).contains('\n')) {
        }
        if (!number.trimmed().isEmpty())
            name_ = ":" + number.trimmed();
    }
    ~Xvfb() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    const QByteArray &Name() const { return name_; }

private:
    QProcess server_;
    QByteArray name_;
};

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * v.size()))];
}

bool RunUntil(const std::function<bool()> &done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_MediaPlayStopCycles(benchmark::State &state) {
    Xvfb display;
    QTemporaryDir dir;
    if (display.Name().isEmpty())
        return state.SkipWithError("Xvfb did not start");
    const QString clip = dir.filePath(QStringLiteral("clip.avi"));
    if (QProcess::execute(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                      "color=c=0xff0000:s=320x240:r=25:d=20", "-c:v", "mpeg4", clip}) != 0)
        return state.SkipWithError("ffmpeg could not make the clip");
    qputenv("DISPLAY", display.Name());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.path()));
    qunsetenv("FORMRUN_PLAYER");

    int argc = 1;
    char name[] = "bench_media";
    char *argv[] = {name, nullptr};
    QApplication application(argc, argv);

    const QByteArray json = QStringLiteral(R"({"header": {"Left": 0, "Top": 0, "Width": 360, "Height": 260, "Icon": "icon.ico"},
        "items": [{"ItemType": 16, "Name": "Movie", "Location": "%1", "Volume": 50,
                   "X": 40, "Y": 30, "Width": 240, "Height": 180}]})").arg(clip).toUtf8();
    QString error;
    const auto codePage = CodePage::Open(QStringLiteral("windows-1252"));
    const auto source = ProjectSourceFromBytes(json, QStringLiteral("bench"), *codePage, &error);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::darkCyan);
    icon.save(dir.filePath(QStringLiteral("icon.ico")), "ICO");
    const auto package = source ? BuildPackage(*source, dir.path(), QString(), &error) : std::nullopt;
    if (!package)
        return state.SkipWithError(error.toStdString().c_str());
    const QString app = dir.filePath(QStringLiteral("app"));
    QFile file(app);
    file.open(QIODevice::WriteOnly);
    file.write("ENGINE" + *package);
    file.close();

    TForm2 form2;
    TProgramForm form(&form2, TProgramForm::Context{app, {}});
    form.show();
    RunUntil([] { return false; }, 300);
    Core &player = form.Player();
    qint64 startedMs = -1;
    QObject::connect(&player, &Core::PlaybackStarted, [&](qint64 ms) { startedMs = ms; });

    // One cycle first, so that what the first playback sets up once for good (Qt's process
    // watcher, the X connection's helpers) is there before the counts are taken.
    player.PlayMediaItem(0);
    RunUntil([&] { return startedMs >= 0; }, 10000);
    player.StopPlayer();
    RunUntil([&] { return !player.Playing(); }, 10000);

    // Deleted objects of the warm-up cycle go now, not inside the measured span.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunUntil([] { return false; }, 200);

    const int fdsBefore = CountEntries(QStringLiteral("/proc/self/fd"));
    const int threadsBefore = CountEntries(QStringLiteral("/proc/self/task"));
    const int childrenBefore = CountChildren();
    std::vector<double> firstFrame, cycle;
    int silent = 0, ended = 0;
    for (auto _ : state) {
        for (int i = 0; i < Cycles; ++i) {
            QElapsedTimer clock;
            clock.start();
            startedMs = -1;
            player.PlayMediaItem(0);
            const bool said = player.Playing() && RunUntil([&] { return startedMs >= 0 || !player.Playing(); }, 10000) &&
                              startedMs >= 0;
            if (!said) {
                // Either the player ended without ever playing, or it said nothing for 10 s.
                ++(player.Playing() ? silent : ended);
            } else {
                firstFrame.push_back(static_cast<double>(startedMs));
            }
            player.StopPlayer();
            RunUntil([&] { return !player.Playing(); }, 10000);
            cycle.push_back(static_cast<double>(clock.elapsed()));
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RunUntil([] { return false; }, 200);
    state.counters["cycles"] = static_cast<double>(cycle.size());
    state.counters["failed_starts"] = silent + ended;
    state.counters["silent_10s"] = silent;
    state.counters["ended_unplayed"] = ended;
    state.counters["first_frame_median_ms"] = Median(firstFrame);
    state.counters["first_frame_p90_ms"] = Percentile(firstFrame, 0.9);
    state.counters["cycle_median_ms"] = Median(cycle);
    state.counters["leaked_fds"] = CountEntries(QStringLiteral("/proc/self/fd")) - fdsBefore;
    state.counters["leaked_threads"] = CountEntries(QStringLiteral("/proc/self/task")) - threadsBefore;
    state.counters["leaked_children"] = CountChildren() - childrenBefore;
    form.close();
}

BENCHMARK(BM_MediaPlayStopCycles)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace formrun::bench
