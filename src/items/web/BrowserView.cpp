#include "items/web/BrowserView.h"

#include <QDir>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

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

BrowserView::BrowserView(QWidget *parent) : QWebEngineView(parent) {}

void BrowserView::Navigate(const QString &address) {
    // Addresses as a user types them: "example.org", absolute paths and names of files in
    // the current folder all open.
    load(QUrl::fromUserInput(address, QDir::currentPath()));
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
