// The live preview against the engine's own start-up, on the 200-item start-up project, both
// on the offscreen platform and timed the same way: from the moment the work is asked for to
// the moment the window's inspection, which both write right after the window's first paint,
// is on disk with the expected caption (the file is polled every millisecond).
// - engine: `formrun APP --inspect JSON`, APP the project packed onto formrun: the process is
//   started, loads the package from its own end, builds the window and paints it.
// - watch: `formrun --watch PROJECT --assets DIR --inspect JSON` already runs; the project is
//   saved by rename with a new caption, and the session notices it, waits for the save to
//   settle, checks the project, builds the package into its temporary folder, replaces the
//   window with one loaded from that package and paints it.
// The figures are medians; the ratio is watch / engine.

#include "Formpack.h"
#include "platform/CodePage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace formrun::bench {
namespace {

double Median(std::vector<double> times) {
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const size_t mid = times.size() / 2;
    return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
}

QString CaptionIn(const QString &inspection) {
    QFile file(inspection);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QStringLiteral("form"))
        .toObject()
        .value(QStringLiteral("Caption"))
        .toString();
}

// Seconds from CLOCK's start until INSPECTION shows CAPTION; negative after 60 s or when
// PROCESS ends first without having written it. The file is parsed only when it changed.
double WaitForCaption(const QElapsedTimer &clock, const QString &inspection, const QString &caption, QProcess *process) {
    QDateTime seen;
    while (clock.elapsed() < 60000) {
        const QFileInfo info(inspection);
        if (info.exists() && info.lastModified() != seen) {
            seen = info.lastModified();
            if (CaptionIn(inspection) == caption)
                return static_cast<double>(clock.nsecsElapsed()) / 1e9;
        }
        if (process->state() == QProcess::NotRunning)
            return CaptionIn(inspection) == caption ? static_cast<double>(clock.nsecsElapsed()) / 1e9 : -1;
        process->waitForFinished(1);
    }
    return -1;
}

bool SaveByRename(const QString &path, const QByteArray &bytes) {
    const QString temporary = path + QStringLiteral(".saving");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    QFile::remove(path);
    return QFile::rename(temporary, path);
}

struct WatchSetup {
    QTemporaryDir dir;
    QString app, project, inspection, runtime;
    QJsonObject json;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString error;

    WatchSetup() {
        // QProcess reports its children's ends through an application object.
        static int argc = 1;
        static char name[] = "bench_watch";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        runtime = dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));

        QFile source(QStringLiteral(STARTUP_PROJECT_DIR "/project.json"));
        if (!source.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("no start-up project");
            return;
        }
        json = QJsonDocument::fromJson(source.readAll()).object();
        project = dir.filePath(QStringLiteral("project.json"));
        inspection = dir.filePath(QStringLiteral("inspect.json"));
        if (!SaveByRename(project, Project(QStringLiteral("Packed")))) {
            error = QStringLiteral("cannot write the project");
            return;
        }
        BuildOptions options;
        options.Project = project;
        options.Assets = QStringLiteral(STARTUP_PROJECT_DIR);
        options.Engine = QStringLiteral(FORMRUN_BINARY);
        options.Output = dir.filePath(QStringLiteral("app200"));
        const auto page = CodePage::Open(QString::fromLatin1(CodePage::DefaultName));
        if (!BuildCommand(options, *page, &error))
            return;
        app = options.Output;
    }

    QByteArray Project(const QString &caption) const {
        QJsonObject changed = json;
        QJsonObject header = changed.value(QStringLiteral("header")).toObject();
        header.insert(QStringLiteral("Title"), caption);
        changed.insert(QStringLiteral("header"), header);
        return QJsonDocument(changed).toJson(QJsonDocument::Compact);
    }
};

void BM_WatchRebuildVsEngineStartup(benchmark::State &state) {
    static WatchSetup setup;
    if (!setup.error.isEmpty()) {
        state.SkipWithError(setup.error.toStdString().c_str());
        return;
    }
    QProcess watch;
    watch.setProcessEnvironment(setup.env);
    watch.setStandardErrorFile(QProcess::nullDevice());
    watch.setStandardOutputFile(QProcess::nullDevice());
    if (!SaveByRename(setup.project, setup.Project(QStringLiteral("Save 0")))) {
        state.SkipWithError("cannot write the project");
        return;
    }
    QFile::remove(setup.inspection);
    watch.start(QStringLiteral(FORMRUN_BINARY),
                {QStringLiteral("--watch"), setup.project, QStringLiteral("--assets"), QStringLiteral(STARTUP_PROJECT_DIR),
                 QStringLiteral("--inspect"), setup.inspection});
    QElapsedTimer clock;
    clock.start();
    if (!watch.waitForStarted(10000) || WaitForCaption(clock, setup.inspection, QStringLiteral("Save 0"), &watch) < 0) {
        state.SkipWithError("the watch session did not show its first window");
        return;
    }

    std::vector<double> engine, rebuild;
    int saves = 0;
    for (auto _ : state) {
        // The engine: started, to the inspection of its first paint.
        QFile::remove(setup.inspection + QStringLiteral(".engine"));
        QProcess run;
        run.setProcessEnvironment(setup.env);
        run.setStandardOutputFile(QProcess::nullDevice());
        clock.restart();
        run.start(setup.app, {QStringLiteral("--inspect"), setup.inspection + QStringLiteral(".engine")});
        const double started = WaitForCaption(clock, setup.inspection + QStringLiteral(".engine"), QStringLiteral("Packed"), &run);
        run.waitForFinished(20000);

        // The watch: saved, to the inspection of the new window's first paint.
        const QString caption = QStringLiteral("Save %1").arg(++saves);
        const QByteArray bytes = setup.Project(caption);
        clock.restart();
        if (!SaveByRename(setup.project, bytes)) {
            state.SkipWithError("cannot save the project");
            break;
        }
        const double rebuilt = WaitForCaption(clock, setup.inspection, caption, &watch);
        if (started < 0 || rebuilt < 0) {
            state.SkipWithError(started < 0 ? "the engine did not paint its window" : "the watch session did not rebuild");
            break;
        }
        engine.push_back(started);
        rebuild.push_back(rebuilt);
        state.SetIterationTime(started + rebuilt);
    }
    watch.terminate();
    watch.waitForFinished(20000);
    const double e = Median(engine), w = Median(rebuild);
    state.counters["engine_ms"] = e * 1e3;
    state.counters["watch_ms"] = w * 1e3;
    state.counters["ratio"] = e > 0 ? w / e : 0;
}
// Medians over about ten pairs on a loaded two-core machine.
BENCHMARK(BM_WatchRebuildVsEngineStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(8.0);

} // namespace
} // namespace formrun::bench
