#pragma once

#include <QImage>
#include <QWidget>

namespace formrun::test {

// What the window shows over WIDGET's rectangle. A flash item's movie is drawn by its
// window's flash page, which lies over the item, so the item's own grab() is empty.
inline QImage ShownOnWindow(const QWidget *widget) {
    QWidget *window = widget->window();
    return window->grab(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())).toImage();
}

} // namespace formrun::test
