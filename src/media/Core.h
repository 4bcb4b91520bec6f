#pragma once

// The player module: one external player for the whole program, run in slave mode with
// its picture drawn into a media item's panel. At most one playback runs at a time.
//
// Everything here runs on the main thread. A playback has one worker of its own, which
// reads and drops what the player prints so that it never blocks on a full pipe; the
// player's end reaches the main thread through the event loop, so a playback counts as
// running until the loop has handled that end.

#include "items/ComponentIndex.h"
#include "project/Records.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class QProcess;
class QWidget;

namespace formrun {

class PlayerOutputReader;

class Core : public QObject {
    Q_OBJECT
public:
    // Works on the form's components (panels and their placeholder pictures) and its item
    // table (the media items' names, volumes and locations).
    Core(ComponentIndex &components, std::vector<TItem> &items);
    ~Core() override;

    // The player file that the package carried, extracted; empty when it held none.
    void SetPlayerPath(const QString &path) { playerPath_ = path; }
    const QString &PlayerPath() const { return playerPath_; }

    // Gives item INDEX a new location, for this playback and later ones.
    void SetItemLocation(int index, const QString &location) {
        if (index >= 0 && index < static_cast<int>(items_.size()))
            items_[index].Location = location;
    }
    // Records item INDEX as the one to play (its volume, resolved location and panel),
    // hides its placeholder picture and starts the player unless a playback runs.
    void PlayMediaItem(int index);
    void StartPlayer();
    // One line to the running player; dropped when none runs.
    void SendPlayerCommand(const QString &command);
    void SetPlayerVolume(int32_t volume);
    // The first stop of a playback sends "quit" and gives the player 1000 ms before it is
    // killed; a later stop of the same playback kills it at once.
    void StopPlayer();
    void KillPlayer();
    // The player has gone: the module is idle again and the placeholder picture of the
    // item last asked to play shows again.
    void EndPlayback();

    // The module state.
    int32_t MediaItemIndex() const { return mediaItemIndex_; }
    int32_t MediaVolume() const { return mediaVolume_; }
    unsigned long long MediaWindow() const { return mediaWindow_; }
    const QString &MediaSource() const { return mediaSource_; }
    bool Playing() const { return playerProcess_ != nullptr; }
    bool QuitAllowed() const { return quitAllowed_; }
    // The running player's process id; 0 when none runs.
    qint64 PlayerProcessId() const;

    // The program a playback runs: $FORMRUN_PLAYER when set; else the package's player when
    // it is a program of this machine; else "mplayer" from PATH. Empty when there is none.
    QString PlayerProgram() const;

Q_SIGNALS:
    // The player says that it plays (its first frame is on its way), MS after the start.
    void PlaybackStarted(qint64 ms);
    // EndPlayback has run.
    void PlaybackEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Starts the player for the running playback, drawing into WINDOW, from START seconds.
    void Launch(unsigned long long window, double start);
    void ProcessFinished(QProcess *process);
    // PANEL's native window, made anew when the form's window was made anew under it.
    static unsigned long long LivePanelWindow(QWidget *panel);
    static void RenewNativeChildren(QWidget *form);
    // Moves a running playback to its panel's new window, when the panel has one.
    void KeepPlaybackWindow();
    void ShowPlaceholder(bool visible);
    void CloseLifeLine();

    ComponentIndex &components_;
    std::vector<TItem> &items_;
    QString playerPath_;

    int32_t mediaItemIndex_ = -1;
    int32_t mediaVolume_ = 0;
    unsigned long long mediaWindow_ = 0;
    QString mediaSource_;
    QStringList mediaArguments_; // what to play as the player's arguments, from the same resolution
    QPointer<QWidget> mediaPanel_;
    // The running playback: its panel, the window it draws into, what it plays, and where
    // it is (seconds, from the player's status lines, written by the reader thread).
    QPointer<QWidget> playbackPanel_;
    unsigned long long playbackWindow_ = 0;
    QStringList playbackArguments_;
    std::shared_ptr<std::atomic<double>> position_;
    bool keepingWindow_ = false;
    QProcess *playerProcess_ = nullptr;
    int playerInput_ = -1; // the engine's end of the player's input pipe
    // The player leads a process group of its own; a watcher in it ends the group when the
    // engine's end of this pipe closes.
    int lifeLine_ = -1;
    qint64 playerGroup_ = 0;
    std::unique_ptr<PlayerOutputReader> playerOutput_;
    bool quitAllowed_ = false;
    QElapsedTimer startTime_;
};

} // namespace formrun
