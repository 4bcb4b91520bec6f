// Dispatch cost: finding the entries of a full slot (101 entries) by name and running
// their actions through an executor that does nothing, so what is measured is the
// dispatcher itself: the name comparisons and the copy of each action it hands over.

#include "LargeProject.h"

#include "actions/Dispatch.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace formrun::bench {
namespace {

constexpr EventSlot Slot = EventSlot::RadioButtonGroupMouseMove;
constexpr int ActionsPerEntry = 3;

// Slot 3 full: entries named Item1 ... Item101 with three actions each, or, with SAME, all
// 101 entries named "Button1" (a handler that many entries share).
std::unique_ptr<TEventTable> FullSlot(bool same) {
    auto table = std::make_unique<TEventTable>();
    TApplicableComponents &slot = (*table)[Slot];
    slot.ComponentCount = MaxComponents - 1;
    for (int c = 0; c < MaxComponents; ++c) {
        TComponentAndAction entry;
        entry.ComponentName = same ? QStringLiteral("Button1") : QStringLiteral("Item%1").arg(c + 1);
        for (int a = 0; a < ActionsPerEntry; ++a)
            entry.Actions.push_back(SampleAction(c * ActionsPerEntry + a));
        entry.ActionsCount = ActionsPerEntry - 1;
        slot.Components.push_back(std::move(entry));
    }
    return table;
}

enum Case { FirstEntry, LastEntry, NoEntry, EveryEntry };

void BM_DispatchByName(benchmark::State &state) {
    const Case which = static_cast<Case>(state.range(0));
    const auto table = FullSlot(which == EveryEntry);
    int64_t performed = 0;
    EventDispatcher dispatcher(*table, [&performed](const TAction &) { ++performed; });
    const QString name = which == FirstEntry  ? QStringLiteral("Item1")
                         : which == LastEntry ? QStringLiteral("Item101")
                         : which == NoEntry   ? QStringLiteral("Item999")
                                              : QStringLiteral("Button1");
    for (auto _ : state)
        dispatcher.DispatchByName(Slot, name);
    const int64_t expected = (which == NoEntry ? 0 : which == EveryEntry ? MaxComponents * ActionsPerEntry : ActionsPerEntry) *
                             static_cast<int64_t>(state.iterations());
    if (performed != expected)
        state.SkipWithError("the dispatcher ran a different number of actions than the slot names");
    state.counters["actions"] = benchmark::Counter(static_cast<double>(performed), benchmark::Counter::kIsRate);
    state.SetLabel(which == FirstEntry  ? "one entry matches, the first"
                   : which == LastEntry ? "one entry matches, the last"
                   : which == NoEntry   ? "no entry matches"
                                        : "all 101 entries match");
}
BENCHMARK(BM_DispatchByName)->ArgName("case")->DenseRange(FirstEntry, EveryEntry);

} // namespace
} // namespace formrun::bench
