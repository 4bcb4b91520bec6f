#pragma once

#include "items/web/WebModule.h"

#include <QWebEngineView>

class QWebEngineProfile;

namespace formrun {

class LoopbackServer;

// The flash item's player: the movie plays in the flash player's page, served from this
// process, inside Chromium's view. Operations asked before the page is up are kept and
// applied once it is.
class FlashView final : public QWebEngineView, public FlashEngine {
public:
    // NAME makes the movie's address unique among the players of the process.
    FlashView(QWidget *parent, QWebEngineProfile *profile, LoopbackServer *server, const QString &name);
    ~FlashView() override;

    QWidget *Widget() override { return this; }
    void LoadMovie(int layer, const QString &path) override;
    void Play() override;
    QString Movie() const override { return movie_; }
    QString State() const override { return state_; }
    QString ErrorReason() const override { return error_; }
    void SetStateListener(std::function<void(const QString &)> listener) override;

    // Called by the page for each message of the player's own events.
    void PlayerMessage(const QString &message);

private:
    void SetState(const QString &state);
    void SetError(const QString &reason);
    void StartMovie();

    LoopbackServer *server_;
    QString name_;
    QString movie_;
    QString moviePath_;
    QString state_;
    QString error_;
    int serial_ = 0;
    bool pageReady_ = false;
    std::function<void(const QString &)> listener_;
};

// The player's page for a server whose player files are served at PLAYERBASE.
QByteArray FlashPlayerPage(const QString &playerBase);

} // namespace formrun
