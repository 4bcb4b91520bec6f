#include "items/Stacking.h"

#include <QWidget>

namespace formrun {

namespace {

constexpr char GraphicProperty[] = "GraphicControl";

} // namespace

void MarkGraphic(QWidget *control) { control->setProperty(GraphicProperty, true); }

bool IsGraphic(const QWidget *control) { return control->property(GraphicProperty).toBool(); }

void StackNewControl(QWidget *control) {
    QWidget *parent = control->parentWidget();
    if (!parent || control->isWindow() || !IsGraphic(control))
        return;
    // A parent's children are listed from the bottom up: the first windowed one is the
    // lowest, and the control goes just beneath it, which is above every graphic one.
    for (QObject *child : parent->children()) {
        auto *sibling = qobject_cast<QWidget *>(child);
        if (sibling && sibling != control && !sibling->isWindow() && !IsGraphic(sibling)) {
            control->stackUnder(sibling);
            return;
        }
    }
    control->raise();
}

} // namespace formrun
