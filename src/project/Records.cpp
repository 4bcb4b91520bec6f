#include "project/Records.h"

namespace formrun {

QString ParamKey(int group, int n) {
    QString key = QStringLiteral("Param") + QString::number(n);
    if (GroupSuffix[group] != 0)
        key += QChar(GroupSuffix[group]);
    return key;
}

TParamGroups &TParamGroups::operator=(const TParamGroups &other) {
    if (this == &other)
        return *this;
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (!other.groups_[g])
            groups_[g].reset();
        else if (groups_[g])
            *groups_[g] = *other.groups_[g];
        else
            groups_[g] = std::make_unique<TParamGroup>(*other.groups_[g]);
    }
    return *this;
}

TParamGroup &TParamGroups::operator[](size_t group) {
    std::unique_ptr<TParamGroup> &held = groups_[group];
    if (!held)
        held = std::make_unique<TParamGroup>();
    return *held;
}

const TParamGroup &TParamGroups::Empty() {
    static const TParamGroup empty;
    return empty;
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
