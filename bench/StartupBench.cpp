// Whole-process start-up on the offscreen platform, wall time from spawn to exit and each
// process's peak resident memory, both measured by child_peak:
// - a minimal packed application run with --inspect against the bare Qt window program;
// - the 200-item project packed onto formrun, shown, grabbed into a PNG and closed
//   (--screenshot), against generated_window, the program the build generated from the same
//   project to build the same window in code and do the same, uiloader_window, which loads
//   the same window from a Qt Designer form with QUiLoader and does the same, and the bare
//   window program.
//
// Every program ends at the same point: each watches its client area (the bare window its
// only widget) for the first paint event, grabs it into a picture in the next turn of the
// event loop, closes and exits. formrun's --screenshot does the same since its capture waits
// for that paint; before, it grabbed as soon as the loop went idle, which on the offscreen
// platform can come before the window's first frame, so formrun did one paint less than the
// programs it was measured against.

#include "Formpack.h"
#include "LargeProject.h"
#include "project/FileSectionPlan.h"
#include "project/PackageContainer.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"
#include "platform/CompatibleFonts.h"

#include <QFile>
#include <QImage>
#include <QDir>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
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

// How far IMAGE_A and IMAGE_B (PNG files) differ: -1 when either cannot be read or their
// sizes differ, else the number of rows with a differing pixel.
qsizetype RowsDiffering(const std::string &imageA, const std::string &imageB) {
    const QImage a = QImage(QString::fromStdString(imageA)).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(QString::fromStdString(imageB)).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || a.size() != b.size())
        return -1;
    qsizetype differing = 0;
    for (int row = 0; row < a.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(row));
        differing += std::mismatch(p, p + a.width(), q).first != p + a.width() ? 1 : 0;
    }
    return differing;
}

// The programs of the 200-item comparison, in the order of their counters.
enum Program { Formrun, Generated, UiLoader, Bare, ProgramCount };

// The 200-item project packed onto formrun, and the checks that make its times mean
// something: formrun builds every item, the generated program draws the very pixels formrun
// draws, and the QUiLoader program loads its form and draws a window of the same size.
struct Setup200 {
    QTemporaryDir dir;
    std::string app, formrunShot, generatedShot, uiShot, report;
    std::vector<std::string> env, uiFonts;
    QString error;
    bool withUiLoader = false;
    qsizetype uiRowsDiffering = -1;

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
        uiShot = dir.filePath(QStringLiteral("uiloader.png")).toStdString();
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

        const Run a = Spawn(Args(Formrun), env, report);
        const Run b = Spawn(Args(Generated), env, report);
        if (!a.ok || !b.ok) {
            error = !a.ok ? QStringLiteral("formrun --screenshot failed (%1)").arg(Failure(a))
                          : QStringLiteral("generated_window failed (%1)").arg(Failure(b));
            return;
        }
        const qsizetype differing = RowsDiffering(formrunShot, generatedShot);
        if (differing != 0) {
            error = differing < 0 ? QStringLiteral("the screenshots differ in size")
                                  : QStringLiteral("the generated program draws another window: %1 rows differ (%2 and %3)")
                                        .arg(differing)
                                        .arg(QString::fromStdString(formrunShot), QString::fromStdString(generatedShot));
            return;
        }
#ifdef UILOADER_WINDOW_BINARY
        // The font files the engine registers for the families the project names.
        QSet<QString> families;
        const auto source = ReadProjectSource(options.Project, *page, &error);
        if (!source)
            return;
        for (const TItem &item : source->Project.ItemTable)
            families.insert(item.Font.Name);
        for (const QString &family : families) {
            if (const CompatibleFont *entry = FindCompatibleFont(family)) {
                for (const QString &file : CompatibleFontFiles(*entry))
                    uiFonts.push_back(file.toStdString());
            }
        }
        withUiLoader = true;
        const Run c = Spawn(Args(UiLoader), env, report);
        if (!c.ok) {
            error = QStringLiteral("uiloader_window failed (%1)").arg(Failure(c));
            return;
        }
        // Designer's form says the same classes, geometry and texts, but states font sizes
        // in points where the engine sets pixels at 96 dpi, so captions may differ by a
        // pixel: the rows that differ are reported beside the times.
        uiRowsDiffering = RowsDiffering(formrunShot, uiShot);
        if (uiRowsDiffering < 0)
            error = QStringLiteral("the QUiLoader program's window differs in size (%1)").arg(QString::fromStdString(uiShot));
#endif
    }

    std::vector<std::string> Args(Program program) const {
        switch (program) {
        case Formrun: return {app, "--screenshot", formrunShot};
        case Generated: return {GENERATED_WINDOW_BINARY, generatedShot};
#ifdef UILOADER_WINDOW_BINARY
        case UiLoader: {
            std::vector<std::string> args{UILOADER_WINDOW_BINARY, STARTUP_UI_FORM, uiShot};
            args.insert(args.end(), uiFonts.begin(), uiFonts.end());
            return args;
        }
#endif
        default: return {BARE_WINDOW_BINARY};
        }
    }
};

void BM_Startup200ItemsVsGeneratedAndBare(benchmark::State &state) {
    static Setup200 setup;
    if (!setup.error.isEmpty()) {
        state.SkipWithError(setup.error.toStdString().c_str());
        return;
    }
    static constexpr const char *Names[ProgramCount] = {"formrun", "generated_window", "uiloader_window", "bare_window"};
    std::vector<Program> programs{Formrun, Generated, Bare};
    if (setup.withUiLoader)
        programs.insert(programs.begin() + 2, UiLoader);
    std::vector<double> times[ProgramCount];
    double peaks[ProgramCount] = {};
    size_t turn = 0;
    for (auto _ : state) {
        // The order rotates, so that no program always runs right after the same other.
        double iteration = 0;
        for (size_t k = 0; k < programs.size(); ++k) {
            const Program program = programs[(turn + k) % programs.size()];
            const Run run = Spawn(setup.Args(program), setup.env, setup.report);
            if (!run.ok) {
                state.SkipWithError((std::string(Names[program]) + " failed").c_str());
                return;
            }
            times[program].push_back(run.seconds);
            peaks[program] = std::max(peaks[program], run.peakMB);
            iteration += run.seconds;
        }
        ++turn;
        state.SetIterationTime(iteration);
    }
    const double f = Median(times[Formrun]), g = Median(times[Generated]), b = Median(times[Bare]);
    state.counters["formrun_ms"] = f * 1e3;
    state.counters["generated_ms"] = g * 1e3;
    state.counters["bare_ms"] = b * 1e3;
    state.counters["ratio_generated"] = f / g;
    state.counters["gap_generated_ms"] = (f - g) * 1e3;
    state.counters["ratio_bare"] = f / b;
    state.counters["formrun_rss_MB"] = peaks[Formrun];
    state.counters["generated_rss_MB"] = peaks[Generated];
    state.counters["bare_rss_MB"] = peaks[Bare];
    state.counters["rss_ratio_generated"] = peaks[Formrun] / peaks[Generated];
    state.counters["rss_ratio_bare"] = peaks[Formrun] / peaks[Bare];
    if (setup.withUiLoader) {
        const double u = Median(times[UiLoader]);
        state.counters["uiloader_ms"] = u * 1e3;
        state.counters["ratio_uiloader"] = f / u;
        state.counters["gap_uiloader_ms"] = (f - u) * 1e3;
        state.counters["uiloader_rss_MB"] = peaks[UiLoader];
        state.counters["uiloader_rows_differing"] = static_cast<double>(setup.uiRowsDiffering);
    }
}
// Times are medians over the runs of each program, twenty seconds of runs in all (about
// nine runs of each on a loaded two-core machine).
BENCHMARK(BM_Startup200ItemsVsGeneratedAndBare)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(20.0);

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
