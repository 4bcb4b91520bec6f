#include "items/WebControls.h"

#include "LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace formrun {
namespace {

// The web engine's first start in a process takes seconds on a busy machine.
constexpr int WaitMs = 30000;

QByteArray Page(const char *title, const char *body) {
    return QByteArray("<!DOCTYPE html><html><head><title>") + title + "</title></head><body>" + body +
           "</body></html>";
}

class WebBrowserTest : public testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(400, 300);
        browser = CreateWebBrowser(host.get());
        ASSERT_NE(browser, nullptr) << "the web module did not load";
        browser->resize(host->size());
        host->show();
    }

    // Waits until the markup of the page shown contains TEXT.
    bool WaitForMarkup(const QString &text) {
        return QTest::qWaitFor([&] { return browser->CurrentMarkup().value_or(QString()).contains(text); }, WaitMs);
    }

    test::LocalHttpServer server;
    std::unique_ptr<QWidget> host;
    TWebBrowser *browser = nullptr;
};

TEST_F(WebBrowserTest, HoldsNoDocumentBeforeItOpensAnAddress) {
    EXPECT_EQ(browser->CurrentMarkup(), std::nullopt);
    EXPECT_EQ(browser->LocationURL(), QString());
}

TEST_F(WebBrowserTest, OpensAPageFromALocalServer) {
    server.Serve(QStringLiteral("/first.html"), Page("First", "<p>served over http</p>"));
    const QString address = server.Url(QStringLiteral("/first.html"));
    browser->Navigate(address);
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("served over http")));
    EXPECT_EQ(browser->LocationURL(), address);
    const QString markup = *browser->CurrentMarkup();
    EXPECT_TRUE(markup.startsWith(QStringLiteral("<html>"))) << markup.toStdString();
    EXPECT_TRUE(markup.endsWith(QStringLiteral("</html>"))) << markup.toStdString();
    EXPECT_TRUE(markup.contains(QStringLiteral("<title>First</title>")));
}

// Files open by plain path and by file address alike.
TEST_F(WebBrowserTest, OpensAPageFromAFile) {
    QTemporaryDir dir;
    const QString path = test::WriteFile(dir.filePath(QStringLiteral("local page.html")), Page("Local", "<p>read from disk</p>"));
    for (const QString &address : {path, QUrl::fromLocalFile(path).toString()}) {
        SCOPED_TRACE(address.toStdString());
        browser->Navigate(QStringLiteral("about:blank"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return browser->LocationURL() == QStringLiteral("about:blank"); }, WaitMs));
        browser->Navigate(address);
        ASSERT_TRUE(WaitForMarkup(QStringLiteral("read from disk")));
        EXPECT_EQ(QUrl(browser->LocationURL()).toLocalFile(), path);
    }
}

TEST_F(WebBrowserTest, GoesBackAndForwardThroughItsHistory) {
    server.Serve(QStringLiteral("/a.html"), Page("A", "<p>page A</p>"));
    server.Serve(QStringLiteral("/b.html"), Page("B", "<p>page B</p>"));
    const QString a = server.Url(QStringLiteral("/a.html"));
    const QString b = server.Url(QStringLiteral("/b.html"));

    browser->Navigate(a);
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("page A")));
    browser->Navigate(b);
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("page B")));

    browser->GoBack();
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("page A")));
    EXPECT_EQ(browser->LocationURL(), a);
    browser->GoForward();
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("page B")));
    EXPECT_EQ(browser->LocationURL(), b);

    // With no next page, going forward changes nothing: B stays.
    browser->GoForward();
    QTest::qWait(500);
    EXPECT_EQ(browser->LocationURL(), b);
    EXPECT_TRUE(browser->CurrentMarkup().value_or(QString()).contains(QStringLiteral("page B")));
}

// The markup is the page as it stands now, not the bytes that were downloaded: the text
// the script adds appears nowhere in the served page.
TEST_F(WebBrowserTest, MarkupIncludesWhatScriptsChanged) {
    server.Serve(QStringLiteral("/script.html"), Page("Script", R"(<p id="target">as served</p><script>
        const p = document.getElementById("target");
        p.textContent = ["changed", "by", "script"].join("-");
        const added = document.createElement("em");
        added.textContent = "added" + "-" + "node";
        document.body.appendChild(added);
        </script>)"));
    browser->Navigate(server.Url(QStringLiteral("/script.html")));
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("changed-by-script")));
    const QString markup = *browser->CurrentMarkup();
    EXPECT_TRUE(markup.contains(QStringLiteral("<em>added-node</em>"))) << markup.toStdString();
    EXPECT_FALSE(markup.contains(QStringLiteral("as served")));
}

TEST_F(WebBrowserTest, RefreshLoadsThePageAgain) {
    server.ServeMade(QStringLiteral("/count.html"),
                     [](int visit) { return Page("Count", QByteArray("<p>visit " + QByteArray::number(visit) + "</p>")); });
    browser->Navigate(server.Url(QStringLiteral("/count.html")));
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("visit 1")));
    browser->Refresh();
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("visit 2")));
    EXPECT_EQ(server.Requests(QStringLiteral("/count.html")), 2);
}

// Navigate returns while the server has not answered; Stop then abandons the request.
TEST_F(WebBrowserTest, StopAbandonsAPageStillLoading) {
    server.Hold(QStringLiteral("/slow.html"));
    browser->Navigate(server.Url(QStringLiteral("/slow.html")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests(QStringLiteral("/slow.html")) == 1; }, WaitMs));
    browser->Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.HeldClosed() == 1; }, WaitMs));
    // Stopping again, with nothing loading, changes nothing.
    browser->Stop();
}

} // namespace
} // namespace formrun
