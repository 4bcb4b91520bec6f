#include "items/web/WebModulePlugin.h"

#include "items/web/BrowserView.h"
#include "items/web/FlashStage.h"
#include "items/web/FlashView.h"
#include "items/web/LoopbackServer.h"
#include "items/web/RequestFilters.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QLoggingCategory>
#include <QMainWindow>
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

// A download asks where to save, as the browser control of Windows does, with the
// desktop's save dialog; a refused dialog cancels it. When the file is complete (or the
// transfer failed) a box that blocks nothing says so.
void AskWhereToSave(QWebEngineDownloadRequest *download) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString suggested = QDir(folder.isEmpty() ? QDir::homePath() : folder).filePath(download->downloadFileName());
    const QString target = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Save As"), suggested);
    if (target.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo file(target);
    download->setDownloadDirectory(file.absolutePath());
    download->setDownloadFileName(file.fileName());
    QObject::connect(download, &QWebEngineDownloadRequest::isFinishedChanged, download, [download, target] {
        if (!download->isFinished())
            return;
        const bool done = download->state() == QWebEngineDownloadRequest::DownloadCompleted;
        auto *box = new QMessageBox(done ? QMessageBox::Information : QMessageBox::Warning,
                                    done ? QStringLiteral("Download complete") : QStringLiteral("Download failed"),
                                    done ? QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(target))
                                         : QStringLiteral("%1 could not be saved: %2")
                                               .arg(QFileInfo(target).fileName(), download->interruptReasonString()),
                                    QMessageBox::Ok, QApplication::activeWindow());
        box->setAttribute(Qt::WA_DeleteOnClose, true);
        box->setObjectName(QStringLiteral("DownloadDone"));
        box->open();
    });
    download->accept();
}

// What every flash item would otherwise pay for on its own. All players' pages come from
// the one in-process server, so one renderer process serves them all (and the browser
// items share theirs by site too); in it the player's compiled module, identical bytes,
// is compiled once and shared; and its functions are compiled when first called, not all
// up front: a trivial movie calls few of them. Flags the user set stay; script engine
// flags of the user's replace ours, since only one such switch counts.
void ShareWhatItemsCanShare() {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += " --process-per-site";
    if (!flags.contains("--js-flags"))
        flags += " --js-flags=--wasm-lazy-compilation";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

} // namespace

WebModulePlugin::WebModulePlugin() {
    previousFilter = QLoggingCategory::installFilter(WithoutStartupReport);
    ShareWhatItemsCanShare();
    // Pages are composed in software: no OpenGL context is shared with the application,
    // and these machines have no GPU to gain from one.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

BrowserEngine *WebModulePlugin::CreateBrowser(QWidget *parent) {
    if (!browserProfileReady_) {
        browserProfileReady_ = true;
        QObject::connect(QWebEngineProfile::defaultProfile(), &QWebEngineProfile::downloadRequested,
                         QWebEngineProfile::defaultProfile(), AskWhereToSave);
    }
    return new BrowserView(parent);
}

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
        // A movie reaches this server and nothing else, whatever the player lets it ask.
        flashProfile_->setUrlRequestInterceptor(new LoopbackOnlyFilter(server_->BaseUrl(), flashProfile_));
    }
    // One page plays the movies of all the flash items of a window, over its client area
    // (the central widget of a main window), where the items are.
    QWidget *host = parent->window();
    if (auto *main = qobject_cast<QMainWindow *>(host); main && main->centralWidget() &&
                                                        main->centralWidget()->isAncestorOf(parent))
        host = main->centralWidget();
    QPointer<FlashStage> &stage = stages_[host];
    if (!stage)
        stage = new FlashStage(host, flashProfile_, server_->BaseUrl() + QStringLiteral("player.html"));
    return new FlashView(parent, stage, server_, ++flashCount_);
}

} // namespace formrun
