#pragma once

#include "project/ProjectText.h"

#include <vector>

namespace formrun {

// One entry of the file section as the project text implies it.
struct PlannedEntry {
    enum Kind { Icon, Background, Splash, Image, Flash, ImageButtonOff, ImageButtonOn, ImageButtonDown, Player };
    Kind EntryKind;
    QString BuilderPath; // the path the project text gives; empty for the player
    int ItemIndex = -1;  // for item entries
    QString Label;       // for messages: "icon", "item 3 (Logo) picture"
};

// The entries of the file section, in their order: icon, background, splash, the image
// items, the flash items, three per image button, and the player when some item plays media.
std::vector<PlannedEntry> PlanFileSection(const TProject &project);

bool HasMediaItem(const TProject &project);

} // namespace formrun
