// Whole-process start-up: an application packed onto formrun (a minimal project) run with
// --inspect, against the bare Qt window program, both on the offscreen platform. Wall time
// from spawn to exit, and each process's peak resident memory, both measured by child_peak.

#include "Formpack.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QImage>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// A private runtime folder, the packed application and the environment both programs run in.
struct Setup {
    QTemporaryDir dir;
    std::string app;
    std::string inspect;
    std::string report;
    std::vector<std::string> env;
    QString error;

    Setup() {
        const QString runtime = dir.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (char **e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0 &&
                entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("WAYLAND_DISPLAY=", 0) != 0)
                env.push_back(entry);
        }
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("XDG_RUNTIME_DIR=" + runtime.toStdString());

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
            error = QStringLiteral("the packed application did not come up and write its inspection (%1)")
                        .arg(WIFSIGNALED(first.status) ? QStringLiteral("killed by signal %1").arg(WTERMSIG(first.status))
                                                       : QStringLiteral("exit status %1").arg(WEXITSTATUS(first.status)));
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

} // namespace
} // namespace formrun::bench
