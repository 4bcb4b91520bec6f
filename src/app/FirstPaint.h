#pragma once

// The moment a window has drawn its first frame: what a user first sees of it.

#include <QWidget>

#include <functional>

namespace formrun {

// Runs THEN once, in the turn of the event loop after CLIENT (a widget of WINDOW) has been
// painted for the first time: show() only asks the window system for an exposure, and the
// paint comes later. A window that is hidden, minimized or off every screen when the event
// loop first goes idle is never exposed and paints nothing: THEN runs at once. Whatever else
// holds the paint back (a window covered whole), THEN runs after FALLBACK_MS at the latest.
// The watch belongs to WINDOW and ends with it.
void RunAfterFirstPaint(QWidget *window, QWidget *client, std::function<void()> then, int fallbackMs = 2000);

} // namespace formrun
