#pragma once

// The project of the 200-item start-up benchmark: a one-window application of the kinds
// authors place most (buttons, labels, text fields, lists, a few calendars, pictures and
// media panels), two tab menus of three pages holding a third of the items, a menu bar and
// tray buttons. No web browser and no flash: those start a browser engine of their own.

#include "project/ProjectText.h"

#include <QString>

namespace formrun::bench {

inline constexpr int StartupItemCount = 200;

// The project as records; every builder path names a file WriteStartupAssets writes.
TProject StartupProject();

// Writes DIR/project.json (the JSON form formpack builds from) and every file the project
// names (the icon and the pictures) into DIR. Returns false and says why in ERROR.
bool WriteStartupProject(const QString &dir, QString *error);

} // namespace formrun::bench
