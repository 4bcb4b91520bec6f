// Media and flash actions: play a location in a media item, pause, stop and set the volume
// of the one external player, and load and play a movie in a flash item.

#include "actions/ActionContext.h"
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
    throw ActionFailure(QStringLiteral("no item is named exactly \"%1\"").arg(name).toLocal8Bit().toStdString());
}

} // namespace

void PlayMedia(ActionContext &c, TAction &action) {
    const int index = MediaItemIndexByName(c, Target(action));
    const QString location = c.TMacros(action, 0);
    // The new location stays the item's for later playbacks too.
    c.Form.Player().SetItemLocation(index, location);
    c.Form.Player().PlayMediaItem(index);
}

void PauseMedia(ActionContext &c, TAction &) { c.Form.Player().SendPlayerCommand(QStringLiteral("pause")); }

void StopMedia(ActionContext &c, TAction &) { c.Form.Player().StopPlayer(); }

void SetMediaVolume(ActionContext &c, TAction &action) {
    const int32_t volume = c.N(action, 0);
    c.Form.Player().SendPlayerCommand(QStringLiteral("volume %1 1").arg(volume));
}

void PlayFlash(ActionContext &c, TAction &action) {
    QString movie = c.TMacros(action, 0);
    auto *flash = c.Target<TShockwaveFlash>(Target(action));
    if (IsWindowsPath(movie))
        movie = LocalFilePath(movie);
    flash->LoadMovie(0, movie);
    // The control tells of a movie it could not take by its state.
    if (flash->property("PlayerState").toString() == u"error")
        throw ActionFailure(QStringLiteral("the flash control rejected the movie %1").arg(movie).toLocal8Bit().toStdString());
    flash->Play();
}

} // namespace formrun
