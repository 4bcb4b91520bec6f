// What flash items cost as a project has more of them: the real engine runs a project of
// 1, 10 and 41 flash items, each playing the same trivial one-frame movie, offscreen.
// Measured per run, from starting the engine:
// - the time until its diagnostics report every movie showing (the player has read its
//   movie and draws it), and the part of it after the form first appeared (the form's
//   show event writes a file; its modification time is when the form was shown);
// - the memory then in use, summed over the engine and every helper process below it
//   (proportional set size, so that pages shared between them count once);
// - whether the window stays responsive meanwhile: the program timer ticks every 50 ms
//   and each tick rewrites a file; the largest gap between the ticks' modification times
//   after the form appeared is how long the window could not answer.
// The three project sizes are run in turn, for several rounds, and each figure is the
// median over the rounds; times and memory are also given as ratios to the one-item
// runs of the same benchmark run: the same engine, project shape and movie, only the
// number of items differs.

#include "Formpack.h"
#include "platform/CodePage.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace formrun::bench {
namespace {

// A one-frame uncompressed movie of 110 x 60 pixels whose only content is a teal
// background: header, SetBackgroundColor, ShowFrame, End.
QByteArray TrivialMovie() {
    QByteArray rect;
    int used = 0;
    const auto write = [&](quint32 value, int bits) {
        for (int i = bits - 1; i >= 0; --i, ++used) {
            if (used % 8 == 0)
                rect.append('\0');
            if (value >> i & 1)
                rect[rect.size() - 1] = static_cast<char>(rect.back() | (0x80 >> (used % 8)));
        }
    };
    write(16, 5);
    for (quint32 v : {0u, 110u * 20, 0u, 60u * 20})
        write(v, 16);
    QByteArray body = rect + QByteArray::fromHex("000c" "0100" "4302" "12a48c" "4000" "0000");
    QByteArray movie = "FWS";
    movie += char(10);
    QByteArray length(4, '\0');
    qToLittleEndian<quint32>(8 + body.size(), length.data());
    return movie + length + body;
}

// Proportional memory of PID and all its descendants, in MB.
double TreeMegabytes(qint64 root) {
    std::multimap<qint64, qint64> children;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool ok = false;
        const qint64 pid = it.fileName().toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(it.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.emplace(fields[1].toLongLong(), pid);
    }
    double kib = 0;
    std::vector<qint64> todo{root};
    while (!todo.empty()) {
        const qint64 pid = todo.back();
        todo.pop_back();
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (rollup.open(QIODevice::ReadOnly))
            for (const QByteArray &row : rollup.readAll().split('\n'))
                if (row.startsWith("Pss:"))
                    kib += row.mid(4).trimmed().split(' ').first().toDouble();
        const auto [from, to] = children.equal_range(pid);
        for (auto c = from; c != to; ++c)
            todo.push_back(c->second);
    }
    return kib / 1024.0;
}


// The form's show event writes SHOWN, each tick of the 50 ms program timer writes TICK.
QString Project(int items, const QString &shown, const QString &tick) {
    QString json = QStringLiteral(R"({"header": {"Title": "Flash items", "Icon": "icon.ico", "Width": 1000, "Height": 700,
                                                 "TimerEnabled": true, "MilliSeconds": 50}, "items": [)");
    for (int i = 0; i < items; ++i) {
        json += QStringLiteral(R"(%1{"ItemType": 17, "Name": "Movie%2", "Location": "C:\\m\\movie.swf",
                                    "X": %3, "Y": %4, "Width": 110, "Height": 60})")
                    .arg(i ? QStringLiteral(",") : QString())
                    .arg(i)
                    .arg(10 + i % 8 * 120)
                    .arg(10 + i / 8 * 70);
    }
    json += QStringLiteral("], \"events\": [");
    const auto writes = [](const QString &component, const QString &file) {
        return QStringLiteral(R"({"Components": [{"ComponentName": "%1", "Actions": [
                 {"ActionID": 18, "ConditionID": -1, "Param1": "%2", "Param13": "x"}]}]})")
            .arg(component, file);
    };
    constexpr int Timer1Timer = 36, FormShow = 39, Slots = 42;
    for (int slot = 0; slot < Slots; ++slot) {
        json += slot ? QStringLiteral(",") : QString();
        json += slot == Timer1Timer ? writes(QStringLiteral("Timer1"), tick)
                : slot == FormShow  ? writes(QStringLiteral("ProgramForm"), shown)
                                    : QStringLiteral(R"({"Components": []})");
    }
    return json + QStringLiteral("]}");
}

struct Run {
    double seconds = 0;      // from the start until every movie shows
    double afterForm = 0;    // of which after the form appeared
    double megabytes = 0;
    double largestGapMs = 0; // between two timer ticks after the form appeared
};

struct Package {
    QString program;
    QString shown;
    QString tick;
};

// Milliseconds since the epoch when PATH was last written, or -1.
double WrittenAt(const QString &path) {
    const QFileInfo info(path);
    return info.exists() ? info.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch() : -1;
}

std::optional<Run> RunOnce(const Package &package, int items, const QProcessEnvironment &env, QString *error) {
    QFile::remove(package.shown);
    QFile::remove(package.tick);
    QProcess engine;
    engine.setProcessEnvironment(env);
    engine.setReadChannel(QProcess::StandardError);
    const double started = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer clock;
    clock.start();
    engine.start(package.program, {QStringLiteral("--diagnose")});
    int showing = 0;
    QByteArray pending;
    std::vector<double> ticks;
    while (showing < items && clock.elapsed() < 600000 && engine.state() != QProcess::NotRunning) {
        // Short waits, so that no tick goes unseen: each one rewrites the same file.
        engine.waitForReadyRead(5);
        if (const double tick = WrittenAt(package.tick); tick >= 0 && (ticks.empty() || tick != ticks.back()))
            ticks.push_back(tick);
        pending += engine.readAllStandardError();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            if (pending.left(end).contains("showing its movie"))
                ++showing;
            pending.remove(0, end + 1);
        }
    }
    Run run;
    run.seconds = clock.elapsed() / 1000.0;
    const double finished = started + clock.elapsed();
    run.megabytes = TreeMegabytes(engine.processId());
    engine.kill();
    engine.waitForFinished(10000);
    const double shown = WrittenAt(package.shown);
    if (showing < items || shown < 0) {
        *error = QStringLiteral("%1 items: %2 movies showing, form %3").arg(items).arg(showing)
                     .arg(shown < 0 ? QStringLiteral("never shown") : QStringLiteral("shown"));
        return std::nullopt;
    }
    run.afterForm = (finished - shown) / 1000.0;
    double previous = shown;
    for (const double tick : ticks) {
        if (tick < shown)
            continue;
        run.largestGapMs = std::max(run.largestGapMs, tick - previous);
        previous = tick;
    }
    run.largestGapMs = std::max(run.largestGapMs, finished - previous);
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_FlashItems(benchmark::State &state) {
    const std::vector<int> sizes = {1, 10, 41};
    // FORMRUN_FLASH_ROUNDS chooses the number of rounds (2 unless set).
    const int rounds = qEnvironmentVariableIsSet("FORMRUN_FLASH_ROUNDS")
                           ? qMax(1, qEnvironmentVariableIntValue("FORMRUN_FLASH_ROUNDS"))
                           : 2;
    QTemporaryDir dir;
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::darkCyan);
    icon.save(dir.filePath(QStringLiteral("icon.ico")), "ICO");
    {
        QFile movie(dir.filePath(QStringLiteral("movie.swf")));
        movie.open(QIODevice::WriteOnly);
        movie.write(TrivialMovie());
    }
    std::map<int, Package> packages;
    const auto page = CodePage::Open(QString::fromLatin1(CodePage::DefaultName));
    for (const int items : sizes) {
        Package &package = packages[items];
        package.shown = dir.filePath(QStringLiteral("shown-%1.txt").arg(items));
        package.tick = dir.filePath(QStringLiteral("tick-%1.txt").arg(items));
        package.program = dir.filePath(QStringLiteral("app-%1").arg(items));
        const QString json = dir.filePath(QStringLiteral("project-%1.json").arg(items));
        QFile project(json);
        project.open(QIODevice::WriteOnly);
        project.write(Project(items, package.shown, package.tick).toUtf8());
        project.close();
        BuildOptions options;
        options.Project = json;
        options.Assets = dir.path();
        options.Engine = QStringLiteral(FORMRUN_BINARY);
        options.Output = package.program;
        QString error;
        if (!BuildCommand(options, *page, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
    }
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    for (auto _ : state) {
        std::map<int, std::vector<Run>> runs;
        // The sizes in turn, round after round, so that a busy spell of the machine falls
        // on all of them alike.
        for (int round = 0; round < rounds; ++round) {
            for (const int items : sizes) {
                QString error;
                const std::optional<Run> run = RunOnce(packages[items], items, env, &error);
                if (!run) {
                    state.SkipWithError(error.toStdString().c_str());
                    return;
                }
                runs[items].push_back(*run);
            }
        }
        const auto median = [&](int items, double Run::*field) {
            std::vector<double> values;
            for (const Run &run : runs[items])
                values.push_back(run.*field);
            return Median(values);
        };
        double total = 0;
        for (const int items : sizes) {
            const std::string n = std::to_string(items);
            state.counters["s_" + n] = median(items, &Run::seconds);
            state.counters["after_form_s_" + n] = median(items, &Run::afterForm);
            state.counters["MB_" + n] = median(items, &Run::megabytes);
            state.counters["largest_gap_ms_" + n] = median(items, &Run::largestGapMs);
            total += median(items, &Run::seconds);
            if (items != 1) {
                state.counters["time_x_one_" + n] = median(items, &Run::seconds) / median(1, &Run::seconds);
                state.counters["after_form_x_one_" + n] = median(items, &Run::afterForm) / median(1, &Run::afterForm);
                state.counters["memory_x_one_" + n] = median(items, &Run::megabytes) / median(1, &Run::megabytes);
            }
        }
        state.counters["rounds"] = rounds;
        state.SetIterationTime(total);
    }
}

BENCHMARK(BM_FlashItems)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace formrun::bench
