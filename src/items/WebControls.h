#pragma once

// The web browser and flash controls. Their implementation lives in a module loaded on
// first use, so that a project without a browser or flash item never loads the web engine.

#include <QWidget>

#include <optional>

namespace formrun {

class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Starts loading ADDRESS and returns at once.
    virtual void Navigate(const QString &address) = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    // The outer HTML of the document's root as the page holds it now (script changes
    // included), waiting a bounded time for the page to answer; none without a document.
    virtual std::optional<QString> CurrentMarkup() = 0;
    // The address of the page shown now.
    virtual QString LocationURL() const = 0;

Q_SIGNALS:
    // True when CurrentMarkup starts waiting for the page inside the event loop, false
    // when the wait is over: the form holds other events' actions back meanwhile.
    void WaitingForPage(bool waiting);
};

class TShockwaveFlash : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Loads the movie file at PATH into LAYER (the engine uses layer 0). The file's bytes
    // are read at once, so the file may be deleted right after.
    virtual void LoadMovie(int layer, const QString &path) = 0;
    virtual void Play() = 0;
    // The movie file last loaded, for inspection.
    virtual QString Movie() const = 0;
};

// Null when no web module is installed. The module itself, and with it the web engine, is
// loaded on the first page or movie the control is given.
TWebBrowser *CreateWebBrowser(QWidget *parent);
TShockwaveFlash *CreateShockwaveFlash(QWidget *parent);

} // namespace formrun
