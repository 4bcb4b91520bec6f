/*
 * Picks a Qt platform from the session's display variables and keeps one the user set. It reports
 * NoDisplay when nothing can be shown.
 */
#include "platform/WindowSystem.h"

#include <QtGlobal>

namespace formrun {

WindowSystemChoice ChooseWindowSystem(const WindowSystemEnvironment &environment, bool needsX11, bool capture) {
    // An empty choice leaves the user's QT_QPA_PLATFORM in force.
    if (!environment.QtPlatform.isEmpty())
        return {};
    // Example: with WAYLAND_DISPLAY and DISPLAY both set, needsX11 gives "xcb", and otherwise
    // "wayland;xcb".
    if (!environment.WaylandDisplay.isEmpty()) {
        if (needsX11 && !environment.X11Display.isEmpty())
            return {QStringLiteral("xcb"), false};
        // Without Qt's Wayland plugin, XWayland where there is one.
        return {environment.X11Display.isEmpty() ? QStringLiteral("wayland") : QStringLiteral("wayland;xcb"), false};
    }
    if (!environment.X11Display.isEmpty())
        return {QStringLiteral("xcb"), false};
    if (capture)
        return {QStringLiteral("offscreen"), false};
    // With no display and no capture, the platform stays empty and NoDisplay is set.
    return {QString(), true};
}

WindowSystemEnvironment CurrentWindowSystemEnvironment() {
    return {qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY")};
}

} // namespace formrun
