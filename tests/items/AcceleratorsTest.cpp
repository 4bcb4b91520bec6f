// Alt+letter accelerators and F10 on a loaded form, through Qt's own shortcut handling
// (QTest sends the keys as the window system does): which control takes each letter, what
// it does with it, and where the focus is afterwards.

#include "support/FormFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

namespace formrun::test {
namespace {

// Sends real Alt+letter and F10 key clicks to a shown, active form and checks which control reacts
// and where the focus ends up. SetUp loads buttons that share letters, a hidden button, a check
// box, a tab control with a button on its first page, and a radio group. It then connects each of
// their signals so that it appends a tagged entry to log. Each test clears log, puts the focus in
// Field, and sends keys to whatever widget holds the focus. It then compares the joined log and
// Focused() with what it expects.
class AcceleratorsTest : public FormFixture {
protected:
    // The order of steps matters. Gone is hidden and the slots are connected after Load, so
    // nothing from loading reaches log. The wait for an active window must pass, because Qt's
    // window shortcuts fire only in the active window.
    void SetUp() override {
        Load(R"({"header": {"Width": 700, "Height": 500},
            "menu": [{"Caption": "&File", "Name": "FileMenu", "Items": [{"Caption": "Open", "Name": "OpenEntry"}]}],
            "items": [
              {"ItemType": 10, "Name": "Field", "X": 10, "Y": 10, "Width": 100, "Height": 24},
              {"ItemType": 1, "Name": "First", "Caption": "&Go", "X": 10, "Y": 40, "Width": 80, "Height": 24},
              {"ItemType": 1, "Name": "Second", "Caption": "&Go on", "X": 10, "Y": 70, "Width": 80, "Height": 24},
              {"ItemType": 1, "Name": "Gone", "Caption": "&Help", "X": 10, "Y": 100, "Width": 80, "Height": 24},
              {"ItemType": 1, "Name": "Help", "Caption": "&Help me", "X": 10, "Y": 130, "Width": 80, "Height": 24},
              {"ItemType": 5, "Name": "Box", "Caption": "&Xtra", "X": 10, "Y": 160, "Width": 80, "Height": 24},
              {"ItemType": 8, "Name": "Tabs", "Caption": "&One||||pgOne||||&Two||||pgTwo||||", "X": 200, "Y": 10, "Width": 200, "Height": 150},
              {"ItemType": 1, "Name": "Zed", "Caption": "&Zed", "ParentName": "pgOne", "X": 220, "Y": 60, "Width": 80, "Height": 24},
              {"ItemType": 4, "Name": "Radio", "Caption": "&Colours", "Location": "&red||||&blue||||", "Index": 0,
               "X": 200, "Y": 200, "Width": 150, "Height": 90}]})");
        // Gone has the same letter as Help and comes before it. Hiding Gone lets Alt+H show that a
        // hidden control is passed over.
        Control("Gone")->hide();
        for (const char *name : {"First", "Second", "Gone", "Help", "Box", "Zed"}) {
            // The form is the context object, so each connection goes away with the form. The name
            // pointer refers to a string literal, so capturing it by value stays valid.
            QObject::connect(Control<QAbstractButton>(name), &QAbstractButton::clicked, form.get(),
                             [this, name] { log << QLatin1String(name); });
        }
        QObject::connect(Control<QTabWidget>("Tabs"), &QTabWidget::currentChanged, form.get(),
                         [this](int page) { log << QStringLiteral("Tabs:%1").arg(page); });
        // Radio's entries are reached through the QButtonGroup it holds. Each entry is logged with
        // its raw text, ampersand included, for example Radio:&blue.
        QObject::connect(Control("Radio")->findChild<QButtonGroup *>(), &QButtonGroup::buttonClicked, form.get(),
                         [this](QAbstractButton *row) { log << QStringLiteral("Radio:") + row->text(); });
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Names the focus widget for comparison. It gives the object name, or, for an unnamed button
    // such as a radio entry, its text with the ampersand kept (hence &blue). With no focus at all
    // it gives nothing.
    static QString Focused() {
        const QWidget *w = QApplication::focusWidget();
        if (!w)
            return QStringLiteral("nothing");
        if (const auto *row = qobject_cast<const QAbstractButton *>(w); row && w->objectName().isEmpty())
            return row->text();
        return w->objectName();
    }

    // Holds one entry per reacting signal, in order. Each case clears it and compares it joined
    // with commas.
    QStringList log;
};

TEST_F(AcceleratorsTest, TheFirstShownControlWithTheLetterTakesIt) {
    // In order: each row starts with the focus in Field and takes the state the rows
    // before it left (the page shown, the radio entry checked).
    struct Case {
        QList<Qt::Key> Keys;
        const char *Log;
        const char *Focus;
        const char *Why;
    };
    const Case cases[] = {
        {{Qt::Key_G, Qt::Key_G}, "First,First", "Field", "two buttons share the letter: the first, each time; a button leaves the focus"},
        {{Qt::Key_K}, "", "Field", "no control has the letter"},
        {{Qt::Key_H}, "Help", "Field", "a hidden control does not take its letter"},
        {{Qt::Key_X}, "Box", "Box", "a check box takes the focus and is clicked"},
        {{Qt::Key_Z}, "Zed", "Field", "a control on the shown page"},
        {{Qt::Key_T}, "Tabs:1", "Field", "a page's caption shows the page"},
        {{Qt::Key_Z}, "", "Field", "the page holding the control is no longer shown"},
        {{Qt::Key_B}, "Radio:&blue", "&blue", "a radio entry is focused and clicked"},
        {{Qt::Key_C}, "", "&blue", "the group's caption focuses its checked entry"},
    };
    // Rows depend on the rows before them. Alt+T leaves page 1 shown, so the later Alt+Z finds Zed
    // on a hidden page. Alt+B checks blue, so Alt+C then lands on blue.
    for (const Case &c : cases) {
        log.clear();
        Control("Field")->setFocus();
        for (Qt::Key key : c.Keys)
            QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        EXPECT_EQ(log.join(u',').toStdString(), c.Log) << c.Why;
        EXPECT_EQ(Focused().toStdString(), c.Focus) << c.Why;
    }
    // Checked after all rows: no Alt letter typed into Field, not even letters that no control
    // takes.
    EXPECT_EQ(Control<QLineEdit>("Field")->text().toStdString(), "") << "an Alt letter types nothing";
    // The click from Alt+X leaves Box checked.
    EXPECT_TRUE(Control<QAbstractButton>("Box")->isChecked());
}

// Alt+F and a bare F10 must each leave File as the menu bar's active action, because no control
// has the letter F.
TEST_F(AcceleratorsTest, AMenuLetterNoControlHasOpensTheMenuAsF10Does) {
    QMenuBar *bar = form->menuBar();
    for (const Qt::KeyboardModifier modifier : {Qt::AltModifier, Qt::NoModifier}) {
        Control("Field")->setFocus();
        QTest::keyClick(Control("Field"), modifier == Qt::AltModifier ? Qt::Key_F : Qt::Key_F10, modifier);
        ASSERT_TRUE(bar->activeAction()) << (modifier == Qt::AltModifier ? "Alt+F" : "F10");
        EXPECT_EQ(bar->activeAction()->text(), QStringLiteral("&File"));
        // Escape is sent twice, each time to the focus widget, to back out of the menu before the
        // next round sets the focus again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    // Neither Alt+F nor F10 typed anything into Field.
    EXPECT_EQ(Control<QLineEdit>("Field")->text(), QString());
}

} // namespace
} // namespace formrun::test
