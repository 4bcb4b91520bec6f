#include "items/FocusOrder.h"

#include "items/Controls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHash>
#include <QVariant>
#include <QTabWidget>

#include <algorithm>
#include <vector>

namespace formrun {

namespace {

using Positions = QHash<const QWidget *, int>;
using Key = std::vector<int>;

constexpr char TabAnchor[] = "formrunTabAnchor";

// Each widget's place in Qt's focus chain of its window: the order the widgets were made
// in, which is the order of a compound widget's own parts.
Positions ChainPositions(QWidget *window) {
    Positions positions;
    int at = 0;
    QWidget *w = window;
    do {
        positions.insert(w, at++);
        w = w->nextInFocusChain();
    } while (w && w != window);
    return positions;
}

// Where CONTROL stands among the controls of its parent: its place in the chain, or just
// after its anchor's (PlaceInTabOrderAfter). Places in the chain count twice so that a
// control placed after an anchor ranks between it and the next.
int Rank(const QWidget *control, const Positions &positions) {
    const QVariant anchor = control->property(TabAnchor);
    if (!anchor.isValid())
        return 2 * positions.value(control, -1) + 1;
    // Only looked up, never reached through: an anchor gone leaves the control first.
    const auto *after = static_cast<const QWidget *>(anchor.value<QObject *>());
    return after ? 2 * positions.value(after, -1) + 2 : 0;
}

// Where W stands in the tab order under AREA. Each level compares the controls of one
// parent (the client area or a page) by the order they were made in; a widget on a page
// of a tab menu ranks with the tab menu, after the tab menu's own parts (its strip), and
// its pages in page order.
Key KeyOf(const QWidget *w, const QWidget *area, const Positions &positions) {
    QList<QWidget *> path; // from the area's child down to W
    const QWidget *p = w;
    for (; p && p != area; p = p->parentWidget())
        path.prepend(const_cast<QWidget *>(p));
    if (p != area)
        return {};
    Key key;
    qsizetype at = 0;
    while (at < path.size()) {
        QWidget *control = path[at];
        qsizetype pageAt = -1;
        int page = -1;
        if (auto *tabs = qobject_cast<QTabWidget *>(control)) {
            for (qsizetype below = at + 1; below < path.size() && page < 0; ++below) {
                page = tabs->indexOf(path[below]);
                pageAt = below;
            }
        }
        if (page >= 0 && pageAt + 1 < path.size()) {
            key.insert(key.end(), {Rank(control, positions), 1, page});
            at = pageAt + 1;
            continue;
        }
        key.insert(key.end(), {Rank(control, positions), 0, positions.value(w, -1)});
        break;
    }
    return key;
}

// The entry of a radio group that Tab stops at.
bool StandsForItsGroup(const QWidget *w) {
    const auto *row = qobject_cast<const TRadioRow *>(w);
    if (!row || !row->group())
        return true;
    const QButtonGroup *group = row->group();
    const QAbstractButton *stop = group->checkedButton();
    if (!stop && !group->buttons().isEmpty())
        stop = group->buttons().first();
    return row == stop;
}

bool IsStop(const QWidget *w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() && w->isEnabled() &&
           StandsForItsGroup(w);
}

struct Ranked {
    Key Rank;
    QWidget *Widget;
};

std::vector<Ranked> RankedStops(QWidget *area, const Positions &positions) {
    std::vector<Ranked> stops;
    for (QWidget *w : area->findChildren<QWidget *>()) {
        if (IsStop(w) && !w->isWindow())
            stops.push_back({KeyOf(w, area, positions), w});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const Ranked &a, const Ranked &b) { return a.Rank < b.Rank; });
    return stops;
}

} // namespace

void PlaceInTabOrderAfter(QWidget *w, QWidget *anchor) { w->setProperty(TabAnchor, QVariant::fromValue<QObject *>(anchor)); }

QList<QWidget *> TabStops(QWidget *area) {
    QList<QWidget *> stops;
    for (const Ranked &r : RankedStops(area, ChainPositions(area->window())))
        stops << r.Widget;
    return stops;
}

bool MoveFocus(QWidget *area, bool forward) {
    QWidget *focused = area->window()->focusWidget();
    const bool inArea = focused && area->isAncestorOf(focused);
    // Qt asks for the next stop when the focused widget (or a parent of it) is hidden; in
    // the control library the form is then left without a focused control.
    if (inArea && !focused->isVisible()) {
        focused->clearFocus();
        return true;
    }
    const Positions positions = ChainPositions(area->window());
    const std::vector<Ranked> stops = RankedStops(area, positions);
    if (stops.empty())
        return false;
    const Ranked *target = forward ? &stops.front() : &stops.back();
    if (inArea) {
        const Key here = KeyOf(focused, area, positions);
        if (forward) {
            const auto next = std::find_if(stops.begin(), stops.end(), [&](const Ranked &r) { return r.Rank > here; });
            if (next != stops.end())
                target = &*next;
        } else {
            const auto previous = std::find_if(stops.rbegin(), stops.rend(), [&](const Ranked &r) { return r.Rank < here; });
            if (previous != stops.rend())
                target = &*previous;
        }
    }
    target->Widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace formrun
