// The package copy at start-up: reading the package from the end of its file and writing
// "pmf.tavo", against copying the same bytes with nothing but read and write.

#include "LargeProject.h"

#include "project/PackageContainer.h"
#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <unistd.h>

namespace formrun::bench {
namespace {

// A package of a few MB: a mid-sized project text and a file section of pictures and a
// movie (incompressible bytes stand in for them). The file holds the package alone, so
// both copies move exactly the same bytes.
struct PackageFile {
    QTemporaryDir dir;
    QString path;
    QString out;
    qint64 size = 0;

    PackageFile() {
        const QByteArray text =
            WriteProjectText(GeneratedProject(200, SlotCount, 4, 4), *CodePage::Open(QString::fromLatin1(CodePage::DefaultName)));
        QByteArray section;
        QRandomGenerator random(7);
        for (const qsizetype size : {qsizetype(4286), qsizetype(900'000), qsizetype(1'200'000), qsizetype(1'500'000)}) {
            QByteArray blob(size, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(blob.data()), size / 4);
            AppendFileEntry(section, blob);
        }
        const QByteArray package = ComposePackage(text, section);
        path = dir.filePath(QStringLiteral("app"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(package);
        size = package.size();
        out = dir.filePath(QStringLiteral("out")) + u'/';
        QDir().mkpath(out);
    }
};

PackageFile &File() {
    static PackageFile file;
    return file;
}

bool PackageCopy(const PackageFile &f) {
    const auto package = Package::Read(f.path);
    return package && !package->WritePackageCopy(f.out).isEmpty();
}

// The plain copy: the whole file read into memory and written to a new file.
bool PlainCopy(const PackageFile &f, bool sync) {
    QFile in(f.path);
    QFile out(f.out + QStringLiteral("plain"));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.flush())
        return false;
    return !sync || ::fdatasync(out.handle()) == 0;
}

bool QtCopy(const PackageFile &f) {
    const QString target = f.out + QStringLiteral("qtcopy");
    QFile::remove(target);
    return QFile::copy(f.path, target);
}

void Finish(benchmark::State &state, const PackageFile &f) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.size);
    state.counters["MB"] = static_cast<double>(f.size) / 1e6;
}

void BM_PackageReadAndCopy(benchmark::State &state) {
    const PackageFile &f = File();
    for (auto _ : state) {
        if (!PackageCopy(f))
            state.SkipWithError("the package could not be read or copied");
    }
    Finish(state, f);
}
BENCHMARK(BM_PackageReadAndCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainReadWrite(benchmark::State &state) {
    const PackageFile &f = File();
    for (auto _ : state) {
        if (!PlainCopy(f, state.range(0) != 0))
            state.SkipWithError("the plain copy failed");
    }
    Finish(state, f);
}
BENCHMARK(BM_PlainReadWrite)->ArgName("fdatasync")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QFileCopy(benchmark::State &state) {
    const PackageFile &f = File();
    for (auto _ : state) {
        if (!QtCopy(f))
            state.SkipWithError("QFile::copy failed");
    }
    Finish(state, f);
}
BENCHMARK(BM_QFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The package copy (read from the end of its file, written beside as "pmf.tavo" through a
// temporary file and a rename, no sync) and a plain copy (the whole file read into memory
// and written to a new file, no sync) in turn in every iteration, the order alternating so
// that neither always reads what the other has just brought into the cache; timed by the
// wall clock (this is I/O). ratio = package copy bytes/s / plain copy bytes/s.
void BM_PackageCopyVsPlainCopy(benchmark::State &state) {
    using Clock = std::chrono::steady_clock;
    const PackageFile &f = File();
    double package = 0, plain = 0;
    bool packageFirst = true;
    for (auto _ : state) {
        const auto timed = [](auto copy, double &total) {
            const auto start = Clock::now();
            const bool ok = copy();
            total += std::chrono::duration<double>(Clock::now() - start).count();
            return ok;
        };
        const auto start = Clock::now();
        bool ok = true;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == packageFirst)
                ok = timed([&] { return PackageCopy(f); }, package) && ok;
            else
                ok = timed([&] { return PlainCopy(f, false); }, plain) && ok;
        }
        packageFirst = !packageFirst;
        if (!ok)
            state.SkipWithError("a copy failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["package_ms"] = package / n * 1e3;
    state.counters["plain_ms"] = plain / n * 1e3;
    state.counters["ratio"] = plain / package;
}
BENCHMARK(BM_PackageCopyVsPlainCopy)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace formrun::bench
