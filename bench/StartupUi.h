#pragma once

// The start-up project's window as a Qt Designer form: what an author of a plain Qt
// program would draw in Designer for the same window and load at run time with QUiLoader.

#include "project/ProjectText.h"

#include <QString>

namespace formrun::bench {

// Writes PROJECT's window to UI_PATH as a .ui file: the same widget classes, names,
// geometry, texts, fonts, colours, list entries and pictures as the engine builds, in the
// same stacking order. Files the project names are referred to by their names in ASSETS,
// the folder the loader is told to work in; the media panels' mark is written there as
// "media-placeholder.png". The tray buttons become actions carrying the dynamic property
// "trayEntry", for the loading program to put into its tray icon's menu. Returns false and
// says why in ERROR when the project holds something the form cannot say.
bool WriteStartupUi(const TProject &project, const QString &assets, const QString &uiPath, QString *error);

} // namespace formrun::bench
