/*
 * Builds the authors' Markdown reference as one string by walking the engine's tables: item fields
 * and kind rows, event slot notes, the action table, condition notes, value-source fields and
 * kinds, and path macros. Each section helper appends lines to one shared QStringList, and an
 * empty QString becomes a blank Markdown line that separates headings, paragraphs and tables.
 * ReferenceText calls the helpers in a fixed order, which is the order of the sections in the
 * output, then trims trailing blank lines and joins everything with newlines. Small helpers turn
 * table values into text: kind names with a numeric fallback, escaped table cells, slot raisers,
 * slot rules and parameter labels.
 */
#include "Reference.h"

#include "actions/ActionTable.h"
#include "items/ItemKinds.h"
#include "project/ControlClass.h"
#include "project/ModelNotes.h"
#include "project/ProjectFields.h"
#include "values/PathMacros.h"
#include "values/ValueSources.h"

#include <QStringList>

#include <cstring>

namespace formrun {

namespace {

// Reads a table's C string as UTF-8; every text taken from a table passes through here before it
// is printed.
QString L(const char *text) { return QString::fromUtf8(text); }

// A table cell: a "|" inside would end the cell.
QString Cell(const QString &text) {
    // Works on a copy because replace changes the string in place. For example, "a|b" becomes
    // "a\|b", so the row keeps its column count.
    QString cell = text;
    return cell.replace(u'|', QStringLiteral("\\|"));
}

QString KindName(int32_t itemType) {
    // When no note exists for the number, the name falls back to the number itself, e.g. "ItemType
    // 7", so an unlisted kind still prints.
    const ItemKindNote *note = FindItemKindNote(itemType);
    return note ? L(note->Name) : QStringLiteral("ItemType %1").arg(itemType);
}

// The kinds whose controls raise SLOT, as the slot table and the item kinds' mouse rows say.
QString RaisedBy(const EventSlotNote &slot) {
    // A non-zero ItemType means that kind's controls raise the slot. Slots with ItemType 0 are
    // named case by case below, and any other such slot reads "nothing".
    if (slot.ItemType != 0)
        return KindName(slot.ItemType);
    switch (static_cast<EventSlot>(slot.Slot)) {
    case EventSlot::MenuItemClick: return QStringLiteral("main-menu entry");
    case EventSlot::Timer1Timer: return QStringLiteral("program timer");
    case EventSlot::TrayIcon1Click: return QStringLiteral("tray icon");
    case EventSlot::FormShow:
    case EventSlot::FormCloseQuery:
    case EventSlot::FormResize: return QStringLiteral("the form");
    default: return QStringLiteral("nothing");
    }
}

QString RuleText(SlotRule rule) {
    switch (rule) {
    case SlotRule::EveryEntry: return QStringLiteral("every entry");
    case SlotRule::FirstEntry: return QStringLiteral("the first entry");
    // ByName leaves the switch to share the final return. A value outside the three listed cases
    // ends up there too.
    case SlotRule::ByName: break;
    }
    return QStringLiteral("the entries named like the sender");
}

// Title and two paragraphs, each followed by an empty line so Markdown keeps them apart.
void Intro(QStringList &out) {
    out << QStringLiteral("# formrun reference for authors")
        << QString()
        << QStringLiteral("Printed by `formrun-reference` from the tables the engine runs on; edit those tables, "
                          "not this file (a test fails when the two disagree).")
        << QString()
        << QStringLiteral("A project is a header, a main menu, a list of items and an event table. In the JSON "
                          "form (`formpack dump` prints it, `formpack schema` describes it) the items are objects "
                          "with the fields below and `events` keys each slot by its name.")
        << QString();
}

void ItemKinds(QStringList &out) {
    out << QStringLiteral("## Item kinds") << QString()
        << QStringLiteral("Every item has these fields:") << QString()
        << QStringLiteral("| field | type |") << QStringLiteral("|---|---|");
    for (const auto &f : ItemFields()) {
        // Only Integer and Boolean get their own word; every other FieldKind is printed as "text".
        const char *type = f.Kind == FieldKind::Integer ? "integer" : f.Kind == FieldKind::Boolean ? "Boolean" : "text";
        out << QStringLiteral("| `%1` | %2 |").arg(L(f.Key), L(type));
    }
    out << QString()
        << QStringLiteral("`Name` is the component name that the event table and the actions use; `ParentName` is "
                          "`ProgramForm` or the name of a tab menu's page; `X` and `Y` are in the form's client "
                          "area; `Hint` is the tooltip, shown when it is not blank. `FontColor` is a colour name "
                          "(`clWindowText`) or a number (`$00BBGGRR` or decimal). What else each kind reads:")
        << QString();
    // One subsection per kind row, in the row table's order. The note found for the row supplies
    // the field uses listed further down.
    for (const ItemKindRow &row : ItemKindRows()) {
        const ItemKindNote *note = FindItemKindNote(row.ItemType);
        out << QStringLiteral("### ItemType %1: %2").arg(row.ItemType).arg(KindName(row.ItemType)) << QString();
        // A row with no control class gets only this sentence: no facts, field uses or slots.
        if (!row.Class) {
            out << QStringLiteral("No control is made; the item stays in the item table.") << QString();
            continue;
        }
        QStringList facts;
        facts << QStringLiteral("control: `%1`").arg(ControlClassName(*row.Class));
        // A tray-menu entry gets the "no place, size, hint or font" fact instead of the font fact,
        // even when the row's Font flag is set.
        if (*row.Class == ControlClass::TMenuItem)
            facts << QStringLiteral("an entry of the tray icon's menu: no place, size, hint or font");
        else if (row.Font)
            facts << QStringLiteral("takes the item's font (`FontName` ... `FontStrikeOut`)");
        // The "made late" fact can follow either of the two facts above and is joined to them with
        // "; ".
        if (row.Late)
            facts << QStringLiteral("made after the other items, once its files are out of the package");
        out << QStringLiteral("- %1").arg(facts.join(QStringLiteral("; ")));
        for (const ItemFieldUse &use : note->Uses) {
            // Uses whose Field is null are skipped and print no line.
            if (use.Field)
                out << QStringLiteral("- `%1`: %2").arg(L(use.Field), L(use.Meaning));
        }
        QStringList slots;
        // Slots are matched on item type, so slots with ItemType 0 never appear under any kind and
        // show up only in the slot table.
        for (const EventSlotNote &slot : EventSlotNotes()) {
            if (slot.ItemType == row.ItemType)
                slots << QStringLiteral("`%1` (%2)").arg(EventSlotName(slot.Slot)).arg(slot.Slot);
        }
        // Each raised slot is shown as its backticked name followed by its number in parentheses;
        // a kind with no slots reads "no event".
        out << QStringLiteral("- raises: %1").arg(slots.isEmpty() ? QStringLiteral("no event") : slots.join(QStringLiteral(", ")))
            << QString();
    }
}

void Slots(QStringList &out) {
    out << QStringLiteral("## Event slots") << QString()
        << QStringLiteral("An entry of the event table names a component (`ComponentName`) and holds the actions run, "
                          "in order, when the slot is raised. Names are compared exactly, letter case counting.")
        << QString() << QStringLiteral("| slot | name | raised by | when | runs |") << QStringLiteral("|---|---|---|---|---|");
    // One table row per slot note, in table order. Only the When text goes through Cell; the other
    // columns come from fixed strings or slot names.
    for (const EventSlotNote &slot : EventSlotNotes()) {
        out << QStringLiteral("| %1 | `%2` | %3 | %4 | %5 |")
                   .arg(slot.Slot)
                   .arg(EventSlotName(slot.Slot), RaisedBy(slot), Cell(L(slot.When)), RuleText(slot.Rule));
    }
    out << QString();
}

QString FieldText(const char *field) {
    // A one-character field is a parameter-group letter, so "a" prints as "group a". Any longer
    // name is a field printed in backticks, e.g. "Param3" becomes `Param3`.
    if (std::strlen(field) == 1)
        return QStringLiteral("group %1").arg(L(field));
    return QStringLiteral("`%1`").arg(L(field));
}

void Actions(QStringList &out) {
    out << QStringLiteral("## Actions") << QString()
        << QStringLiteral("An action has an `ActionID`, seven parameter groups a to g of sixteen fields each "
                          "(`Param1` … `Param16`, then `Param1b` … `Param16b` up to `Param16g`: odd fields are "
                          "texts, even fields integers) and a condition. Where an action reads \"group a\" it reads "
                          "the value of the value source in `Param1` … `Param16` (see Value sources; with "
                          "`Param2` 0 it is simply `Param1`), and so on for the other groups; a field named "
                          "alone is read as it is written. \"Path macros\" and \"placeholders\" are expanded in "
                          "the value before it is used.")
        << QString();
    for (const ActionRow &row : ActionTable()) {
        // A row with no handler stands for a span of IDs. The span is printed once, as a "none"
        // section running from FirstId to LastId.
        if (!row.Handler) {
            out << QStringLiteral("### ActionID %1 to %2: none").arg(row.FirstId()).arg(row.LastId()) << QString()
                << QStringLiteral("An action with one of these IDs does nothing.") << QString();
            continue;
        }
        // A handled row prints only its FirstId as its heading.
        out << QStringLiteral("### ActionID %1: %2").arg(row.FirstId()).arg(L(row.Name)) << QString();
        if (row.Target) {
            QStringList kinds;
            for (int32_t kind : row.TargetKinds) {
                // Zero entries in TargetKinds are skipped. If every entry is zero, the
                // parenthesised ItemType list is left out and only the target text is printed.
                if (kind != 0)
                    kinds << KindName(kind);
            }
            out << QStringLiteral("- target: %1%2")
                       .arg(L(row.Target), kinds.isEmpty() ? QString() : QStringLiteral(" (ItemType: %1)").arg(kinds.join(QStringLiteral(", "))));
        }
        bool reads = false;
        for (const ActionParameter &p : row.Reads) {
            // Parameters with a null Field are skipped and do not count as a read.
            if (!p.Field)
                continue;
            out << QStringLiteral("- %1: %2").arg(FieldText(p.Field), L(p.Meaning));
            reads = true;
        }
        // "reads no field" appears only when neither a parameter line nor a target line was
        // printed for the action.
        if (!reads && !row.Target)
            out << QStringLiteral("- reads no field");
        out << QString();
    }
}

void Conditions(QStringList &out) {
    out << QStringLiteral("## Conditions") << QString()
        << QStringLiteral("An action runs only when its condition passes. `ConditionParam3` names the item "
                          "examined (found letter case ignored), `ConditionParam1` is the text and "
                          "`ConditionParam2` the number compared with. An item that is missing or of another kind "
                          "ends the action. `ConditionID` -1 (the JSON form's default) and every ID not listed "
                          "here mean no condition: the action runs.")
        << QString() << QStringLiteral("| ConditionID | name | item | passes when |") << QStringLiteral("|---|---|---|---|");
    for (const ConditionNote &c : ConditionNotes()) {
        // The Id is cast to int so arg prints it as a number; the Passes text is escaped because
        // it sits in a table cell.
        out << QStringLiteral("| %1 | %2 | %3 | %4 |")
                   .arg(static_cast<int>(c.Id))
                   .arg(L(c.Name), L(c.Target), Cell(L(c.Passes)));
    }
    out << QString();
}

void ValueSources(QStringList &out) {
    out << QStringLiteral("## Value sources") << QString()
        << QStringLiteral("Each parameter group can hold a value source: where its value comes from when the action "
                          "runs. The fields of group a are named here; group b's are `Param1b` … `Param16b`, and so "
                          "on. A group whose integers are all 0 is the text of its first field. Cutting, prefix "
                          "and suffix apply to kinds 2, 3 and 4 only. The switches are not alike: some are on at 0, "
                          "others at any other number.")
        << QString() << QStringLiteral("| field | switch | meaning |") << QStringLiteral("|---|---|---|");
    for (const ValueSourceField &f : ValueSourceFields()) {
        // A sense outside the two named switch kinds leaves the switch column empty.
        const QString sense = f.Sense == SwitchSense::OnAtZero      ? QStringLiteral("on at 0")
                              : f.Sense == SwitchSense::OnAtNonZero ? QStringLiteral("on at non-zero")
                                                                    : QString();
        // Keys are built with first argument 0, which the paragraph above gives as group a's field
        // names.
        out << QStringLiteral("| `%1` | %2 | %3 |").arg(ParamKey(0, f.Number), sense, Cell(L(f.Role)));
    }
    out << QString() << QStringLiteral("Source kinds (`Param2`):") << QString()
        << QStringLiteral("| kind | source | value |") << QStringLiteral("|---|---|---|");
    // The kind is cast to int for its number column. Only the Value text is escaped, like the
    // other table texts.
    for (const ValueSourceKindRow &k : ValueSourceKinds())
        out << QStringLiteral("| %1 | %2 | %3 |").arg(static_cast<int>(k.Kind)).arg(L(k.Name), Cell(L(k.Value)));
    out << QString()
        << QStringLiteral("Any other kind gives an empty text and the number 0. A registry location is a root key "
                          "(`HKEY_CURRENT_USER`, `HKEY_LOCAL_MACHINE`, ...), `\\`, the key path, `||||` and the value "
                          "name.")
        << QString();
}

void PathMacroSection(QStringList &out) {
    out << QStringLiteral("## Path macros") << QString()
        << QStringLiteral("Where an action says \"with path macros\", each of these, in any letter case, becomes its "
                          "folder; then one trailing `\\` or `/` is removed. Windows paths (`C:\\...`) are "
                          "translated through the Wine prefix where they meet the file system.")
        << QString() << QStringLiteral("| macro | folder |") << QStringLiteral("|---|---|");
    for (const PathMacro &m : PathMacros())
        out << QStringLiteral("| `%1` | %2 |").arg(QString::fromUtf16(m.Macro), Cell(L(m.Folder)));
    out << QString();
}

} // namespace

QString ReferenceText() {
    QStringList out;
    Intro(out);
    ItemKinds(out);
    Slots(out);
    Actions(out);
    Conditions(out);
    ValueSources(out);
    PathMacroSection(out);
    // Every section ends with a blank line, and those trailing blanks are dropped here. Without
    // this, the output would end in several empty lines instead of one newline after the last
    // text.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    // For example, {"# x", "", "y", ""} trims to {"# x", "", "y"} and joins to "# x\n\ny\n".
    return out.join(u'\n') + u'\n';
}

} // namespace formrun
