/*
 * Tests of how loaded items become Qt widgets: common set-up of name, geometry, caption, hint and
 * font; list, check and tab contents; placement on tab pages; refused names; memo scroll bars;
 * number ranges; calendar layout; media placeholders; tray entries; name lookup; and the pool of
 * flash panels. Each test loads a JSON project through the fixture's Load, sometimes with asset
 * bytes keyed by file name. It then inspects widgets found through Control and the form's Items()
 * and Components(). Several tests show that a step that fails partway leaves the widget at its
 * default place, without handlers, while later items are still made.
 */
#include "support/FormFixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <climits>

namespace formrun {
namespace {

using ItemFactoryTest = test::FormFixture;

TEST_F(ItemFactoryTest, CommonSetUpGivesNameSizePlaceHintAndFont) {
    // Only the first item sets every common field. Its font colour is given by name. The second
    // item tests a hint of spaces only.
    Load(R"({"items": [{"ItemType": 1, "Name": "Send", "Caption": "Go", "Hint": "sends", "X": 12, "Y": 34,
                        "Width": 90, "Height": 28, "FontName": "DejaVu Sans", "FontSize": 14, "FontColor": "clRed",
                        "FontBold": true, "FontItalic": true, "FontUnderline": true, "FontStrikeOut": true},
                       {"ItemType": 10, "Name": "Blank", "Hint": "   ", "X": 1, "Y": 2, "Width": 50, "Height": 20}]})");
    // Looked up as "send" while named "Send": Control finds the button whatever the letter case,
    // while objectName keeps the case given.
    auto *button = Control<QPushButton>("send");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->objectName(), QStringLiteral("Send"));
    // An item with no ParentName is placed on the form's client area.
    EXPECT_EQ(button->parentWidget(), form->ClientArea());
    EXPECT_EQ(button->geometry(), QRect(12, 34, 90, 28));
    EXPECT_EQ(button->text(), QStringLiteral("Go"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("sends"));
    EXPECT_EQ(button->font().pixelSize(), 19); // 14 points at 96 dots per inch
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(button->font().italic());
    EXPECT_TRUE(button->font().underline());
    EXPECT_TRUE(button->font().strikeOut());
    // The colour name clRed ends up as pure red in the button text role of the palette.
    EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    // A blank hint is kept but not shown.
    auto *blank = Control<QLineEdit>("Blank");
    ASSERT_TRUE(blank);
    EXPECT_TRUE(blank->toolTip().isEmpty());
    // The raw hint is kept, spaces and all, in the dynamic property "Hint".
    EXPECT_EQ(blank->property("Hint").toString(), QStringLiteral("   "));
}

TEST_F(ItemFactoryTest, ListsChecksAndPages) {
    // Lists separate their entries with "||||", and a trailing separator adds no empty entry:
    // "a||||b||||" gives two buttons. In a check list the first letter of each entry, t or f, sets
    // the check and is dropped. Tab captions alternate tab title and page name. An Index of -1
    // selects nothing.
    Load(R"({"items": [
        {"ItemType": 4, "Name": "Radio", "Caption": "Pick", "Location": "a||||b||||", "Index": 1},
        {"ItemType": 4, "Name": "RadioNone", "Location": "a||||b||||", "Index": -1},
        {"ItemType": 7, "Name": "Combo", "Location": "x||||y||||z||||", "Index": 2},
        {"ItemType": 7, "Name": "ComboNone", "Location": "x||||", "Index": -1},
        {"ItemType": 9, "Name": "Checks", "Caption": "tOne||||fTwo||||"},
        {"ItemType": 13, "Name": "List", "Caption": "p||||q||||"},
        {"ItemType": 8, "Name": "Tabs", "Caption": "First||||pgA||||Second||||pgB||||", "Index": 1},
        {"ItemType": 5, "Name": "Box", "Caption": "Tick", "AutoPlay": true},
        {"ItemType": 5, "Name": "Box2", "AutoPlay": false}]})");
    auto *radio = Control<QGroupBox>("Radio");
    ASSERT_TRUE(radio);
    EXPECT_EQ(radio->title(), QStringLiteral("Pick"));
    const auto buttons = radio->findChildren<QRadioButton *>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->text(), QStringLiteral("b"));
    EXPECT_FALSE(buttons[0]->isChecked());
    // Index 1 checks the second radio button, "b", and leaves the first unchecked.
    EXPECT_TRUE(buttons[1]->isChecked());
    for (auto *b : Control<QGroupBox>("RadioNone")->findChildren<QRadioButton *>())
        EXPECT_FALSE(b->isChecked());

    EXPECT_EQ(Control<QComboBox>("Combo")->count(), 3);
    EXPECT_EQ(Control<QComboBox>("Combo")->currentIndex(), 2);
    // Drop-down menus only let the user pick from their entries: they are not editable.
    EXPECT_FALSE(Control<QComboBox>("Combo")->isEditable());
    EXPECT_EQ(Control<QComboBox>("ComboNone")->currentIndex(), -1);

    auto *checks = Control<QListWidget>("Checks");
    ASSERT_EQ(checks->count(), 2);
    // "tOne" becomes the checked entry "One", and "fTwo" becomes the unchecked entry "Two".
    EXPECT_EQ(checks->item(0)->text(), QStringLiteral("One"));
    EXPECT_EQ(checks->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(checks->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Control<QListWidget>("List")->item(1)->text(), QStringLiteral("q"));

    auto *tabs = Control<QTabWidget>("Tabs");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("First"));
    EXPECT_EQ(tabs->widget(1)->objectName(), QStringLiteral("pgB"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    ASSERT_EQ(form->Items().TabMenus().size(), 1u);
    EXPECT_EQ(form->Items().TabMenus()[0].Name, QStringLiteral("Tabs"));
    // The tab menu record holds 1 here for two tabs.
    EXPECT_EQ(form->Items().TabMenus()[0].TabCount, 1);

    // AutoPlay is the field that sets a check box's initial state.
    EXPECT_TRUE(Control<QCheckBox>("Box")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("Box2")->isChecked());
}

TEST_F(ItemFactoryTest, ItemsOnTabPagesAreMovedIntoThePage) {
    // TooEarly names its page before the tab menu that makes the page exists. The picture uses a
    // full Windows path, and only its file name matches the asset key.
    Load(R"({"items": [
        {"ItemType": 10, "Name": "TooEarly", "ParentName": "pgB", "X": 120, "Y": 90},
        {"ItemType": 8, "Name": "Tabs", "Caption": "First||||pgA||||Second||||pgB||||", "X": 100, "Y": 50, "Width": 300, "Height": 200},
        {"ItemType": 10, "Name": "OnB", "ParentName": "pgB", "X": 120, "Y": 90, "Width": 80, "Height": 20},
        {"ItemType": 2, "Name": "PicOnA", "ParentName": "pgA", "X": 110, "Y": 80, "Width": 10, "Height": 10,
         "Location": "C:\\pics\\p.png"}]})",
         {{QStringLiteral("p.png"), test::PngBytes(3, 3, 0xFF0000)}});
    auto *tabs = Control<QTabWidget>("Tabs");
    auto *onB = Control<QLineEdit>("OnB");
    ASSERT_TRUE(tabs && onB);
    EXPECT_EQ(onB->parentWidget(), tabs->widget(1));
    // OnB is at (120, 90) in form coordinates on a tab menu at (100, 50), and it lands at (15, 16)
    // on its page. So the page's origin is at (105, 74) on the form: 5 right of and 24 below the
    // tab menu's corner.
    EXPECT_EQ(onB->pos(), QPoint(15, 16));
    // A parent page that does not exist yet: the form, without offset.
    auto *early = Control<QLineEdit>("TooEarly");
    // TooEarly stays on the client area at its own position, (120, 90), with no offset taken off.
    EXPECT_EQ(early->parentWidget(), form->ClientArea());
    EXPECT_EQ(early->pos(), QPoint(120, 90));
    // Late items resolve their page like early ones.
    auto *picture = Control<QLabel>("PicOnA");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->parentWidget(), tabs->widget(0));
    // The same page origin: (110, 80) − (105, 74) = (5, 6).
    EXPECT_EQ(picture->pos(), QPoint(5, 6));
    // The picture comes from the asset named by the last part of its location, the 3×3 p.png.
    EXPECT_EQ(picture->pixmap().size(), QSize(3, 3));
    // The page search of the form finds no tab page.
    EXPECT_FALSE(form->Components().Find(QStringLiteral("pgA")));
    // FindTabPage matches letter case exactly. "pgb" finds no page and falls back to the client
    // area rather than to null.
    EXPECT_EQ(form->Items().FindTabPage(QStringLiteral("pgb")), form->ClientArea());
    EXPECT_EQ(form->Items().FindTabPage(QStringLiteral("pgB")), tabs->widget(1));
}

TEST_F(ItemFactoryTest, ARefusedNameEndsThatItemsSetUp) {
    // "twin" differs from "Twin" only in letter case and is refused. "bad name" holds a space and
    // is refused. "Image1" clashes with the background. "After" checks that later items are still
    // made.
    Load(R"({"items": [
        {"ItemType": 1, "Name": "Twin", "Caption": "first", "X": 5, "Y": 5, "Width": 80, "Height": 30},
        {"ItemType": 1, "Name": "twin", "Caption": "second", "X": 200, "Y": 200, "Width": 10, "Height": 10},
        {"ItemType": 10, "Name": "bad name", "Caption": "x", "X": 300, "Y": 300},
        {"ItemType": 1, "Name": "Image1", "Caption": "clash with the background"},
        {"ItemType": 1, "Name": "After", "Caption": "still made"}],
        "events": )" + test::EventsRunningTheirSlot({{EventSlot::ButtonClick, {QStringLiteral("Twin"), QStringLiteral("twin"), QString()}}}) + "}");
    ASSERT_FALSE(form->LoadStoppedAt());
    const auto buttons = form->ClientArea()->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    // The refused buttons remain children of the client area, so all four button items appear in
    // creation order.
    ASSERT_EQ(buttons.size(), 4);
    QPushButton *second = buttons[1];
    // The second control stays on its parent unnamed, at its default place, without
    // its caption and without handlers.
    EXPECT_TRUE(second->objectName().isEmpty());
    EXPECT_EQ(second->pos(), QPoint(0, 0));
    EXPECT_TRUE(second->text().isEmpty());
    // Even with a listener for "twin" and one for the empty name, the click on the unnamed button
    // runs nothing.
    second->click();
    EXPECT_TRUE(ran.empty());
    buttons[0]->click();
    EXPECT_EQ(RanSlots(), std::vector<EventSlot>{EventSlot::ButtonClick});
    EXPECT_TRUE(Control("After"));
    // The line edit refused as "bad name" is likewise left with no name.
    EXPECT_TRUE(form->ClientArea()->findChildren<QLineEdit *>()[0]->objectName().isEmpty());
}

TEST_F(ItemFactoryTest, TextBoxScrollBarsComeFromItsLocation) {
    // The memo's Location chooses its scroll bars. Each case gives the expected vertical and
    // horizontal policy.
    struct Case {
        const char *location;
        Qt::ScrollBarPolicy vertical, horizontal;
    } cases[] = {
        {"0", Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff},
        {"1", Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn},
        {"2", Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn},
        {"7", Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff},
    };
    for (const auto &c : cases) {
        // "<<<<>>>>" inside a caption becomes a line break, so "a<<<<>>>>b" gives "a\nb".
        Load(QStringLiteral(R"({"items": [{"ItemType": 6, "Name": "Memo", "Caption": "a<<<<>>>>b", "Location": "%1"}]})")
                 .arg(QLatin1String(c.location)).toUtf8());
        auto *memo = Control<QPlainTextEdit>("Memo");
        ASSERT_TRUE(memo);
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
        EXPECT_EQ(memo->verticalScrollBarPolicy(), c.vertical) << c.location;
        EXPECT_EQ(memo->horizontalScrollBarPolicy(), c.horizontal) << c.location;
    }
    // A location that is no integer ends the set-up: no hint, no handlers.
    Load(R"({"items": [{"ItemType": 6, "Name": "Memo", "Hint": "h", "Location": "both", "X": 40, "Y": 40}],
             "events": )" + test::EventsRunningTheirSlot({{EventSlot::TextBoxChange, {QStringLiteral("Memo")}}}) + "}");
    auto *memo = Control<QPlainTextEdit>("Memo");
    ASSERT_TRUE(memo);
    EXPECT_TRUE(memo->toolTip().isEmpty());
    // The memo keeps the default position (0, 0), not (40, 40).
    EXPECT_EQ(memo->pos(), QPoint(0, 0));
    memo->setPlainText(QStringLiteral("changed"));
    EXPECT_TRUE(ran.empty());
}

TEST_F(ItemFactoryTest, NumberFieldsTakeTheWholeRangeAndDateSelectorsNoFont) {
    Load(R"({"items": [{"ItemType": 11, "Name": "Num"}, {"ItemType": 12, "Name": "Date", "FontSize": 30}]})");
    auto *number = Control<QSpinBox>("Num");
    ASSERT_TRUE(number);
    // The number field accepts the whole int range, and it starts at 0.
    EXPECT_EQ(number->minimum(), INT_MIN);
    EXPECT_EQ(number->maximum(), INT_MAX);
    EXPECT_EQ(number->value(), 0);
    auto *date = Control<QCalendarWidget>("Date");
    ASSERT_TRUE(date);
    // A font size given for a date selector is not applied to the calendar.
    EXPECT_NE(date->font().pointSize(), 30);
}

// How wide the strokes of IMAGE are, from the leftmost to the rightmost: a pixel is ink when
// it is at least half covered, whatever the text's colour (weekend names are red).
int InkWidth(const QImage &image) {
    // left starts past the last column and right before the first, so an image with no ink ends
    // with right < left and gives 0.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel is ink when its darkest channel is below half. Red text (255, 0, 0) counts,
            // because its green and blue are 0.
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // For example, ink from x = 10 to x = 14 gives 14 − 10 + 1 = 5.
    return right < left ? 0 : right - left + 1;
}

TEST_F(ItemFactoryTest, DateSelectorsStartTheWeekOnTheLocalesDayAndShowWholeDayNames) {
    const struct {
        const char *Locale;
        int Width;
        Qt::DayOfWeek FirstDay;
    } cases[] = {
        {"en_US", 191, Qt::Sunday},
        {"de_DE", 191, Qt::Monday},
        {"en_US", 160, Qt::Sunday},
    };
    // The default locale is saved here and restored at the end, so later tests see the same locale
    // as before.
    const QLocale before;
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QLatin1String(c.Locale)));
        // Each case loads a new calendar under the locale just set. The third case is narrower,
        // 160 wide instead of 191, to check that whole names still fit at that width.
        Load(QStringLiteral(R"({"items": [{"ItemType": 12, "Name": "Date", "Width": %1, "Height": 154}]})").arg(c.Width).toUtf8());
        auto *date = Control<QCalendarWidget>("Date");
        ASSERT_TRUE(date);
        const std::string what = std::string(c.Locale) + " at " + std::to_string(c.Width);
        EXPECT_EQ(date->firstDayOfWeek(), c.FirstDay) << what;
        auto *days = date->findChild<QTableView *>();
        ASSERT_TRUE(days);
        // Seven columns means only the days: no column of week numbers.
        EXPECT_EQ(days->model()->columnCount(), 7) << what << ": no column of week numbers";
        // Each day name drawn by the calendar's own cells, in the middle of a strip wide
        // enough for anything drawn past the cell, is as wide as the whole name written out.
        for (int column = 0; column < days->model()->columnCount(); ++column) {
            const QModelIndex name = days->model()->index(0, column);
            const QString text = name.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue; // the corner above the week numbers, where there are any
            // The option copies what the view itself would pass to its delegate: its font,
            // metrics, elide mode and state, with the text centred.
            QStyleOptionViewItem option;
            option.initFrom(days);
            option.font = days->font();
            option.fontMetrics = QFontMetrics(option.font);
            option.textElideMode = days->textElideMode();
            option.displayAlignment = Qt::AlignCenter;
            option.state |= QStyle::State_Enabled;
            const QSize cell = days->visualRect(name).size();
            // The cell's rectangle is the middle third of an image three cells wide, so anything
            // the delegate draws past the cell's edges still lands on the image.
            option.rect = QRect(QPoint(cell.width(), 0), cell);
            QImage drawn(cell.width() * 3, cell.height(), QImage::Format_RGB32);
            drawn.fill(Qt::white);
            QPainter painter(&drawn);
            days->itemDelegate()->paint(&painter, option, name);
            painter.end();
            // The reference image has the same size, with the full name drawn centred in the same
            // font.
            QImage whole(drawn.size(), QImage::Format_RGB32);
            whole.fill(Qt::white);
            QPainter writer(&whole);
            writer.setFont(option.font);
            writer.setPen(Qt::black);
            writer.drawText(whole.rect(), Qt::AlignCenter, text);
            writer.end();
            // Equal ink widths, within one pixel for rounding, mean the calendar drew the whole
            // name rather than cutting or eliding it.
            EXPECT_NEAR(InkWidth(drawn), InkWidth(whole), 1) << what << ": " << text.toStdString() << " in a column " << cell.width() << " wide";
        }
    }
    // Restored even when an expectation failed, since EXPECT does not leave the loop. An ASSERT
    // failure, though, returns before this line.
    QLocale::setDefault(before);
}

TEST_F(ItemFactoryTest, MediaPlayersGetANearBlackPanelWithThePlaceholderCentred) {
    // An odd width, 201, checks how the centring rounds.
    Load(R"({"items": [{"ItemType": 16, "Name": "Movie", "Hint": "plays", "X": 10, "Y": 20, "Width": 201, "Height": 150}]})");
    auto *panel = Control("Movie");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->geometry(), QRect(10, 20, 201, 150));
    // The panel is near black, (1, 1, 1), and it fills its own background with that colour.
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(1, 1, 1));
    EXPECT_TRUE(panel->autoFillBackground());
    // The placeholder label is named after the item with "_" appended, and it is a child of the
    // panel.
    auto *placeholder = Control<QLabel>("Movie_");
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->parentWidget(), panel);
    // 201 div 2 - 81 div 2 = 60; 150 div 2 - 73 div 2 = 39.
    EXPECT_EQ(placeholder->geometry(), QRect(60, 39, 81, 73));
    // The placeholder shows a picture. Its size, 81×73, sets the geometry checked above.
    EXPECT_FALSE(placeholder->pixmap().isNull());
}

TEST_F(ItemFactoryTest, TrayButtonsAreEntriesOfTheTrayMenuNotFoundByTheSearch) {
    // Kind 19 items become tray menu entries. Kind 15 and unknown kind 99 items are loaded without
    // error but produce no component.
    Load(R"({"items": [{"ItemType": 19, "Name": "TrayOpen", "Caption": "Open"},
                       {"ItemType": 19, "Name": "TrayQuit", "Caption": "Quit"},
                       {"ItemType": 15, "Name": "Nothing"}, {"ItemType": 99, "Name": "Unknown"}],
             "events": )" + test::EventsRunningTheirSlot({{EventSlot::SystemTrayButtonClick, {QStringLiteral("TrayQuit")}}}) + "}");
    const QList<QAction *> entries = form->PopupMenu1()->actions();
    ASSERT_EQ(entries.size(), 2);
    // The entries keep the order of the items, with the caption as the text and the name as
    // objectName.
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Open"));
    EXPECT_EQ(entries[1]->objectName(), QStringLiteral("TrayQuit"));
    EXPECT_EQ(form->Items().TrayButtons().size(), 2u);
    EXPECT_FALSE(form->Components().Find(QStringLiteral("TrayOpen")));
    EXPECT_FALSE(form->Components().Find(QStringLiteral("Nothing")));
    EXPECT_FALSE(form->Components().Find(QStringLiteral("Unknown")));
    // TrayOpen has no listener, so triggering it runs nothing. Only TrayQuit's entry raises
    // SystemTrayButtonClick.
    entries[0]->trigger();
    EXPECT_TRUE(ran.empty());
    entries[1]->trigger();
    EXPECT_EQ(RanSlots(), std::vector<EventSlot>{EventSlot::SystemTrayButtonClick});
}

TEST_F(ItemFactoryTest, ItemIndexByNameCountsLetterCaseAndFallsBackToZero) {
    Load(R"({"items": [{"ItemType": 15, "Name": "A"}, {"ItemType": 15, "Name": "B"}, {"ItemType": 15, "Name": "B"}]})");
    // With "B" at indices 1 and 2, the first match, 1, is returned.
    EXPECT_EQ(form->Items().ItemIndexByName(QStringLiteral("B")), 1);
    // Letter case counts: "b" matches nothing and falls back to 0, the same index as item "A". A
    // result of 0 cannot tell a miss from the first item.
    EXPECT_EQ(form->Items().ItemIndexByName(QStringLiteral("b")), 0);
    EXPECT_EQ(form->Items().ItemIndexByName(QStringLiteral("missing")), 0);
}

TEST_F(ItemFactoryTest, ThePanelPoolHandsOutFreePanelsAndRepeatsTheLast) {
    Load(R"({})");
    // With no items, the next flash panel is the first one in the pool.
    EXPECT_EQ(form->Items().NextFlashPanel(), 0);
    // Pool entry i is named Panel(i + 2), so entries 0 to 39 run from Panel2 to Panel41.
    EXPECT_EQ(form->Items().PanelPool()[0].PanelName, QStringLiteral("Panel2"));
    EXPECT_EQ(form->Items().PanelPool()[39].PanelName, QStringLiteral("Panel41"));
    // In an empty project every panel is free, which is marked by ItemIndex −1.
    for (const TPair &pair : form->Items().PanelPool())
        EXPECT_EQ(pair.ItemIndex, -1);

    // Two flash items more than there are panels. Without a movie they load no web engine.
    const int flashCount = PanelPoolSize + 2;
    // The items are joined with a comma before each item except the first: i = 0 gives {…Flash0…},
    // and i = 1 gives ,{…Flash1…}.
    QByteArray items;
    for (int i = 0; i < flashCount; ++i)
        items += QStringLiteral(R"(%1{"ItemType": 17, "Name": "Flash%2", "Width": 20, "Height": 10})")
                     .arg(i ? QStringLiteral(",") : QString())
                     .arg(i)
                     .toUtf8();
    Load(R"({"items": [)" + items + "]}");
    ASSERT_FALSE(form->LoadStoppedAt());
    const auto &pool = form->Items().PanelPool();
    // The free panels go out in order; once all but the last are taken, the last one is
    // handed out again to every flash item that follows, and keeps the latest of them.
    for (int i = 0; i < PanelPoolSize - 1; ++i)
        EXPECT_EQ(pool[i].ItemIndex, i) << pool[i].PanelName.toStdString();
    // Flash items PanelPoolSize − 1, PanelPoolSize and PanelPoolSize + 1 all go to the last panel,
    // which keeps the index of the latest, flashCount − 1.
    EXPECT_EQ(pool[PanelPoolSize - 1].ItemIndex, flashCount - 1);
    // Once the pool is used up, the next panel stays at the last index instead of running past the
    // end.
    EXPECT_EQ(form->Items().NextFlashPanel(), PanelPoolSize - 1);
    for (int i = 0; i < flashCount; ++i) {
        const QByteArray name = "Flash" + QByteArray::number(i);
        QWidget *flash = Control(name.constData());
        ASSERT_TRUE(flash) << name.constData();
        ASSERT_TRUE(flash->parentWidget()) << name.constData();
        // Flash i sits on panel min(i, PanelPoolSize − 1). Every flash item past the first
        // PanelPoolSize − 1 shares the last panel.
        EXPECT_EQ(flash->parentWidget()->objectName(), pool[std::min(i, PanelPoolSize - 1)].PanelName) << name.constData();
    }
}

} // namespace
} // namespace formrun
