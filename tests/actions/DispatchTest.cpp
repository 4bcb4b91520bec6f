#include "actions/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace formrun {
namespace {

// An action whose ActionID tells which one ran.
TAction Action(int id) {
    TAction action;
    action.ActionID = id;
    return action;
}

TComponentAndAction Entry(const QString &name, std::vector<int> ids) {
    TComponentAndAction entry;
    entry.ComponentName = name;
    for (int id : ids)
        entry.Actions.push_back(Action(id));
    entry.ActionsCount = static_cast<int32_t>(ids.size()) - 1;
    return entry;
}

using S = EventSlot;

void SetSlot(TEventTable &table, EventSlot slot, std::vector<TComponentAndAction> entries) {
    table[slot].Components = std::move(entries);
    table[slot].ComponentCount = static_cast<int32_t>(table[slot].Components.size()) - 1;
}

class DispatchTest : public testing::Test {
protected:
    TEventTable table;
    std::vector<int> ran;
    EventDispatcher dispatcher{table, [this](const TAction &action) { ran.push_back(action.ActionID); }};
};

TEST_F(DispatchTest, ByNameRunsEveryEntryWithExactlyThatNameInTableOrder) {
    SetSlot(table, S::ButtonClick, {Entry(QStringLiteral("Send"), {1, 2}), Entry(QStringLiteral("Other"), {3}),
                        Entry(QStringLiteral("send"), {4}), Entry(QStringLiteral("Send"), {5})});
    dispatcher.DispatchByName(S::ButtonClick, QStringLiteral("Send"));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 5}));
    ran.clear();
    dispatcher.DispatchByName(S::ButtonClick, QStringLiteral("Nobody"));
    EXPECT_TRUE(ran.empty());
}

TEST_F(DispatchTest, EveryEntryIgnoresNames) {
    SetSlot(table, S::Timer1Timer, {Entry(QStringLiteral("A"), {1}), Entry(QString(), {2, 3}), Entry(QStringLiteral("B"), {})});
    dispatcher.DispatchEveryEntry(S::Timer1Timer);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST_F(DispatchTest, FirstEntryRunsOnlyEntryZeroWhateverItsName) {
    SetSlot(table, S::FormShow, {Entry(QStringLiteral("Whatever"), {7, 8}), Entry(QStringLiteral("ProgramForm"), {9})});
    dispatcher.DispatchFirstEntry(S::FormShow);
    EXPECT_EQ(ran, (std::vector<int>{7, 8}));
}

TEST_F(DispatchTest, CountsAreHighestIndexes) {
    struct Case {
        const char *what;
        int32_t componentCount;
        int32_t actionsCount;
        std::vector<int> expected;
    } cases[] = {
        {"no components", -1, 0, {}},
        {"an entry without actions", 0, -1, {}},
        {"actions count 0 runs one action", 0, 0, {1}},
        {"actions count 2 runs three", 0, 2, {1, 2, 3}},
    };
    for (const auto &c : cases) {
        TEventTable t;
        t[S::FormCloseQuery].Components = {Entry(QStringLiteral("X"), {1, 2, 3})};
        t[S::FormCloseQuery].Components[0].ActionsCount = c.actionsCount;
        t[S::FormCloseQuery].ComponentCount = c.componentCount;
        std::vector<int> got;
        EventDispatcher d(t, [&](const TAction &a) { got.push_back(a.ActionID); });
        d.DispatchFirstEntry(S::FormCloseQuery);
        EXPECT_EQ(got, c.expected) << c.what;
        got.clear();
        d.DispatchEveryEntry(S::FormCloseQuery);
        EXPECT_EQ(got, c.expected) << c.what;
        got.clear();
        d.DispatchByName(S::FormCloseQuery, QStringLiteral("X"));
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(DispatchTest, AnUntouchedTableRunsOneBlankActionByItsZeroCounts) {
    // The table's initial state has zero counts: one entry with one blank action. A blank
    // action names no item, so its condition fails when it runs; dispatch still hands it on.
    std::vector<TAction> seen;
    EventDispatcher d(table, [&](const TAction &a) { seen.push_back(a); });
    d.DispatchFirstEntry(S::FormShow);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].ActionID, 0);
    EXPECT_EQ(seen[0].ConditionParam3, QString());
    seen.clear();
    d.DispatchByName(S::ButtonClick, QStringLiteral("Button1"));
    EXPECT_TRUE(seen.empty());
}

TEST_F(DispatchTest, AFailingActionEndsAloneAndTheNextOneRuns) {
    SetSlot(table, S::ButtonClick, {Entry(QStringLiteral("B"), {1, 666, 3}), Entry(QStringLiteral("B"), {4})});
    EventDispatcher d(table, [&](const TAction &a) {
        if (a.ActionID == 666)
            throw std::runtime_error("no such item");
        ran.push_back(a.ActionID);
    });
    d.DispatchByName(S::ButtonClick, QStringLiteral("B"));
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
}

TEST_F(DispatchTest, TheExecutorGetsACopyNotTheTablesRecord) {
    SetSlot(table, S::ButtonClick, {Entry(QStringLiteral("B"), {1})});
    table[S::ButtonClick].Components[0].Actions[0].Text(0, 1) = QStringLiteral("original");
    EventDispatcher d(table, [&](const TAction &a) {
        const_cast<TAction &>(a).Text(0, 1) = QStringLiteral("changed");
    });
    d.DispatchByName(S::ButtonClick, QStringLiteral("B"));
    EXPECT_EQ(table[S::ButtonClick].Components[0].Actions[0].Text(0, 1), QStringLiteral("original"));
}

TEST_F(DispatchTest, NestedDispatchFromInsideAnAction) {
    // A click action raises another item's click while the first list runs.
    SetSlot(table, S::ButtonClick, {Entry(QStringLiteral("First"), {1, 2}), Entry(QStringLiteral("Second"), {10, 11})});
    EventDispatcher *self = nullptr;
    EventDispatcher d(table, [&](const TAction &a) {
        ran.push_back(a.ActionID);
        if (a.ActionID == 1)
            self->DispatchByName(S::ButtonClick, QStringLiteral("Second"));
    });
    self = &d;
    d.DispatchByName(S::ButtonClick, QStringLiteral("First"));
    EXPECT_EQ(ran, (std::vector<int>{1, 10, 11, 2}));
}

TEST_F(DispatchTest, TheFormsOwnSlotsDoNotReEnterThemselves) {
    // Kiosk mode, ShowForm or a size set inside the show, close query or resize slot raise
    // that slot again; the running list goes on in order and the slot runs once.
    for (EventSlot slot : {S::FormShow, S::FormCloseQuery, S::FormResize}) {
        TEventTable t;
        SetSlot(t, slot, {Entry(QStringLiteral("ProgramForm"), {1, 2, 3})});
        SetSlot(t, S::ButtonClick, {Entry(QStringLiteral("B"), {20})});
        std::vector<int> got;
        EventDispatcher *self = nullptr;
        EventDispatcher d(t, [&](const TAction &a) {
            got.push_back(a.ActionID);
            if (a.ActionID == 2) {
                self->DispatchFirstEntry(slot);
                self->DispatchByName(S::ButtonClick, QStringLiteral("B")); // other slots still nest
            }
        });
        self = &d;
        d.DispatchFirstEntry(slot);
        EXPECT_EQ(got, (std::vector<int>{1, 2, 20, 3})) << "slot " << static_cast<int>(slot);
        got.clear();
        d.DispatchFirstEntry(slot); // the next showing runs it again
        EXPECT_EQ(got, (std::vector<int>{1, 2, 20, 3})) << "slot " << static_cast<int>(slot);
    }
}

TEST_F(DispatchTest, NestingIsBoundedAndTheBoundIsFreedAfterwards) {
    // Two check box slots that flip each other, and a slot that raises itself: each nested
    // dispatch runs until the bound, the one beyond is dropped, and everything unwinds.
    struct Case {
        const char *what;
        std::vector<std::pair<EventSlot, EventSlot>> raises; // slot -> slot its action raises
    } cases[] = {
        {"a slot raising itself", {{S::ButtonClick, S::ButtonClick}}},
        {"checked and unchecked feeding each other", {{S::CheckBoxChecked, S::CheckBoxUnchecked}, {S::CheckBoxUnchecked, S::CheckBoxChecked}}},
    };
    for (const auto &c : cases) {
        TEventTable t;
        for (auto [from, to] : c.raises)
            SetSlot(t, from, {Entry(QStringLiteral("Box"), {int(from), 100 + int(from)})});
        int started = 0, finished = 0, deepest = 0;
        EventDispatcher *self = nullptr;
        EventDispatcher d(t, [&](const TAction &a) {
            if (a.ActionID >= 100) {
                ++finished; // the action after the raising one still runs at every level
                return;
            }
            ++started;
            deepest = std::max(deepest, self->Depth());
            for (auto [from, to] : c.raises)
                if (int(from) == a.ActionID)
                    self->DispatchByName(to, QStringLiteral("Box"));
        });
        self = &d;
        d.DispatchByName(c.raises.front().first, QStringLiteral("Box"));
        EXPECT_EQ(started, EventDispatcher::MaxNesting) << c.what;
        EXPECT_EQ(finished, EventDispatcher::MaxNesting) << c.what;
        EXPECT_EQ(deepest, EventDispatcher::MaxNesting) << c.what;
        EXPECT_EQ(d.Depth(), 0) << c.what;
        started = finished = 0;
        d.DispatchByName(c.raises.front().first, QStringLiteral("Box"));
        EXPECT_EQ(started, EventDispatcher::MaxNesting) << c.what << ": a later event nests as deep again";
    }
}

TEST_F(DispatchTest, AListRaisingItsOwnEventTwiceEndsAtTheBoundToo) {
    // Without cutting the cascade at the bound, two raises per level would run 2^64 lists.
    SetSlot(table, S::ButtonClick, {Entry(QStringLiteral("A"), {1, 1, 2})});
    int performed = 0, raised = 0;
    EventDispatcher *self = nullptr;
    EventDispatcher d(table, [&](const TAction &a) {
        ++performed;
        if (a.ActionID == 1) {
            ++raised;
            self->DispatchByName(S::ButtonClick, QStringLiteral("A"));
        }
    });
    self = &d;
    d.DispatchByName(S::ButtonClick, QStringLiteral("A"));
    // Every level runs its three actions once: the first raise goes one level deeper, the
    // second finds the cascade cut.
    EXPECT_EQ(performed, 3 * EventDispatcher::MaxNesting);
    EXPECT_EQ(raised, 2 * EventDispatcher::MaxNesting);
    performed = 0;
    d.DispatchByName(S::ButtonClick, QStringLiteral("A"));
    EXPECT_EQ(performed, 3 * EventDispatcher::MaxNesting) << "the next event starts afresh";
}

TEST_F(DispatchTest, DispatchesOneAfterAnotherDoNotCountAsNesting) {
    // A timer whose ticks keep re-raising work, or a long list of clicks, never nests.
    SetSlot(table, S::Timer1Timer, {Entry(QStringLiteral("Timer1"), {1})});
    for (int i = 0; i < 3 * EventDispatcher::MaxNesting; ++i)
        dispatcher.DispatchEveryEntry(S::Timer1Timer);
    EXPECT_EQ(ran.size(), 3u * EventDispatcher::MaxNesting);
}

TEST_F(DispatchTest, SlotsOutsideTheTableRunNothing) {
    dispatcher.DispatchByName(static_cast<EventSlot>(-1), QString());
    dispatcher.DispatchEveryEntry(static_cast<EventSlot>(EventTableSize));
    dispatcher.DispatchFirstEntry(static_cast<EventSlot>(5000));
    EXPECT_TRUE(ran.empty());
}

} // namespace
} // namespace formrun

namespace formrun {
namespace {

// While an action waits inside the event loop, the events that come are kept and run,
// in the order they came, after the running list has ended; repeated timer ticks are one.
TEST_F(DispatchTest, EventsDuringAHoldRunAfterTheListHasEnded) {
    SetSlot(table, S::ButtonClick, {Entry(QStringLiteral("Read"), {1, 2, 3}), Entry(QStringLiteral("Other"), {20})});
    SetSlot(table, S::Timer1Timer, {Entry(QString(), {36})});
    EventDispatcher *self = nullptr;
    EventDispatcher d(table, [&](const TAction &a) {
        ran.push_back(a.ActionID);
        if (a.ActionID == 2) { // the wait: a tick, a click and two more ticks arrive
            self->Hold();
            self->DispatchEveryEntry(S::Timer1Timer);
            self->DispatchByName(S::ButtonClick, QStringLiteral("Other"));
            self->DispatchEveryEntry(S::Timer1Timer);
            self->DispatchEveryEntry(S::Timer1Timer);
            self->Release();
        }
    });
    self = &d;
    d.DispatchByName(S::ButtonClick, QStringLiteral("Read"));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 36, 20}));

    // Without a hold, the same events run at once, nested in the list as before.
    ran.clear();
    EventDispatcher plain(table, [&](const TAction &a) {
        ran.push_back(a.ActionID);
        if (a.ActionID == 2)
            self->DispatchEveryEntry(S::Timer1Timer);
    });
    self = &plain;
    plain.DispatchByName(S::ButtonClick, QStringLiteral("Read"));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 36, 3}));
}

// A hold outside any list (nothing runs) hands its events over as soon as it ends, and
// holds nest: only the outermost release lets them go.
TEST_F(DispatchTest, NestedHoldsReleaseTheirEventsAtTheOutermostEnd) {
    SetSlot(table, S::FormShow, {Entry(QString(), {39})});
    SetSlot(table, S::TrayIcon1Click, {Entry(QString(), {37})});
    dispatcher.Hold();
    dispatcher.Hold();
    dispatcher.DispatchFirstEntry(S::FormShow);
    dispatcher.DispatchEveryEntry(S::TrayIcon1Click);
    dispatcher.DispatchEveryEntry(S::TrayIcon1Click); // not a tick: both clicks count
    dispatcher.Release();
    EXPECT_TRUE(ran.empty());
    dispatcher.Release();
    EXPECT_EQ(ran, (std::vector<int>{39, 37, 37}));
}

} // namespace
} // namespace formrun
