#include "items/web/BrowserView.h"

#include "items/web/RequestFilters.h"

#include <QContextMenuEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include <memory>

namespace formrun {

namespace {

// Long enough for a busy page on a loaded machine; a page that takes longer has no
// markup to give.
constexpr int MarkupTimeoutMs = 10000;

// From the body up through its parents to the root; a document without a body has no
// markup to give.
const char *const RootMarkupScript = R"((() => {
    let element = document.body;
    if (!element) return null;
    while (element.parentElement) element = element.parentElement;
    return element.outerHTML;
})())";

} // namespace

QVariant RunScriptAndWait(QWebEnginePage *page, const QString &script, int timeoutMs) {
    // The answer may come after the wait gave up: it then lands in this shared record,
    // never on the finished wait's stack.
    struct Answer {
        bool Done = false;
        QVariant Value;
        QPointer<QEventLoop> Loop;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->Loop = &loop;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answer](const QVariant &value) {
        answer->Done = true;
        answer->Value = value;
        if (answer->Loop)
            answer->Loop->quit();
    });
    if (!answer->Done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    answer->Loop = nullptr;
    return answer->Done ? answer->Value : QVariant();
}

BrowserView::BrowserView(QWidget *parent) : QWebEngineView(parent) {
    // A page from a file shows the files of its folder but reads none by script, and
    // reaches no address on the network by itself: the filter decides, file by file. The
    // engine's own switch for local files would refuse even the pictures beside the page.
    QWebEngineSettings *settings = page()->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page()->setUrlRequestInterceptor(new LocalPageFilter(page()));
}

void BrowserView::Navigate(const QString &address) {
    // Addresses as a user types them: "example.org" and absolute paths open. Names
    // relative to a folder have been made absolute by the caller.
    load(QUrl::fromUserInput(address));
}

QWebEngineView *BrowserView::createWindow(QWebEnginePage::WebWindowType) { return this; }

void BrowserView::contextMenuEvent(QContextMenuEvent *event) {
    QMenu *menu = createStandardContextMenu();
    const QWebEnginePage::WebAction leadNowhere[] = {
        QWebEnginePage::ViewSource,        QWebEnginePage::SavePage,          QWebEnginePage::InspectElement,
        QWebEnginePage::OpenLinkInNewTab,  QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewBackgroundTab,
    };
    for (QWebEnginePage::WebAction action : leadNowhere)
        menu->removeAction(pageAction(action));
    // A separator left at either end or doubled by the removals goes too.
    QAction *previous = nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator() && (!previous || previous->isSeparator()))
            menu->removeAction(entry);
        else
            previous = entry;
    }
    if (previous && previous->isSeparator())
        menu->removeAction(previous);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose, true);
    menu->popup(event->globalPos());
}

void BrowserView::Stop() { stop(); }
void BrowserView::Refresh() { reload(); }
void BrowserView::GoBack() { back(); }
void BrowserView::GoForward() { forward(); }

std::optional<QString> BrowserView::CurrentMarkup() {
    // A view that never opened an address holds no document.
    if (url().isEmpty())
        return std::nullopt;
    const QVariant markup = RunScriptAndWait(page(), QString::fromLatin1(RootMarkupScript), MarkupTimeoutMs);
    if (markup.typeId() != QMetaType::QString)
        return std::nullopt;
    return markup.toString();
}

QString BrowserView::LocationURL() const { return url().toString(); }

} // namespace formrun
