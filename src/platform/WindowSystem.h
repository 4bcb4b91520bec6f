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
// a project that NEEDSX11 (a media player, a splash or a shaped form: see main.cpp): it runs
// on XWayland where there is one. Without any display only the capture options
// (--screenshot, --inspect) run, on the offscreen platform.
WindowSystemChoice ChooseWindowSystem(const WindowSystemEnvironment &environment, bool needsX11, bool capture);

// The environment of this process.
WindowSystemEnvironment CurrentWindowSystemEnvironment();

} // namespace formrun
