// Item actions as the control library behaves: selection after list edits, number fields
// that keep any text, actions that end on items of another kind, Windows paths for
// pictures and copies that keep their permission bits.

#include "actions/ActionExecutor.h"
#include "actions/ActionIds.h"

#include "app/ProgramForm.h"
#include "items/Controls.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace formrun {
namespace {

// Builds forms from JSON with the fixture's Load, makes a TActionExecutor bound to that form, runs
// single actions through it and then checks the Qt widgets directly. Act puts the target name in
// Text(0, 5), the first parameter in Text(0, 1) and the second in Text(1, 1). It sets ConditionID
// to -1, the same value the number-field test gives its log action that always runs. The executor
// is bound to one form, so every Load must be followed by a new executor before Run. The cases in
// a table share one form and see whatever the cases before them left.
TAction Act(ActionId id, const QString &target, const QString &a = {}, const QString &b = {}) {
    TAction action;
    action.ActionID = static_cast<int32_t>(id);
    action.ConditionID = -1;
    action.Text(0, 5) = target;
    action.Text(0, 1) = a;
    action.Text(1, 1) = b;
    return action;
}

// The constructor sets UseEngineExecutor so that events raised by an action, such as slot 27 in
// the number-field test, run real actions.
class Fidelity : public test::FormFixture {
protected:
    // Created by LoadItems, or by hand after a bare Load, and bound to the form at that moment, so
    // Run needs one of them first.
    std::unique_ptr<TActionExecutor> executor;

    Fidelity() { UseEngineExecutor = true; }
    // Wraps the fragments as {"items": [ITEMS], "events": EVENTS}, and leaves out "events" when
    // EVENTS is empty.
    void LoadItems(const QByteArray &items, const QByteArray &events = {}) {
        QByteArray json = R"({"items": [)" + items + "]";
        if (!events.isEmpty())
            json += R"(, "events": )" + events;
        Load(json + "}");
        executor = std::make_unique<TActionExecutor>(*form);
    }
    void Run(const TAction &action) { executor->ExecuteAction(action); }
};

// Each setUp sets the selection the case needs, but list edits carry over from case to case. For
// example, the combo still holds a, c after the second case, so selecting 1 (c) and deleting 0
// leaves c at index 0.
TEST_F(Fidelity, ListEditsKeepTheSelectionWhereTheControlLibraryKeepsIt) {
    LoadItems(R"({"ItemType": 7, "Name": "Empty"}, {"ItemType": 7, "Name": "Combo", "Location": "a||||b||||c||||", "Index": 1},
                 {"ItemType": 13, "Name": "List", "Caption": "a||||b||||c||||"})");
    auto *empty = Control<QComboBox>("Empty");
    auto *combo = Control<QComboBox>("Combo");
    auto *list = Control<QListWidget>("List");
    struct Case {
        const char *what;
        std::function<void()> setUp;
        TAction action;
        std::function<int()> selected;
        int expected;
    } cases[] = {
        {"adding to an empty drop down selects nothing", [] {}, Act(ActionId::AddDropDownEntry, "Empty", "first"),
         [&] { return empty->currentIndex(); }, -1},
        {"deleting the selected drop-down entry", [&] { combo->setCurrentIndex(1); }, Act(ActionId::DeleteDropDownEntry, "Combo", "1"),
         [&] { return combo->currentIndex(); }, -1},
        {"deleting an entry before the selected one keeps it", [&] { combo->setCurrentIndex(1); }, Act(ActionId::DeleteDropDownEntry, "Combo", "0"),
         [&] { return combo->currentIndex(); }, 0},
        {"adding to a list selects nothing", [&] { list->setCurrentRow(-1); }, Act(ActionId::AddListEntry, "List", "d"),
         [&] { return list->currentRow(); }, -1},
        {"replacing the selected entry", [&] { list->setCurrentRow(1); }, Act(ActionId::SetListEntry, "List", "1", "new"),
         [&] { return list->currentRow(); }, -1},
        {"replacing another entry keeps the selected one", [&] { list->setCurrentRow(2); }, Act(ActionId::SetListEntry, "List", "0", "new"),
         [&] { return list->currentRow(); }, 2},
        {"deleting the selected entry", [&] { list->setCurrentRow(1); }, Act(ActionId::DeleteListEntry, "List", "1"),
         [&] { return list->currentRow(); }, -1},
        {"deleting an entry before the selected one keeps it", [&] { list->setCurrentRow(2); }, Act(ActionId::DeleteListEntry, "List", "0"),
         [&] { return list->currentRow(); }, 1},
    };
    // The list case that expects 1 depends on the edits before it: the list is new, c, d, row 2
    // (d) is selected, and deleting 0 moves d to row 1.
    for (const Case &c : cases) {
        c.setUp();
        Run(c.action);
        EXPECT_EQ(c.selected(), c.expected) << c.what;
    }
    // Shows that the add to the empty drop down did happen, although it selected nothing.
    EXPECT_EQ(empty->count(), 1);
}

TEST_F(Fidelity, ANumberFieldKeepsAnyTextAndReportsEveryChange) {
    // Slot 27 logs each change; the condition NumberEquals 0 logs when the text is no number.
    QByteArray events = "[";
    // The events value is an array with one object per slot, so slot 27 only gets its entry
    // because the array is padded with empty objects for every other index.
    for (int s = 0; s < SlotCount; ++s) {
        if (s)
            events += ',';
        if (s == 27)
            events += R"({"Components": [{"ComponentName": "Number", "Actions": [
                {"ActionID": 59, "Param1": "changed", "Param5": "Log", "ConditionID": -1},
                {"ActionID": 59, "Param1": "counts as 0", "Param5": "Log", "ConditionID": 4, "ConditionParam3": "Number"}]}]})";
        else
            events += "{}";
    }
    events += "]";
    LoadItems(R"({"ItemType": 11, "Name": "Number"}, {"ItemType": 13, "Name": "Log"})", events);
    auto *number = Control<QSpinBox>("Number");
    auto *log = Control<QListWidget>("Log");
    // Reads the log and then clears it, so each check sees only what the last action caused.
    auto entries = [&] {
        QStringList list;
        for (int i = 0; i < log->count(); ++i)
            list << log->item(i)->text();
        log->clear();
        return list;
    };
    Run(Act(ActionId::SetNumber, "Number", "5"));
    EXPECT_EQ(entries(), QStringList{"changed"});
    // The text "five" is no number, so the spin box keeps its last value of 5 while it shows the
    // text. The condition on Number then treats it as 0, which is why the log gets a second entry.
    Run(Act(ActionId::SetItemText, "Number", "five"));
    EXPECT_EQ(number->text(), QStringLiteral("five"));
    EXPECT_EQ(number->value(), 5);
    EXPECT_EQ(entries(), (QStringList{"changed", "counts as 0"}));
    Run(Act(ActionId::SetItemText, "Number", "five"));
    EXPECT_TRUE(entries().isEmpty()) << "the same text is no change";
    Run(Act(ActionId::SetNumber, "Number", "5"));
    EXPECT_EQ(number->text(), QStringLiteral("5")) << "setting the number shows it again";
    EXPECT_EQ(entries(), QStringList{"changed"});
}

TEST_F(Fidelity, ActionsOfAnotherKindEndWithoutChangingTheItem) {
    // The picture is loaded before the text action on it, so the test can show that the text
    // action leaves the existing pixmap in place.
    const QString red = runtime.Path() + QStringLiteral("/red.png");
    test::WriteFile(red, test::PngBytes(4, 4, 0xFF0000));
    LoadItems(R"({"ItemType": 2, "Name": "Picture"}, {"ItemType": 3, "Name": "Label", "Caption": "kept"},
                 {"ItemType": 13, "Name": "List"})");
    Run(Act(ActionId::LoadPicture, "Picture", red));
    ASSERT_FALSE(Control<QLabel>("Picture")->pixmap().isNull());
    Run(Act(ActionId::SetItemText, "Picture", "text on a picture"));
    EXPECT_FALSE(Control<QLabel>("Picture")->pixmap().isNull());
    EXPECT_TRUE(Control<QLabel>("Picture")->text().isEmpty());
    Run(Act(ActionId::LoadPicture, "Label", red));
    EXPECT_TRUE(Control<QLabel>("Label")->pixmap().isNull());
    EXPECT_EQ(Control<QLabel>("Label")->text(), QStringLiteral("kept"));
    Run(Act(ActionId::SetItemText, "List", "x"));
    EXPECT_EQ(Control<QListWidget>("List")->count(), 0);
}

TEST_F(Fidelity, PicturesLoadThroughTheWindowsPathTranslation) {
    // A Wine prefix whose drive C: is a folder here, and the documents folder.
    const QString root = runtime.Path();
    // The dosdevices folder only gets the c: link, so Q: stays unmapped for the last check.
    QDir().mkpath(root + QStringLiteral("/wine/dosdevices"));
    QDir().mkpath(root + QStringLiteral("/drive-c/pics"));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/drive-c"), root + QStringLiteral("/wine/dosdevices/c:")));
    test::WriteFile(root + QStringLiteral("/drive-c/pics/red.png"), test::PngBytes(3, 3, 0xFF0000));
    // WINEPREFIX is read by the path translation when the action runs, so it is saved here and put
    // back at the end.
    const QByteArray savedPrefix = qgetenv("WINEPREFIX");
    qputenv("WINEPREFIX", (root + QStringLiteral("/wine")).toLocal8Bit());
    LoadItems(R"({"ItemType": 2, "Name": "Picture"})");
    auto *picture = Control<QLabel>("Picture");
    for (const char *path : {"C:\\pics\\red.png", "c:/pics/red.png"}) {
        // The pixmap is cleared before each path, so that a picture loaded from the first spelling
        // cannot make the second one pass.
        picture->setPixmap(QPixmap());
        Run(Act(ActionId::LoadPicture, "Picture", QString::fromLatin1(path)));
        EXPECT_EQ(picture->pixmap().size(), QSize(3, 3)) << path;
    }
    Run(Act(ActionId::LoadPicture, "Picture", QStringLiteral("Q:\\pics\\red.png")));
    EXPECT_TRUE(picture->pixmap().isNull()) << "a drive the prefix does not have names no file";
    qputenv("WINEPREFIX", savedPrefix);
}

TEST_F(Fidelity, ACopyHasTheSourcesPermissionBits) {
    LoadItems(R"({"ItemType": 13, "Name": "List"})");
    const QString dir = runtime.Path();
    struct Case {
        const char *what;
        mode_t source;
        bool targetExists;
    } cases[] = {
        {"a private file stays private", 0600, false},
        {"a script keeps its run bit", 0755, false},
        {"an existing target takes them too", 0640, true},
    };
    // The umask is fixed for the loop and restored afterwards, so the mode a new file would get
    // does not depend on the caller's umask.
    const mode_t mask = ::umask(022);
    for (const Case &c : cases) {
        const QString from = dir + QStringLiteral("/from"), to = dir + QStringLiteral("/to");
        QFile::remove(to);
        test::WriteFile(from, "content");
        ASSERT_EQ(::chmod(QFile::encodeName(from).constData(), c.source), 0);
        // The existing target starts at 0666, so its bits only match the source when the copy sets
        // them, for example 0666 becoming 0640.
        if (c.targetExists) {
            test::WriteFile(to, "old");
            ::chmod(QFile::encodeName(to).constData(), 0666);
        }
        // CopyFile takes no target item: the source goes in the first parameter and the
        // destination in the second.
        Run(Act(ActionId::CopyFile, QString(), from, to));
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(to).constData(), &status), 0) << c.what;
        // Masking with 0777 keeps only the permission bits and drops the file-type bits from
        // st_mode.
        EXPECT_EQ(status.st_mode & 0777, c.source) << c.what;
        EXPECT_EQ(test::ReadFile(to), QByteArray("content")) << c.what;
    }
    ::umask(mask);
}

TEST_F(Fidelity, ATextFieldShowsTheStartOfALongText) {
    LoadItems(R"({"ItemType": 10, "Name": "Mail", "Caption": "someone.with.a.long.name@example.org", "Width": 60, "Height": 22})");
    auto *mail = Control<QLineEdit>("Mail");
    // With the cursor at 0, a 60-pixel field shows the start of the address rather than its end.
    EXPECT_EQ(mail->cursorPosition(), 0) << "after set-up";
    Run(Act(ActionId::SetItemText, "Mail", QStringLiteral("another.rather.long.address@example.org")));
    EXPECT_EQ(mail->cursorPosition(), 0) << "after SetItemText";
    form->show();
    // The two grabs can only differ if the text is wider than the field, so this check proves the
    // earlier cursor checks actually mattered.
    const QImage shown = mail->grab().toImage();
    mail->setCursorPosition(mail->text().size());
    EXPECT_NE(mail->grab().toImage(), shown) << "the start and the end of the text look different";
}

TEST_F(Fidelity, OnlyTheSizeableBorderLetsTheUserSizeTheForm) {
    struct Case {
        int border;
        bool sizeable;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}};
    // FormBorder values 0 to 2 give a form whose minimum and maximum sizes are equal; only 3
    // leaves them apart.
    for (const Case &c : cases) {
        Load(QStringLiteral(R"({"header": {"Width": 420, "Height": 300, "FormBorder": %1}})").arg(c.border).toUtf8());
        // The Load above replaced the form, so the executor is created again for the new one.
        executor = std::make_unique<TActionExecutor>(*form);
        const bool fixed = form->minimumSize() == form->maximumSize();
        EXPECT_EQ(!fixed, c.sizeable) << "FormBorder " << c.border;
        // The form is sized in code all the same, and keeps its new size.
        Run(Act(ActionId::SetFormSize, QString(), QStringLiteral("500"), QStringLiteral("350")));
        EXPECT_EQ(form->size(), QSize(500, 350)) << "FormBorder " << c.border;
        // For a fixed form, the code-set size becomes its new maximum, so the form stays fixed at
        // 500 by 350.
        if (!c.sizeable)
            EXPECT_EQ(form->maximumSize(), QSize(500, 350)) << "FormBorder " << c.border;
    }
}

} // namespace
} // namespace formrun
