#include "items/WebControls.h"

#include "platform/Diagnostics.h"
#include "items/web/WebModule.h"
#include "platform/OwnExecutable.h"
#include "platform/WebSandbox.h"

#include <QDir>
#include <QFileInfo>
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

// Loaded on first use and kept for the life of the process; a module that cannot be loaded
// is not tried again.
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
        Diagnose(QStringLiteral("no web module: browser and flash items stay empty"));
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
}

class WebBrowserControl final : public TWebBrowser {
public:
    WebBrowserControl(QWidget *parent, WebModule *module) : TWebBrowser(parent), engine_(module->CreateBrowser(this)) {
        FillWith(this, engine_->Widget());
    }
    void Navigate(const QString &address) override { engine_->Navigate(address); }
    void Stop() override { engine_->Stop(); }
    void Refresh() override { engine_->Refresh(); }
    void GoBack() override { engine_->GoBack(); }
    void GoForward() override { engine_->GoForward(); }
    std::optional<QString> CurrentMarkup() override {
        Q_EMIT WaitingForPage(true);
        struct Done {
            WebBrowserControl *control;
            ~Done() { Q_EMIT control->WaitingForPage(false); }
        } done{this};
        return engine_->CurrentMarkup();
    }
    QString LocationURL() const override { return engine_->LocationURL(); }

private:
    BrowserEngine *engine_; // a child widget: deleted with this control
};

class ShockwaveFlashControl final : public TShockwaveFlash {
public:
    ShockwaveFlashControl(QWidget *parent, WebModule *module, const QString &moduleFolder)
        : TShockwaveFlash(parent),
          engine_(module->CreateFlash(this, PlayerFolder(moduleFolder))) {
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
    }
    void LoadMovie(int layer, const QString &path) override { engine_->LoadMovie(layer, path); }
    void Play() override { engine_->Play(); }
    QString Movie() const override { return engine_->Movie(); }

private:
    FlashEngine *engine_; // a child widget: deleted with this control
};

} // namespace

TWebBrowser *CreateWebBrowser(QWidget *parent) {
    const LoadedModule &loaded = Module();
    return loaded.Module ? new WebBrowserControl(parent, loaded.Module) : nullptr;
}

TShockwaveFlash *CreateShockwaveFlash(QWidget *parent) {
    const LoadedModule &loaded = Module();
    return loaded.Module ? new ShockwaveFlashControl(parent, loaded.Module, loaded.Folder) : nullptr;
}

} // namespace formrun

#include "moc_WebControls.cpp"
