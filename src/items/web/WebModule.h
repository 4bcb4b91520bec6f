#pragma once

// What the web module offers the engine. The engine only ever sees these plain interfaces,
// so it needs none of the web engine's symbols and the module needs none of the engine's:
// each side links on its own, and the module is loaded only when a project asks for it.

#include <QString>
#include <QWidget>
#include <QtPlugin>

#include <functional>
#include <optional>

namespace formrun {

// A page view inside the browser item.
class BrowserEngine {
public:
    virtual ~BrowserEngine() = default;
    // The widget that shows the page; a child of the parent given at creation.
    virtual QWidget *Widget() = 0;
    virtual void Navigate(const QString &address) = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual std::optional<QString> CurrentMarkup() = 0;
    virtual QString LocationURL() const = 0;
};

// A movie player inside the flash item.
class FlashEngine {
public:
    virtual ~FlashEngine() = default;
    virtual QWidget *Widget() = 0;
    virtual void LoadMovie(int layer, const QString &path) = 0;
    virtual void Play() = 0;
    virtual QString Movie() const = 0;
    // The player's own progress: "" before any movie, then "loading", and "loaded" once
    // the player has read the movie and shows it, or "error" when it cannot.
    virtual QString State() const = 0;
    // Why the last movie is in "error", for --diagnose.
    virtual QString ErrorReason() const = 0;
    // Called on the main thread each time State() changes.
    virtual void SetStateListener(std::function<void(const QString &)> listener) = 0;
};

class WebModule {
public:
    virtual ~WebModule() = default;
    // PARENT owns the new view; the engine object lives as long as its widget.
    virtual BrowserEngine *CreateBrowser(QWidget *parent) = 0;
    // The player's files are looked up in PLAYERFOLDER.
    virtual FlashEngine *CreateFlash(QWidget *parent, const QString &playerFolder) = 0;
};

} // namespace formrun

#define FORMRUN_WEB_MODULE_IID "formrun.WebModule/1"
Q_DECLARE_INTERFACE(formrun::WebModule, FORMRUN_WEB_MODULE_IID)
