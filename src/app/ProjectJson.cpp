/*
 * Converts a project between its in-memory tables, a JSON object and the line-based project text.
 * Each header, item and action field is described once as a table entry holding its key, its kind
 * and a lambda that returns the field's address, so one table drives JSON output, JSON input and
 * text output alike. ProjectToJson writes only what loading reached, ProjectFromJson rebuilds a
 * complete project from defaults plus whatever keys are present, and WriteProjectText emits the
 * text format line by line through a code page.
 */
#include "app/ProjectJson.h"

#include "actions/Dispatch.h"
#include "platform/CodePage.h"

#include <QJsonArray>

#include <cmath>
#include <cstdint>
#include <functional>

namespace formrun {

namespace {

// One field of a record, with its JSON key and its kind.
template <typename Record>
struct Field {
    // The kind decides how the untyped address from the accessor is cast: Integer to int32_t,
    // Boolean to bool, Text to QString.
    enum Kind { Integer, Text, Boolean };
    const char *key;
    Kind kind;
    // Returns the address of the field inside the given record. The tables hold captureless
    // lambdas for fixed members, and lambdas capturing the group and parameter number for action
    // parameters.
    std::function<void *(Record &)> at;
};

template <typename Record>
QJsonValue FieldToJson(const Field<Record> &f, const Record &r) {
    // The const_cast only lets the shared accessor be used for reading; nothing is written through
    // the pointer here.
    void *p = f.at(const_cast<Record &>(r));
    switch (f.kind) {
    case Field<Record>::Integer: return *static_cast<int32_t *>(p);
    case Field<Record>::Boolean: return *static_cast<bool *>(p);
    case Field<Record>::Text: break;
    }
    // Text is handled after the switch so that every path through the function returns a value.
    return *static_cast<QString *>(p);
}

template <typename Record>
bool FieldFromJson(const Field<Record> &f, Record &r, const QJsonValue &v, const QString &where, QString *error) {
    void *p = f.at(r);
    switch (f.kind) {
    // A JSON number is always a double, so the integer check accepts only whole values within the
    // int32 range. For example, 3.0 is accepted as 3, while 3.5 and 3e10 are rejected with
    // "<where>: not a 32-bit integer".
    case Field<Record>::Integer:
        // Checked before the conversion: a double outside the 32-bit range has no int value.
        if (!v.isDouble() || !(v.toDouble() >= INT32_MIN && v.toDouble() <= INT32_MAX) ||
            v.toDouble() != std::floor(v.toDouble())) {
            *error = where + QStringLiteral(": not a 32-bit integer");
            return false;
        }
        *static_cast<int32_t *>(p) = static_cast<int32_t>(v.toDouble());
        return true;
    case Field<Record>::Boolean:
        if (!v.isBool()) {
            *error = where + QStringLiteral(": not true or false");
            return false;
        }
        *static_cast<bool *>(p) = v.toBool();
        return true;
    case Field<Record>::Text:
        break;
    }
    // Only genuine JSON strings are accepted; a number or a bool given for a text field is an
    // error and is not converted.
    if (!v.isString()) {
        *error = where + QStringLiteral(": not a text");
        return false;
    }
    *static_cast<QString *>(p) = v.toString();
    return true;
}

// Builds one table entry whose accessor returns the address of the named member; the member may be
// nested, as in Font.Name.
#define FIELD(Record, key, kind, member) \
    Field<Record> { key, Field<Record>::kind, [](Record &r) -> void * { return &r.member; } }

// Header fields in line order; the index + 1 is the line number.
const std::vector<Field<THeader>> &HeaderFields() {
    // The order of this table is the order of the header lines. ProjectToJson relies on it to
    // write only the first HeaderLinesRead lines, so a reordering would change which keys a partly
    // loaded project shows.
    static const std::vector<Field<THeader>> fields{
        FIELD(THeader, "FirstLine", Text, FirstLine),         FIELD(THeader, "ProgramLocation", Text, ProgramLocation),
        FIELD(THeader, "Left", Integer, Left),                FIELD(THeader, "Top", Integer, Top),
        FIELD(THeader, "Width", Integer, Width),              FIELD(THeader, "Height", Integer, Height),
        FIELD(THeader, "Title", Text, Title),                 FIELD(THeader, "FormBorder", Integer, FormBorder),
        FIELD(THeader, "WindowState", Integer, WindowState),  FIELD(THeader, "BGType", Integer, BGType),
        FIELD(THeader, "BGImage", Text, BGImage),             FIELD(THeader, "StretchBGImage", Boolean, StretchBGImage),
        FIELD(THeader, "ShapeProgram", Boolean, ShapeProgram), FIELD(THeader, "BGColor", Text, BGColor),
        FIELD(THeader, "Items", Integer, Items),              FIELD(THeader, "Icon", Text, Icon),
        FIELD(THeader, "MenuCount", Integer, MenuCount),      FIELD(THeader, "UseSplash", Boolean, UseSplash),
        FIELD(THeader, "SplashSeconds", Integer, SplashSeconds), FIELD(THeader, "SplashPath", Text, SplashPath),
        FIELD(THeader, "TimerEnabled", Boolean, TimerEnabled), FIELD(THeader, "MilliSeconds", Integer, MilliSeconds),
        FIELD(THeader, "TrayIconVisible", Boolean, TrayIconVisible),
    };
    return fields;
}

// Item fields in block order (the separator line excluded); font colour is handled apart.
const std::vector<Field<TItem>> &ItemFields() {
    // WriteProjectText writes the item fields in this order after each "---" separator, so this
    // order is also the layout of an item block in the text.
    static const std::vector<Field<TItem>> fields{
        FIELD(TItem, "ItemType", Integer, ItemType),   FIELD(TItem, "Caption", Text, Caption),
        FIELD(TItem, "Hint", Text, Hint),              FIELD(TItem, "Location", Text, Location),
        FIELD(TItem, "Name", Text, Name),              FIELD(TItem, "ParentName", Text, ParentName),
        FIELD(TItem, "X", Integer, X),                 FIELD(TItem, "Y", Integer, Y),
        FIELD(TItem, "Index", Integer, Index),         FIELD(TItem, "Width", Integer, Width),
        FIELD(TItem, "Height", Integer, Height),       FIELD(TItem, "FontName", Text, Font.Name),
        FIELD(TItem, "FontColor", Text, Font.ColorText), FIELD(TItem, "FontSize", Integer, Font.Size),
        FIELD(TItem, "FontBold", Boolean, Font.Bold),  FIELD(TItem, "FontItalic", Boolean, Font.Italic),
        FIELD(TItem, "FontUnderline", Boolean, Font.Underline), FIELD(TItem, "FontStrikeOut", Boolean, Font.StrikeOut),
        FIELD(TItem, "Volume", Integer, Volume),       FIELD(TItem, "RepeatPlayBack", Boolean, RepeatPlayBack),
        FIELD(TItem, "AutoPlay", Boolean, AutoPlay),   FIELD(TItem, "ScreenForAudio", Boolean, ScreenForAudio),
        FIELD(TItem, "MouseOffLocation", Text, MouseOffLocation), FIELD(TItem, "MouseOnLocation", Text, MouseOnLocation),
        FIELD(TItem, "MouseDownLocation", Text, MouseDownLocation),
    };
    return fields;
}

#undef FIELD

// The 117 fields of an action in block order.
const std::vector<Field<TAction>> &ActionFields() {
    // The table is built once by an immediately invoked lambda. It starts with ActionID, continues
    // with every parameter group in turn, and ends with the four condition fields.
    static const std::vector<Field<TAction>> fields = [] {
        std::vector<Field<TAction>> list;
        // Each Field keeps only a char pointer to its key. The generated keys therefore live in a
        // static vector, reserved ahead so that pushes up to ActionLineCount do not reallocate it
        // while pointers are taken.
        static std::vector<QByteArray> keys; // the keys live as long as the table
        keys.reserve(ActionLineCount);
        auto add = [&](const QByteArray &key, Field<TAction>::Kind kind, std::function<void *(TAction &)> at) {
            keys.push_back(key);
            list.push_back({keys.back().constData(), kind, std::move(at)});
        };
        add("ActionID", Field<TAction>::Integer, [](TAction &a) -> void * { return &a.ActionID; });
        for (int g = 0; g < ParamGroupCount; ++g) {
            for (int n = 1; n <= ParamsPerGroup; ++n) {
                // Within a group, odd-numbered parameters are texts and even-numbered ones are
                // numbers. For example, parameters 1 and 3 go through Text(g, n), while 2 and 4 go
                // through Number(g, n).
                if (n % 2)
                    add(ParamKey(g, n).toLatin1(), Field<TAction>::Text, [g, n](TAction &a) -> void * { return &a.Text(g, n); });
                else
                    add(ParamKey(g, n).toLatin1(), Field<TAction>::Integer, [g, n](TAction &a) -> void * { return &a.Number(g, n); });
            }
        }
        add("ConditionID", Field<TAction>::Integer, [](TAction &a) -> void * { return &a.ConditionID; });
        add("ConditionParam1", Field<TAction>::Text, [](TAction &a) -> void * { return &a.ConditionParam1; });
        add("ConditionParam2", Field<TAction>::Integer, [](TAction &a) -> void * { return &a.ConditionParam2; });
        add("ConditionParam3", Field<TAction>::Text, [](TAction &a) -> void * { return &a.ConditionParam3; });
        return list;
    }();
    return fields;
}

// An empty text, a zero number and false all count as default. Action output leaves these out to
// keep the JSON short.
bool IsDefault(const QJsonValue &v) {
    return (v.isString() && v.toString().isEmpty()) || (v.isDouble() && v.toDouble() == 0) || (v.isBool() && !v.toBool());
}

QJsonArray MenuEntriesToJson(const std::vector<TMenuEntryData> &entries) {
    QJsonArray list;
    for (const auto &e : entries)
        list.append(QJsonObject{{QStringLiteral("Caption"), e.Caption}, {QStringLiteral("Name"), e.Name}});
    return list;
}

// A key missing from the JSON leaves the field's current value, which is the default the caller
// set. The first value of the wrong type stops the read, with an error path such as "items[2].X".
template <typename Record>
bool ReadFields(const std::vector<Field<Record>> &fields, const QJsonObject &json, Record &record,
                const QString &where, QString *error) {
    for (const auto &f : fields) {
        const QString key = QString::fromLatin1(f.key);
        const auto it = json.find(key);
        if (it != json.end() && !FieldFromJson(f, record, *it, where + key, error))
            return false;
    }
    return true;
}

// On failure these helpers write the error and return false; on success they leave the error
// untouched.
bool ExpectObject(const QJsonValue &v, const QString &where, QString *error) {
    if (!v.isObject())
        *error = where + QStringLiteral(": not an object");
    return v.isObject();
}

bool ExpectArray(const QJsonValue &v, const QString &where, QString *error) {
    if (!v.isArray())
        *error = where + QStringLiteral(": not a list");
    return v.isArray();
}

} // namespace

QJsonObject ProjectToJson(const TProject &project) {
    QJsonObject header;
    const auto &hf = HeaderFields();
    for (int line = 1; line <= project.HeaderLinesRead && line <= HeaderLineCount; ++line)
        header.insert(QString::fromLatin1(hf[line - 1].key), FieldToJson(hf[line - 1], project.Header));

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
            object.insert(QString::fromLatin1(f.key), FieldToJson(f, item));
        items.append(object);
    }

    QJsonArray events;
    // A complete project lists every slot; an incomplete one lists only the slot sections it read.
    for (int s = 0; s < project.SlotSectionsRead || (s < SlotCount && project.Complete()); ++s) {
        const TApplicableComponents &slot = project.Events.Slots[s];
        QJsonArray components;
        // Counts are stored as the last index, so the loop runs to ComponentCount inclusive, and a
        // count of -1 gives no components.
        for (int32_t c = 0; c <= slot.ComponentCount; ++c) {
            const TComponentAndAction &entry = EntryOf(slot, c);
            QJsonArray actions;
            for (int32_t a = 0; a <= entry.ActionsCount; ++a) {
                const TAction &action = ActionOf(entry, a);
                QJsonObject object;
                for (const auto &f : ActionFields()) {
                    const QJsonValue v = FieldToJson(f, action);
                    // ActionID is always written, even when it is zero, so every action object has
                    // at least one key.
                    if (!IsDefault(v) || &f == &ActionFields().front())
                        object.insert(QString::fromLatin1(f.key), v);
                }
                actions.append(object);
            }
            components.append(QJsonObject{{QStringLiteral("ComponentName"), entry.ComponentName},
                                          {QStringLiteral("ActionsCount"), entry.ActionsCount},
                                          {QStringLiteral("Actions"), actions}});
        }
        events.append(QJsonObject{{QStringLiteral("ComponentCount"), slot.ComponentCount},
                                  {QStringLiteral("Components"), components}});
    }

    QJsonObject json{{QStringLiteral("header"), header},
                     {QStringLiteral("menu"), menu},
                     {QStringLiteral("items"), items},
                     {QStringLiteral("events"), events}};
    // The failure's line and reason are added only when loading stopped early, next to whatever it
    // had read by then.
    if (project.Failure) {
        json.insert(QStringLiteral("failure"), QJsonObject{{QStringLiteral("line"), project.Failure->Line},
                                                           {QStringLiteral("reason"), project.Failure->Reason}});
    }
    return json;
}

std::optional<TProject> ProjectFromJson(const QJsonObject &json, QString *error) {
    // A null error pointer is allowed; messages then go to a local string that nobody reads.
    QString ignored;
    if (!error)
        error = &ignored;
    TProject project;
    THeader &h = project.Header;
    // These header values apply when the JSON's header omits the matching key.
    h.BGType = 2;
    h.BGColor = QStringLiteral("clBtnFace");
    h.Width = 629;
    h.Height = 442;
    h.FormBorder = 3;

    const QJsonValue items = json.value(QStringLiteral("items"));
    if (!items.isUndefined()) {
        if (!ExpectArray(items, QStringLiteral("items"), error))
            return std::nullopt;
        const QJsonArray list = items.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString where = QStringLiteral("items[%1]").arg(i);
            if (!ExpectObject(list[i], where, error))
                return std::nullopt;
            TItem item;
            // These per-item defaults hold for every field the item object does not name. The font
            // colour text is then converted to a colour, and any text that TextToColor rejects
            // fails the whole read.
            item.ParentName = QStringLiteral("ProgramForm");
            item.Font.ColorText = QStringLiteral("clWindowText");
            item.Font.Name = QStringLiteral("Tahoma");
            item.Font.Size = 8;
            if (!ReadFields(ItemFields(), list[i].toObject(), item, where + u'.', error))
                return std::nullopt;
            const auto color = TextToColor(item.Font.ColorText);
            if (!color) {
                *error = where + QStringLiteral(".FontColor: not a colour");
                return std::nullopt;
            }
            item.Font.Color = *color;
            project.ItemTable.push_back(std::move(item));
        }
    }
    // Items is the last index, so an empty item list gives -1.
    h.Items = static_cast<int32_t>(project.ItemTable.size()) - 1;

    const QJsonValue menu = json.value(QStringLiteral("menu"));
    if (!menu.isUndefined()) {
        if (!ExpectArray(menu, QStringLiteral("menu"), error))
            return std::nullopt;
        const QJsonArray list = menu.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString where = QStringLiteral("menu[%1]").arg(i);
            if (!ExpectObject(list[i], where, error))
                return std::nullopt;
            const QJsonObject object = list[i].toObject();
            TMenuTopEntry top;
            top.Entry.Caption = object.value(QStringLiteral("Caption")).toString();
            top.Entry.Name = object.value(QStringLiteral("Name")).toString();
            const QJsonValue subs = object.value(QStringLiteral("Items"));
            if (!subs.isUndefined() && !ExpectArray(subs, where + QStringLiteral(".Items"), error))
                return std::nullopt;
            // Sub-entries are not type-checked: a non-object element becomes an object with no
            // keys, which gives an entry with an empty caption and an empty name.
            for (const QJsonValue &sub : subs.toArray()) {
                const QJsonObject s = sub.toObject();
                top.SubEntries.push_back({s.value(QStringLiteral("Caption")).toString(), s.value(QStringLiteral("Name")).toString()});
            }
            top.SubCount = static_cast<int32_t>(top.SubEntries.size());
            project.Menu.push_back(std::move(top));
        }
    }
    h.MenuCount = static_cast<int32_t>(project.Menu.size());

    // The header is read after the items and the menu. An "Items" or "MenuCount" key in it
    // therefore overwrites the counts derived just above.
    const QJsonValue header = json.value(QStringLiteral("header"));
    if (!header.isUndefined()) {
        if (!ExpectObject(header, QStringLiteral("header"), error))
            return std::nullopt;
        if (!ReadFields(HeaderFields(), header.toObject(), h, QStringLiteral("header."), error))
            return std::nullopt;
    }
    // A project built from JSON counts as fully read, so ProjectToJson writes its whole header
    // back.
    project.HeaderLinesRead = HeaderLineCount;

    // Every slot starts empty (count -1), so slots past the end of the events list, or the whole
    // list when it is absent, have no components.
    for (auto &slot : project.Events.Slots)
        slot.ComponentCount = -1;
    const QJsonValue events = json.value(QStringLiteral("events"));
    if (!events.isUndefined()) {
        if (!ExpectArray(events, QStringLiteral("events"), error))
            return std::nullopt;
        const QJsonArray list = events.toArray();
        if (list.size() > SlotCount) {
            *error = QStringLiteral("events: more than 42 slots");
            return std::nullopt;
        }
        for (qsizetype s = 0; s < list.size(); ++s) {
            const QString where = QStringLiteral("events[%1]").arg(s);
            if (!ExpectObject(list[s], where, error))
                return std::nullopt;
            const QJsonObject object = list[s].toObject();
            TApplicableComponents &slot = project.Events.Slots[s];
            const QJsonValue components = object.value(QStringLiteral("Components"));
            if (!components.isUndefined() && !ExpectArray(components, where + QStringLiteral(".Components"), error))
                return std::nullopt;
            const QJsonArray entries = components.toArray();
            for (qsizetype c = 0; c < entries.size(); ++c) {
                const QString at = where + QStringLiteral(".Components[%1]").arg(c);
                if (!ExpectObject(entries[c], at, error))
                    return std::nullopt;
                const QJsonObject e = entries[c].toObject();
                TComponentAndAction entry;
                entry.ComponentName = e.value(QStringLiteral("ComponentName")).toString();
                const QJsonValue actions = e.value(QStringLiteral("Actions"));
                if (!actions.isUndefined() && !ExpectArray(actions, at + QStringLiteral(".Actions"), error))
                    return std::nullopt;
                const QJsonArray actionList = actions.toArray();
                for (qsizetype a = 0; a < actionList.size(); ++a) {
                    const QString actionAt = at + QStringLiteral(".Actions[%1]").arg(a);
                    if (!ExpectObject(actionList[a], actionAt, error))
                        return std::nullopt;
                    TAction action;
                    if (!ReadFields(ActionFields(), actionList[a].toObject(), action, actionAt + u'.', error))
                        return std::nullopt;
                    entry.Actions.push_back(std::move(action));
                }
                // ActionsCount defaults to the list's last index. An explicit number in the JSON
                // replaces it even when it does not match the list's length.
                entry.ActionsCount = static_cast<int32_t>(entry.Actions.size()) - 1;
                const QJsonValue count = e.value(QStringLiteral("ActionsCount"));
                if (!count.isUndefined()) {
                    if (!count.isDouble()) {
                        *error = at + QStringLiteral(".ActionsCount: not an integer");
                        return std::nullopt;
                    }
                    entry.ActionsCount = count.toInt();
                }
                slot.Components.push_back(std::move(entry));
            }
            // ComponentCount follows the same rule as ActionsCount: the last index of the list,
            // unless the JSON gives a number.
            slot.ComponentCount = static_cast<int32_t>(slot.Components.size()) - 1;
            const QJsonValue count = object.value(QStringLiteral("ComponentCount"));
            if (!count.isUndefined()) {
                if (!count.isDouble()) {
                    *error = where + QStringLiteral(".ComponentCount: not an integer");
                    return std::nullopt;
                }
                slot.ComponentCount = count.toInt();
            }
        }
    }
    // Every slot counts as read, including those the JSON left empty.
    project.SlotSectionsRead = SlotCount;
    return project;
}

namespace {

class TextWriter {
public:
    explicit TextWriter(const CodePage &codePage) : codePage_(codePage) {}

    // Writes one line of the text format, encoded through the code page and always ended with CR
    // LF.
    void Line(QStringView text) {
        // A value cannot hold a line end: the marker stands for CR LF, and a lone LF has
        // to become one too. A lone CR ends no line (only LF does, and the loader drops
        // just the one CR before it), so it is written as it is and reads back unchanged.
        if (text.contains(u'\n')) {
            QString encoded = text.toString();
            // CR LF is replaced before a lone LF. Done the other way round, "a\r\nb" would become
            // "a\r" followed by the marker and then b, and the CR would stay in the text.
            encoded.replace(QStringLiteral("\r\n"), LineBreakMarker.toString());
            encoded.replace(u'\n', LineBreakMarker.toString());
            out_ += codePage_.Encode(encoded);
        } else {
            out_ += codePage_.Encode(text);
        }
        out_ += "\r\n";
    }
    // The key is appended as raw bytes and only the value goes through the code page, giving lines
    // such as "Left:120".
    void Keyed(const char *key, QStringView value) {
        out_ += key;
        out_ += ':';
        Line(value);
    }
    void Keyed(const char *key, int32_t value) {
        out_ += key;
        out_ += ':';
        Line(QString::number(value));
    }
    void Number(int32_t value) { Line(QString::number(value)); }
    void Flag(bool value) { Line(value ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); }
    // Moves the buffer out, which leaves the writer empty.
    QByteArray Take() { return std::move(out_); }

private:
    const CodePage &codePage_;
    QByteArray out_;
};

} // namespace

QByteArray WriteProjectText(const TProject &project, const CodePage &codePage) {
    TextWriter w(codePage);
    const THeader &h = project.Header;
    w.Line(h.FirstLine);
    // The header is written in this fixed order, which matches HeaderFields. The menu block,
    // however, goes between Icon and UseSplash, and MenuCount is written as a bare number, not as
    // a keyed line.
    w.Keyed("ProgramLocation", h.ProgramLocation);
    w.Keyed("Left", h.Left);
    w.Keyed("Top", h.Top);
    w.Keyed("Width", h.Width);
    w.Keyed("Height", h.Height);
    w.Keyed("Title", h.Title);
    w.Keyed("FormBorder", h.FormBorder);
    w.Keyed("WindowState", h.WindowState);
    w.Keyed("BGType", h.BGType);
    w.Keyed("BGImage", h.BGImage);
    w.Keyed("StretchBGImage", h.StretchBGImage ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    w.Keyed("ShapeProgram", h.ShapeProgram ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    w.Keyed("BGColor", h.BGColor);
    // Items is written from the item table's size, not from the header field, so the count always
    // matches the blocks written below.
    w.Keyed("Items", static_cast<int32_t>(project.ItemTable.size()) - 1);
    w.Keyed("Icon", h.Icon);
    // All top-level captions and names come first. The sub-entry counts and sub-entries follow in
    // a second pass over the same tops.
    w.Number(static_cast<int32_t>(project.Menu.size()));
    for (const auto &top : project.Menu) {
        w.Line(top.Entry.Caption);
        w.Line(top.Entry.Name);
    }
    for (const auto &top : project.Menu) {
        w.Number(static_cast<int32_t>(top.SubEntries.size()));
        for (const auto &sub : top.SubEntries) {
            w.Line(sub.Caption);
            w.Line(sub.Name);
        }
    }
    w.Keyed("UseSplash", h.UseSplash ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    w.Keyed("SplashSeconds", h.SplashSeconds);
    w.Keyed("SplashPath", h.SplashPath);
    // TimerEnabled and TrayIconVisible are written as bare TRUE or FALSE lines with no key, unlike
    // the other header flags.
    w.Flag(h.TimerEnabled);
    w.Keyed("MilliSeconds", h.MilliSeconds);
    w.Flag(h.TrayIconVisible);

    for (const TItem &item : project.ItemTable) {
        w.Line(QStringLiteral("---"));
        for (const auto &f : ItemFields()) {
            // FieldToJson gives every Integer field as a double, so the value's JSON type picks
            // how it is written: a bool as TRUE or FALSE, a number as digits, and anything else as
            // text.
            const QJsonValue v = FieldToJson(f, item);
            if (v.isBool())
                w.Flag(v.toBool());
            else if (v.isDouble())
                w.Number(v.toInt());
            else
                w.Line(v.toString());
        }
    }

    // Every slot is written whether or not it holds anything, each headed by its number and its
    // component count.
    for (int s = 0; s < SlotCount; ++s) {
        const TApplicableComponents &slot = project.Events.Slots[s];
        w.Keyed("Function Number", s);
        w.Keyed("Number Of Components For This Function", slot.ComponentCount);
        for (int32_t c = 0; c <= slot.ComponentCount; ++c) {
            const TComponentAndAction &entry = EntryOf(slot, c);
            w.Keyed("Component Name", entry.ComponentName);
            w.Keyed("Number Of Actions", entry.ActionsCount);
            for (int32_t a = 0; a <= entry.ActionsCount; ++a) {
                const TAction &action = ActionOf(entry, a);
                // Unlike the JSON output, every action field is written, defaults included, each
                // as a keyed line. The action table has no Boolean fields, so the non-number
                // branch always writes a text.
                for (const auto &f : ActionFields()) {
                    const QJsonValue v = FieldToJson(f, action);
                    if (v.isDouble())
                        w.Keyed(f.key, v.toInt());
                    else
                        w.Keyed(f.key, v.toString());
                }
            }
        }
    }
    return w.Take();
}

} // namespace formrun
