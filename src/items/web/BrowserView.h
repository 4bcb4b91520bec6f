#pragma once

#include "items/web/WebModule.h"

#include <QWebEngineView>

namespace formrun {

// The browser item's page view: Chromium's view with the operations the engine uses.
class BrowserView final : public QWebEngineView, public BrowserEngine {
public:
    explicit BrowserView(QWidget *parent);

    QWidget *Widget() override { return this; }
    void Navigate(const QString &address) override;
    void Stop() override;
    void Refresh() override;
    void GoBack() override;
    void GoForward() override;
    std::optional<QString> CurrentMarkup() override;
    QString LocationURL() const override;

protected:
    // Links that ask for a new window (target "_blank", window.open) open in this view:
    // the item is the only window the page has.
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
    // The page's menu without the entries that would lead nowhere here (page source, save
    // page, developer tools, new windows).
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// Runs SCRIPT in PAGE's isolated world and waits, for at most TIMEOUTMS while handling
// events other than user input, for its result. Invalid when the page gave no answer in time.
QVariant RunScriptAndWait(class QWebEnginePage *page, const QString &script, int timeoutMs);

} // namespace formrun
