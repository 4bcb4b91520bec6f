/*
 * Looks up event slots by their JSON names, exactly or by the nearest spelling, builds the path
 * and key texts that messages and the writer use, and stores an action's parameter groups.
 * Parameter groups are allocated on first write and copied deeply. EntryOf and ActionOf return a
 * static blank record for any index past the filled vector, so a count larger than what the text
 * filled still reads as empty entries.
 */
#include "project/Records.h"

#include <algorithm>
#include <iterator>

namespace formrun {

namespace {

// In slot order: the names by which the JSON form keys the event table.
constexpr const char *EventSlotNames[] = {
    "ButtonMouseMove", "ImageMouseMove", "LabelMouseMove", "RadioButtonGroupMouseMove",
    "CheckBoxMouseMove", "TextBoxMouseMove", "DropDownMenuMouseEnter", "TabMenuMouseMove",
    "CheckListBoxMouseMove", "TextFieldMouseMove", "NumberFieldMouseMove", "MonthCalendarMouseEnter",
    "ButtonClick", "ImageClick", "LabelClick", "RadioButtonGroupClick", "CheckBoxChecked",
    "CheckBoxUnchecked", "TextBoxClick", "TextBoxChange", "DropDownMenuChange", "TabMenuChange",
    "CheckListBoxChecked", "CheckListBoxUnchecked", "TextFieldClick", "TextFieldChange",
    "NumberFieldClick", "NumberFieldChange", "MonthCalendarClick", "ListBoxClick",
    "ListBoxMouseMove", "MenuItemClick", "MediaPlayerClick", "MediaPlayerMouseMove",
    "ImageButtonClick", "ImageButonMouseEnter", "Timer1Timer", "TrayIcon1Click",
    "SystemTrayButtonClick", "FormShow", "FormCloseQuery", "FormResize",
};
static_assert(std::size(EventSlotNames) == SlotCount, "one name per slot");

} // namespace

qsizetype EditDistance(QStringView a, QStringView b) {
    // Two letters swapped count as one change: the commonest slip of typing a key.
    const qsizetype width = b.size() + 1;
    // Flat table of (a.size() + 1) rows by width columns: at(i, j) is the distance between the
    // first i letters of A and the first j letters of B.
    std::vector<qsizetype> d(static_cast<size_t>((a.size() + 1) * width));
    const auto at = [&](qsizetype i, qsizetype j) -> qsizetype & { return d[static_cast<size_t>(i * width + j)]; };
    const auto same = [](QChar x, QChar y) { return x.toCaseFolded() == y.toCaseFolded(); };
    // Against an empty prefix the distance is the other prefix's length.
    for (qsizetype i = 0; i <= a.size(); ++i)
        at(i, 0) = i;
    for (qsizetype j = 0; j <= b.size(); ++j)
        at(0, j) = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
            // Adjacent transposition: for "ab" against "ba", plain steps give 2, but at(0, 0) + 1
            // gives 1.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

QString ItemPath(int index, QStringView name) {
    const QString at = QStringLiteral("items[%1]").arg(index);
    return name.isEmpty() ? at : at + QStringLiteral(" (") + name.toString() + u')';
}

QString EventSlotName(int slot) {
    return slot >= 0 && slot < SlotCount ? QString::fromLatin1(EventSlotNames[slot]) : QString();
}

std::optional<int> EventSlotByName(QStringView name) {
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (name == QLatin1String(EventSlotNames[slot]))
            return slot;
    }
    return std::nullopt;
}

QString NearestEventSlotName(QStringView name) {
    // No slot name is near a long text; its head suffices, and a key of a megabyte costs no
    // more than a short one.
    name = name.left(64);
    // Best -1 means nothing measured yet. Only a strictly smaller distance replaces it, so on a
    // tie the earlier slot wins.
    int nearest = 0;
    qsizetype best = -1;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const qsizetype distance = EditDistance(name, QString::fromLatin1(EventSlotNames[slot]));
        if (best < 0 || distance < best) {
            best = distance;
            nearest = slot;
        }
    }
    return EventSlotName(nearest);
}

QString ParamKey(int group, int n) {
    QString key = QStringLiteral("Param") + QString::number(n);
    // Group 0 (a) has suffix 0 and so no letter: ParamKey(0, 3) is "Param3", ParamKey(1, 16) is
    // "Param16b".
    if (GroupSuffix[group] != 0)
        key += QChar(GroupSuffix[group]);
    return key;
}

TParamGroups &TParamGroups::operator=(const TParamGroups &other) {
    if (this == &other)
        return *this;
    // A group held on both sides is assigned in place rather than replaced, so its address and any
    // reference into it survive. A group absent in OTHER is freed here.
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (!other.groups_[g])
            groups_[g].reset();
        else if (groups_[g])
            *groups_[g] = *other.groups_[g];
        else
            groups_[g] = std::make_unique<TParamGroup>(*other.groups_[g]);
    }
    return *this;
}

TParamGroup &TParamGroups::operator[](size_t group) {
    std::unique_ptr<TParamGroup> &held = groups_[group];
    // Any call through this non-const form allocates the group, even one that only reads.
    if (!held)
        held = std::make_unique<TParamGroup>();
    return *held;
}

const TParamGroup &TParamGroups::Empty() {
    static const TParamGroup empty;
    return empty;
}

QString BuilderFileName(const QString &path) {
    // lastIndexOf gives -1 when neither character occurs, so cut + 1 is 0 and the whole path is
    // kept. "C:\dir\a.png" and "C:a.png" both give "a.png".
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
    return path.mid(cut + 1);
}

const TComponentAndAction &EntryOf(const TApplicableComponents &slot, int entry) {
    static const TComponentAndAction blank;
    // The cast turns a negative index into a huge one, so -1 also falls to the blank record.
    return static_cast<size_t>(entry) < slot.Components.size() ? slot.Components[entry] : blank;
}

const TAction &ActionOf(const TComponentAndAction &entry, int index) {
    static const TAction blank;
    return static_cast<size_t>(index) < entry.Actions.size() ? entry.Actions[index] : blank;
}

} // namespace formrun
