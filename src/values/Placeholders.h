#pragma once

#include "values/ItemValueReader.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace formrun {

// The type word at the start of a placeholder's lower-cased inner text, with its kind; the
// words are tried in table order and at most one can match.
std::optional<std::pair<ItemValueKind, qsizetype>> PlaceholderTypeWord(QStringView lowerInner);

// Replaces the placeholders "[[" type word, ordinal "]]" in TEXT, left to right, by the
// values of the items they denote (ReadItemValueByOrdinal); an inner text that starts with
// no type word is replaced by empty text. The pass ends, keeping the rest of TEXT as it is,
// at a "[[" without a later "]]" and at an ordinal that is not an integer. A value that
// holds a placeholder is expanded in its turn; after MaxPlaceholderExpansions replacements
// the pass ends, so a text field holding its own placeholder cannot make it run forever.
// A replacement that would grow the text past MaxPlaceholderTextLength characters ends
// the pass too, so that such a field cannot fill the memory either (ten thousand copies
// of a long value). The cost is that of the characters inserted, whatever their places.
// MAX_LENGTH stands for MaxPlaceholderTextLength where a caller needs the bound reached
// sooner (the fuzz target, which would otherwise spend its time copying 16 M characters).
inline constexpr int MaxPlaceholderExpansions = 10000;
inline constexpr qsizetype MaxPlaceholderTextLength = qsizetype(1) << 24;
void ExpandPlaceholders(QString &text, ItemValueReader &items, qsizetype maxLength = MaxPlaceholderTextLength);

} // namespace formrun
