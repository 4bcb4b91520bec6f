/*
 * Checks a loaded project and returns its findings, each an error or warning tied to a place,
 * sorted by the line that place occupies in the project's text. A Checker runs four passes in a
 * fixed order: the header's timer, then the names, then item placement, then event entries with
 * their actions. Names fills the name tables and the set of made items that the later passes read.
 * The free functions turn a place into a readable path or a physical text line, and name the field
 * that holds an action's target.
 */
#include "actions/ProjectCheck.h"

#include "actions/ActionIds.h"
#include "items/ItemLists.h"
#include "items/KindSlots.h"
#include "project/FileSectionPlan.h"
#include "project/ProjectFields.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace formrun {

namespace {

using L = CheckLevel;

QString Quoted(const QString &text) { return u'"' + text + u'"'; }

// The slots whose entries run whatever their names: the program timer and the tray icon run
// every entry, the form's own slots the first. Every other slot runs the entries named like
// the component that raised it.
bool NamesLookedAt(int slot) {
    // Returns false only for the five listed slots, so Events skips their name check but still
    // checks their actions; any other value, known or not, gets true.
    switch (static_cast<EventSlot>(slot)) {
    case EventSlot::Timer1Timer:
    case EventSlot::TrayIcon1Click:
    case EventSlot::FormShow:
    case EventSlot::FormCloseQuery:
    case EventSlot::FormResize: return false;
    default: return true;
    }
}

// Items the factory makes after all the others, once their files are out of the file
// section: the file-section plan lists an entry for each.
QSet<int> LateItems(const TProject &project) {
    // A plan entry with a negative ItemIndex belongs to no item and is skipped; an item planned
    // more than once is kept once by the set.
    QSet<int> late;
    for (const PlannedEntry &entry : PlanFileSection(project)) {
        if (entry.ItemIndex >= 0)
            late.insert(entry.ItemIndex);
    }
    return late;
}

class Checker {
public:
    // late_ is computed once here, before Run, because both Names and Items read it.
    explicit Checker(const TProject &project) : p_(project), late_(LateItems(project)) {}

    // The order matters: Names fills made_, searchable_ and menuNames_, which Items, Targets and
    // Unraised read. Run earlier, those would see no made items and no names.
    std::vector<CheckFinding> Run() {
        Header();
        Names();
        Items();
        Events();
        // The sort is stable, so findings whose places map to the same line keep the order the
        // passes added them. Two fields with no known key both map to offset 0, for example.
        std::stable_sort(findings_.begin(), findings_.end(), [this](const CheckFinding &a, const CheckFinding &b) {
            return TextLineOf(a.Place, p_) < TextLineOf(b.Place, p_);
        });
        // Moving the findings out leaves the member empty, but the name tables stay filled, so a
        // second Run would find every name already taken.
        return std::move(findings_);
    }

private:
    void Add(L level, CheckPlace place, const QString &reason) { findings_.push_back({level, std::move(place), reason}); }

    // An item is made only when its kind has a slot table and is not ItemNone.
    bool Makes(const TItem &item) const {
        return FindKindSlots(item.ItemType) && item.ItemType != ItemNone;
    }

    void Header() {
        // Only an enabled timer is checked. An interval of 0 or below gives one warning, placed on
        // MilliSeconds.
        if (p_.Header.TimerEnabled && p_.Header.MilliSeconds <= 0) {
            Add(L::Warning, {.Field = QStringLiteral("MilliSeconds")},
                QStringLiteral("the timer is enabled with an interval of %1 ms: it never ticks, and the Timer1Timer "
                               "entries never run")
                    .arg(p_.Header.MilliSeconds));
        }
    }

    // Who takes each name, in the order the form makes its components: the design-time
    // components and the menu first, then the items, those with files last. A name is taken
    // once, letter case aside; a tray button's name belongs to the tray menu.
    void Names() {
        // Design-time names are inserted first, so an item sharing one of them, letter case aside,
        // is the one reported as the clash.
        for (const QString &name : DesignTimeComponentNames())
            searchable_.insert(name.toCaseFolded(), Quoted(name) + QStringLiteral(", a component of the form"));
        for (const TMenuTopEntry &top : p_.Menu) {
            menuNames_.insert(top.Entry.Name);
            searchable_.insert(top.Entry.Name.toCaseFolded(), QStringLiteral("the menu entry ") + Quoted(top.Entry.Name));
            for (const TMenuEntryData &sub : top.SubEntries) {
                menuNames_.insert(sub.Name);
                searchable_.insert(sub.Name.toCaseFolded(), QStringLiteral("the menu entry ") + Quoted(sub.Name));
            }
        }
        const int count = static_cast<int>(p_.ItemTable.size());
        // The items without files are claimed in list order, then the late ones. With items 0 to 3
        // and item 1 late, claims go 0, 2, 3, 1, so item 1 loses a clash even against items listed
        // after it.
        for (bool late : {false, true}) {
            for (int i = 0; i < count; ++i) {
                if (late_.contains(i) == late)
                    Claim(i);
            }
        }
    }

    void Claim(int i) {
        const TItem &item = p_.ItemTable[i];
        // Unmade and unnamed items claim nothing and never enter made_, so later passes treat them
        // as having no control.
        if (!Makes(item) || item.Name.isEmpty())
            return;
        const CheckPlace place{.Item = i, .Field = QStringLiteral("Name")};
        if (!IsValidComponentName(item.Name)) {
            Add(L::Error, place,
                QStringLiteral("%1 is not an identifier (a letter or \"_\", then letters, digits and \"_\"): the item's "
                               "control is left without its set-up")
                    .arg(Quoted(item.Name)));
            return;
        }
        const bool tray = item.ItemType == ItemTrayButton;
        // Tray buttons are checked only against each other, so a tray button may share a form
        // item's name without a finding.
        QHash<QString, QString> &taken = tray ? trayNames_ : searchable_;
        // A web browser sits in a panel named after it with "_" added, named first.
        QStringList names{item.Name};
        // For a browser named "Web1", the name "Web1_" is checked and taken first. If "Web1" then
        // clashes, "Web1_" stays taken although the item is not made.
        if (item.ItemType == ItemWebBrowser)
            names.prepend(item.Name + u'_');
        for (const QString &name : names) {
            if (const auto it = taken.constFind(name.toCaseFolded()); it != taken.constEnd()) {
                Add(L::Error, place,
                    QStringLiteral("%1 is taken already by %2 (names are compared letter case aside): the item's control "
                                   "is left without its set-up")
                        .arg(Quoted(name), *it));
                return;
            }
            // The key is folded; the value is the item's path, which later clash messages quote.
            taken.insert(name.toCaseFolded(), ItemPath(i, item.Name));
        }
        // Only items whose every name was claimed reach made_.
        made_.insert(i);
    }

    void Items() {
        // The pages by name, each with the index of its tab menu.
        QHash<QString, int> pages;
        // Only made tab menus give pages. When two tab menus have a page of the same name, the one
        // earlier in the list keeps it.
        for (int t = 0; t < static_cast<int>(p_.ItemTable.size()); ++t) {
            if (p_.ItemTable[t].ItemType != ItemTabMenu || !made_.contains(t))
                continue;
            for (const auto &page : SplitPages(p_.ItemTable[t].Caption)) {
                if (!pages.contains(page.second))
                    pages.insert(page.second, t);
            }
        }
        for (int i = 0; i < static_cast<int>(p_.ItemTable.size()); ++i) {
            const TItem &item = p_.ItemTable[i];
            // An unknown kind is an error and skips the placement check. Makes is false for it
            // too, so it was never claimed.
            if (!FindKindSlots(item.ItemType)) {
                Add(L::Error, {.Item = i, .Field = QStringLiteral("ItemType")},
                    QStringLiteral("%1 is no item kind (they run from %2 to %3): no control is made")
                        .arg(item.ItemType).arg(int(ItemButton)).arg(int(ItemTrayButton)));
                continue;
            }
            // Unmade items, tray buttons and items placed on "ProgramForm" (exact case) have no
            // page to check.
            if (!Makes(item) || item.ItemType == ItemTrayButton || item.ParentName == u"ProgramForm")
                continue;
            const CheckPlace place{.Item = i, .Field = QStringLiteral("ParentName")};
            const auto page = pages.constFind(item.ParentName);
            if (page == pages.constEnd()) {
                Add(L::Warning, place,
                    QStringLiteral("%1 is neither \"ProgramForm\" nor the name of a tab page: the item is placed on the "
                                   "form")
                        .arg(Quoted(item.ParentName)));
            } else if (*page > i && !late_.contains(i)) {
                Add(L::Warning, place,
                    QStringLiteral("the tab menu of page %1, %2, comes after this item in the item list: the item is "
                                   "made before its page is, lands on the form and lies hidden behind the tab menu; "
                                   "list the tab menu first")
                        .arg(Quoted(item.ParentName), ItemPath(*page, p_.ItemTable[*page].Name)));
            }
        }
    }

    // Whether ACTIONID's operation finds its target TARGET: by the component search, but for
    // the two operations that look in their own tables by the exact name.
    bool Targets(int32_t actionId, const QString &target) const {
        // A menu caption needs an exact, case-sensitive menu name. PlayMedia looks for an exact
        // name among all items, made or not, as MediaItemIndexByName does.
        switch (static_cast<ActionId>(actionId)) {
        case ActionId::SetMenuCaption: return menuNames_.contains(target);
        case ActionId::PlayMedia:
            return std::any_of(p_.ItemTable.begin(), p_.ItemTable.end(), [&](const TItem &item) { return item.Name == target; });
        default: return Found(target);
        }
    }

    // Whether the component search finds NAME (letter case aside).
    bool Found(const QString &name) const { return !name.isEmpty() && searchable_.contains(name.toCaseFolded()); }

    void Events() {
        // Both inner loops include ComponentCount and ActionsCount themselves, so a count of 2
        // visits indexes 0, 1 and 2.
        for (int s = 0; s < SlotCount; ++s) {
            const TApplicableComponents &slot = p_.Events.Slots[s];
            for (int c = 0; c <= slot.ComponentCount; ++c) {
                const TComponentAndAction &entry = EntryOf(slot, c);
                if (NamesLookedAt(s))
                    Entry(s, c, entry.ComponentName);
                for (int a = 0; a <= entry.ActionsCount; ++a)
                    Action({.Slot = s, .Entry = c, .Action = a}, ActionOf(entry, a));
            }
        }
    }

    // Why no component raises slot S under NAME, exactly as dispatch compares it; empty when
    // one does.
    QString Unraised(int s, const QString &name) const {
        // For a menu click, an exact menu name counts as raised, and a match by letter case alone
        // is kept as a hint. Among items, only the first made one with the exact name decides: its
        // kind raises the slot or the reason names that kind. An item hint is taken only when no
        // hint is set yet, so a menu hint wins. For "button1" against an item "Button1", the
        // message adds that names are compared letter case included.
        const auto event = static_cast<EventSlot>(s);
        const QString nothing = QStringLiteral("%1 matches no component that raises %2").arg(Quoted(name), EventSlotName(s));
        const QString never = QStringLiteral(": the entry's actions never run");
        QString nearly;
        if (event == EventSlot::MenuItemClick) {
            for (const QString &menu : menuNames_) {
                if (menu == name)
                    return QString();
                if (menu.compare(name, Qt::CaseInsensitive) == 0)
                    nearly = QStringLiteral("the menu entry ") + Quoted(menu);
            }
        }
        for (int i = 0; i < static_cast<int>(p_.ItemTable.size()); ++i) {
            const TItem &item = p_.ItemTable[i];
            if (item.Name == name && made_.contains(i)) {
                if (KindRaises(item.ItemType, event))
                    return QString();
                return QStringLiteral("%1 is %2, whose kind (ItemType %3) never raises %4%5")
                    .arg(Quoted(name), ItemPath(i, item.Name)).arg(item.ItemType).arg(EventSlotName(s), never);
            }
            if (nearly.isEmpty() && item.Name.compare(name, Qt::CaseInsensitive) == 0)
                nearly = ItemPath(i, item.Name);
        }
        if (!nearly.isEmpty())
            return nothing + QStringLiteral(" (there is %1: names are compared letter case included)").arg(nearly) + never;
        return nothing + never;
    }

    void Entry(int s, int c, const QString &name) {
        const QString reason = Unraised(s, name);
        if (!reason.isEmpty())
            Add(L::Warning, {.Slot = s, .Entry = c, .Field = QStringLiteral("ComponentName")}, reason);
    }

    void Action(CheckPlace place, const TAction &action) {
        // An unknown ActionID warns, but its target and condition are still checked, so one action
        // can give up to three findings.
        if (DoesNothing(action.ActionID)) {
            place.Field = QStringLiteral("ActionID");
            Add(L::Warning, place,
                QStringLiteral("%1 names no operation (they run from 0 to 24 and 41 to %2): the action does nothing")
                    .arg(action.ActionID).arg(int(ActionId::Last)));
        }
        if (const char *field = TargetField(action.ActionID)) {
            // Only "Param1" reads Text(0, 1); every other target field reads Text(0, 5).
            const QString target = QString::fromLatin1(field) == u"Param1" ? action.Text(0, 1) : action.Text(0, 5);
            if (!Targets(action.ActionID, target)) {
                place.Field = QString::fromLatin1(field);
                Add(L::Warning, place,
                    QStringLiteral("%1 names no item or menu entry: the action ends there, doing nothing").arg(Quoted(target)));
            }
        }
        const int32_t condition = action.ConditionID;
        // A known condition is one from IsChecked to SelectedRadioEntryDiffers, and its item in
        // ConditionParam3 must be found by the component search. -1 means no condition and is
        // never reported.
        const bool known = condition >= static_cast<int32_t>(ConditionId::IsChecked) &&
                           condition <= static_cast<int32_t>(ConditionId::SelectedRadioEntryDiffers);
        if (known && !Found(action.ConditionParam3)) {
            place.Field = QStringLiteral("ConditionParam3");
            Add(L::Warning, place,
                QStringLiteral("the condition's item %1 is not there: the condition cannot be tested and the action is "
                               "always skipped")
                    .arg(Quoted(action.ConditionParam3)));
        } else if (!known && condition != -1) {
            place.Field = QStringLiteral("ConditionID");
            Add(L::Warning, place,
                QStringLiteral("%1 is no condition (they run from 0 to 10; -1 is none): the action always runs").arg(condition));
        }
    }

    const TProject &p_;
    const QSet<int> late_;
    QHash<QString, QString> searchable_; // folded name: who has it
    QHash<QString, QString> trayNames_;
    QSet<QString> menuNames_;
    QSet<int> made_; // items that get a control under their own name
    std::vector<CheckFinding> findings_;
};

// An unknown or empty key gives 0, so such a finding lands on the record's first field line.
int FieldOffset(const auto &fields, const QString &key) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (key == QLatin1String(fields[i].Key))
            return static_cast<int>(i);
    }
    return 0;
}

// The physical line of header line LINE: the main menu stands at line 17, one line for its
// count, two for each entry, then each entry's sub-entry count and its sub-entries.
int HeaderTextLine(const TProject &project, int line) {
    // Lines up to MenuCount stand as they are; later ones shift past the menu block. Two top
    // entries with 1 and 0 sub-entries add (3 + 2) + 3 = 8 lines.
    if (line <= static_cast<int>(HeaderLine::MenuCount))
        return line;
    int menuLines = 0;
    for (const TMenuTopEntry &top : project.Menu)
        menuLines += 3 + 2 * static_cast<int>(top.SubEntries.size());
    return line + menuLines;
}

} // namespace

std::vector<CheckFinding> CheckProject(const TProject &project) { return Checker(project).Run(); }

// Hide and Show take their target from Param1, and MoveItem from Param5. The three player commands
// have none. Other IDs from AddDropDownEntry to Last use Param5, and the rest have none.
const char *TargetField(int32_t actionId) {
    switch (static_cast<ActionId>(actionId)) {
    case ActionId::HideItem:
    case ActionId::ShowItem: return "Param1";
    case ActionId::MoveItem: return "Param5";
    // The external player's commands name no item.
    case ActionId::PauseMedia:
    case ActionId::StopMedia:
    case ActionId::SetMediaVolume: return nullptr;
    default:
        return actionId >= static_cast<int32_t>(ActionId::AddDropDownEntry) && actionId <= static_cast<int32_t>(ActionId::Last)
                   ? "Param5"
                   : nullptr;
    }
}

// An item place wins over a slot place; with neither in range the path is "header". Entry 3,
// action 1, field ActionID reads "events.<slot>[3] (<name>).Actions[1].ActionID".
QString JsonPathOf(const CheckPlace &place, const TProject &project) {
    QString path;
    if (place.Item >= 0 && place.Item < static_cast<int>(project.ItemTable.size())) {
        path = ItemPath(place.Item, project.ItemTable[place.Item].Name);
    } else if (place.Slot >= 0 && place.Slot < SlotCount) {
        const TComponentAndAction &entry = EntryOf(project.Events.Slots[place.Slot], place.Entry);
        path = QStringLiteral("events.%1[%2]").arg(EventSlotName(place.Slot)).arg(place.Entry);
        if (!entry.ComponentName.isEmpty())
            path += QStringLiteral(" (%1)").arg(entry.ComponentName);
        if (place.Action >= 0)
            path += QStringLiteral(".Actions[%1]").arg(place.Action);
    } else {
        path = QStringLiteral("header");
    }
    return place.Field.isEmpty() ? path : path + u'.' + place.Field;
}

int TextLineOf(const CheckPlace &place, const TProject &project) {
    if (place.Item >= 0) {
        if (place.Item >= static_cast<int>(project.ItemLines.size()))
            return 0;
        // After the "---" separator, one line per field.
        return project.ItemLines[place.Item] + 1 + FieldOffset(ItemFields(), place.Field);
    }
    if (place.Slot >= 0) {
        const std::vector<int> &lines = project.EntryLines[place.Slot];
        if (place.Entry < 0 || place.Entry >= static_cast<int>(lines.size()))
            return 0;
        const int entryLine = lines[place.Entry];
        if (place.Action < 0)
            return entryLine;
        // After "Component Name:" and "Number Of Actions:", ActionLineCount lines per action.
        return entryLine + 2 + place.Action * ActionLineCount + FieldOffset(ActionFields(), place.Field);
    }
    // A header field's place is its index plus 1, then shifted past the menu block by
    // HeaderTextLine.
    return HeaderTextLine(project, 1 + FieldOffset(HeaderFields(), place.Field));
}

} // namespace formrun
