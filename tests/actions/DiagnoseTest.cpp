// What --diagnose says when an action fails: the entry and its component, the action's place
// in its list, the operation, and the item, path or drive it is about. A condition that
// cannot be tested skips its action, and says so.

#include "platform/Diagnostics.h"
#include "support/FormFixture.h"
#include "support/StderrCapture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace formrun {
namespace {

// What a path on drive Q: says when the prefix at PREFIX maps only C:, after WHAT.
QString Unmapped(const char *what, const QString &prefix) {
    return QString::fromUtf8(what) + QStringLiteral(": the drive Q: has no mapping: %1/dosdevices/q: does not exist").arg(prefix);
}

class DiagnoseTest : public test::FormFixture {
protected:
    DiagnoseTest() { UseEngineExecutor = true; }
    void SetUp() override { SetDiagnosticsEnabled(true); }
    void TearDown() override { SetDiagnosticsEnabled(false); }
};

TEST_F(DiagnoseTest, EveryFailureNamesItsEntryActionAndWhatItIsAbout) {
    QTemporaryDir prefix; // a Wine prefix with one drive, C:
    ASSERT_TRUE(QDir().mkpath(prefix.filePath(QStringLiteral("dosdevices/c:"))));
    QTemporaryDir bare;   // one with no drives at all
    const QByteArray savedPrefix = qgetenv("WINEPREFIX");
    const QString missingFolder = runtime.Path() + QStringLiteral("/no-such-folder/out.txt");
    const struct {
        const char *name;
        QByteArray action; // the second action of btnGo's click entry, after a beep
        QString prefix;    // WINEPREFIX while it runs
        QString says;      // after "formrun: ButtonClick[0] (btnGo), action 1: "
    } cases[] = {
        {"a target that names nothing", R"({"ActionID": 45, "Param1": "x", "Param5": "lblGone"})", QString(),
         QStringLiteral("SetItemText (ActionID 45) ended: no item or menu entry is named \"lblGone\"")},
        {"a target of another kind", R"({"ActionID": 52, "Param5": "btnGo"})", QString(),
         QStringLiteral("CheckItem (ActionID 52) ended: \"btnGo\" is not of the kind this action works on")},
        {"a menu entry moved", R"({"ActionID": 8, "Param5": "mnuFile"})", QString(),
         QStringLiteral("MoveItem (ActionID 8) ended: \"mnuFile\" has no place on the form")},
        {"a media item named in another case", R"({"ActionID": 73, "Param5": "movie"})", QString(),
         QStringLiteral("PlayMedia (ActionID 73) ended: no item is named exactly \"movie\"")},
        {"a condition on a missing item", R"({"ActionID": 12, "ConditionID": 0, "ConditionParam3": "chkGone"})", QString(),
         QStringLiteral("the condition (ConditionID 0 on \"chkGone\") cannot be tested: no item or menu entry is named "
                        "\"chkGone\"; the action was skipped")},
        {"a text file in a missing folder", R"({"ActionID": 18, "Param1": ")" + missingFolder.toUtf8() + R"(", "Param13": "x"})",
         QString(), QStringLiteral("WriteTextFile (ActionID 18) ended: cannot write the text file %1: ").arg(missingFolder)},
        {"a drive the prefix does not map", R"({"ActionID": 9, "Param1": "Q:\\data\\old.txt"})", prefix.path(),
         QStringLiteral("DeleteFile (ActionID 9) ended: Q:\\data\\old.txt: the drive Q: has no mapping: %1/dosdevices/q: does "
                        "not exist")
             .arg(prefix.path())},
        // Every reader and writer of a path says an unmapped drive as the file actions do;
        // the reading of a text file gives empty text and the action goes on.
        {"a picture on a drive the prefix does not map", R"({"ActionID": 47, "Param1": "Q:\\art\\logo.bmp", "Param5": "picLogo"})",
         prefix.path(), Unmapped("LoadPicture (ActionID 47) ended: Q:\\art\\logo.bmp", prefix.path())},
        {"a download to a drive the prefix does not map",
         R"({"ActionID": 19, "Param1": "http://127.0.0.1:9/a.txt", "Param1b": "Q:\\in\\a.txt"})", prefix.path(),
         Unmapped("DownloadFile (ActionID 19) ended: Q:\\in\\a.txt", prefix.path())},
        {"an upload from a drive the prefix does not map",
         R"({"ActionID": 20, "Param1": "127.0.0.1", "Param1d": "Q:\\out\\a.txt"})", prefix.path(),
         Unmapped("UploadFile (ActionID 20) ended: Q:\\out\\a.txt", prefix.path())},
        {"a text file on a drive the prefix does not map",
         R"({"ActionID": 45, "Param2": 2, "Param3": "Q:\\data.txt", "Param5": "btnGo"})", prefix.path(),
         Unmapped("cannot read the text file Q:\\data.txt", prefix.path())},
        {"a drive without any prefix", R"({"ActionID": 18, "Param1": "C:\\out.txt", "Param13": "x"})", bare.path(),
         QStringLiteral("WriteTextFile (ActionID 18) ended: C:\\out.txt: the drive C: has no mapping: there is no Wine prefix "
                        "folder %1/dosdevices")
             .arg(bare.path())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Load(R"({"menu": [{"Caption": "File", "Name": "mnuFile"}],
                 "items": [{"ItemType": 1, "Name": "btnGo"}, {"ItemType": 16, "Name": "Movie"}, {"ItemType": 2, "Name": "picLogo"}],
                 "events": {"ButtonClick": [{"ComponentName": "btnGo", "Actions": [{"ActionID": 12}, )" +
             c.action + "]}]}}");
        if (!c.prefix.isEmpty())
            qputenv("WINEPREFIX", QFile::encodeName(c.prefix));
        const QString said = QString::fromLocal8Bit(test::StderrOf([&] { form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("btnGo")); }));
        if (savedPrefix.isNull())
            qunsetenv("WINEPREFIX");
        else
            qputenv("WINEPREFIX", savedPrefix);
        EXPECT_TRUE(said.contains(QStringLiteral("formrun: ButtonClick[0] (btnGo), action 1: ") + c.says)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("action 0:"))) << said.toStdString();
    }
}

// The place is said only while the action runs: what comes after it names nothing it does
// not belong to.
TEST_F(DiagnoseTest, ThePlaceEndsWithItsAction) {
    Load(R"({"items": [{"ItemType": 1, "Name": "btnGo"}],
             "events": {"ButtonClick": [{"ComponentName": "btnGo", "Actions": [{"ActionID": 45, "Param5": "lblGone"}]}]}})");
    const QString said = QString::fromLocal8Bit(test::StderrOf([&] {
        form->RaiseEvent(EventSlot::ButtonClick, QStringLiteral("btnGo"));
        Diagnose(QStringLiteral("afterwards"));
    }));
    EXPECT_TRUE(said.contains(QStringLiteral("formrun: ButtonClick[0] (btnGo), action 0: SetItemText"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("\nformrun: afterwards\n"))) << said.toStdString();
}

// An item the engine does not make is named by its place and its name, as the check names it.
TEST_F(DiagnoseTest, AnItemLeftWithoutItsSetUpIsNamedByPathAndName) {
    const QString said = QString::fromLocal8Bit(test::StderrOf([&] {
        Load(R"({"items": [{"ItemType": 1, "Name": "btnGo"}, {"ItemType": 3, "Name": "BTNGO"}]})");
    }));
    EXPECT_TRUE(said.contains(QStringLiteral("formrun: items[1] (BTNGO): set-up ended: "))) << said.toStdString();
}

} // namespace
} // namespace formrun
