#include "items/web/FlashView.h"

#include "items/web/LoopbackServer.h"

#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace formrun {

namespace {

// Messages the page writes to its console to report the player's events:
// "formrun-player:SERIAL:STATE".
const QString MessagePrefix = QStringLiteral("formrun-player:");

// The player runs with everything that would talk to a person or to the outside world
// switched off: no splash, no overlays, no menu, no links opened; it draws on a 2D canvas,
// which needs no GPU; the movie's stage fills the whole item.
const char *const PageTemplate = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>html,body{margin:0;padding:0;width:100%;height:100%;overflow:hidden}ruffle-player{display:block;width:100%;height:100%}</style>
<script>
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "@BASE@",
  polyfills: false,
  autoplay: "on",
  unmuteOverlay: "hidden",
  splashScreen: false,
  contextMenu: "off",
  showSwfDownload: false,
  warnOnUnsupportedContent: false,
  letterbox: "off",
  preferredRenderer: "canvas",
  openUrlMode: "deny",
  upgradeToHttps: false,
  favorFlash: false,
  logLevel: "error"
};
</script>
<script src="@BASE@ruffle.js"></script>
<script>
(() => {
  const report = (serial, state) => console.info("formrun-player:" + serial + ":" + state);
  let player = null;
  let current = 0;
  const ensurePlayer = () => {
    if (player) return player;
    player = window.RufflePlayer.newest().createPlayer();
    document.body.appendChild(player);
    player.addEventListener("loadeddata", () => report(current, "loaded"));
    return player;
  };
  window.formrunLoad = (serial, url) => {
    current = serial;
    try {
      ensurePlayer().ruffle().load({url: url}).catch(() => report(serial, "error"));
    } catch (e) {
      report(serial, "error");
    }
  };
  window.formrunPlay = () => { if (player) player.ruffle().resume(); };
})();
</script>
</head><body></body></html>
)";

class FlashPage final : public QWebEnginePage {
public:
    FlashPage(QWebEngineProfile *profile, FlashView *view) : QWebEnginePage(profile, view), view_(view) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &) override {
        if (message.startsWith(MessagePrefix))
            view_->PlayerMessage(message.mid(MessagePrefix.size()));
    }

private:
    FlashView *view_;
};

} // namespace

QByteArray FlashPlayerPage(const QString &playerBase) {
    return QString::fromLatin1(PageTemplate).replace(QStringLiteral("@BASE@"), playerBase).toUtf8();
}

FlashView::FlashView(QWidget *parent, QWebEngineProfile *profile, LoopbackServer *server, const QString &name)
    : QWebEngineView(parent), server_(server), name_(name) {
    setContextMenuPolicy(Qt::NoContextMenu);
    auto *page = new FlashPage(profile, this);
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok) {
            SetState(movie_.isEmpty() ? QString() : QStringLiteral("error"));
            return;
        }
        pageReady_ = true;
        if (!moviePath_.isEmpty())
            StartMovie();
    });
    page->load(QUrl(server_->BaseUrl() + QStringLiteral("player.html")));
}

FlashView::~FlashView() {
    if (!moviePath_.isEmpty())
        server_->Remove(moviePath_);
}

void FlashView::SetStateListener(std::function<void(const QString &)> listener) { listener_ = std::move(listener); }

void FlashView::LoadMovie(int layer, const QString &path) {
    // The engine loads into layer 0 only; movies stacked on higher layers are not played.
    if (layer != 0)
        return;
    movie_ = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        SetState(QStringLiteral("error"));
        return;
    }
    // The bytes are kept now: the caller deletes the file as soon as this returns.
    const QByteArray bytes = file.readAll();
    if (!moviePath_.isEmpty())
        server_->Remove(moviePath_);
    ++serial_;
    moviePath_ = QStringLiteral("movie/%1-%2.swf").arg(name_).arg(serial_);
    server_->Publish(moviePath_, bytes, ContentTypeFor(moviePath_));
    SetState(QStringLiteral("loading"));
    if (pageReady_)
        StartMovie();
}

void FlashView::Play() {
    if (pageReady_)
        page()->runJavaScript(QStringLiteral("formrunPlay()"));
}

void FlashView::StartMovie() {
    // The movie starts playing by itself once loaded; an explicit Play() before that is
    // thereby already honoured.
    page()->runJavaScript(QStringLiteral("formrunLoad(%1, \"%2\")").arg(serial_).arg(server_->BaseUrl() + moviePath_));
}

void FlashView::PlayerMessage(const QString &message) {
    const qsizetype colon = message.indexOf(QLatin1Char(':'));
    if (colon < 0 || message.left(colon).toInt() != serial_)
        return;
    SetState(message.mid(colon + 1));
}

void FlashView::SetState(const QString &state) {
    if (state == state_)
        return;
    state_ = state;
    if (listener_)
        listener_(state_);
}

} // namespace formrun
