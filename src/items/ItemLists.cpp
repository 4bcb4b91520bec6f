/*
 * Splits the "||||"-delimited lists of an item's Caption or Location; the checked-list and page
 * readers build on SplitList's entries.
 */
#include "items/ItemLists.h"

namespace formrun {

QStringList SplitList(const QString &text) {
    QStringList entries;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype at = text.indexOf(ListDelimiter, from);
        // "a||||b" gives "a" and "b", while "a||||" gives only "a" because the loop stops once
        // from reaches the end; empty text gives no entries.
        if (at < 0) {
            entries << text.mid(from);
            break;
        }
        entries << text.mid(from, at - from);
        from = at + ListDelimiter.size();
    }
    return entries;
}

std::vector<std::pair<bool, QString>> SplitCheckedList(const QString &text) {
    std::vector<std::pair<bool, QString>> entries;
    for (const QString &entry : SplitList(text))
        entries.emplace_back(entry.startsWith(u't'), entry.mid(1));
    return entries;
}

std::vector<std::pair<QString, QString>> SplitPages(const QString &text) {
    const QStringList parts = SplitList(text);
    std::vector<std::pair<QString, QString>> pages;
    // A last unpaired part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pages.emplace_back(parts[i], parts[i + 1]);
    return pages;
}

} // namespace formrun
