// A network transfer that an action waits for runs off the GUI thread: the window lives on
// meanwhile, the user's input does not land in the middle of the action list, and closing
// the window stops the transfer and then closes the form the normal way.

#include "actions/ActionIds.h"
#include "platform/CodePage.h"
#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"
#include "support/FormFixture.h"
#include "values/LocalServers.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace formrun {
namespace {

class BusyWaitTest : public test::FormFixture {
protected:
    BusyWaitTest() { UseEngineExecutor = true; }

    // A form with a text field and a button Go whose click downloads PATH of the server into
    // the file Out() and then writes "after" into the file After().
    void LoadDownloader(const QByteArray &path) {
        QString error;
        auto project = ProjectFromJson(QJsonDocument::fromJson(R"({"items": [
            {"ItemType": 1, "Name": "Go", "Caption": "Go", "Width": 80, "Height": 24},
            {"ItemType": 10, "Name": "Field", "Y": 40, "Width": 120, "Height": 22}]})").object(), &error);
        ASSERT_TRUE(project.has_value()) << error.toStdString();
        TAction download;
        download.ActionID = int(ActionId::DownloadFile);
        download.ConditionID = -1;
        download.Text(0, 1) = server.Url(path);
        download.Text(1, 1) = Out();
        TAction after;
        after.ActionID = int(ActionId::WriteTextFile);
        after.ConditionID = -1;
        after.Text(0, 1) = After();
        after.Text(0, 13) = QStringLiteral("after");
        TComponentAndAction entry;
        entry.ComponentName = QStringLiteral("Go");
        entry.Actions = {download, after};
        entry.ActionsCount = 1;
        auto &slot = project->Events.Slots[int(EventSlot::ButtonClick)];
        slot.Components = {entry};
        slot.ComponentCount = 0;
        Load(WriteProjectText(*project, *CodePage::Open(QStringLiteral("windows-1252"))));
        ASSERT_FALSE(form->LoadStoppedAt().has_value());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    QString Out() const { return files.filePath(QStringLiteral("page.txt")); }
    QString After() const { return files.filePath(QStringLiteral("after.txt")); }

    void Click() { form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("Go")); }

    test::LocalHttpServer server;
    QTemporaryDir files;
};

TEST_F(BusyWaitTest, TheWindowLivesWhileTheTransferRunsAndTheUsersInputWaitsNowhere) {
    // About 1000 bytes a second: slow, but not so slow that the transfer is given up.
    test::LocalHttpServer::Reply slow{200, QByteArray(1500, 's')};
    slow.trickleMs = 1;
    server.Route("/slow", slow);
    LoadDownloader("/slow");
    auto *field = qobject_cast<QLineEdit *>(form->Components().Find(QStringLiteral("Field")));
    ASSERT_NE(field, nullptr);

    bool tickedDuringTheWait = false;
    bool cursorWasBusy = false;
    QTimer::singleShot(300, [&] {
        tickedDuringTheWait = !QFileInfo::exists(After());
        cursorWasBusy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
        // The user types and clicks meanwhile: nothing of it lands anywhere.
        QTest::keyClicks(field, QStringLiteral("typed"));
        QTest::mouseClick(field, Qt::LeftButton);
    });
    Click();

    EXPECT_TRUE(tickedDuringTheWait) << "the event loop did not run while the transfer did";
    EXPECT_TRUE(cursorWasBusy);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(test::ReadFile(Out()), QByteArray(1500, 's'));
    EXPECT_EQ(test::ReadFile(After()), "after\r\n");
    EXPECT_EQ(field->text(), QString());
}

TEST_F(BusyWaitTest, ClosingTheWindowStopsTheTransferThenClosesTheFormAfterTheList) {
    // A page that would take minutes.
    test::LocalHttpServer::Reply endless{200, QByteArray(200000, 'e')};
    endless.trickleMs = 1;
    server.Route("/endless", endless);
    LoadDownloader("/endless");
    test::WriteFile(Out(), "old page");

    QTimer::singleShot(300, form.get(), [this] { form->close(); });
    QElapsedTimer took;
    took.start();
    Click();
    EXPECT_LT(took.elapsed(), 5000);
    // The list went on to its end; the page stayed as it was, not half replaced.
    EXPECT_EQ(test::ReadFile(Out()), "old page");
    EXPECT_EQ(test::ReadFile(After()), "after\r\n");
    // Then the form closes, the normal way.
    QElapsedTimer closing;
    closing.start();
    while (form->isVisible() && closing.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
} // namespace formrun
