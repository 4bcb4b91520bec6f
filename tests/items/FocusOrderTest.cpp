// The tab order of a loaded form: which widgets Tab stops at, in what order, and where the
// focus goes from each of them.

#include "items/FocusOrder.h"

#include "support/FormFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace formrun::test {
namespace {

// FX comes after the tab menu in the item order but before the items on its page; the
// second page is not shown. Group has its second entry checked, None none. The calendar
// is one stop, its day table.
constexpr char Project[] = R"({"header": {"Width": 700, "Height": 500},
    "items": [
      {"ItemType": 10, "Name": "F0", "X": 10, "Y": 10, "Width": 100, "Height": 24},
      {"ItemType": 8, "Name": "Tabs", "Caption": "A||||pgA||||B||||pgB||||", "X": 10, "Y": 50, "Width": 300, "Height": 200},
      {"ItemType": 10, "Name": "FX", "X": 400, "Y": 10, "Width": 100, "Height": 24},
      {"ItemType": 10, "Name": "OnA", "ParentName": "pgA", "X": 20, "Y": 90, "Width": 100, "Height": 24},
      {"ItemType": 11, "Name": "NumA", "ParentName": "pgA", "X": 20, "Y": 130, "Width": 100, "Height": 24},
      {"ItemType": 10, "Name": "OnB", "ParentName": "pgB", "X": 20, "Y": 170, "Width": 100, "Height": 24},
      {"ItemType": 4, "Name": "Group", "Caption": "g", "Location": "p||||q||||r||||", "Index": 1,
       "X": 400, "Y": 50, "Width": 150, "Height": 110},
      {"ItemType": 10, "Name": "Off", "X": 400, "Y": 170, "Width": 100, "Height": 24},
      {"ItemType": 4, "Name": "None", "Caption": "n", "Location": "s||||t||||", "Index": -1,
       "X": 400, "Y": 250, "Width": 150, "Height": 90},
      {"ItemType": 10, "Name": "FY", "X": 400, "Y": 360, "Width": 100, "Height": 24},
      {"ItemType": 12, "Name": "Cal", "X": 10, "Y": 260, "Width": 250, "Height": 200}]})";

class FocusOrderTest : public FormFixture {
protected:
    void SetUp() override {
        Load(Project);
        Control("Off")->setEnabled(false);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // A stop by the name of the item it is; a radio entry by its text, a tab strip as its
    // tab menu's name and "strip".
    static QString Describe(const QWidget *w) {
        if (!w)
            return QStringLiteral("nothing");
        if (const auto *row = qobject_cast<const QAbstractButton *>(w); row && w->objectName().isEmpty())
            return row->text();
        if (qobject_cast<const QTabBar *>(w))
            return w->parentWidget()->objectName() + QStringLiteral(" strip");
        // A part of a compound control (a calendar's day table) by the control's name.
        while (w->objectName().startsWith(QLatin1String("qt_")) && w->parentWidget())
            w = w->parentWidget();
        return w->objectName();
    }
    QString Stops() const {
        QStringList names;
        for (const QWidget *w : TabStops(form->ClientArea()))
            names << Describe(w);
        return names.join(u',');
    }
};

TEST_F(FocusOrderTest, APagesItemsFollowItsStripAndARadioGroupIsOneStop) {
    EXPECT_EQ(Stops().toStdString(), "F0,Tabs strip,OnA,NumA,FX,q,s,FY,Cal");
    // The other page shown: its items take the place of the first page's.
    qobject_cast<QTabWidget *>(Control("Tabs"))->setCurrentIndex(1);
    EXPECT_EQ(Stops().toStdString(), "F0,Tabs strip,OnB,FX,q,s,FY,Cal");
}

TEST_F(FocusOrderTest, TabAndShiftTabGoRoundTheStops) {
    struct Move {
        const char *From;
        bool Forward;
        const char *To;
    };
    const Move moves[] = {
        {"F0", true, "Tabs strip"}, {"NumA", true, "FX"},     {"FX", true, "q"},
        {"FY", true, "Cal"},        {"Cal", true, "F0"},      {"F0", false, "Cal"},
        {"FX", false, "NumA"},      {"OnA", false, "Tabs strip"},
    };
    for (const Move &m : moves) {
        QWidget *from = Control(m.From);
        ASSERT_TRUE(from) << m.From;
        from->setFocus();
        EXPECT_TRUE(MoveFocus(form->ClientArea(), m.Forward));
        EXPECT_EQ(Describe(QApplication::focusWidget()).toStdString(), m.To) << m.From << (m.Forward ? " Tab" : " Shift+Tab");
    }
    // A focused entry of a radio group that is not its stop goes on to the next item.
    Control("Group")->findChildren<QAbstractButton *>().at(2)->setFocus();
    MoveFocus(form->ClientArea(), true);
    EXPECT_EQ(Describe(QApplication::focusWidget()), QStringLiteral("s"));
}

TEST_F(FocusOrderTest, HidingTheFocusedControlLeavesNoneFocused) {
    // The field itself, or the tab menu holding it.
    for (const char *hidden : {"OnA", "Tabs"}) {
        Control("OnA")->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), Control("OnA"));
        Control(hidden)->hide();
        EXPECT_EQ(Describe(QApplication::focusWidget()), QStringLiteral("nothing")) << hidden;
        Control(hidden)->show();
    }
}

// The form shown takes the focus at its first stop: a radio group listed first has it at
// its checked entry, where Qt's own first widget would be the group's first entry.
TEST(FirstFocus, TheFormStartsAtItsFirstStop) {
    ScopedRuntimeDir runtime;
    TForm2 form2;
    const QString path = WriteFile(runtime.Path() + QStringLiteral("/app"), QByteArray("ENGINE") + PackageFor(R"({
        "items": [
          {"ItemType": 4, "Name": "Group", "Location": "p||||q||||", "Index": 1, "X": 10, "Y": 10, "Width": 150, "Height": 90},
          {"ItemType": 10, "Name": "After", "X": 10, "Y": 120, "Width": 100, "Height": 24}]})"));
    TProgramForm form(&form2, TProgramForm::Context{path, [](const TAction &) {}});
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const auto *focused = qobject_cast<const QAbstractButton *>(QApplication::focusWidget());
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->text().toStdString(), "q");
}

} // namespace
} // namespace formrun::test
