#pragma once

// The lists written inside an item's Caption or Location: every entry is followed by "||||".

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace formrun {

inline constexpr QStringView ListDelimiter = u"||||";

// Entries taken from the front until the text is empty; text after the last delimiter is
// a last entry of its own.
QStringList SplitList(const QString &text);

// Entries of a flag character ("t": checked) followed by the entry's text.
std::vector<std::pair<bool, QString>> SplitCheckedList(const QString &text);

// Pairs of page caption and page name.
std::vector<std::pair<QString, QString>> SplitPages(const QString &text);

} // namespace formrun
