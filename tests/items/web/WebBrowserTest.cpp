#include "items/WebControls.h"

#include "LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

    // Clicks the page at POINT of the browser with BUTTON, where the page's view takes input.
    void ClickPage(QPoint point, Qt::MouseButton button = Qt::LeftButton) {
        QWidget *target = browser->childAt(point);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, button, {}, target->mapFrom(browser, point));
    }
    QPoint Centre() const { return browser->rect().center(); }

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

// A page that shows a picture beside it and one from elsewhere, tries to read a file
// beside it by script, and to send things to a server without the user: with a picture,
// a script request and a beacon.
QByteArray Snooper(const QString &server, const QString &secretPath, const QString &elsewhere) {
    return Page("Snooper", QStringLiteral(R"(<img id="pic" src="pic.png"><img id="far" src="%3">
        <p id="out">waiting</p><script>
        const results = [];
        const done = (what) => {
            results.push(what);
            if (results.length == 4) document.getElementById("out").textContent = results.sort().join(",");
        };
        for (const id of ["pic", "far"]) {
            const pic = document.getElementById(id);
            pic.onload = () => done(id + " " + pic.naturalWidth);
            pic.onerror = () => done(id + " missing");
            if (pic.complete) pic.naturalWidth ? pic.onload() : pic.onerror();
        }
        fetch("secret.txt").then(r => r.text()).then(t => done("fetch read " + t), () => done("fetch refused"));
        const xhr = new XMLHttpRequest();
        xhr.onload = () => done("xhr read " + xhr.responseText);
        xhr.onerror = () => done("xhr refused");
        try { xhr.open("GET", "file://%2"); xhr.send(); } catch (e) { done("xhr refused"); }
        new Image().src = "%1/leak-picture";
        fetch("%1/leak-fetch", {mode: "no-cors"}).catch(() => {});
        navigator.sendBeacon("%1/leak-beacon", "x");
        </script>)").arg(server, secretPath, elsewhere).toUtf8().constData());
}

// A page from a file shows the pictures of its folder but reads no file by script, shows
// none from elsewhere, and reaches no server by itself; the same page from a server does
// reach it (the check can see it).
TEST_F(WebBrowserTest, AFilePageReadsNoOtherFileAndSendsNothingOut) {
    QTemporaryDir dir, other;
    const QString secret = test::WriteFile(dir.filePath(QStringLiteral("secret.txt")), "TOP-SECRET");
    test::WriteFile(dir.filePath(QStringLiteral("pic.png")), test::PngBytes(3, 2, 0x336699));
    const QString far = QUrl::fromLocalFile(test::WriteFile(other.filePath(QStringLiteral("far.png")),
                                                            test::PngBytes(5, 2, 0x996633))).toString();
    const QString page =
        test::WriteFile(dir.filePath(QStringLiteral("page.html")), Snooper(server.Url({}), secret, far));
    browser->Navigate(page);
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("refused,"))) << browser->CurrentMarkup().value_or(QString()).toStdString();
    EXPECT_TRUE(browser->CurrentMarkup()->contains(QStringLiteral("far missing,fetch refused,pic 3,xhr refused")))
        << browser->CurrentMarkup()->toStdString();
    QTest::qWait(1000); // a beacon may leave after the page has finished
    for (const char *leak : {"/leak-picture", "/leak-fetch", "/leak-beacon"})
        EXPECT_EQ(server.Requests(QString::fromLatin1(leak)), 0) << leak;

    server.Serve(QStringLiteral("/page.html"), Snooper(server.Url({}), secret, far));
    browser->Navigate(server.Url(QStringLiteral("/page.html")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Requests(QStringLiteral("/leak-picture")) == 1; }, WaitMs));
}

TEST_F(WebBrowserTest, LinksForANewWindowOpenInTheSameItem) {
    server.Serve(QStringLiteral("/a.html"),
                 Page("A", R"(<style>body{margin:0}</style><a href="/b.html" target="_blank"
                     style="display:block;width:100vw;height:100vh">page A: a link to a new window</a>)"));
    server.Serve(QStringLiteral("/b.html"), Page("B", "<p>page B</p>"));
    browser->Navigate(server.Url(QStringLiteral("/a.html")));
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("page A")));
    ClickPage(Centre());
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("page B")));
    EXPECT_EQ(browser->LocationURL(), server.Url(QStringLiteral("/b.html")));
}

// The menu offers no entry that would lead nowhere in an item of a form.
TEST_F(WebBrowserTest, TheContextMenuOffersOnlyWhatWorks) {
    server.Serve(QStringLiteral("/a.html"), Page("A", "<p>page A</p>"));
    browser->Navigate(server.Url(QStringLiteral("/a.html")));
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("page A")));
    ClickPage(Centre(), Qt::RightButton);
    QMenu *menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, WaitMs));
    QStringList entries;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            entries << action->text().remove(u'&');
    menu->close();
    EXPECT_TRUE(entries.contains(QStringLiteral("Reload"))) << entries.join(u'|').toStdString();
    for (const QString &deadEnd : entries)
        EXPECT_FALSE(deadEnd.contains(QStringLiteral("source"), Qt::CaseInsensitive) ||
                     deadEnd.contains(QStringLiteral("Save page"), Qt::CaseInsensitive) ||
                     deadEnd.contains(QStringLiteral("Inspect"), Qt::CaseInsensitive))
            << deadEnd.toStdString();
}

// A download asks where to save with the save dialog, and says when the file is there; a
// dialog refused saves nothing.
TEST_F(WebBrowserTest, ADownloadAsksWhereToSaveAndTellsWhenDone) {
    QTemporaryDir dir;
    const QByteArray bytes = QByteArray("report bytes ").repeated(1000);
    server.ServeDownload(QStringLiteral("/report.bin"), bytes, QStringLiteral("report.bin"));
    server.Serve(QStringLiteral("/a.html"), Page("A", "<p>page A</p>"));
    browser->Navigate(server.Url(QStringLiteral("/a.html")));
    ASSERT_TRUE(WaitForMarkup(QStringLiteral("page A")));

    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "refused");
        const QString target = dir.filePath(save ? QStringLiteral("saved.bin") : QStringLiteral("refused.bin"));
        // The dialog runs its own loop: it is answered from a timer inside that loop.
        QString suggested;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            suggested = dialog->selectedFiles().value(0);
            if (!save) {
                answer.stop();
                dialog->reject();
                return;
            }
            // The target is typed whole into the name field, as a user would: choosing
            // it with selectFile changes the dialog's folder in a later turn of its loop.
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                ADD_FAILURE() << "the save dialog has no name field";
                answer.stop();
                dialog->reject();
                return;
            }
            name->setText(target);
            answer.stop();
            static_cast<QDialog *>(dialog)->accept();
        });
        answer.start(50);
        browser->Navigate(server.Url(QStringLiteral("/report.bin")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !answer.isActive(); }, WaitMs)) << "no save dialog";
        EXPECT_TRUE(suggested.endsWith(QStringLiteral("/report.bin"))) << suggested.toStdString();
        if (!save) {
            QTest::qWait(500);
            EXPECT_FALSE(QFile::exists(target));
            continue;
        }
        QMessageBox *box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("DownloadDone") && w->isVisible())
                    box = qobject_cast<QMessageBox *>(w);
            return box != nullptr;
        }, WaitMs));
        EXPECT_TRUE(box->text().contains(QStringLiteral("saved.bin"))) << box->text().toStdString();
        box->close();
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
}

} // namespace
} // namespace formrun
