/*
 * Builds the JSON Schema of the project's JSON form as one QJsonObject, from the field tables,
 * item kind notes, action and condition IDs and event slot names. Small helpers make the pieces:
 * 32-bit integers, typed leaves, "$ref" links into "$defs", capped arrays and closed objects. The
 * item, action, menu-entry and events schemas are put together from these pieces.
 * ProjectJsonSchema places the shared record schemas under "$defs" by the names Ref points to,
 * then wraps the top-level keys in one closed object.
 */
#include "Schema.h"

#include "project/ActionIds.h"
#include "project/ModelNotes.h"
#include "project/ProjectFields.h"
#include "project/Records.h"

#include <QJsonArray>

#include <climits>

namespace formrun {

namespace {

// Bounds are those of a signed 32-bit integer, so a whole number outside that range fails the
// schema just as the reader refuses it.
QJsonObject Integer() {
    return {{QStringLiteral("type"), QStringLiteral("integer")},
            {QStringLiteral("minimum"), static_cast<qint64>(INT32_MIN)},
            {QStringLiteral("maximum"), static_cast<qint64>(INT32_MAX)}};
}

QJsonObject OfType(const char *type) { return {{QStringLiteral("type"), QString::fromLatin1(type)}}; }

// Builds a link such as "#/$defs/entry". It only resolves for the names that ProjectJsonSchema
// puts into its "$defs".
QJsonObject Ref(const char *def) { return {{QStringLiteral("$ref"), QStringLiteral("#/$defs/") + QString::fromLatin1(def)}}; }

QJsonObject ListOf(const QJsonObject &items, int most) {
    return {{QStringLiteral("type"), QStringLiteral("array")}, {QStringLiteral("items"), items}, {QStringLiteral("maxItems"), most}};
}

// "additionalProperties": false rejects any key not listed. Only "patternProperties", added later
// as in EventsSchema, can let other keys through.
QJsonObject Closed(const QJsonObject &properties) {
    return {{QStringLiteral("type"), QStringLiteral("object")},
            {QStringLiteral("properties"), properties},
            {QStringLiteral("additionalProperties"), false}};
}

template <typename Fields>
QJsonObject FieldProperties(const Fields &fields) {
    QJsonObject properties;
    for (const auto &f : fields) {
        QJsonObject type;
        switch (f.Kind) {
        case FieldKind::Integer: type = Integer(); break;
        case FieldKind::Boolean: type = OfType("boolean"); break;
        case FieldKind::Text: type = OfType("string"); break;
        }
        properties.insert(QString::fromLatin1(f.Key), type);
    }
    return properties;
}

QJsonObject ItemSchema() {
    // The ItemType and FontColor leaves are taken out of the table-built properties, enriched and
    // put back, so their type stays the one the field table gives.
    QJsonObject properties = FieldProperties(ItemFields());
    QJsonArray kinds;
    QStringList names;
    for (const ItemKindNote &note : ItemKindNotes()) {
        kinds.append(note.ItemType);
        // Each kind is listed as "TYPE NAME"; a note with ItemType 3 and Name "X" would add 3 to
        // the enum and "3 X" to the description.
        names << QStringLiteral("%1 %2").arg(note.ItemType).arg(QString::fromLatin1(note.Name));
    }
    QJsonObject itemType = properties.value(QStringLiteral("ItemType")).toObject();
    itemType.insert(QStringLiteral("enum"), kinds);
    itemType.insert(QStringLiteral("description"), names.join(QStringLiteral(", ")));
    properties.insert(QStringLiteral("ItemType"), itemType);
    QJsonObject color = properties.value(QStringLiteral("FontColor")).toObject();
    color.insert(QStringLiteral("description"), QStringLiteral("a colour name (clWindowText) or a number: decimal, or hexadecimal after \"$\" ($00BBGGRR)"));
    properties.insert(QStringLiteral("FontColor"), color);
    return Closed(properties);
}

QJsonObject ActionSchema() {
    QJsonObject properties = FieldProperties(ActionFields());
    // The IDs that name an operation; the others load too, and do nothing.
    QJsonArray actions;
    // Walks every ID from 0 through ActionId::Last inclusive; only IDs for which DoesNothing is
    // false go into the enum.
    for (int32_t id = 0; id <= static_cast<int32_t>(ActionId::Last); ++id) {
        if (!DoesNothing(id))
            actions.append(id);
    }
    QJsonObject actionId = properties.value(QStringLiteral("ActionID")).toObject();
    actionId.insert(QStringLiteral("enum"), actions);
    actionId.insert(QStringLiteral("description"), QStringLiteral("the operation (docs/reference.md lists them)"));
    properties.insert(QStringLiteral("ActionID"), actionId);
    // No condition (the default) and the conditions; any other number passes like none.
    QJsonArray conditions{NoConditionId};
    QStringList names{QStringLiteral("%1 none").arg(NoConditionId)};
    for (const ConditionNote &c : ConditionNotes()) {
        conditions.append(static_cast<int>(c.Id));
        names << QStringLiteral("%1 %2").arg(static_cast<int>(c.Id)).arg(QString::fromLatin1(c.Name));
    }
    QJsonObject conditionId = properties.value(QStringLiteral("ConditionID")).toObject();
    conditionId.insert(QStringLiteral("enum"), conditions);
    conditionId.insert(QStringLiteral("description"), names.join(QStringLiteral(", ")));
    properties.insert(QStringLiteral("ConditionID"), conditionId);
    return Closed(properties);
}

// Only a top-level entry gets "Items", and its list refers to subEntry, which has none. Menus are
// therefore at most two levels deep in the schema.
QJsonObject MenuEntrySchema(bool topLevel) {
    QJsonObject properties{{QStringLiteral("Caption"), OfType("string")}, {QStringLiteral("Name"), OfType("string")}};
    if (topLevel)
        properties.insert(QStringLiteral("Items"), ListOf(Ref("subEntry"), MaxSubEntries));
    return Closed(properties);
}

QJsonObject EventsSchema() {
    QJsonObject bySlot;
    for (int slot = 0; slot < SlotCount; ++slot) {
        QJsonObject entries = ListOf(Ref("entry"), MaxComponents);
        entries.insert(QStringLiteral("description"),
                       QStringLiteral("slot %1: %2").arg(slot).arg(QString::fromLatin1(EventSlotNotes()[static_cast<size_t>(slot)].When)));
        bySlot.insert(EventSlotName(slot), entries);
    }
    QJsonObject byName = Closed(bySlot);
    // A slot may be keyed by its number too: 0 to 41.
    byName.insert(QStringLiteral("patternProperties"),
                  QJsonObject{{QStringLiteral("^([0-9]|[1-3][0-9]|4[01])$"), ListOf(Ref("entry"), MaxComponents)}});
    // The positional list of earlier files: slot N is the Nth object.
    const QJsonObject positional =
        ListOf(Closed({{QStringLiteral("ComponentCount"), Integer()}, {QStringLiteral("Components"), ListOf(Ref("entry"), MaxComponents)}}),
               SlotCount);
    // One branch is an object and the other an array, so any value can match at most one of them,
    // as "oneOf" requires.
    return {{QStringLiteral("oneOf"), QJsonArray{byName, positional}}};
}

} // namespace

QJsonObject ProjectJsonSchema() {
    const QJsonObject entry = Closed({{QStringLiteral("ComponentName"), OfType("string")},
                                      {QStringLiteral("ActionsCount"), Integer()},
                                      {QStringLiteral("Actions"), ListOf(Ref("action"), MaxActions)}});
    const QJsonObject defs{{QStringLiteral("item"), ItemSchema()},
                           {QStringLiteral("action"), ActionSchema()},
                           {QStringLiteral("entry"), entry},
                           {QStringLiteral("menuEntry"), MenuEntrySchema(true)},
                           {QStringLiteral("subEntry"), MenuEntrySchema(false)}};
    // No property is marked required, which fits defaults for omitted fields. The keys added below
    // are schema keywords on the root, not project properties, and are not limited by the closed
    // object.
    QJsonObject schema = Closed({{QStringLiteral("header"), Closed(FieldProperties(HeaderFields()))},
                                 {QStringLiteral("menu"), ListOf(Ref("menuEntry"), MaxMenuEntries)},
                                 {QStringLiteral("items"), ListOf(Ref("item"), MaxItems)},
                                 {QStringLiteral("events"), EventsSchema()}});
    schema.insert(QStringLiteral("$schema"), QStringLiteral("https://json-schema.org/draft/2020-12/schema"));
    schema.insert(QStringLiteral("title"), QStringLiteral("formrun project, JSON form"));
    schema.insert(QStringLiteral("description"),
                  QStringLiteral("What formpack build and formpack dump read and print. Fields left out take their "
                                 "defaults; an action's ConditionID defaults to -1 (none). Counts (Items, MenuCount, "
                                 "ActionsCount, ComponentCount) must agree with their lists, which a schema cannot say: "
                                 "formpack check says it."));
    schema.insert(QStringLiteral("$defs"), defs);
    return schema;
}

} // namespace formrun
