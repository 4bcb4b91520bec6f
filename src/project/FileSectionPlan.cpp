/*
 * Derives, from the project text alone, the ordered list of entries the file section should hold,
 * each with its project path, item index and message label. LoadVerdict pairs this list one for
 * one with the section's actual entries, so the order here must match the order in which entries
 * are read.
 */
#include "project/FileSectionPlan.h"

#include <algorithm>

namespace formrun {

bool HasMediaItem(const TProject &project) {
    return std::any_of(project.ItemTable.begin(), project.ItemTable.end(),
                       [](const TItem &item) { return item.ItemType == ItemMediaPlayer; });
}

std::vector<PlannedEntry> PlanFileSection(const TProject &project) {
    std::vector<PlannedEntry> plan;
    const THeader &h = project.Header;
    // Icon, background and splash are always planned, even when their paths are empty.
    plan.push_back({PlannedEntry::Icon, h.Icon, -1, QStringLiteral("icon")});
    plan.push_back({PlannedEntry::Background, h.BGImage, -1, QStringLiteral("background picture")});
    plan.push_back({PlannedEntry::Splash, h.SplashPath, -1, QStringLiteral("splash picture")});
    const auto &items = project.ItemTable;
    auto itemLabel = [&](int i, const char *what) {
        // %1 takes the index, then the two-argument arg fills %2 and %3, giving for example "item
        // 3 (Logo) picture".
        return QStringLiteral("item %1 (%2) %3").arg(i).arg(items[i].Name, QLatin1String(what));
    };
    // There is a separate pass per kind, so all image items come before any flash item, whatever
    // the item table's order.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[i].ItemType == ItemImage)
            plan.push_back({PlannedEntry::Image, items[i].Location, i, itemLabel(i, "picture")});
    }
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[i].ItemType == ItemFlash)
            plan.push_back({PlannedEntry::Flash, items[i].Location, i, itemLabel(i, "movie")});
    }
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[i].ItemType == ItemImageButton) {
            plan.push_back({PlannedEntry::ImageButtonOff, items[i].MouseOffLocation, i, itemLabel(i, "mouse-off picture")});
            plan.push_back({PlannedEntry::ImageButtonOn, items[i].MouseOnLocation, i, itemLabel(i, "mouse-on picture")});
            plan.push_back({PlannedEntry::ImageButtonDown, items[i].MouseDownLocation, i, itemLabel(i, "mouse-down picture")});
        }
    }
    // There is one player entry, with no path, however many media items the project has.
    if (HasMediaItem(project))
        plan.push_back({PlannedEntry::Player, QString(), -1, QStringLiteral("player")});
    return plan;
}

} // namespace formrun
