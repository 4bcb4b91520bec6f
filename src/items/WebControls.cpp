#include "items/WebControls.h"

#include "platform/Diagnostics.h"
#include "items/web/WebModule.h"
#include "platform/OwnExecutable.h"
#include "platform/WebSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QPluginLoader>
#include <QVBoxLayout>

namespace formrun {

namespace {

const QString ModuleFileName = QStringLiteral("formrun_web.so");

// The module sits beside the running executable when installed; the build folder's copy
// serves programs that run from elsewhere in the build (the tests).
QStringList ModuleCandidates() {
    QStringList candidates;
    const QFileInfo self(OwnExecutable());
    const QString folder = QFileInfo(self.canonicalFilePath()).absolutePath();
    candidates << folder + QLatin1Char('/') + ModuleFileName;
#ifdef FORMRUN_INSTALLED_MODULE_DIR
    candidates << QDir::cleanPath(folder + QStringLiteral("/" FORMRUN_INSTALLED_MODULE_DIR "/") + ModuleFileName);
    candidates << QStringLiteral(FORMRUN_INSTALLED_FULL_MODULE_DIR "/") + ModuleFileName;
#endif
#ifdef FORMRUN_WEB_MODULE_DIR
    candidates << QStringLiteral(FORMRUN_WEB_MODULE_DIR "/") + ModuleFileName;
#endif
    return candidates;
}

// The flash player's files: beside the module in the build, in the data folder installed.
QString PlayerFolder(const QString &moduleFolder) {
    const QString beside = moduleFolder + QStringLiteral("/ruffle");
#ifdef FORMRUN_INSTALLED_DATA_DIR
    if (!QFileInfo::exists(beside))
        return QDir::cleanPath(moduleFolder + QStringLiteral("/" FORMRUN_INSTALLED_DATA_DIR "/ruffle"));
#endif
    return beside;
}

struct LoadedModule {
    WebModule *Module = nullptr;
    QString Folder;
};

// Whether a module file is there to be loaded: told without loading it.
bool ModuleInstalled() {
    static const bool installed = [] {
        for (const QString &candidate : ModuleCandidates()) {
            if (QFileInfo::exists(candidate))
                return true;
        }
        Diagnose(QStringLiteral("no web module: browser and flash items stay empty"));
        return false;
    }();
    return installed;
}

// Loaded on the first page or movie and kept for the life of the process; a module that
// cannot be loaded is not tried again. The web engine it brings costs some hundred MB and
// a process of its own: browsers that never open a page and flash items without a movie
// never load it.
const LoadedModule &Module() {
    static const LoadedModule loaded = [] {
        LoadedModule result;
        DisableWebSandboxForRoot();
        for (const QString &candidate : ModuleCandidates()) {
            if (!QFileInfo::exists(candidate))
                continue;
            QPluginLoader loader(candidate);
            if (auto *module = qobject_cast<WebModule *>(loader.instance())) {
                result.Module = module;
                result.Folder = QFileInfo(candidate).absolutePath();
                return result;
            }
            Diagnose(QStringLiteral("web module %1: %2").arg(candidate, loader.errorString()));
        }
        Diagnose(QStringLiteral("the web module cannot be loaded: browser and flash items stay empty"));
        return result;
    }();
    return loaded;
}

// The controls fill themselves with the module's view. They add no meta-object of their
// own, so they present themselves as the control classes the engine knows.
void FillWith(QWidget *control, QWidget *view) {
    auto *layout = new QVBoxLayout(control);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);
    view->show();
}

// Until its first page the browser is a plain white area, as the page view is before it
// has opened anything: no history, no document, no address.
class WebBrowserControl final : public TWebBrowser {
public:
    explicit WebBrowserControl(QWidget *parent) : TWebBrowser(parent) {
        setAutoFillBackground(true);
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
    }
    void Navigate(const QString &address) override {
        if (BrowserEngine *engine = Engine())
            engine->Navigate(address);
    }
    void Stop() override {
        if (engine_)
            engine_->Stop();
    }
    void Refresh() override {
        if (engine_)
            engine_->Refresh();
    }
    void GoBack() override {
        if (engine_)
            engine_->GoBack();
    }
    void GoForward() override {
        if (engine_)
            engine_->GoForward();
    }
    std::optional<QString> CurrentMarkup() override {
        if (!engine_)
            return std::nullopt;
        Q_EMIT WaitingForPage(true);
        struct Done {
            WebBrowserControl *control;
            ~Done() { Q_EMIT control->WaitingForPage(false); }
        } done{this};
        return engine_->CurrentMarkup();
    }
    QString LocationURL() const override { return engine_ ? engine_->LocationURL() : QString(); }

private:
    BrowserEngine *Engine() {
        if (!engine_) {
            if (WebModule *module = Module().Module) {
                engine_ = module->CreateBrowser(this);
                FillWith(this, engine_->Widget());
            }
        }
        return engine_;
    }

    BrowserEngine *engine_ = nullptr; // a child widget: deleted with this control
};

// Until its first readable movie the flash item is its plain panel, as the player leaves
// it after a movie it could not take.
class ShockwaveFlashControl final : public TShockwaveFlash {
public:
    using TShockwaveFlash::TShockwaveFlash;

    void LoadMovie(int layer, const QString &path) override {
        if (!engine_) {
            // The engine loads into layer 0 only; movies stacked on higher layers are not played.
            if (layer != 0)
                return;
            // An address is fetched by the player; a file must be readable now.
            const bool address = path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                                 path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
            QFile file(path);
            if (!address && !file.open(QIODevice::ReadOnly)) {
                movie_ = path;
                Failed(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
                return;
            }
        }
        if (FlashEngine *engine = Engine())
            engine->LoadMovie(layer, path);
    }
    void Play() override {
        if (engine_)
            engine_->Play();
    }
    QString Movie() const override { return engine_ ? engine_->Movie() : movie_; }

private:
    FlashEngine *Engine() {
        if (engine_)
            return engine_;
        const LoadedModule &loaded = Module();
        if (!loaded.Module)
            return nullptr;
        engine_ = loaded.Module->CreateFlash(this, PlayerFolder(loaded.Folder));
        FillWith(this, engine_->Widget());
        // The player's progress, for inspection and for tests that wait for it. A movie the
        // player cannot show leaves the panel plain; why goes to the diagnostics only.
        engine_->SetStateListener([this](const QString &state) {
            setProperty("PlayerState", state);
            const bool failed = state == QLatin1String("error");
            engine_->Widget()->setVisible(!failed);
            if (failed)
                Diagnose(QStringLiteral("flash item %1: %2").arg(objectName(), engine_->ErrorReason()));
            else if (state == QLatin1String("loaded"))
                Diagnose(QStringLiteral("flash item %1: showing its movie").arg(objectName()));
        });
        return engine_;
    }

    void Failed(const QString &reason) {
        setProperty("PlayerState", QStringLiteral("error"));
        Diagnose(QStringLiteral("flash item %1: %2").arg(objectName(), reason));
    }

    FlashEngine *engine_ = nullptr; // a child widget: deleted with this control
    QString movie_;                 // the movie last given while there was no player
};

} // namespace

TWebBrowser *CreateWebBrowser(QWidget *parent) { return ModuleInstalled() ? new WebBrowserControl(parent) : nullptr; }

TShockwaveFlash *CreateShockwaveFlash(QWidget *parent) {
    return ModuleInstalled() ? new ShockwaveFlashControl(parent) : nullptr;
}

} // namespace formrun

#include "moc_WebControls.cpp"
