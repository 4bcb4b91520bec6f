#include "project/ProjectJson.h"

#include "project/ProjectFields.h"
#include "platform/CodePage.h"

#include <QJsonArray>

#include <cmath>
#include <cstdint>

namespace formrun {

namespace {

template <typename Record>
QJsonValue FieldToJson(const RecordField<Record> &f, const Record &r) {
    switch (f.Kind) {
    case FieldKind::Integer: return f.Integer(r);
    case FieldKind::Boolean: return f.Boolean(r);
    case FieldKind::Text: break;
    }
    return f.Text(r);
}

template <typename Record>
bool FieldFromJson(const RecordField<Record> &f, Record &r, const QJsonValue &v, const QString &where, QString *error) {
    switch (f.Kind) {
    case FieldKind::Integer:
        // Checked before the conversion: a double outside the 32-bit range has no int value.
        if (!v.isDouble() || !(v.toDouble() >= INT32_MIN && v.toDouble() <= INT32_MAX) ||
            v.toDouble() != std::floor(v.toDouble())) {
            *error = where + QStringLiteral(": not a 32-bit integer");
            return false;
        }
        f.Integer(r) = static_cast<int32_t>(v.toDouble());
        return true;
    case FieldKind::Boolean:
        if (!v.isBool()) {
            *error = where + QStringLiteral(": not true or false");
            return false;
        }
        f.Boolean(r) = v.toBool();
        return true;
    case FieldKind::Text:
        break;
    }
    if (!v.isString()) {
        *error = where + QStringLiteral(": not a text");
        return false;
    }
    f.Text(r) = v.toString();
    return true;
}

bool IsDefault(const QJsonValue &v) {
    return (v.isString() && v.toString().isEmpty()) || (v.isDouble() && v.toDouble() == 0) || (v.isBool() && !v.toBool());
}

QJsonArray MenuEntriesToJson(const std::vector<TMenuEntryData> &entries) {
    QJsonArray list;
    for (const auto &e : entries)
        list.append(QJsonObject{{QStringLiteral("Caption"), e.Caption}, {QStringLiteral("Name"), e.Name}});
    return list;
}

template <typename Fields, typename Record>
bool ReadFields(const Fields &fields, const QJsonObject &json, Record &record,
                const QString &where, QString *error) {
    for (const auto &f : fields) {
        const QString key = QString::fromLatin1(f.Key);
        const auto it = json.find(key);
        if (it != json.end() && !FieldFromJson(f, record, *it, where + key, error))
            return false;
    }
    return true;
}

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

    QJsonArray events;
    for (int s = 0; s < project.SlotSectionsRead || (s < SlotCount && project.Complete()); ++s) {
        const TApplicableComponents &slot = project.Events.Slots[s];
        QJsonArray components;
        for (int32_t c = 0; c <= slot.ComponentCount; ++c) {
            const TComponentAndAction &entry = EntryOf(slot, c);
            QJsonArray actions;
            for (int32_t a = 0; a <= entry.ActionsCount; ++a) {
                const TAction &action = ActionOf(entry, a);
                QJsonObject object;
                for (const auto &f : ActionFields()) {
                    const QJsonValue v = FieldToJson(f, action);
                    if (!IsDefault(v) || &f == &ActionFields().front())
                        object.insert(QString::fromLatin1(f.Key), v);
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
    if (project.Failure) {
        json.insert(QStringLiteral("failure"), QJsonObject{{QStringLiteral("line"), project.Failure->Line},
                                                           {QStringLiteral("reason"), project.Failure->Reason}});
    }
    return json;
}

std::optional<TProject> ProjectFromJson(const QJsonObject &json, QString *error) {
    QString ignored;
    if (!error)
        error = &ignored;
    TProject project;
    THeader &h = project.Header;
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
            for (const QJsonValue &sub : subs.toArray()) {
                const QJsonObject s = sub.toObject();
                top.SubEntries.push_back({s.value(QStringLiteral("Caption")).toString(), s.value(QStringLiteral("Name")).toString()});
            }
            top.SubCount = static_cast<int32_t>(top.SubEntries.size());
            project.Menu.push_back(std::move(top));
        }
    }
    h.MenuCount = static_cast<int32_t>(project.Menu.size());

    const QJsonValue header = json.value(QStringLiteral("header"));
    if (!header.isUndefined()) {
        if (!ExpectObject(header, QStringLiteral("header"), error))
            return std::nullopt;
        if (!ReadFields(HeaderFields(), header.toObject(), h, QStringLiteral("header."), error))
            return std::nullopt;
    }
    project.HeaderLinesRead = HeaderLineCount;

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
    project.SlotSectionsRead = SlotCount;
    return project;
}

} // namespace formrun
