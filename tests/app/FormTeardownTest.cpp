// Closing and destroying the runtime form while its controls are in states that send signals
// or events as they go away: a focus change, a popup closing, a list clearing, a pointer
// leaving, a player ending, a web view closing. Every handler those reach (the item factory,
// the dispatcher, the executor, the player) must still be there, and none runs an action of
// the author's; under AddressSanitizer a handler reaching a freed object is a report.

#include "app/ProgramForm.h"
#include "items/WebControls.h"
#include "media/Core.h"
#include "media/StandInPlayer.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace formrun {
namespace {

// The web engine's first start in a process takes seconds on a busy machine.
constexpr int WebWaitMs = 30000;

struct TeardownCase {
    const char *Name;
    const char *Item;    // the one item's JSON, named "Subject"
    bool Focused;        // the control takes the keyboard focus
    bool Pictures;       // the package carries the image button's pictures
    // Puts the loaded control into its state; whether the state holds.
    bool (*Enter)(TProgramForm &form, QWidget *control);
};

bool HasFocus(TProgramForm &, QWidget *control) { return QTest::qWaitFor([control] { return control->hasFocus(); }, 5000); }

bool PopupOpen(TProgramForm &, QWidget *control) {
    auto *combo = qobject_cast<QComboBox *>(control);
    if (!combo)
        return false;
    combo->showPopup();
    return QTest::qWaitFor([combo] { return combo->view()->isVisible(); }, 5000);
}

bool RowSelected(TProgramForm &, QWidget *control) {
    auto *list = qobject_cast<QListWidget *>(control);
    if (!list)
        return false;
    list->setCurrentRow(1);
    return list->currentRow() == 1 && list->selectedItems().size() == 1 && list->hasFocus();
}

// A tab menu showing a page other than its first, its page changes wired to the author's
// actions.
bool LaterPageShown(TProgramForm &, QWidget *control) {
    auto *tabs = qobject_cast<QTabWidget *>(control);
    return tabs && tabs->count() == 3 && tabs->currentIndex() == 1;
}

// The pointer rests on the control: its leave comes as it goes.
bool PointerOver(TProgramForm &, QWidget *control) {
    QTest::mouseMove(control, control->rect().center());
    return QTest::qWaitFor([control] { return control->underMouse(); }, 5000);
}

bool Playing(TProgramForm &form, QWidget *) { return form.Player().Playing() && form.Player().PlayerProcessId() > 0; }

const TeardownCase Cases[] = {
    {.Name = "AFocusedTextField",
     .Item = R"({"ItemType": 10, "Name": "Subject", "Caption": "typed", "Width": 120, "Height": 22})",
     .Focused = true,
     .Enter = HasFocus},
    {.Name = "ATextBoxWithFocus",
     .Item = R"({"ItemType": 6, "Name": "Subject", "Caption": "line one<<<<>>>>line two", "Width": 200, "Height": 80})",
     .Focused = true,
     .Enter = HasFocus},
    {.Name = "AnOpenDropDownPopup",
     .Item = R"({"ItemType": 7, "Name": "Subject", "Location": "a||||b||||c||||", "Index": 1, "Width": 120, "Height": 22})",
     .Focused = true,
     .Enter = PopupOpen},
    {.Name = "AListWithASelection",
     .Item = R"({"ItemType": 13, "Name": "Subject", "Caption": "a||||b||||c||||", "Width": 120, "Height": 80})",
     .Focused = true,
     .Enter = RowSelected},
    {.Name = "ATabMenuOnALaterPage",
     .Item = R"({"ItemType": 8, "Name": "Subject", "Caption": "A||||pgA||||B||||pgB||||C||||pgC||||", "Index": 1,
                 "Width": 200, "Height": 120})",
     .Focused = false,
     .Enter = LaterPageShown},
    {.Name = "AnImageButtonUnderThePointer",
     .Item = R"({"ItemType": 18, "Name": "Subject", "X": 10, "Y": 10, "Width": 40, "Height": 40,
                 "MouseOffLocation": "C:\\off.png", "MouseOnLocation": "C:\\on.png", "MouseDownLocation": "C:\\on.png"})",
     .Focused = false,
     .Pictures = true,
     .Enter = PointerOver},
    {.Name = "APlayingMediaPanel",
     .Item = R"({"ItemType": 16, "Name": "Subject", "Location": "%1", "Volume": 50, "AutoPlay": true, "Width": 160, "Height": 120})",
     .Focused = false,
     .Enter = Playing},
};

enum class Ending { CloseThenDestroy, DestroyOnly };

class FormTeardownTest : public test::FormFixture {
protected:
    // Every item slot names the subject, so that any event it raises while it goes reaches
    // dispatch and the recording executor.
    static QByteArray SubjectEvents() {
        std::map<EventSlot, QStringList> names;
        for (int slot = 0; slot <= int(EventSlot::SystemTrayButtonClick); ++slot)
            names[static_cast<EventSlot>(slot)] = QStringList{QStringLiteral("Subject")};
        return test::EventsRunningTheirSlot(names);
    }

    void LoadSubject(const QString &item, const QMap<QString, QByteArray> &assets = {}) {
        Load("{\"items\": [" + item.toUtf8() + "], \"events\": " + SubjectEvents() + "}", assets);
        ASSERT_FALSE(form->LoadStoppedAt().has_value()) << form->LoadStoppedAt()->Reason.toStdString();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Ends the form as ENDING says; whatever the going controls raise must run no action.
    void End(Ending ending) {
        if (ending == Ending::CloseThenDestroy) {
            form->close();
            QCoreApplication::processEvents();
        }
        const std::vector<int> before = ran;
        form.reset();
        form2.reset();
        EXPECT_EQ(ran, before) << "a control going away ran the author's actions";
        // Deferred deletions and queued signals of the controls run now, against what is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

class ControlStateTeardownTest : public FormTeardownTest,
                                 public testing::WithParamInterface<std::tuple<TeardownCase, Ending>> {
protected:
    test::StandInPlayer player;
    QTemporaryDir media;
};

TEST_P(ControlStateTeardownTest, GoesQuietlyWithEveryHandlerStillThere) {
    const auto &[c, ending] = GetParam();
    const QString clip = test::WriteFile(media.filePath(QStringLiteral("clip.avi")), "not really a video");
    QString item = QString::fromUtf8(c.Item);
    item.replace(QLatin1String("%1"), clip);
    QMap<QString, QByteArray> pictures;
    if (c.Pictures)
        pictures = {{QStringLiteral("off.png"), test::PngBytes(4, 4, 0x0000FF)},
                    {QStringLiteral("on.png"), test::PngBytes(5, 5, 0x00FF00)}};
    ASSERT_NO_FATAL_FAILURE(LoadSubject(item, pictures));
    auto *control = Control("Subject");
    ASSERT_NE(control, nullptr);
    if (c.Focused)
        control->setFocus();
    ASSERT_TRUE(c.Enter(*form, control)) << "the state to end in did not come about";
    const qint64 pid = form->Player().PlayerProcessId();

    End(ending);

    if (pid > 0) {
        EXPECT_TRUE(test::WaitUntil([pid] { return !test::ProcessAlive(pid); }, 5000)) << "the player outlived its form";
    }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<TeardownCase, Ending>> &info) {
    const auto &[c, ending] = info.param;
    return std::string(c.Name) + (ending == Ending::CloseThenDestroy ? "_Closed" : "_DestroyedOpen");
}

INSTANTIATE_TEST_SUITE_P(States, ControlStateTeardownTest,
                         testing::Combine(testing::ValuesIn(Cases),
                                          testing::Values(Ending::CloseThenDestroy, Ending::DestroyOnly)),
                         CaseName);

// The web view runs in the web module, which may not be built.
class WebViewTeardownTest : public FormTeardownTest, public testing::WithParamInterface<Ending> {};

TEST_P(WebViewTeardownTest, GoesQuietlyWhileItsPageHasTheFocus) {
    const QString page = test::WriteFile(runtime.Path() + QStringLiteral("/page.html"),
                                         "<html><body><input id=\"f\" autofocus value=\"typed\"></body></html>");
    ASSERT_NO_FATAL_FAILURE(LoadSubject(
        QStringLiteral(R"({"ItemType": 14, "Name": "Subject", "Location": "%1", "Width": 300, "Height": 200})").arg(page)));
    auto *browser = qobject_cast<TWebBrowser *>(Control("Subject"));
    if (!browser)
        GTEST_SKIP() << "the web module is not built";
    ASSERT_TRUE(QTest::qWaitFor(
        [browser] { return browser->CurrentMarkup().value_or(QString()).contains(QLatin1String("typed")); }, WebWaitMs));
    browser->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([browser] { return browser->isAncestorOf(QApplication::focusWidget()) || browser->hasFocus(); },
                                5000));

    End(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Endings, WebViewTeardownTest, testing::Values(Ending::CloseThenDestroy, Ending::DestroyOnly),
                         [](const testing::TestParamInfo<Ending> &info) {
                             return std::string(info.param == Ending::CloseThenDestroy ? "Closed" : "DestroyedOpen");
                         });

} // namespace
} // namespace formrun
