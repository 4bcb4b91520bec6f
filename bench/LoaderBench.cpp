// Loader throughput: the project text parser against the cheapest pass that still looks at
// every line (memchr to each line end), over the same bytes of the largest project.

#include "LargeProject.h"

#include "project/ProjectText.h"
#include "platform/CodePage.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>

namespace formrun::bench {
namespace {

const QByteArray &Text() {
    static const QByteArray text = LargeProjectText();
    return text;
}

std::string_view View(const QByteArray &bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

const CodePage &Page() {
    static const auto page = CodePage::Open(QString::fromLatin1(CodePage::DefaultName));
    return *page;
}

// Splits DATA into lines as the parser does (LF ends a line, a CR before it is dropped)
// and folds every line's length into the result so the pass cannot be skipped.
size_t LineSplit(std::string_view data) {
    size_t sum = 0;
    size_t pos = 0;
    while (pos < data.size()) {
        const char *start = data.data() + pos;
        const size_t left = data.size() - pos;
        const void *lf = std::memchr(start, '\n', left);
        size_t length = lf ? static_cast<const char *>(lf) - start : left;
        pos += lf ? length + 1 : length;
        if (length > 0 && start[length - 1] == '\r')
            --length;
        sum += length + 1;
    }
    return sum;
}

void CheckLoadsWhole(benchmark::State &state, const TProject &project) {
    if (!project.Complete())
        state.SkipWithError(("the generated project does not load: " + project.Failure->Reason.toStdString()).c_str());
}

void BM_LineSplit(benchmark::State &state) {
    const std::string_view data = View(Text());
    for (auto _ : state)
        benchmark::DoNotOptimize(LineSplit(data));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
    state.counters["MB"] = static_cast<double>(data.size()) / 1e6;
}
BENCHMARK(BM_LineSplit)->Unit(benchmark::kMillisecond);

void BM_ParseProjectText(benchmark::State &state) {
    const std::string_view data = View(Text());
    for (auto _ : state) {
        TProject project = ParseProjectText(data, Page());
        // Freeing the records is not loading: the ratio below leaves it out as well.
        state.PauseTiming();
        CheckLoadsWhole(state, project);
        benchmark::DoNotOptimize(project);
        project = TProject();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_ParseProjectText)->Unit(benchmark::kMillisecond);

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Both passes in every iteration, so the ratio compares them under the same conditions
// (cache, frequency). Each is timed by this thread's CPU clock, so a busy machine that
// takes the core away now and then does not tilt the ratio. ratio = loader bytes/s / line
// split bytes/s.
void BM_LoaderVsLineSplit(benchmark::State &state) {
    const std::string_view data = View(Text());
    double splitSeconds = 0;
    double loaderSeconds = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        benchmark::DoNotOptimize(LineSplit(data));
        const double t1 = ThreadSeconds();
        TProject project = ParseProjectText(data, Page());
        const double t2 = ThreadSeconds();
        CheckLoadsWhole(state, project);
        benchmark::DoNotOptimize(project);
        const double split = t1 - t0;
        const double loader = t2 - t1;
        splitSeconds += split;
        loaderSeconds += loader;
        state.SetIterationTime(split + loader);
    }
    const double bytes = static_cast<double>(data.size()) * static_cast<double>(state.iterations());
    state.counters["split_MBps"] = bytes / splitSeconds / 1e6;
    state.counters["loader_MBps"] = bytes / loaderSeconds / 1e6;
    state.counters["ratio"] = splitSeconds / loaderSeconds;
}
BENCHMARK(BM_LoaderVsLineSplit)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace formrun::bench
