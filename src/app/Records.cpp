/*
 * Builds a parameter key name from a group and number, and cuts a builder path down to its file
 * name.
 */
#include "app/Records.h"

namespace formrun {

QString ParamKey(int group, int n) {
    QString key = QStringLiteral("Param") + QString::number(n);
    if (GroupSuffix[group] != 0)
        key += QChar(GroupSuffix[group]);
    return key;
}

QString BuilderFileName(const QString &path) {
    // With neither separator, cut is -1 and mid(0) keeps the whole path; "C:\a\b.ico" gives
    // "b.ico".
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
    return path.mid(cut + 1);
}

} // namespace formrun
