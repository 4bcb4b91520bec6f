/*
 * Converts a loaded project to a JSON object and back. ProjectToJson walks the field tables of
 * ProjectFields for the header, items and actions, writes the main menu and writes the event slots
 * keyed by name, adding a "failure" object when loading stopped. ProjectFromJson gives the object
 * to JsonReader, which sets the loader's defaults, reads items, then the menu, then the header
 * (checked against those counts), then the events, and stops at the first mistake with its path in
 * ERROR. Keys absent from the JSON leave their defaults in place.
 */
#include "project/ProjectJson.h"

#include "project/ProjectFields.h"
#include "platform/CodePage.h"

#include <QJsonArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace formrun {

namespace {

// An action with no condition: a fresh action gets it on reading, and writing leaves ConditionID
// out only at this value, where other integer fields are left out at 0.
constexpr int32_t NoCondition = -1;

// Found by key text, since the table row is all that names the field.
bool IsConditionId(const RecordField<TAction> &f) { return std::strcmp(f.Key, "ConditionID") == 0; }

template <typename Record>
QJsonValue FieldToJson(const RecordField<Record> &f, const Record &r) {
    // Text falls out of the switch so that every path returns.
    switch (f.Kind) {
    case FieldKind::Integer: return f.Integer(r);
    case FieldKind::Boolean: return f.Boolean(r);
    case FieldKind::Text: break;
    }
    return f.Text(r);
}

// A field at its default (0, false, empty) is left out of an action's object. Read from
// the record: most fields of most actions are at their default, and making a JSON value
// of each only to drop it is most of the dump's work.
template <typename Record>
bool IsDefault(const RecordField<Record> &f, const Record &r) {
    switch (f.Kind) {
    case FieldKind::Integer: return f.Integer(r) == 0;
    case FieldKind::Boolean: return !f.Boolean(r);
    case FieldKind::Text: break;
    }
    return f.Text(r).isEmpty();
}

QJsonArray MenuEntriesToJson(const std::vector<TMenuEntryData> &entries) {
    QJsonArray list;
    for (const auto &e : entries)
        list.append(QJsonObject{{QStringLiteral("Caption"), e.Caption}, {QStringLiteral("Name"), e.Name}});
    return list;
}

// The first row, ActionID, is written even at 0, so no action object is empty; ConditionID 0 is a
// real condition and is written. An action with ActionID 5 and Param1 "x" gives
// {"ActionID":5,"Param1":"x"}.
QJsonObject ActionToJson(const TAction &action) {
    QJsonObject object;
    for (const auto &f : ActionFields()) {
        const bool atDefault = IsConditionId(f) ? f.Integer(action) == NoCondition : IsDefault(f, action);
        if (!atDefault || &f == &ActionFields().front())
            object.insert(QString::fromLatin1(f.Key), FieldToJson(f, action));
    }
    return object;
}

// Reads the JSON form, stopping at the first mistake with its path.
class JsonReader {
public:
    explicit JsonReader(QString *error) : error_(error) {}

    std::optional<TProject> Read(const QJsonObject &json);

private:
    // Returns false so a caller can return it directly; error_ is never null, as ProjectFromJson
    // supplies a string.
    bool Fail(const QString &where, const QString &what) {
        *error_ = where.isEmpty() ? what : where + QStringLiteral(": ") + what;
        return false;
    }

    // At the top level the path is the key alone: "header", not ".header".
    static QString At(const QString &where, const QString &key) { return where.isEmpty() ? key : where + u'.' + key; }

    // Every key of OBJECT is one of KNOWN; else the first other key is named, with the known
    // key it differs from in letter case only, or else the nearest known key when a few
    // changes make the difference (one for each three letters of the key, at least one).
    bool OnlyKnownKeys(const QJsonObject &object, const QString &where, const QStringList &known) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (known.contains(it.key()))
                continue;
            QString what = QStringLiteral("unknown key");
            const QString keyText = it.key();
            // Cut to 64 characters so that matching a very long key against every known one stays
            // cheap.
            const QStringView key = QStringView(keyText).left(64);
            const QString *nearest = nullptr;
            // The limit is one change per three letters, at least one; best starts one above it,
            // so only distances within it match. A 7-letter key allows 2. The strict < keeps the
            // first known key on a tie.
            qsizetype best = std::max<qsizetype>(1, key.size() / 3) + 1;
            for (const QString &k : known) {
                const qsizetype distance = EditDistance(key, k);
                if (distance < best) {
                    best = distance;
                    nearest = &k;
                }
            }
            // A distance of 0 comes from a key that contains() did not match, and the message
            // names it as the same key in other letter case.
            if (nearest && best == 0)
                what += QStringLiteral(" (the key is \"%1\")").arg(*nearest);
            else if (nearest)
                what += QStringLiteral(" (did you mean \"%1\"?)").arg(*nearest);
            return Fail(At(where, it.key()), what);
        }
        return true;
    }

    bool Object(const QJsonValue &v, const QString &where) {
        return v.isObject() || Fail(where, QStringLiteral("not an object"));
    }
    bool Array(const QJsonValue &v, const QString &where) { return v.isArray() || Fail(where, QStringLiteral("not a list")); }

    // NaN fails the range test, since every comparison with it is false; 2.5 fails the floor test
    // and 3e9 the range.
    bool Integer(const QJsonValue &v, const QString &where, int32_t &out) {
        // Checked before the conversion: a double outside the 32-bit range has no int value.
        if (!v.isDouble() || !(v.toDouble() >= INT32_MIN && v.toDouble() <= INT32_MAX) ||
            v.toDouble() != std::floor(v.toDouble()))
            return Fail(where, QStringLiteral("not a 32-bit integer"));
        out = static_cast<int32_t>(v.toDouble());
        return true;
    }

    bool Text(const QJsonValue &v, const QString &where, QString &out) {
        if (!v.isString())
            return Fail(where, QStringLiteral("not a text"));
        out = v.toString();
        return true;
    }

    // Boolean checks its own type here; Text falls through to Text(), which checks it there.
    template <typename Record>
    bool Field(const RecordField<Record> &f, Record &r, const QJsonValue &v, const QString &where) {
        switch (f.Kind) {
        case FieldKind::Integer: return Integer(v, where, f.Integer(r));
        case FieldKind::Boolean:
            if (!v.isBool())
                return Fail(where, QStringLiteral("not true or false"));
            f.Boolean(r) = v.toBool();
            return true;
        case FieldKind::Text: break;
        }
        return Text(v, where, f.Text(r));
    }

    template <typename Table>
    static QStringList KeysOf(const Table &fields) {
        QStringList keys;
        for (const auto &f : fields)
            keys << QString::fromLatin1(f.Key);
        return keys;
    }

    // The static key list is built once per instantiation; each of the three tables has its own
    // type, so each table gets its own list. Unknown keys are refused before any field is stored.
    template <typename Table, typename Record>
    bool Fields(const Table &fields, const QJsonObject &json, Record &record, const QString &where) {
        static const QStringList keys = KeysOf(fields);
        if (!OnlyKnownKeys(json, where, keys))
            return false;
        for (const auto &f : fields) {
            const QString key = QString::fromLatin1(f.Key);
            const auto it = json.find(key);
            if (it != json.end() && !Field(f, record, *it, At(where, key)))
                return false;
        }
        return true;
    }

    // A list no longer than MOST entries.
    bool List(const QJsonValue &v, const QString &where, qsizetype most, const QString &what, QJsonArray &out) {
        if (!Array(v, where))
            return false;
        out = v.toArray();
        if (out.size() > most)
            return Fail(where, QStringLiteral("%1 %2, more than the %3 the loader holds").arg(out.size()).arg(what).arg(most));
        return true;
    }

    // An optional highest-index count next to its list of SIZE entries: the same number as
    // the list gives, or, with an empty list, any negative number (the loader keeps it).
    bool Count(const QJsonObject &object, const QString &key, const QString &where, qsizetype size, const QString &list,
               int32_t &count) {
        count = static_cast<int32_t>(size) - 1;
        const auto it = object.find(key);
        if (it == object.end())
            return true;
        int32_t given = 0;
        if (!Integer(*it, At(where, key), given))
            return false;
        if (given != count && !(size == 0 && given < 0))
            return Fail(At(where, key), QStringLiteral("%1, but \"%2\" holds %3 (%4 is the highest index: the number of entries minus one)")
                                            .arg(given).arg(list).arg(size).arg(key));
        count = given;
        return true;
    }

    // Only a top-level entry may hold "Items"; sub-entries are read with SUBS null, and their
    // "Items" key is refused as unknown.
    bool MenuEntry(const QJsonValue &v, const QString &where, TMenuEntryData &entry, bool topLevel, QJsonArray *subs) {
        if (!Object(v, where))
            return false;
        const QJsonObject object = v.toObject();
        const QStringList keys = topLevel ? QStringList{QStringLiteral("Caption"), QStringLiteral("Name"), QStringLiteral("Items")}
                                          : QStringList{QStringLiteral("Caption"), QStringLiteral("Name")};
        if (!OnlyKnownKeys(object, where, keys))
            return false;
        for (const auto &[key, field] : {std::pair{QStringLiteral("Caption"), &entry.Caption}, std::pair{QStringLiteral("Name"), &entry.Name}}) {
            const auto it = object.find(key);
            if (it != object.end() && !Text(*it, At(where, key), *field))
                return false;
        }
        if (subs) {
            const auto it = object.find(QStringLiteral("Items"));
            if (it != object.end() && !List(*it, At(where, QStringLiteral("Items")), MaxSubEntries, QStringLiteral("sub-entries"), *subs))
                return false;
        }
        return true;
    }

    bool Header(const QJsonObject &json, TProject &project);
    bool Menu(const QJsonValue &v, TProject &project);
    bool Items(const QJsonValue &v, TProject &project);
    bool Events(const QJsonValue &v, TProject &project);
    bool NamedEvents(const QJsonObject &object, TProject &project);
    bool SlotEntries(const QJsonArray &entries, const QString &where, TApplicableComponents &slot);

    QString *error_;
};

bool JsonReader::Items(const QJsonValue &v, TProject &project) {
    QJsonArray list;
    if (!List(v, QStringLiteral("items"), MaxItems, QStringLiteral("items"), list))
        return false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Named by its name too, when it has one: an index alone is hard to find in a long list.
        const QJsonValue name = list[i].toObject().value(QStringLiteral("Name"));
        const QString where = ItemPath(static_cast<int>(i), name.isString() ? name.toString() : QString());
        if (!Object(list[i], where))
            return false;
        // Defaults first, so keys the JSON leaves out keep them; the colour text is converted only
        // after every field is read, and both the text and the colour are kept.
        TItem item;
        item.ParentName = QStringLiteral("ProgramForm");
        item.Font.ColorText = QStringLiteral("clWindowText");
        item.Font.Name = QStringLiteral("Tahoma");
        item.Font.Size = 8;
        if (!Fields(ItemFields(), list[i].toObject(), item, where))
            return false;
        const auto color = TextToColor(item.Font.ColorText);
        if (!color)
            return Fail(where + QStringLiteral(".FontColor"), QStringLiteral("not a colour"));
        item.Font.Color = *color;
        project.ItemTable.push_back(std::move(item));
    }
    return true;
}

// SubCount comes from the list read, never from the JSON.
bool JsonReader::Menu(const QJsonValue &v, TProject &project) {
    QJsonArray list;
    if (!List(v, QStringLiteral("menu"), MaxMenuEntries, QStringLiteral("entries"), list))
        return false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("menu[%1]").arg(i);
        TMenuTopEntry top;
        QJsonArray subs;
        if (!MenuEntry(list[i], where, top.Entry, true, &subs))
            return false;
        for (qsizetype k = 0; k < subs.size(); ++k) {
            TMenuEntryData sub;
            if (!MenuEntry(subs[k], where + QStringLiteral(".Items[%1]").arg(k), sub, false, nullptr))
                return false;
            top.SubEntries.push_back(std::move(sub));
        }
        top.SubCount = static_cast<int32_t>(top.SubEntries.size());
        project.Menu.push_back(std::move(top));
    }
    return true;
}

// Runs after Items and Menu, and Read has already set both counts from the lists, so a header
// without those keys passes. Items is a highest index (4 items: 3), MenuCount an entry count (2
// entries: 2); with an empty list any negative passes.
bool JsonReader::Header(const QJsonObject &json, TProject &project) {
    THeader &h = project.Header;
    const auto it = json.find(QStringLiteral("header"));
    if (it != json.end()) {
        if (!Object(*it, QStringLiteral("header")) || !Fields(HeaderFields(), it->toObject(), h, QStringLiteral("header")))
            return false;
    }
    // The writer writes the counts of the lists; a header that says otherwise is a mistake.
    const int32_t items = static_cast<int32_t>(project.ItemTable.size());
    if (h.Items != items - 1 && !(items == 0 && h.Items < 0))
        return Fail(QStringLiteral("header.Items"),
                    QStringLiteral("%1, but \"items\" holds %2 (Items is the highest index: the number of items minus one)")
                        .arg(h.Items).arg(items));
    const int32_t menu = static_cast<int32_t>(project.Menu.size());
    if (h.MenuCount != menu && !(menu == 0 && h.MenuCount < 0))
        return Fail(QStringLiteral("header.MenuCount"), QStringLiteral("%1, but \"menu\" holds %2").arg(h.MenuCount).arg(menu));
    // Overwritten with the list's own values, so a negative given for an empty list always ends as
    // -1 for Items and 0 for MenuCount.
    h.Items = items - 1;
    h.MenuCount = menu;
    return true;
}

// Appends every entry to SLOT.Components. An entry's path carries its ComponentName when it has
// one, so a mistake is easier to find.
bool JsonReader::SlotEntries(const QJsonArray &entries, const QString &where, TApplicableComponents &slot) {
    static const QStringList componentKeys{QStringLiteral("ComponentName"), QStringLiteral("ActionsCount"), QStringLiteral("Actions")};
    for (qsizetype c = 0; c < entries.size(); ++c) {
        const QJsonValue named = entries[c].toObject().value(QStringLiteral("ComponentName"));
        QString at = where + QStringLiteral("[%1]").arg(c);
        if (named.isString() && !named.toString().isEmpty())
            at += QStringLiteral(" (%1)").arg(named.toString());
        if (!Object(entries[c], at))
            return false;
        const QJsonObject e = entries[c].toObject();
        if (!OnlyKnownKeys(e, at, componentKeys))
            return false;
        TComponentAndAction entry;
        const auto name = e.find(QStringLiteral("ComponentName"));
        if (name != e.end() && !Text(*name, at + QStringLiteral(".ComponentName"), entry.ComponentName))
            return false;
        QJsonArray actions;
        const auto actionList = e.find(QStringLiteral("Actions"));
        if (actionList != e.end() &&
            !List(*actionList, at + QStringLiteral(".Actions"), MaxActions, QStringLiteral("actions"), actions))
            return false;
        for (qsizetype a = 0; a < actions.size(); ++a) {
            const QString actionAt = at + QStringLiteral(".Actions[%1]").arg(a);
            if (!Object(actions[a], actionAt))
                return false;
            TAction action;
            // Set before the fields are read, so an action without "ConditionID" has no condition,
            // as ActionToJson leaves it out.
            action.ConditionID = NoCondition;
            if (!Fields(ActionFields(), actions[a].toObject(), action, actionAt))
                return false;
            entry.Actions.push_back(std::move(action));
        }
        // Checked after the actions are read, against the number actually in the list.
        if (!Count(e, QStringLiteral("ActionsCount"), at, actions.size(), QStringLiteral("Actions"), entry.ActionsCount))
            return false;
        slot.Components.push_back(std::move(entry));
    }
    return true;
}

// The slots keyed by name ("FormShow") or number ("39"), each holding its list of entries:
// leaving a slot out touches no other.
bool JsonReader::NamedEvents(const QJsonObject &object, TProject &project) {
    // Records which key filled each slot, so a slot named both by name and by its number ("7" and
    // a name for slot 7) is refused.
    std::array<QString, SlotCount> given;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        const QString where = At(QStringLiteral("events"), key);
        std::optional<int> slot = EventSlotByName(key);
        // A key of digits only is taken as a number; it cannot be negative, and a number too big
        // for int fails toInt and gets the same message.
        if (!slot && !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
            bool ok = false;
            const int number = key.toInt(&ok);
            if (!ok || number >= SlotCount)
                return Fail(where, QStringLiteral("no event slot has that number (they run from 0 to %1)").arg(SlotCount - 1));
            slot = number;
        }
        if (!slot)
            return Fail(where, QStringLiteral("not an event slot (did you mean \"%1\"?)").arg(NearestEventSlotName(key)));
        if (!given[*slot].isEmpty())
            return Fail(where, QStringLiteral("the slot %1 is given twice, as \"%2\" and as \"%3\"")
                                   .arg(EventSlotName(*slot), given[*slot], key));
        given[*slot] = key;
        QJsonArray entries;
        TApplicableComponents &target = project.Events.Slots[*slot];
        if (!List(*it, where, MaxComponents, QStringLiteral("entries"), entries) || !SlotEntries(entries, where, target))
            return false;
        // A highest index: an empty list gives -1, like a slot never given, which ProjectToJson
        // then leaves out.
        target.ComponentCount = static_cast<int32_t>(entries.size()) - 1;
    }
    return true;
}

// An object holds slots by name; a list holds them by position, up to SlotCount, and slots past
// its end keep the -1 that Read set.
bool JsonReader::Events(const QJsonValue &v, TProject &project) {
    if (v.isObject())
        return NamedEvents(v.toObject(), project);
    // The positional list that earlier files hold: slot N is the Nth object.
    QJsonArray list;
    if (!v.isArray())
        return Fail(QStringLiteral("events"), QStringLiteral("not an object of slots by name (nor the list of slots by position)"));
    if (!List(v, QStringLiteral("events"), SlotCount, QStringLiteral("slots"), list))
        return false;
    static const QStringList slotKeys{QStringLiteral("ComponentCount"), QStringLiteral("Components")};
    for (qsizetype s = 0; s < list.size(); ++s) {
        const QString where = QStringLiteral("events[%1]").arg(s);
        if (!Object(list[s], where))
            return false;
        const QJsonObject object = list[s].toObject();
        if (!OnlyKnownKeys(object, where, slotKeys))
            return false;
        TApplicableComponents &slot = project.Events.Slots[s];
        QJsonArray entries;
        const auto components = object.find(QStringLiteral("Components"));
        if (components != object.end() &&
            !List(*components, where + QStringLiteral(".Components"), MaxComponents, QStringLiteral("entries"), entries))
            return false;
        // Called even without "Components", on an empty list, so the count below still defaults to
        // -1.
        if (!SlotEntries(entries, where + QStringLiteral(".Components"), slot))
            return false;
        if (!Count(object, QStringLiteral("ComponentCount"), where, entries.size(), QStringLiteral("Components"), slot.ComponentCount))
            return false;
    }
    return true;
}

// A "failure" key is refused before anything is read. Defaults are set first, and the counts are
// filled from the lists before Header, which checks what the JSON says against them.
std::optional<TProject> JsonReader::Read(const QJsonObject &json) {
    static const QStringList keys{QStringLiteral("header"), QStringLiteral("menu"), QStringLiteral("items"),
                                  QStringLiteral("events"), QStringLiteral("failure")};
    if (!OnlyKnownKeys(json, QString(), keys))
        return std::nullopt;
    if (json.contains(QStringLiteral("failure"))) {
        Fail(QStringLiteral("failure"), QStringLiteral("this is the dump of a project that stopped loading; fix the project "
                                                       "text it came from, or take \"failure\" out"));
        return std::nullopt;
    }
    TProject project;
    THeader &h = project.Header;
    h.BGType = BGTypeBtnFace;
    h.BGColor = QStringLiteral("clBtnFace");
    h.Width = DesignClientWidth;
    h.Height = DesignClientHeight;
    h.FormBorder = FormBorderSizeable;
    for (auto &slot : project.Events.Slots)
        slot.ComponentCount = -1;

    const auto items = json.find(QStringLiteral("items"));
    if (items != json.end() && !Items(*items, project))
        return std::nullopt;
    h.Items = static_cast<int32_t>(project.ItemTable.size()) - 1;
    const auto menu = json.find(QStringLiteral("menu"));
    if (menu != json.end() && !Menu(*menu, project))
        return std::nullopt;
    h.MenuCount = static_cast<int32_t>(project.Menu.size());
    if (!Header(json, project))
        return std::nullopt;
    // Marks every header line and slot section as read, as for a project text that loaded whole;
    // ProjectToJson writes header lines only up to this number.
    project.HeaderLinesRead = HeaderLineCount;
    const auto events = json.find(QStringLiteral("events"));
    if (events != json.end() && !Events(*events, project))
        return std::nullopt;
    project.SlotSectionsRead = SlotCount;
    return project;
}

} // namespace

// Only the header lines read are written, so a project that stopped part-way dumps what it holds.
// Items and menus are written whole; only action fields at their defaults are left out.
QJsonObject ProjectToJson(const TProject &project) {
    QJsonObject header;
    const auto &hf = HeaderFields();
    for (int line = 1; line <= project.HeaderLinesRead && line <= HeaderLineCount; ++line)
        header.insert(QString::fromLatin1(hf[line - 1].Key), FieldToJson(hf[line - 1], project.Header));

    QJsonArray menu;
    for (const auto &top : project.Menu) {
        QJsonObject entry{{QStringLiteral("Caption"), top.Entry.Caption}, {QStringLiteral("Name"), top.Entry.Name}};
        entry.insert(QStringLiteral("Items"), MenuEntriesToJson(top.SubEntries));
        menu.append(entry);
    }

    QJsonArray items;
    for (const auto &item : project.ItemTable) {
        QJsonObject object;
        for (const auto &f : ItemFields())
            object.insert(QString::fromLatin1(f.Key), FieldToJson(f, item));
        items.append(object);
    }

    // The slots by name, each with what the event table holds: sections may come in any
    // order, and a section that stopped part-way has filled what the engine runs. A slot
    // with no entry in use (its count below 0) runs nothing and is left out.
    QJsonObject events;
    for (int s = 0; s < SlotCount; ++s) {
        const TApplicableComponents &slot = project.Events.Slots[s];
        if (slot.ComponentCount < 0)
            continue;
        QJsonArray components;
        // Both loops run from 0 up to the count inclusive, since the counts are highest indexes,
        // and read through EntryOf and ActionOf.
        for (int32_t c = 0; c <= slot.ComponentCount; ++c) {
            const TComponentAndAction &entry = EntryOf(slot, c);
            QJsonArray actions;
            for (int32_t a = 0; a <= entry.ActionsCount; ++a)
                actions.append(ActionToJson(ActionOf(entry, a)));
            components.append(QJsonObject{{QStringLiteral("ComponentName"), entry.ComponentName},
                                          {QStringLiteral("ActionsCount"), entry.ActionsCount},
                                          {QStringLiteral("Actions"), actions}});
        }
        events.insert(EventSlotName(s), components);
    }

    QJsonObject json{{QStringLiteral("header"), header},
                     {QStringLiteral("menu"), menu},
                     {QStringLiteral("items"), items},
                     {QStringLiteral("events"), events}};
    // ProjectFromJson refuses an object holding "failure", so this dump cannot be read back as it
    // stands.
    if (project.Failure) {
        json.insert(QStringLiteral("failure"), QJsonObject{{QStringLiteral("line"), project.Failure->Line},
                                                           {QStringLiteral("reason"), project.Failure->Reason}});
    }
    return json;
}

std::optional<TProject> ProjectFromJson(const QJsonObject &json, QString *error) {
    // Lets a caller pass a null ERROR: the reader writes its messages here and they are dropped.
    QString ignored;
    return JsonReader(error ? error : &ignored).Read(json);
}

} // namespace formrun
