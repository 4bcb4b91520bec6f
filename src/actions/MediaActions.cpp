// Media and flash actions: play a location in a media item, pause, stop and set the volume
// of the one external player, and load and play a movie in a flash item.

#include "actions/ActionContext.h"
#include "actions/ActionIds.h"
#include "items/WebControls.h"
#include "media/Core.h"
#include "platform/WindowsPath.h"

namespace formrun {

namespace {

QString Target(const TAction &action) { return action.Text(0, 5); }

// The media item of exactly that name in the item table. None ends the action: the new
// location is written nowhere and nothing plays.
int MediaItemIndexByName(const ActionContext &c, const QString &name) {
    const auto &items = c.Form.Project().ItemTable;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (items[i].Name == name)
            return i;
    }
    throw ActionFailure("no item of that name");
}

} // namespace

bool MediaAction(ActionContext &c, TAction &action) {
    Core &player = c.Form.Player();
    switch (static_cast<ActionId>(action.ActionID)) {
    case ActionId::PlayMedia: {
        const int index = MediaItemIndexByName(c, Target(action));
        const QString location = c.TMacros(action, 0);
        // The new location stays the item's for later playbacks too.
        player.SetItemLocation(index, location);
        player.PlayMediaItem(index);
        return true;
    }
    case ActionId::PauseMedia: player.SendPlayerCommand(QStringLiteral("pause")); return true;
    case ActionId::StopMedia: player.StopPlayer(); return true;
    case ActionId::SetMediaVolume: {
        const int32_t volume = c.N(action, 0);
        player.SendPlayerCommand(QStringLiteral("volume %1 1").arg(volume));
        return true;
    }
    case ActionId::PlayFlash: {
        QString movie = c.TMacros(action, 0);
        auto *flash = c.Target<TShockwaveFlash>(Target(action));
        if (IsWindowsPath(movie))
            movie = LocalFilePath(movie);
        flash->LoadMovie(0, movie);
        // The control tells of a movie it could not take by its state.
        if (flash->property("PlayerState").toString() == u"error")
            throw ActionFailure("the flash control rejected the movie");
        flash->Play();
        return true;
    }
    default: return false;
    }
}

} // namespace formrun
