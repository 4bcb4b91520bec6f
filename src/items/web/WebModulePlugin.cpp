#include "items/web/WebModulePlugin.h"

#include "items/web/BrowserView.h"
#include "items/web/FlashView.h"
#include "items/web/LoopbackServer.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace formrun {

namespace {

QLoggingCategory::CategoryFilter previousFilter = nullptr;

// The web engine's start-up report reads the application's shared OpenGL context, which
// exists only when the application asked for it before it started: without it the report
// crashes the process. The engine does not ask for it, because under X11 that alone
// loads the OpenGL stack into every run, web items or not; the report is switched off.
void WithoutStartupReport(QLoggingCategory *category) {
    if (previousFilter)
        previousFilter(category);
    if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
    }
}

} // namespace

WebModulePlugin::WebModulePlugin() {
    previousFilter = QLoggingCategory::installFilter(WithoutStartupReport);
    // Pages are composed in software: no OpenGL context is shared with the application,
    // and these machines have no GPU to gain from one.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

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
