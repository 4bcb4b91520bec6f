#include "items/AccessibleNames.h"

#include "items/ComponentIndex.h"
#include "items/Controls.h"
#include "items/ItemHost.h"

#include <QSet>
#include <QWidget>

#include <algorithm>
#include <span>

namespace formrun {

namespace {

// The kinds whose design gives them no caption of their own: a label before them names them.
constexpr int32_t LabelledKinds[] = {ItemTextBox,      ItemDropDown,     ItemCheckListBox, ItemTextField,
                                     ItemNumberField, ItemDateSelector, ItemTextList};
// Pictures say nothing of themselves: their hint is what the author wrote about them.
constexpr int32_t HintNamedKinds[] = {ItemImage, ItemImageButton};

bool IsOneOf(int32_t itemType, std::span<const int32_t> kinds) {
    return std::find(kinds.begin(), kinds.end(), itemType) != kinds.end();
}

QString OnOneLine(const QString &text) {
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(u'\n', u' ');
    line.replace(u'\r', u' ');
    return line;
}

// The part of the design a widget covers on its parent. QRect's right and bottom are the
// last pixels inside, so "ends before" is a strict comparison.
bool OverlapVertically(const QRect &a, const QRect &b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }
bool OverlapHorizontally(const QRect &a, const QRect &b) { return a.left() <= b.right() && b.left() <= a.right(); }

} // namespace

QString SpokenCaption(const QString &caption) { return OnOneLine(WithoutAcceleratorMarks(caption)); }

TLabel *LabelBefore(const QWidget *control, const QList<TLabel *> &labels, const QList<QWidget *> &others) {
    const QRect at = control->geometry();
    // Another control between a label and the control on their row parts them: the label
    // belongs to that one, or to none.
    auto parted = [&](const QRect &l) {
        const QRect between(QPoint(l.right() + 1, std::max(l.top(), at.top())), QPoint(at.left() - 1, std::min(l.bottom(), at.bottom())));
        return between.isValid() && std::any_of(others.begin(), others.end(), [&](const QWidget *other) {
                   return other != control && other->parentWidget() == control->parentWidget() &&
                          other->geometry().intersects(between);
               });
    };
    TLabel *beside = nullptr;
    TLabel *above = nullptr;
    for (TLabel *label : labels) {
        if (label->parentWidget() != control->parentWidget())
            continue;
        const QRect l = label->geometry();
        // The first in item order wins a tie: only a nearer label replaces it.
        if (OverlapVertically(l, at) && l.right() < at.left() && !parted(l)) {
            if (!beside || l.right() > beside->geometry().right())
                beside = label;
        } else if (OverlapHorizontally(l, at) && l.bottom() < at.top() && at.top() - l.bottom() - 1 <= l.height()) {
            if (!above || l.bottom() > above->geometry().bottom())
                above = label;
        }
    }
    return beside ? beside : above;
}

void NameForAssistiveTechnology(ItemHost &host) {
    const std::vector<TItem> &items = host.ItemTable();
    QList<TLabel *> labels;
    for (const TItem &item : items) {
        if (item.ItemType != ItemLabel)
            continue;
        auto *label = qobject_cast<TLabel *>(host.Components().Find(item.Name));
        if (label && !labels.contains(label))
            labels << label;
    }
    QList<QWidget *> controls; // every item's control but the labels'
    for (const TItem &item : items) {
        auto *control = qobject_cast<QWidget *>(host.Components().Find(item.Name));
        if (control && item.ItemType != ItemLabel)
            controls << control;
    }
    QSet<QWidget *> named; // a second item of a taken name has no control of its own
    for (const TItem &item : items) {
        const bool labelled = IsOneOf(item.ItemType, LabelledKinds);
        if (!labelled && !IsOneOf(item.ItemType, HintNamedKinds))
            continue;
        auto *control = qobject_cast<QWidget *>(host.Components().Find(item.Name));
        if (!control || named.contains(control))
            continue;
        named << control;
        if (labelled) {
            if (TLabel *label = LabelBefore(control, labels, controls)) {
                labels.removeOne(label);
                label->SetFocusControl(control);
                continue;
            }
        }
        control->setAccessibleName(OnOneLine(item.Hint.trimmed()));
    }
}

} // namespace formrun
