#pragma once

// The fields of the project's records, each written once: its key, its kind, whether the
// project text writes its key, and where it lives in the record. The project text reader,
// its writer and the JSON form all walk these tables, so they cannot drift apart.

#include "project/Records.h"

#include <array>
#include <utility>
#include <variant>
#include <vector>

namespace formrun {

enum class FieldKind { Integer, Text, Boolean };

// What a reader does with a field beyond storing it. The font colour's text must name a
// colour: the project text reader converts it as soon as the line is read and stops there
// when it names none.
enum class FieldRole { Plain, FontColor };

using FieldPtr = std::variant<int32_t *, QString *, bool *>;
using ConstFieldPtr = std::variant<const int32_t *, const QString *, const bool *>;

template <typename Record>
struct RecordField {
    const char *Key;  // the JSON key; on keyed lines the project text's key too
    FieldKind Kind;
    bool Keyed;       // the project text writes "Key:value" rather than the value alone
    FieldPtr (*At)(Record &);
    ConstFieldPtr (*ConstAt)(const Record &);
    FieldRole Role = FieldRole::Plain;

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

namespace detail {

// "Param<n><suffix>" of group G as a constant text.
template <int G, int N>
inline constexpr auto ParamKeyChars = [] {
    std::array<char, 9> key{};
    size_t i = 0;
    for (char c : {'P', 'a', 'r', 'a', 'm'})
        key[i++] = c;
    if (N >= 10)
        key[i++] = static_cast<char>('0' + N / 10);
    key[i++] = static_cast<char>('0' + N % 10);
    if (G > 0)
        key[i++] = static_cast<char>('a' + G);
    return key;
}();

template <size_t I>
constexpr RecordField<TAction> ParamField() {
    constexpr int g = static_cast<int>(I) / ParamsPerGroup;
    constexpr int n = static_cast<int>(I) % ParamsPerGroup + 1;
    if constexpr (n % 2 == 1)
        return {ParamKeyChars<g, n>.data(), FieldKind::Text, true, [](TAction &a) -> FieldPtr { return &a.Text(g, n); },
                [](const TAction &a) -> ConstFieldPtr { return &a.Text(g, n); }};
    else
        return {ParamKeyChars<g, n>.data(), FieldKind::Integer, true, [](TAction &a) -> FieldPtr { return &a.Number(g, n); },
                [](const TAction &a) -> ConstFieldPtr { return &a.Number(g, n); }};
}

template <size_t... I>
constexpr std::array<RecordField<TAction>, ActionLineCount> MakeActionFields(std::index_sequence<I...>) {
    return {{
        {"ActionID", FieldKind::Integer, true, [](TAction &a) -> FieldPtr { return &a.ActionID; },
         [](const TAction &a) -> ConstFieldPtr { return &a.ActionID; }},
        ParamField<I>()...,
        {"ConditionID", FieldKind::Integer, true, [](TAction &a) -> FieldPtr { return &a.ConditionID; },
         [](const TAction &a) -> ConstFieldPtr { return &a.ConditionID; }},
        {"ConditionParam1", FieldKind::Text, true, [](TAction &a) -> FieldPtr { return &a.ConditionParam1; },
         [](const TAction &a) -> ConstFieldPtr { return &a.ConditionParam1; }},
        {"ConditionParam2", FieldKind::Integer, true, [](TAction &a) -> FieldPtr { return &a.ConditionParam2; },
         [](const TAction &a) -> ConstFieldPtr { return &a.ConditionParam2; }},
        {"ConditionParam3", FieldKind::Text, true, [](TAction &a) -> FieldPtr { return &a.ConditionParam3; },
         [](const TAction &a) -> ConstFieldPtr { return &a.ConditionParam3; }},
    }};
}

} // namespace detail

// The 117 fields of an action in block order, every one keyed: a constant table, built at
// compile time.
inline constexpr std::array<RecordField<TAction>, ActionLineCount> ActionFieldTable =
    detail::MakeActionFields(std::make_index_sequence<ParamGroupCount * ParamsPerGroup>());

inline const std::array<RecordField<TAction>, ActionLineCount> &ActionFields() { return ActionFieldTable; }

} // namespace formrun
