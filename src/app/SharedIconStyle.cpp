#include "app/SharedIconStyle.h"

#include <QGuiApplication>
#include <QWidget>

namespace formrun {

QIcon SharedIconStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const {
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Arrows point the other way for a widget laid out right to left.
    const bool rightToLeft = widget ? widget->isRightToLeft() : QGuiApplication::isRightToLeft();
    const int key = int(icon) * 2 + (rightToLeft ? 1 : 0);
    auto made = icons_.constFind(key);
    if (made == icons_.constEnd())
        made = icons_.insert(key, QProxyStyle::standardIcon(icon, option, widget));
    return *made;
}

} // namespace formrun
