#pragma once

// Which Qt platform shows the engine's windows.

#include <QString>

namespace formrun {

struct WindowSystemEnvironment {
    QString QtPlatform;     // QT_QPA_PLATFORM as the user set it
    QString X11Display;     // DISPLAY
    QString WaylandDisplay; // WAYLAND_DISPLAY
};

struct WindowSystemChoice {
    QString QtPlatform; // the platform to use; empty: the one the user set
    bool NoDisplay = false;
};

// A platform the user chose stays. Under a Wayland session the engine runs natively, except
// a project that plays media: the player draws into a native X11 window, so it runs on
// XWayland. Without any display only the capture options (--screenshot, --inspect) run,
// on the offscreen platform.
WindowSystemChoice ChooseWindowSystem(const WindowSystemEnvironment &environment, bool playsMedia, bool capture);

// The environment of this process.
WindowSystemEnvironment CurrentWindowSystemEnvironment();

} // namespace formrun
