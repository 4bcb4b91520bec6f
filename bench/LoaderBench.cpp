// Loader throughput: the project text parser against the cheapest pass that still looks at
// every line (memchr to each line end), over the same bytes of the largest project.

#include "LargeProject.h"

#include "project/ProjectFields.h"
#include "project/ProjectText.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <cstring>
#include <ctime>

namespace formrun::bench {
namespace {

const QByteArray &Text() {
    static const QByteArray text = LargeProjectText();
    return text;
}

const CodePage &Page();

// Every empty text field of RECORD filled (names, colours and the parent's name keep their
// values, which must name something).
template <typename Record, typename Fields>
void FillTexts(Record &record, const Fields &fields, int &counter) {
    static const QStringList keep{QStringLiteral("Name"), QStringLiteral("ParentName"), QStringLiteral("FontColor"),
                                  QStringLiteral("BGColor"), QStringLiteral("FontName")};
    for (const RecordField<Record> &field : fields) {
        if (field.Kind == FieldKind::Text && field.Text(record).isEmpty() && !keep.contains(QLatin1String(field.Key)))
            field.Text(record) = QStringLiteral("filled text %1 with some words in it").arg(++counter);
    }
}

// The large project with every item and action field that can hold a text holding one:
// the loader's slowest case per line, where every value is copied and decoded.
const QByteArray &AllFieldsText() {
    static const QByteArray text = [] {
        int counter = 0;
        TProject project = LargeProject();
        for (TItem &item : project.ItemTable)
            FillTexts(item, ItemFields(), counter);
        for (auto &slot : project.Events.Slots) {
            for (auto &entry : slot.Components) {
                for (TAction &action : entry.Actions)
                    FillTexts(action, ActionFields(), counter);
            }
        }
        return WriteProjectText(project, Page());
    }();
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

// Both passes in every iteration, their order alternating so that neither always reads
// bytes the other has just brought into the cache; the ratio compares them under the same
// conditions (cache, frequency). Each is timed by this thread's CPU clock, so a busy
// machine that takes the core away now and then does not tilt the ratio. ratio = loader
// bytes/s / line split bytes/s.
void LoaderVsLineSplit(benchmark::State &state, const QByteArray &text) {
    const std::string_view data = View(text);
    if (data.empty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    double splitSeconds = 0;
    double loaderSeconds = 0;
    bool splitFirst = true;
    for (auto _ : state) {
        double split = 0, loader = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const double t0 = ThreadSeconds();
            if ((turn == 0) == splitFirst) {
                benchmark::DoNotOptimize(LineSplit(data));
                split = ThreadSeconds() - t0;
            } else {
                TProject project = ParseProjectText(data, Page());
                loader = ThreadSeconds() - t0;
                CheckLoadsWhole(state, project);
                benchmark::DoNotOptimize(project);
            }
        }
        splitFirst = !splitFirst;
        splitSeconds += split;
        loaderSeconds += loader;
        state.SetIterationTime(split + loader);
    }
    const double bytes = static_cast<double>(data.size()) * static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(data.size()) / 1e6;
    state.counters["split_MBps"] = bytes / splitSeconds / 1e6;
    state.counters["loader_MBps"] = bytes / loaderSeconds / 1e6;
    state.counters["ratio"] = splitSeconds / loaderSeconds;
}

void BM_LoaderVsLineSplit(benchmark::State &state) { LoaderVsLineSplit(state, Text()); }
BENCHMARK(BM_LoaderVsLineSplit)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoaderVsLineSplitAllFields(benchmark::State &state) { LoaderVsLineSplit(state, AllFieldsText()); }
BENCHMARK(BM_LoaderVsLineSplitAllFields)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace formrun::bench
