#pragma once

#include "items/web/WebModule.h"

#include <QPointer>
#include <QWidget>

class QNetworkAccessManager;

namespace formrun {

class FlashStage;
class LoopbackServer;

// The flash item's player. The widget itself draws nothing: the movie plays in its
// window's flash page (FlashStage), in a player placed over this widget's rectangle.
// Operations asked before the page is up are kept and applied once it is.
class FlashView final : public QWidget, public FlashEngine {
public:
    // ID makes the movie's address and the player unique among the players of the process.
    FlashView(QWidget *parent, FlashStage *stage, LoopbackServer *server, int id);
    ~FlashView() override;

    int Id() const { return id_; }
    QWidget *Widget() override { return this; }
    void LoadMovie(int layer, const QString &path) override;
    void Play() override;
    QString Movie() const override { return movie_; }
    QString State() const override { return state_; }
    QString ErrorReason() const override { return error_; }
    void SetStateListener(std::function<void(const QString &)> listener) override;

    // Called by the stage once its page has loaded, or failed to.
    void PageLoaded(bool ok);
    // Called by the stage for each message of this player's own events: "SERIAL:STATE".
    void PlayerMessage(const QString &message);

private:
    void SetState(const QString &state);
    void SetError(const QString &reason);
    void StartMovie();
    // The movie's bytes, read or fetched: checked, then handed to the player.
    void TakeMovie(const QByteArray &bytes);

    QPointer<FlashStage> stage_;
    LoopbackServer *server_;
    int id_;
    QString movie_;
    QString moviePath_;
    QString state_;
    QString error_;
    int serial_ = 0;
    std::function<void(const QString &)> listener_;
    QNetworkAccessManager *network_ = nullptr; // made for the first address
};

} // namespace formrun
