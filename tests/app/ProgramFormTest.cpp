/*
 * Tests TProgramForm by building a package from JSON and asset files through the fixture's Load,
 * then reading back the live form: its window properties, LoadStoppedAt, the temporary files left
 * in runtime, and the ActionIDs that events put into ran. The Events and SlotEntry helpers write
 * the event table as one JSON object per EventSlot, in slot order. Several tests pin the order in
 * which the loader reads the header: the title before the icon, the icon before the background,
 * and the background before the splash picture. A failure at one step therefore shows which
 * earlier steps had already taken effect.
 */
#include "app/ProgramForm.h"

#include "app/Inspect.h"
#include "shell/TTimer.h"
#include "shell/Form2.h"
#include "support/FormFixture.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace formrun {
namespace {

// An event-table entry for slot SLOT whose one action carries ActionID ID.
QByteArray SlotEntry(const char *name, int id) {
    // For example, SlotEntry("x", 40) gives {"Components": [{"ComponentName": "x", "Actions":
    // [{"ActionID": 40}]}]}; the name is filled in first, then the id.
    return QStringLiteral(R"({"Components": [{"ComponentName": "%1", "Actions": [{"ActionID": %2}]}]})")
        .arg(QLatin1String(name))
        .arg(id)
        .toUtf8();
}

// Events JSON with the given slots filled and the others empty.
QByteArray Events(const std::map<EventSlot, QByteArray> &slots) {
    // Builds an array of exactly SlotCount objects, each at the position of its EventSlot value,
    // so a map holding only FormResize gives empty objects everywhere except at that slot's index.
    QByteArray json = "[";
    for (int s = 0; s < SlotCount; ++s) {
        // A comma goes before every element except the first.
        if (s)
            json += ',';
        const auto it = slots.find(static_cast<EventSlot>(s));
        // Slots the map lacks become {}.
        json += it != slots.end() ? it->second : QByteArray("{}");
    }
    return json + "]";
}

using ProgramFormTest = test::FormFixture;

// A file of 100 'x' bytes carries no package, so the load stops. The form still keeps its
// design-time title, its 629 by 442 client area, an empty menu bar, the clBtnFace colour and a
// disabled timer.
TEST_F(ProgramFormTest, NoPackageLeavesTheDesignTimeLook) {
    // Without Load, the skin window has to be made here, because the form is handed a pointer to
    // it.
    form2 = std::make_unique<TForm2>();
    const QString path = test::WriteFile(runtime.Path() + QStringLiteral("/bare"), QByteArray(100, 'x'));
    form = std::make_unique<TProgramForm>(form2.get(), TProgramForm::Context{path, {}});
    EXPECT_TRUE(form->LoadStoppedAt().has_value());
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ProgramForm"));
    EXPECT_EQ(form->ClientArea()->size(), QSize(629, 442));
    EXPECT_TRUE(form->menuBar()->actions().isEmpty());
    EXPECT_EQ(form->Color(), *TextToColor(u"clBtnFace"));
    EXPECT_FALSE(form->Timer1()->Enabled());
}

TEST_F(ProgramFormTest, TheHeaderSetsUpTheForm) {
    Load(R"({"header": {"Title": "My App", "Left": 30, "Top": 40, "Width": 300, "Height": 200,
                 "FormBorder": 0, "BGType": 0, "BGColor": "clRed", "TimerEnabled": true, "MilliSeconds": 250,
                 "TrayIconVisible": true}})");
    // If the load did stop, the reason is printed.
    ASSERT_FALSE(form->LoadStoppedAt()) << form->LoadStoppedAt()->Reason.toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("My App"));
    EXPECT_EQ(form->pos(), QPoint(30, 40));
    EXPECT_EQ(form->size(), QSize(300, 200));
    EXPECT_EQ(form->BorderStyle(), TFormBorderStyle::bsNone);
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    // Color keeps red in its low byte, so clRed reads 0x0000FF while the client area's palette
    // shows QColor(255, 0, 0).
    EXPECT_EQ(form->Color(), 0x0000FF);
    EXPECT_EQ(form->ClientArea()->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(form->Timer1()->Enabled());
    EXPECT_EQ(form->Timer1()->Interval(), 250);
    EXPECT_TRUE(form->TrayIcon1()->isVisible());
    EXPECT_FALSE(form->TrayIcon1()->icon().isNull());
    // Shaped mode off: the skin window never shows.
    EXPECT_EQ(form2->Width(), 0);
}

// FormBorder values 0 to 3 map to the four styles; any other value, here 7 and -1, falls back to
// bsSizeable.
TEST_F(ProgramFormTest, BorderStylesAndUnknownValues) {
    struct Case {
        int value;
        TFormBorderStyle style;
    } cases[] = {{0, TFormBorderStyle::bsNone},       {1, TFormBorderStyle::bsToolWindow},
                 {2, TFormBorderStyle::bsDialog},     {3, TFormBorderStyle::bsSizeable},
                 {7, TFormBorderStyle::bsSizeable},   {-1, TFormBorderStyle::bsSizeable}};
    for (const auto &c : cases) {
        Load(QStringLiteral(R"({"header": {"FormBorder": %1}})").arg(c.value).toUtf8());
        EXPECT_EQ(form->BorderStyle(), c.style) << c.value;
    }
}

// Borders 0, 1 and 2 are fixed and get no maximize button. While maximized, none of them limits
// its size. Once normal again, a fixed form is pinned to its own size in both directions, while
// the sizeable border 3 stays unlimited.
TEST_F(ProgramFormTest, AFixedBorderShownMaximizedTakesAnySizeUntilItIsNormalAgain) {
    const QSize unlimited(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (int border : {0, 1, 2, 3}) {
        Load(QStringLiteral(R"({"header": {"Width": 406, "Height": 333, "FormBorder": %1, "WindowState": 1}})").arg(border).toUtf8());
        const bool fixed = border != 3;
        EXPECT_TRUE(form->windowState() & Qt::WindowMaximized) << border;
        EXPECT_EQ(form->maximumSize(), unlimited) << border << ": maximized, no limit refuses the maximized size";
        EXPECT_EQ(bool(form->windowFlags() & Qt::WindowMaximizeButtonHint), !fixed) << border << ": a maximize button";
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        EXPECT_EQ(form->maximumSize(), unlimited) << border;
        form->setWindowState(Qt::WindowNoState);
        // Gives the window system time to apply the state change before the sizes are read.
        QTest::qWait(50);
        // Back to normal: the designed outer size, whatever frame the platform gives it.
        EXPECT_EQ(form->frameGeometry().size(), QSize(406, 333)) << border;
        EXPECT_EQ(form->maximumSize(), fixed ? form->size() : unlimited) << border << ": back to normal";
        EXPECT_EQ(form->minimumSize(), fixed ? form->size() : QSize(0, 0)) << border;
    }
}

// BGType 1 shows BGImage stretched over the client area and kind 0 paints BGColor. Every other
// kind, including the unknown 5, leaves the default 240, 240, 240.
TEST_F(ProgramFormTest, BackgroundKinds) {
    const QMap<QString, QByteArray> assets{{QStringLiteral("back.png"), test::PngBytes(40, 30, 0x00FF00)}};
    struct Case {
        int kind;
        bool pictureShown;
        QColor color;
    } cases[] = {
        {0, false, QColor(0, 0, 255)},   // BGColor clBlue
        {1, true, QColor(240, 240, 240)},
        {2, false, QColor(240, 240, 240)},
        {5, false, QColor(240, 240, 240)},
    };
    for (const auto &c : cases) {
        // The image asset is found by the file name at the end of the Windows path, back.png.
        Load(QStringLiteral(R"({"header": {"BGType": %1, "BGColor": "clBlue", "BGImage": "C:\\pics\\back.png",
                                   "StretchBGImage": true}})").arg(c.kind).toUtf8(), assets);
        ASSERT_FALSE(form->LoadStoppedAt()) << c.kind;
        EXPECT_EQ(!form->Image1()->isHidden(), c.pictureShown) << c.kind;
        EXPECT_EQ(form->ClientArea()->palette().color(QPalette::Window), c.color) << c.kind;
        if (c.pictureShown) {
            EXPECT_EQ(form->Image1()->pixmap().size(), QSize(40, 30));
            EXPECT_TRUE(form->Image1()->hasScaledContents());
            EXPECT_EQ(form->Image1()->geometry(), form->ClientArea()->rect());
        }
        // The background file is gone once it has served.
        EXPECT_EQ(runtime.TempFiles(), QStringList{QStringLiteral("pmf.tavo")}) << c.kind;
    }
}

// An unknown colour name stops the load only when the background kind uses the colour; with kind
// 2, the same value is ignored.
TEST_F(ProgramFormTest, ABackgroundColourThatIsNoColourStopsLoadingOnlyForKindZero) {
    Load(R"({"header": {"BGType": 0, "BGColor": "clNoSuchColour", "SplashPath": "s.png"}})",
             {{QStringLiteral("s.png"), test::PngBytes(2, 2, 0)}});
    ASSERT_TRUE(form->LoadStoppedAt());
    // The splash entry comes after the background: it was never extracted.
    EXPECT_TRUE(form->SplashPicturePath().isEmpty());
    Load(R"({"header": {"BGType": 2, "BGColor": "clNoSuchColour"}})");
    EXPECT_FALSE(form->LoadStoppedAt());
}

// A missing icon asset and bytes that are no icon both stop the load. The title, read first, is
// kept, but the background colour, read later, is never applied, and no extracted file is left
// behind.
TEST_F(ProgramFormTest, AnAbsentOrBrokenIconStopsLoadingBeforeTheBackground) {
    for (const QByteArray &icon : {QByteArray(), QByteArray("not an icon at all")}) {
        QMap<QString, QByteArray> assets{{QStringLiteral("back.png"), test::PngBytes(4, 4, 0xFF0000)}};
        if (!icon.isEmpty())
            assets.insert(QStringLiteral("app.ico"), icon);
        Load(R"({"header": {"Icon": "C:\\app.ico", "BGType": 0, "BGColor": "clRed", "Title": "Kept"}})", assets);
        ASSERT_TRUE(form->LoadStoppedAt());
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Kept"));
        EXPECT_EQ(form->Color(), *TextToColor(u"clBtnFace"));
        EXPECT_EQ(runtime.TempFiles(), QStringList{QStringLiteral("pmf.tavo")});
    }
}

// Replacing Width:629 with Width:6x9 makes the fifth line of the project text unreadable. Left and
// Top, already applied, stay, while Title never takes effect.
TEST_F(ProgramFormTest, ABadHeaderLineKeepsWhatWasReadBefore) {
    QByteArray text = test::ProjectTextFromJson(R"({"header": {"Left": 15, "Top": 25, "Title": "Never"}})");
    text.replace("Width:629", "Width:6x9");
    LoadPackage(test::PackageFor(text));
    ASSERT_TRUE(form->LoadStoppedAt());
    EXPECT_EQ(form->LoadStoppedAt()->Line, 5);
    EXPECT_EQ(form->pos(), QPoint(15, 25));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ProgramForm"));
    // The event table keeps its initial state.
    EXPECT_EQ(form->Project().Events[EventSlot::ButtonClick].ComponentCount, 0);
}

// Menu entries, nested or top-level, are matched by their Name in the MenuItemClick slot. Quit
// runs 1 and About runs 2, while the File menu runs 3 when it is about to open rather than when it
// is triggered.
TEST_F(ProgramFormTest, MenuEntriesRaiseSlot31ByName) {
    Load(R"({"menu": [{"Caption": "&File", "Name": "FileMenu", "Items": [{"Caption": "Quit", "Name": "QuitEntry"}]},
                          {"Caption": "About", "Name": "AboutEntry"}],
                 "events": )" + Events({{EventSlot::MenuItemClick, R"({"Components": [
                     {"ComponentName": "QuitEntry", "Actions": [{"ActionID": 1}]},
                     {"ComponentName": "AboutEntry", "Actions": [{"ActionID": 2}]},
                     {"ComponentName": "FileMenu", "Actions": [{"ActionID": 3}]}]})"}}) + "}");
    ASSERT_FALSE(form->LoadStoppedAt());
    const QList<QAction *> top = form->menuBar()->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
    ASSERT_TRUE(top[0]->menu());
    EXPECT_EQ(top[0]->menu()->actions().size(), 1);
    EXPECT_FALSE(top[1]->menu());
    // Loading a menu makes the menu bar visible within the form.
    EXPECT_TRUE(form->menuBar()->isVisibleTo(form.get()));

    // The form's component search finds menu entries, letter case ignored.
    auto *quit = qobject_cast<QAction *>(form->Components().Find(QStringLiteral("QUITENTRY")));
    ASSERT_TRUE(quit);
    quit->trigger();
    EXPECT_EQ(ran, std::vector<int>{1});
    ran.clear();
    top[1]->trigger();
    EXPECT_EQ(ran, std::vector<int>{2});
    ran.clear();
    // Opening an entry that has sub-entries is its click.
    Q_EMIT top[0]->menu()->aboutToShow();
    EXPECT_EQ(ran, std::vector<int>{3});
}

// FormShow, FormCloseQuery and FormResize run only the actions of the first component listed.
// Showing the form runs 39 and 391 but never 999, even though that component is named ProgramForm.
TEST_F(ProgramFormTest, FormLevelSlotsRunTheirFirstEntry) {
    Load(R"({"events": )" +
             Events({{EventSlot::FormShow, R"({"Components": [{"ComponentName": "a", "Actions": [{"ActionID": 39}, {"ActionID": 391}]},
                                             {"ComponentName": "ProgramForm", "Actions": [{"ActionID": 999}]}]})"},
                     {EventSlot::FormCloseQuery, SlotEntry("x", 40)},
                     {EventSlot::FormResize, SlotEntry("y", 41)}}) +
             "}");
    // Resizes before the form is first shown raise nothing.
    form->resize(500, 400);
    EXPECT_TRUE(ran.empty());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(ran, (std::vector<int>{39, 391}));
    ran.clear();
    form->resize(510, 400);
    form->resize(520, 400);
    // After the first show, each resize raises FormResize once.
    EXPECT_EQ(ran, (std::vector<int>{41, 41}));
    ran.clear();
    // Close still succeeds, after running the close-query action 40.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(ran, std::vector<int>{40});
}

// Unlike the form-level slots, a timer tick runs every component's actions in table order: a's 1
// before b's 2.
TEST_F(ProgramFormTest, TimerTicksRunEveryEntryOfSlot36) {
    Load(R"({"header": {"TimerEnabled": true, "MilliSeconds": 10}, "events": )" +
             Events({{EventSlot::Timer1Timer, R"({"Components": [{"ComponentName": "a", "Actions": [{"ActionID": 1}]},
                                             {"ComponentName": "b", "Actions": [{"ActionID": 2}]}]})"}}) +
             "}");
    // Polls for up to 5000 ms against a 10 ms interval.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() >= 2; }, 5000));
    EXPECT_EQ(ran[0], 1);
    EXPECT_EQ(ran[1], 2);
}

// With an interval of 0, the timer stays enabled, yet no tick arrives within 50 ms.
TEST_F(ProgramFormTest, ATimerWithIntervalZeroNeverTicks) {
    Load(R"({"header": {"TimerEnabled": true, "MilliSeconds": 0}, "events": )" + Events({{EventSlot::Timer1Timer, SlotEntry("a", 1)}}) + "}");
    EXPECT_TRUE(form->Timer1()->Enabled());
    QTest::qWait(50);
    EXPECT_TRUE(ran.empty());
}

// The splash picture outlives the load and is removed only after the form has been shown and
// closed. Each asset is matched by the file name at the end of its Windows path.
TEST_F(ProgramFormTest, TemporaryFilesLiveAsLongAsTheyServe) {
    Load(R"({"header": {"SplashPath": "C:\\art\\splash.png", "BGType": 1, "BGImage": "back.png"},
                 "items": [{"ItemType": 2, "Name": "Pic", "Location": "C:\\a\\pic.png"},
                           {"ItemType": 16, "Name": "Movie"}]})",
             {{QStringLiteral("splash.png"), test::PngBytes(2, 2, 0)},
              {QStringLiteral("back.png"), test::PngBytes(2, 2, 0)},
              {QStringLiteral("pic.png"), test::PngBytes(2, 2, 0)}});
    ASSERT_FALSE(form->LoadStoppedAt()) << form->LoadStoppedAt()->Reason.toStdString();
    const QStringList files = runtime.TempFiles();
    // The package copy and the splash picture stay; the icon, background and image are gone.
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    EXPECT_EQ(files[1], QStringLiteral("pmf.tavo"));
    EXPECT_TRUE(files[0].endsWith(QLatin1String("splash.png")));
    // SplashPicturePath is EngineFolder followed directly by the file name that TempFiles reports.
    EXPECT_EQ(form->SplashPicturePath(), runtime.EngineFolder() + files[0]);
    // The image item's record now names its extracted file.
    EXPECT_TRUE(form->Project().ItemTable[0].Location.startsWith(runtime.EngineFolder()));
    // A media item without a player entry: the player path stays empty.
    EXPECT_TRUE(form->PlayerPath().isEmpty());
    form->show();
    form->close();
    // After close, only the package copy remains.
    EXPECT_EQ(runtime.TempFiles(), QStringList{QStringLiteral("pmf.tavo")});
}

// The third PackageFor argument supplies the player's bytes. With a media item (ItemType 16) they
// are written out as mplayer.exe, and closing the form deletes that file.
TEST_F(ProgramFormTest, ThePlayerIsExtractedOnlyForAMediaItemAndDeletedAtClose) {
    LoadPackage(test::PackageFor(R"({"items": [{"ItemType": 16, "Name": "Movie"}]})", {}, QByteArray("#!/bin/sh\n")));
    ASSERT_FALSE(form->PlayerPath().isEmpty());
    EXPECT_TRUE(form->PlayerPath().endsWith(QLatin1String("mplayer.exe")));
    EXPECT_TRUE(QFile::exists(form->PlayerPath()));
    form->close();
    EXPECT_FALSE(QFile::exists(form->PlayerPath()));
}

// InspectForm reports the live form as JSON. The colour $00FF00 comes back as #00ff00, alongside
// the defaults bsSizeable and wsNormal and the timer interval. The first entry in the component
// list is Image1 of class TImage and the last is the menu entry GoEntry.
TEST_F(ProgramFormTest, InspectionReportsTheLiveForm) {
    Load(R"({"header": {"Title": "Seen", "BGType": 0, "BGColor": "$00FF00", "TimerEnabled": true, "MilliSeconds": 500},
                 "menu": [{"Caption": "Go", "Name": "GoEntry"}]})");
    const QJsonObject state = InspectForm(*form);
    const QJsonObject f = state[QStringLiteral("form")].toObject();
    EXPECT_EQ(f[QStringLiteral("Caption")].toString(), QStringLiteral("Seen"));
    EXPECT_EQ(f[QStringLiteral("Color")].toString(), QStringLiteral("#00ff00"));
    EXPECT_EQ(f[QStringLiteral("BorderStyle")].toString(), QStringLiteral("bsSizeable"));
    EXPECT_EQ(f[QStringLiteral("WindowState")].toString(), QStringLiteral("wsNormal"));
    EXPECT_EQ(state[QStringLiteral("menu")].toArray()[0].toObject()[QStringLiteral("Name")].toString(), QStringLiteral("GoEntry"));
    EXPECT_EQ(state[QStringLiteral("timer")].toObject()[QStringLiteral("Interval")].toInt(), 500);
    const QJsonArray components = state[QStringLiteral("components")].toArray();
    QStringList names;
    for (const auto &c : components)
        names << c.toObject()[QStringLiteral("Name")].toString();
    // Design-time components first, in creation order, then the menu entry.
    ASSERT_GE(names.size(), 47);
    EXPECT_EQ(names[0], QStringLiteral("Image1"));
    EXPECT_EQ(names[2], QStringLiteral("Panel2"));
    EXPECT_EQ(names[41], QStringLiteral("Panel41"));
    EXPECT_EQ(names.last(), QStringLiteral("GoEntry"));
    EXPECT_EQ(components[0].toObject()[QStringLiteral("Class")].toString(), QStringLiteral("TImage"));
}

} // namespace
} // namespace formrun
