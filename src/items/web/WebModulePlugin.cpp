#include "items/web/WebModulePlugin.h"

#include "items/web/BrowserView.h"
#include "items/web/FlashView.h"
#include "items/web/LoopbackServer.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace formrun {

BrowserEngine *WebModulePlugin::CreateBrowser(QWidget *parent) { return new BrowserView(parent); }

FlashEngine *WebModulePlugin::CreateFlash(QWidget *parent, const QString &playerFolder) {
    if (!server_) {
        server_ = new LoopbackServer(this);
        server_->PublishFolder(QStringLiteral("ruffle/"), playerFolder);
        server_->Publish(QStringLiteral("player.html"), FlashPlayerPage(server_->BaseUrl() + QStringLiteral("ruffle/")),
                         ContentTypeFor(QStringLiteral("player.html")));
        // Off the record: the players' files and movies are cached in memory only, and
        // nothing of them is left on disk. The application owns the profile so that it
        // outlives every page that uses it.
        flashProfile_ = new QWebEngineProfile(QCoreApplication::instance());
        // Movies with sound start on their own, as they did in the original player.
        flashProfile_->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        flashProfile_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    }
    return new FlashView(parent, flashProfile_, server_, QString::number(++flashCount_));
}

} // namespace formrun
