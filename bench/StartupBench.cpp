// Whole-process start-up on the offscreen platform, wall time from spawn to exit and each
// process's peak resident memory, both measured by child_peak:
// - a minimal packed application run with --inspect against the bare Qt window program;
// - the 200-item project packed onto formrun, shown, grabbed into a PNG and closed
//   (--screenshot), against generated_window, the program the build generated from the same
//   project to build the same window in code and do the same, and the bare window program.

#include "Formpack.h"
#include "LargeProject.h"
#include "project/FileSectionPlan.h"
#include "project/PackageContainer.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QImage>
#include <QDir>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace formrun::bench {
namespace {

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMB = 0;
    int status = -1; // the wait status of the started program
};

// Runs ARGS with ENV through child_peak and reads what it measured: the wall time from
// spawn to exit and the program's peak resident memory.
Run Spawn(const std::vector<std::string> &args, const std::vector<std::string> &env, const std::string &report) {
    std::vector<char *> argv{const_cast<char *>(CHILD_PEAK_BINARY), const_cast<char *>(report.c_str())};
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const auto &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);

    Run run;
    pid_t pid = 0;
    int launcherStatus = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0 ||
        waitpid(pid, &launcherStatus, 0) != pid || !WIFEXITED(launcherStatus) || WEXITSTATUS(launcherStatus) != 0)
        return run;
    FILE *in = std::fopen(report.c_str(), "r");
    if (!in)
        return run;
    long peakKiB = 0;
    const int fields = std::fscanf(in, "%d %lf %ld", &run.status, &run.seconds, &peakKiB);
    std::fclose(in);
    if (fields != 3)
        return run;
    run.peakMB = static_cast<double>(peakKiB) / 1024.0;
    run.ok = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
    return run;
}

// This process's environment with the offscreen platform and RUNTIME as the runtime folder.
std::vector<std::string> ChildEnvironment(const QString &runtime) {
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
            entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_RUNTIME_DIR=" + runtime.toStdString());
    return env;
}

QString Failure(const Run &run) {
    return WIFSIGNALED(run.status) ? QStringLiteral("killed by signal %1").arg(WTERMSIG(run.status))
                                   : QStringLiteral("exit status %1").arg(WEXITSTATUS(run.status));
}

// A private runtime folder, the packed application and the environment both programs run in.
struct Setup {
    QTemporaryDir dir;
    std::string app;
    std::string inspect;
    std::string report;
    std::vector<std::string> env;
    QString error;

    Setup() {
        env = ChildEnvironment(dir.filePath(QStringLiteral("runtime")));

        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::darkCyan);
        if (!icon.save(dir.filePath(QStringLiteral("icon.ico")), "ICO")) {
            error = QStringLiteral("cannot write the icon");
            return;
        }
        QFile project(dir.filePath(QStringLiteral("project.json")));
        project.open(QIODevice::WriteOnly);
        project.write(R"({"header": {"Title": "Start-up", "Icon": "icon.ico"}})");
        project.close();

        BuildOptions options;
        options.Project = project.fileName();
        options.Assets = dir.path();
        options.Engine = QStringLiteral(FORMRUN_BINARY);
        options.Output = dir.filePath(QStringLiteral("app"));
        const auto page = CodePage::Open(QString::fromLatin1(CodePage::DefaultName));
        if (!BuildCommand(options, *page, &error))
            return;
        app = options.Output.toStdString();
        inspect = dir.filePath(QStringLiteral("inspect.json")).toStdString();
        report = dir.filePath(QStringLiteral("report")).toStdString();

        // The packed application must really come up, else its time means nothing.
        const Run first = Spawn({app, "--inspect", inspect}, env, report);
        QFile out(QString::fromStdString(inspect));
        if (!first.ok || !out.open(QIODevice::ReadOnly) ||
            !QJsonDocument::fromJson(out.readAll()).object().contains(QStringLiteral("form")))
            error = QStringLiteral("the packed application did not come up and write its inspection (%1)").arg(Failure(first));
    }
};

void BM_StartupFormrunVsBareWindow(benchmark::State &state) {
    static Setup setup;
    if (!setup.error.isEmpty()) {
        state.SkipWithError(setup.error.toStdString().c_str());
        return;
    }
    double formrun = 0, bare = 0, formrunPeak = 0, barePeak = 0;
    for (auto _ : state) {
        const Run a = Spawn({setup.app, "--inspect", setup.inspect}, setup.env, setup.report);
        const Run b = Spawn({BARE_WINDOW_BINARY}, setup.env, setup.report);
        if (!a.ok || !b.ok) {
            state.SkipWithError(!a.ok ? "formrun failed" : "the bare window program failed");
            break;
        }
        formrun += a.seconds;
        bare += b.seconds;
        formrunPeak = std::max(formrunPeak, a.peakMB);
        barePeak = std::max(barePeak, b.peakMB);
        state.SetIterationTime(a.seconds + b.seconds);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["formrun_ms"] = formrun / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["ratio"] = formrun / bare;
    state.counters["formrun_rss_MB"] = formrunPeak;
    state.counters["bare_rss_MB"] = barePeak;
    state.counters["rss_ratio"] = formrunPeak / barePeak;
}
BENCHMARK(BM_StartupFormrunVsBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The median of TIMES (sorted in place): a run that another process on the machine slowed
// down moves a mean, not the median.
double Median(std::vector<double> &times) {
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const size_t mid = times.size() / 2;
    return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
}

// The 200-item project packed onto formrun, and the checks that make its times mean
// something: formrun builds every item, and the generated program draws the very pixels
// formrun draws.
struct Setup200 {
    QTemporaryDir dir;
    std::string app, formrunShot, generatedShot, report;
    std::vector<std::string> env;
    QString error;

    Setup200() {
        env = ChildEnvironment(dir.filePath(QStringLiteral("runtime")));
        BuildOptions options;
        options.Project = QStringLiteral(STARTUP_PROJECT_DIR "/project.json");
        options.Assets = QStringLiteral(STARTUP_PROJECT_DIR);
        options.Engine = QStringLiteral(FORMRUN_BINARY);
        options.Output = dir.filePath(QStringLiteral("app200"));
        const auto page = CodePage::Open(QString::fromLatin1(CodePage::DefaultName));
        if (!BuildCommand(options, *page, &error))
            return;
        app = options.Output.toStdString();
        formrunShot = dir.filePath(QStringLiteral("formrun.png")).toStdString();
        generatedShot = dir.filePath(QStringLiteral("generated.png")).toStdString();
        report = dir.filePath(QStringLiteral("report")).toStdString();

        const std::string inspect = dir.filePath(QStringLiteral("inspect.json")).toStdString();
        const Run inspected = Spawn({app, "--inspect", inspect}, env, report);
        if (!inspected.ok) {
            error = QStringLiteral("formrun --inspect failed (%1)").arg(Failure(inspected));
            return;
        }
        QFile json(QString::fromStdString(inspect));
        json.open(QIODevice::ReadOnly);
        QStringList built;
        for (const QJsonValue &c : QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("components")).toArray()) {
            const QString name = c.toObject().value(QStringLiteral("Name")).toString();
            if (name.startsWith(u"Item") && !name.endsWith(u'_'))
                built << name;
        }
        if (built.size() != 200) {
            error = QStringLiteral("formrun built %1 of the 200 items").arg(built.size());
            return;
        }

        const Run a = Spawn({app, "--screenshot", formrunShot}, env, report);
        const Run b = Spawn({GENERATED_WINDOW_BINARY, generatedShot}, env, report);
        if (!a.ok || !b.ok) {
            error = !a.ok ? QStringLiteral("formrun --screenshot failed (%1)").arg(Failure(a))
                          : QStringLiteral("generated_window failed (%1)").arg(Failure(b));
            return;
        }
        const QImage fromFormrun(QString::fromStdString(formrunShot));
        const QImage fromGenerated(QString::fromStdString(generatedShot));
        if (fromFormrun.isNull() || fromFormrun.size() != fromGenerated.size()) {
            error = QStringLiteral("the screenshots differ in size");
            return;
        }
        const QImage x = fromFormrun.convertToFormat(QImage::Format_RGB32);
        const QImage y = fromGenerated.convertToFormat(QImage::Format_RGB32);
        qsizetype differing = 0;
        for (int row = 0; row < x.height(); ++row) {
            const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
            const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
            differing += std::mismatch(p, p + x.width(), q).first != p + x.width() ? 1 : 0;
        }
        if (differing > 0)
            error = QStringLiteral("the generated program draws another window: %1 rows differ (%2 and %3)")
                        .arg(differing)
                        .arg(QString::fromStdString(formrunShot), QString::fromStdString(generatedShot));
    }
};

void BM_Startup200ItemsVsGeneratedAndBare(benchmark::State &state) {
    static Setup200 setup;
    if (!setup.error.isEmpty()) {
        state.SkipWithError(setup.error.toStdString().c_str());
        return;
    }
    std::vector<double> formrun, generated, bare;
    double formrunPeak = 0, generatedPeak = 0, barePeak = 0;
    int turn = 0;
    for (auto _ : state) {
        // The order rotates, so that no program always runs right after the same other.
        Run runs[3];
        for (int k = 0; k < 3; ++k) {
            switch ((turn + k) % 3) {
            case 0: runs[0] = Spawn({setup.app, "--screenshot", setup.formrunShot}, setup.env, setup.report); break;
            case 1: runs[1] = Spawn({GENERATED_WINDOW_BINARY, setup.generatedShot}, setup.env, setup.report); break;
            case 2: runs[2] = Spawn({BARE_WINDOW_BINARY}, setup.env, setup.report); break;
            }
        }
        ++turn;
        if (!runs[0].ok || !runs[1].ok || !runs[2].ok) {
            state.SkipWithError(!runs[0].ok ? "formrun failed" : !runs[1].ok ? "generated_window failed" : "bare_window failed");
            return;
        }
        formrun.push_back(runs[0].seconds);
        generated.push_back(runs[1].seconds);
        bare.push_back(runs[2].seconds);
        formrunPeak = std::max(formrunPeak, runs[0].peakMB);
        generatedPeak = std::max(generatedPeak, runs[1].peakMB);
        barePeak = std::max(barePeak, runs[2].peakMB);
        state.SetIterationTime(runs[0].seconds + runs[1].seconds + runs[2].seconds);
    }
    const double f = Median(formrun), g = Median(generated), b = Median(bare);
    state.counters["formrun_ms"] = f * 1e3;
    state.counters["generated_ms"] = g * 1e3;
    state.counters["bare_ms"] = b * 1e3;
    state.counters["ratio_generated"] = f / g;
    state.counters["gap_generated_ms"] = (f - g) * 1e3;
    state.counters["ratio_bare"] = f / b;
    state.counters["formrun_rss_MB"] = formrunPeak;
    state.counters["generated_rss_MB"] = generatedPeak;
    state.counters["bare_rss_MB"] = barePeak;
    state.counters["rss_ratio_generated"] = formrunPeak / generatedPeak;
    state.counters["rss_ratio_bare"] = formrunPeak / barePeak;
}
// Times are medians over the runs of each program, six seconds of runs in all.
BENCHMARK(BM_Startup200ItemsVsGeneratedAndBare)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(6.0);

// Peak memory of the largest project the builder allows (1001 items, 16 800 actions, every
// file entry absent) brought up by formrun until its inspection is written, against the
// bare window program; both are whole processes measured by the same child_peak report,
// the two alternating. The figure is the difference of the largest peaks, in MB.
struct LargeSetup {
    QTemporaryDir dir;
    std::vector<std::string> env;
    std::string app, inspect, report;
    QString error;

    LargeSetup() {
        env = ChildEnvironment(dir.filePath(QStringLiteral("runtime")));
        const TProject project = LargeProject();
        QByteArray section;
        for (size_t i = 0; i < PlanFileSection(project).size(); ++i)
            AppendFileEntry(section, std::nullopt);
        const auto page = CodePage::Open(QString::fromLatin1(CodePage::DefaultName));
        QFile engine(QStringLiteral(FORMRUN_BINARY));
        QFile out(dir.filePath(QStringLiteral("large")));
        if (!engine.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
            out.write(engine.readAll() + ComposePackage(WriteProjectText(project, *page), section)) <= 0) {
            error = QStringLiteral("cannot write the large application");
            return;
        }
        out.close();
        out.setPermissions(out.permissions() | QFileDevice::ExeOwner);
        app = out.fileName().toStdString();
        inspect = dir.filePath(QStringLiteral("inspect.json")).toStdString();
        report = dir.filePath(QStringLiteral("report")).toStdString();
        const Run first = Spawn({app, "--inspect", inspect}, env, report);
        if (!first.ok)
            error = QStringLiteral("the large application did not come up (%1)").arg(Failure(first));
    }
};

void BM_PeakMemoryLargeProjectVsBareWindow(benchmark::State &state) {
    static LargeSetup setup;
    if (!setup.error.isEmpty()) {
        state.SkipWithError(setup.error.toStdString().c_str());
        return;
    }
    double largePeak = 0, barePeak = 0, largeSeconds = 0;
    bool largeFirst = true;
    for (auto _ : state) {
        Run large, bare;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == largeFirst)
                large = Spawn({setup.app, "--inspect", setup.inspect}, setup.env, setup.report);
            else
                bare = Spawn({BARE_WINDOW_BINARY}, setup.env, setup.report);
        }
        largeFirst = !largeFirst;
        if (!large.ok || !bare.ok) {
            state.SkipWithError(!large.ok ? "formrun failed" : "the bare window program failed");
            return;
        }
        largePeak = std::max(largePeak, large.peakMB);
        barePeak = std::max(barePeak, bare.peakMB);
        largeSeconds += large.seconds;
        state.SetIterationTime(large.seconds + bare.seconds);
    }
    state.counters["large_rss_MB"] = largePeak;
    state.counters["bare_rss_MB"] = barePeak;
    state.counters["extra_MB"] = largePeak - barePeak;
    state.counters["large_ms"] = largeSeconds / static_cast<double>(state.iterations()) * 1e3;
}
BENCHMARK(BM_PeakMemoryLargeProjectVsBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace formrun::bench
