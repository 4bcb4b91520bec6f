#include "project/Records.h"

namespace formrun {

QString ParamKey(int group, int n) {
    QString key = QStringLiteral("Param") + QString::number(n);
    if (GroupSuffix[group] != 0)
        key += QChar(GroupSuffix[group]);
    return key;
}

QString BuilderFileName(const QString &path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
    return path.mid(cut + 1);
}

const TComponentAndAction &EntryOf(const TApplicableComponents &slot, int entry) {
    static const TComponentAndAction blank;
    return static_cast<size_t>(entry) < slot.Components.size() ? slot.Components[entry] : blank;
}

const TAction &ActionOf(const TComponentAndAction &entry, int index) {
    static const TAction blank;
    return static_cast<size_t>(index) < entry.Actions.size() ? entry.Actions[index] : blank;
}

} // namespace formrun
