// What flash items cost as a project has more of them: the real engine runs a project of
// 1, 10 and 41 flash items, each playing the same trivial one-frame movie, offscreen.
// Measured per run: the wall time from starting the engine until its diagnostics report
// every movie showing (the player has read its movie and draws it), and the memory then
// in use, summed over the engine and every helper process below it (proportional set
// size, so that pages shared between them count once). Both are reported as ratios to
// the one-item run of the same benchmark run: the same engine, project shape and movie,
// only the number of items differs.

#include "Formpack.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <map>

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

struct Figures {
    double seconds = 0;
    double megabytes = 0;
};
std::map<int, Figures> measured;

QString Project(int items) {
    QString json = QStringLiteral(R"({"header": {"Title": "Flash items", "Icon": "icon.ico", "Width": 1000, "Height": 700}, "items": [)");
    for (int i = 0; i < items; ++i) {
        json += QStringLiteral(R"(%1{"ItemType": 17, "Name": "Movie%2", "Location": "C:\\m\\movie.swf",
                                    "X": %3, "Y": %4, "Width": 110, "Height": 60})")
                    .arg(i ? QStringLiteral(",") : QString())
                    .arg(i)
                    .arg(10 + i % 8 * 120)
                    .arg(10 + i / 8 * 70);
    }
    return json + QStringLiteral("]}");
}

void FlashItems(benchmark::State &state) {
    const int items = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    {
        QFile project(dir.filePath(QStringLiteral("project.json")));
        project.open(QIODevice::WriteOnly);
        project.write(Project(items).toUtf8());
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::darkCyan);
        icon.save(dir.filePath(QStringLiteral("icon.ico")), "ICO");
        QFile movie(dir.filePath(QStringLiteral("movie.swf")));
        movie.open(QIODevice::WriteOnly);
        movie.write(TrivialMovie());
    }
    BuildOptions options;
    options.Project = dir.filePath(QStringLiteral("project.json"));
    options.Assets = dir.path();
    options.Engine = QStringLiteral(FORMRUN_BINARY);
    options.Output = dir.filePath(QStringLiteral("app"));
    QString error;
    const auto page = CodePage::Open(QString::fromLatin1(CodePage::DefaultName));
    if (!BuildCommand(options, *page, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

    for (auto _ : state) {
        QProcess engine;
        engine.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        engine.setReadChannel(QProcess::StandardError);
        engine.start(options.Output, {QStringLiteral("--diagnose")});
        int showing = 0;
        QByteArray pending;
        while (showing < items && clock.elapsed() < 600000 && engine.state() != QProcess::NotRunning) {
            engine.waitForReadyRead(1000);
            pending += engine.readAllStandardError();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                if (pending.left(end).contains("showing its movie"))
                    ++showing;
                pending.remove(0, end + 1);
            }
        }
        const double seconds = clock.elapsed() / 1000.0;
        const double megabytes = TreeMegabytes(engine.processId());
        engine.kill();
        engine.waitForFinished(10000);
        if (showing < items) {
            state.SkipWithError(QStringLiteral("%1 of %2 movies showing").arg(showing).arg(items).toStdString().c_str());
            return;
        }
        state.SetIterationTime(seconds);
        measured[items] = {seconds, megabytes};
        state.counters["seconds"] = seconds;
        state.counters["MB"] = megabytes;
        if (const auto one = measured.find(1); one != measured.end() && items != 1) {
            state.counters["time_x_one_item"] = seconds / one->second.seconds;
            state.counters["memory_x_one_item"] = megabytes / one->second.megabytes;
        }
    }
}

// One item first: the others are measured against it.
BENCHMARK(FlashItems)->Arg(1)->Arg(10)->Arg(41)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
} // namespace formrun::bench
