#include "items/web/FlashView.h"

#include "items/web/LoopbackServer.h"

#include <QFile>
#include <QtEndian>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace formrun {

namespace {

// Messages the page writes to its console to report the player's events:
// "formrun-player:SERIAL:STATE".
const QString MessagePrefix = QStringLiteral("formrun-player:");

// The player runs with everything that would talk to a person or to the outside world
// switched off: no splash, no overlays, no menu, no networking of the movie's own (no
// other movies, variables, sockets or pages; a getURL to "_blank" or "_self" opens
// nothing either), no calls into the page; it draws on a 2D canvas, which needs no GPU;
// the movie's stage fills the whole item. A movie the player gives up on leaves an empty
// page: the player's error screen, which would show its details and this server's
// address, is taken away before it is ever drawn, and its reason is reported instead.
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
  allowNetworking: "none",
  allowScriptAccess: false,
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
  let lastError = "";
  const consoleError = console.error.bind(console);
  console.error = (...parts) => { lastError = parts.join(" "); consoleError(...parts); };
  const fail = (serial, reason) => report(serial, "error:" + String(reason || lastError || "rejected").replace(/\s+/g, " "));
  // A player that gave up stays given up: it is dropped, and the next movie gets a new one.
  const watchForPanic = (p) => {
    new MutationObserver((_, observer) => {
      if (!p.shadowRoot.getElementById("panic")) return;
      observer.disconnect();
      p.remove();
      if (player === p) player = null;
      fail(current, lastError);
    }).observe(p.shadowRoot, {childList: true, subtree: true});
  };
  const ensurePlayer = () => {
    if (player) return player;
    player = window.RufflePlayer.newest().createPlayer();
    document.body.appendChild(player);
    player.addEventListener("loadeddata", () => report(current, "loaded"));
    if (player.shadowRoot) watchForPanic(player);
    return player;
  };
  window.formrunLoad = (serial, url) => {
    current = serial;
    lastError = "";
    try {
      ensurePlayer().ruffle().load({url: url}).catch((e) => fail(serial, e));
    } catch (e) {
      fail(serial, e);
    }
  };
  window.formrunUnload = () => { if (player) { player.remove(); player = null; } };
  window.formrunPlay = () => { if (player) player.ruffle().resume(); };
})();
</script>
</head><body></body></html>
)";

// Why BYTES cannot be a movie, or empty when they may be one. What passes here may still
// be refused by the player (a damaged body, say); that comes back as the player's error.
QString MovieProblem(const QByteArray &bytes) {
    if (bytes.size() < 8)
        return QStringLiteral("%1 bytes are too few for a movie header").arg(bytes.size());
    const QByteArray signature = bytes.left(3);
    if (signature != "FWS" && signature != "CWS" && signature != "ZWS")
        return QStringLiteral("not a flash movie (it starts with %1)").arg(QString::fromLatin1(bytes.left(4).toHex()));
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + 4);
    if (length < 8)
        return QStringLiteral("the header gives a length of %1 bytes").arg(length);
    if (signature == "FWS" && quint32(bytes.size()) < length)
        return QStringLiteral("truncated: %1 of %2 bytes").arg(bytes.size()).arg(length);
    // The body is one zlib stream; Qt unpacks it when told its size in front. A header that
    // claims more than any real movie holds is not unpacked here: the player judges it.
    constexpr quint32 MaxCheckedLength = 64 * 1024 * 1024;
    if (signature == "CWS" && length <= MaxCheckedLength) {
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(length - 8, packed.data());
        packed += bytes.mid(8);
        if (qUncompress(packed).size() != qsizetype(length - 8))
            return QStringLiteral("the compressed body is damaged or truncated");
    }
    return QString();
}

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
            if (!movie_.isEmpty())
                SetError(QStringLiteral("%1: the player's page did not load").arg(movie_));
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
    if (!moviePath_.isEmpty())
        server_->Remove(moviePath_);
    moviePath_.clear();
    ++serial_;
    if (pageReady_)
        page()->runJavaScript(QStringLiteral("formrunUnload()"));
    if (!file.open(QIODevice::ReadOnly))
        return SetError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // The bytes are kept now: the caller deletes the file as soon as this returns.
    const QByteArray bytes = file.readAll();
    if (const QString problem = MovieProblem(bytes); !problem.isEmpty())
        return SetError(QStringLiteral("%1: %2").arg(path, problem));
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
    const QString state = message.mid(colon + 1);
    if (state.startsWith(QLatin1String("error")))
        SetError(QStringLiteral("%1: the player refused it: %2").arg(movie_, state.mid(6)));
    else
        SetState(state);
}

void FlashView::SetError(const QString &reason) {
    error_ = reason;
    if (state_ == QLatin1String("error") && listener_)
        listener_(state_); // a new reason for a second failure in a row
    SetState(QStringLiteral("error"));
}

void FlashView::SetState(const QString &state) {
    if (state != QLatin1String("error"))
        error_.clear();
    if (state == state_)
        return;
    state_ = state;
    if (listener_)
        listener_(state_);
}

} // namespace formrun
