// Keys on focused controls as the control library takes them: Enter clicks a button as Space
// does; Tab leaves a text box for the next control instead of typing; a one-line field takes
// the first line of a text of several lines, however it is pasted.

#include "support/FormFixture.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace formrun {
namespace {

using S = EventSlot;

// Loads a form with a button, a text box whose caption is "abc" and a one-line field, with Go's
// click running its slot.
class ControlKeysTest : public test::FormFixture {
protected:
    void SetUp() override {
        Load(R"({"items": [
            {"ItemType": 1, "Name": "Go", "Caption": "Go", "X": 10, "Y": 10, "Width": 80, "Height": 30},
            {"ItemType": 6, "Name": "Memo", "Caption": "abc", "Location": "3", "X": 10, "Y": 50, "Width": 120, "Height": 60},
            {"ItemType": 10, "Name": "After", "X": 10, "Y": 120, "Width": 120, "Height": 24}],
            "events": )" + test::EventsRunningTheirSlot({{S::ButtonClick, {QStringLiteral("Go")}}}) + "}");
        ASSERT_FALSE(form->LoadStoppedAt());
        form->show();
        // Focus only takes effect in an active window, so every hasFocus and setFocus in these
        // tests depends on the form being active first.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // Slot runs recorded while the form loads and shows are dropped, so each test counts only
        // what its own keys cause.
        ran.clear();
    }
};

TEST_F(ControlKeysTest, AOneLineFieldTakesTheFirstLineOfAnyPaste) {
    auto *field = Control<QLineEdit>("After");
    // The first break is CRLF and later ones are LF alone, so "first" with no trailing CR means
    // the cut happens before the CR.
    const QString lines = QStringLiteral("first\r\nsecond\nthird");
    const struct {
        const char *what;
        std::function<void()> paste;
    } cases[] = {
        {"the paste keys", [&] { QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier); }},
        {"the context menu's Paste", [&] {
             // Sent at once, the event pops up the field's own menu, which then is the active
             // popup.
             QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
             QCoreApplication::sendEvent(field, &menuEvent);
             auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
             ASSERT_TRUE(menu);
             for (QAction *action : menu->actions()) {
                 // A substring match finds the entry even if its label carries an accelerator mark
                 // or shortcut text.
                 if (action->text().contains(QStringLiteral("Paste")))
                     action->trigger();
             }
             // Closing the menu keeps it from staying open as a popup into the next case.
             menu->close();
         }},
        {"a drop", [&] {
             QMimeData dropped;
             dropped.setText(lines);
             // A drop lands where a drag was taken in.
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(field, &enter);
             QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(field, &move);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(field, &drop);
         }},
    };
    for (const auto &c : cases) {
        // Each case starts from an empty, focused field with the same clipboard text. The drop
        // case ignores the clipboard and uses its own mime data instead.
        field->clear();
        field->setFocus();
        QGuiApplication::clipboard()->setText(lines);
        c.paste();
        EXPECT_EQ(field->text(), QStringLiteral("first")) << c.what;
    }
}

TEST_F(ControlKeysTest, EnterOnAFocusedButtonClicksItOnce) {
    auto *button = Control<QPushButton>("Go");
    struct Case {
        const char *what;
        std::function<void()> press;
        // The slot runs each case should record: one ButtonClick for each clicking key, none for
        // the letter A.
        std::vector<EventSlot> slots;
    } cases[] = {
        {"Return", [&] { QTest::keyClick(button, Qt::Key_Return); }, {S::ButtonClick}},
        {"the keypad's Enter", [&] { QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier); }, {S::ButtonClick}},
        {"Space", [&] { QTest::keyClick(button, Qt::Key_Space); }, {S::ButtonClick}},
        {"Return held: its repeats click no more",
         [&] {
             QTest::keyPress(button, Qt::Key_Return);
             for (int i = 0; i < 3; ++i) {
                 // The last argument marks this press as an auto-repeat. With one press and one
                 // release around three repeats, a single expected click shows that repeats do not
                 // click again.
                 QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
                 QApplication::sendEvent(button, &repeat);
             }
             QTest::keyRelease(button, Qt::Key_Return);
         },
         {S::ButtonClick}},
        {"another key", [&] { QTest::keyClick(button, Qt::Key_A); }, {}},
    };
    for (const Case &c : cases) {
        button->setFocus();
        // Cleared before each case, so a case sees only its own slot runs.
        ran.clear();
        c.press();
        EXPECT_EQ(RanSlots(), c.slots) << c.what;
    }
}

TEST_F(ControlKeysTest, TabLeavesATextBoxWithoutTypingATab) {
    auto *memo = Control<QPlainTextEdit>("Memo");
    auto *after = Control<QLineEdit>("After");
    memo->setFocus();
    ASSERT_TRUE(memo->hasFocus());
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    // Unchanged text shows that Tab moved the focus without typing a tab character.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc"));
    // Shift+Tab comes back, and typing still types.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(memo->hasFocus());
    // Moving the cursor to the end makes "d" land after "abc" wherever the cursor was left when
    // the focus came back.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "d");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abcd"));
}

} // namespace
} // namespace formrun
