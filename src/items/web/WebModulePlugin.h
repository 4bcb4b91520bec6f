#pragma once

#include "items/web/WebModule.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QWebEngineProfile;

namespace formrun {

class LoopbackServer;

// The module's entry point, made once by the plugin loader.
class WebModulePlugin final : public QObject, public WebModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID FORMRUN_WEB_MODULE_IID)
    Q_INTERFACES(formrun::WebModule)
public:
    WebModulePlugin();

    BrowserEngine *CreateBrowser(QWidget *parent) override;
    FlashEngine *CreateFlash(QWidget *parent, const QString &playerFolder) override;

private:
    // Made with the first flash item and shared by all of them.
    LoopbackServer *server_ = nullptr;
    QWebEngineProfile *flashProfile_ = nullptr;
    int flashCount_ = 0;
    QHash<QWidget *, QPointer<class FlashStage>> stages_;
    bool browserProfileReady_ = false;
};

} // namespace formrun
