#pragma once

// The fields of the project's records, each written once: its key, its kind, whether the
// project text writes its key, and where it lives in the record. The project text reader,
// its writer and the JSON form all walk these tables, so they cannot drift apart.

#include "project/Records.h"

#include <variant>
#include <vector>

namespace formrun {

enum class FieldKind { Integer, Text, Boolean };

using FieldPtr = std::variant<int32_t *, QString *, bool *>;
using ConstFieldPtr = std::variant<const int32_t *, const QString *, const bool *>;

template <typename Record>
struct RecordField {
    const char *Key;  // the JSON key; on keyed lines the project text's key too
    FieldKind Kind;
    bool Keyed;       // the project text writes "Key:value" rather than the value alone
    FieldPtr (*At)(Record &);
    ConstFieldPtr (*ConstAt)(const Record &);

    int32_t &Integer(Record &r) const { return *std::get<int32_t *>(At(r)); }
    QString &Text(Record &r) const { return *std::get<QString *>(At(r)); }
    bool &Boolean(Record &r) const { return *std::get<bool *>(At(r)); }
    int32_t Integer(const Record &r) const { return *std::get<const int32_t *>(ConstAt(r)); }
    const QString &Text(const Record &r) const { return *std::get<const QString *>(ConstAt(r)); }
    bool Boolean(const Record &r) const { return *std::get<const bool *>(ConstAt(r)); }
};

// Header fields in line order: the index + 1 is the line number. The MenuCount line stands
// for the whole main menu, which follows the icon line.
const std::vector<RecordField<THeader>> &HeaderFields();
// Item fields in block order, after the "---" separator line.
const std::vector<RecordField<TItem>> &ItemFields();
// The 117 fields of an action in block order, every one keyed.
const std::vector<RecordField<TAction>> &ActionFields();

} // namespace formrun
