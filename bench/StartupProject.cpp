/*
 * Builds the start-up benchmark project in memory and writes it, with the files it names, to a
 * directory. StartupProject fills the header and a three-entry menu bar. It then appends items
 * through one lambda that numbers them Item1 upward and derives each item's hint and font from
 * that number: two tab menus, 195 items taken in turn from KindCycle and laid out on six tab pages
 * and then a form grid, and three tray buttons. It finishes with an event table built from the
 * finished item list. WriteStartupProject rebuilds that project, saves it as JSON, and draws the
 * icon plus one picture per image item, numbering the pictures in item order so their names match
 * the stored paths.
 */
#include "StartupProject.h"

#include "LargeProject.h"
#include "project/ProjectJson.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>

#include <array>

namespace formrun::bench {

namespace {

// Forty items of the mix authors place, most often the small controls; the mix repeats
// over the items between the tab menus and the tray buttons.
constexpr std::array<int32_t, 40> KindCycle{
    ItemButton,     ItemLabel,      ItemTextField,   ItemLabel,        ItemCheckBox,  ItemButton,     ItemDropDown,
    ItemLabel,      ItemTextField,  ItemRadioGroup,  ItemButton,       ItemTextBox,   ItemLabel,      ItemCheckListBox,
    ItemNumberField, ItemImage,     ItemButton,      ItemTextList,     ItemLabel,     ItemTextField,  ItemCheckBox,
    ItemButton,     ItemDropDown,   ItemLabel,       ItemDateSelector, ItemTextField, ItemButton,     ItemLabel,
    ItemCheckBox,   ItemRadioGroup, ItemTextBox,     ItemDropDown,     ItemLabel,     ItemCheckListBox, ItemNumberField,
    ItemImage,      ItemButton,     ItemTextList,    ItemLabel,        ItemMediaPlayer,
};

// Pages hold 2 × 3 × 10 = 60 of the cycle items; the rest go on the form grid.
constexpr int TabMenus = 2;
constexpr int PagesPerMenu = 3;
constexpr int ItemsPerPage = 10;
constexpr int TrayButtons = 3;
// 200 − 2 − 3 = 195 items come from KindCycle, so its forty kinds repeat almost five times (index
// c % 40).
constexpr int CycleItems = StartupItemCount - TabMenus - TrayButtons;

// Tab menus side by side along the top; the pages' client area starts 5 right of and 24
// below the menu's corner, which is where the engine puts a page's origin.
constexpr int TabWidth = 556, TabHeight = 330, TabTop = 8;
// Menu 0 starts at x 8 and menu 1 at 8 + 564 = 572, leaving 8 pixels between them.
constexpr int TabLeft(int menu) { return 8 + menu * (TabWidth + 8); }

// Cells of the grids: four by three on a page, eight across on the form below the menus.
constexpr int PageCellWidth = 136, PageCellHeight = 98;
// The form grid starts 10 pixels below the menus, at y 8 + 330 + 10 = 348.
constexpr int FormCellWidth = 140, FormCellHeight = 44, FormTop = TabTop + TabHeight + 10;
constexpr int FormColumns = 8;

// These kinds fill their cell's height less a margin (90 on a page, 40 on the form); every other
// kind gets the 24 of a one-line control.
bool IsTall(int32_t kind) {
    switch (kind) {
    case ItemRadioGroup:
    case ItemTextBox:
    case ItemCheckListBox:
    case ItemDateSelector:
    case ItemTextList:
    case ItemImage:
    case ItemMediaPlayer: return true;
    default: return false;
    }
}

// Shared with WriteStartupProject, so the stored image paths and the written files agree on
// picture1.png, picture2.png and so on.
QString PictureName(int n) { return QStringLiteral("picture%1.png").arg(n); }

// The kind's own fields: captions, list entries, picture paths, selections.
void FillKindFields(TItem &item, int n, int *pictures) {
    switch (item.ItemType) {
    case ItemButton: item.Caption = QStringLiteral("Button %1").arg(n); break;
    case ItemLabel: item.Caption = QStringLiteral("Label number %1:").arg(n); break;
    case ItemCheckBox:
        item.Caption = QStringLiteral("Option %1").arg(n);
        item.AutoPlay = n % 2 == 0; // the check box's initial state
        break;
    case ItemTextField: item.Caption = QStringLiteral("Text of field %1").arg(n); break;
    case ItemTextBox:
        item.Caption = QStringLiteral("Notes for item %1").arg(n);
        item.Location = QString::number(n % 3); // scroll bars: vertical, horizontal, both
        break;
    case ItemRadioGroup:
        item.Caption = QStringLiteral("Size %1").arg(n);
        item.Location = QStringLiteral("Small||||Medium||||Large||||");
        // n % 3 keeps the selection inside the three entries.
        item.Index = n % 3;
        break;
    case ItemDropDown:
        item.Location = QStringLiteral("Red||||Green||||Blue||||Yellow||||Black||||");
        // n % 5 keeps the selection inside the five colours.
        item.Index = n % 5;
        break;
    case ItemCheckListBox: item.Caption = QStringLiteral("tAlpha||||fBeta||||tGamma||||fDelta||||"); break;
    case ItemTextList: item.Caption = QStringLiteral("One||||Two||||Three||||Four||||Five||||"); break;
    // The counter advances only for image items, so the k-th image in table order names picture k.
    case ItemImage: item.Location = QStringLiteral("C:\\Users\\Author\\Pictures\\") + PictureName(++*pictures); break;
    case ItemMediaPlayer: item.Location = QStringLiteral("C:\\Users\\Author\\Videos\\clip%1.avi").arg(n); break;
    default: break;
    }
}

void SetFont(TItem &item, int n) {
    item.Font.Name = QStringLiteral("Tahoma");
    // Navy wins when n is divisible by both 5 and 11 (n 55), because that test comes first; maroon
    // applies only to other multiples of 11, such as 22.
    item.Font.ColorText = n % 5 == 0 ? QStringLiteral("clNavy") : n % 11 == 0 ? QStringLiteral("clMaroon")
                                                                               : QStringLiteral("clWindowText");
    // The colour value is looked up from the colour's text, so the two fields agree.
    item.Font.Color = *TextToColor(item.Font.ColorText);
    // Point sizes cycle through 8, 9 and 10.
    item.Font.Size = 8 + n % 3;
    item.Font.Bold = n % 7 == 0;
    item.Font.Italic = n % 13 == 0;
}

} // namespace

// Items are appended in a fixed order (tab menus, cycle items, tray buttons), so an item's number
// is its position plus one and every call yields the same project.
TProject StartupProject() {
    TProject project;
    THeader &h = project.Header;
    h.FirstLine = QStringLiteral("Start-up project");
    h.ProgramLocation = QStringLiteral("C:\\Users\\Author\\Projects\\startup.pmf");
    h.Left = 40;
    h.Top = 30;
    // Wide enough for eight form columns with an 8-pixel margin on each side: 8 + 8 × 140 + 8 =
    // 1136.
    h.Width = 8 + FormColumns * FormCellWidth + 8;
    // The number of form rows, rounded up, times the row height: (195 − 60 + 7) / 8 = 17 rows, so
    // 348 + 17 × 44 + 30 = 1126.
    h.Height = FormTop + (CycleItems - TabMenus * PagesPerMenu * ItemsPerPage + FormColumns - 1) / FormColumns * FormCellHeight + 30;
    h.Title = QStringLiteral("Customer records");
    h.FormBorder = 3;
    h.BGType = 2;
    h.BGColor = QStringLiteral("clBtnFace");
    h.Icon = QStringLiteral("C:\\Users\\Author\\art\\icon.ico");
    h.MilliSeconds = 1000;

    const std::array<QString, 3> menus{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Help")};
    for (const QString &caption : menus) {
        TMenuTopEntry top;
        // The caption carries a mnemonic ampersand, e.g. &File named MenuFile; its sub-entries are
        // named MenuFile1 to MenuFile4.
        top.Entry = {QStringLiteral("&") + caption, QStringLiteral("Menu") + caption};
        for (int s = 1; s <= 4; ++s)
            top.SubEntries.push_back({QStringLiteral("%1 command %2").arg(caption).arg(s), QStringLiteral("Menu%1%2").arg(caption).arg(s)});
        top.SubCount = static_cast<int32_t>(top.SubEntries.size());
        project.Menu.push_back(std::move(top));
    }
    h.MenuCount = static_cast<int32_t>(project.Menu.size());

    auto &items = project.ItemTable;
    // Name, hint and font depend only on the item's position, so callers set everything else
    // before calling it; every third item (n 3, 6, ...) gets a hint and the others an empty one.
    auto add = [&](TItem item) {
        const int n = static_cast<int>(items.size()) + 1;
        item.Name = QStringLiteral("Item%1").arg(n);
        item.Hint = n % 3 == 0 ? QStringLiteral("Hint for item %1").arg(n) : QString();
        SetFont(item, n);
        items.push_back(std::move(item));
    };

    for (int m = 0; m < TabMenus; ++m) {
        TItem tabs;
        tabs.ItemType = ItemTabMenu;
        tabs.ParentName = QStringLiteral("ProgramForm");
        tabs.X = TabLeft(m);
        tabs.Y = TabTop;
        tabs.Width = TabWidth;
        tabs.Height = TabHeight;
        // The caption alternates page caption and page name; menu 0 names TabSheet1 to 3 and menu
        // 1 TabSheet4 to 6, the same names the item loop derives from page + 1.
        for (int p = 1; p <= PagesPerMenu; ++p)
            tabs.Caption += QStringLiteral("Page %1||||TabSheet%2||||").arg(p).arg(m * PagesPerMenu + p);
        tabs.Index = m; // the second menu opens on its second page
        add(std::move(tabs));
    }

    int pictures = 0;
    for (int c = 0; c < CycleItems; ++c) {
        TItem item;
        item.ItemType = KindCycle[static_cast<size_t>(c) % KindCycle.size()];
        // Computed before add, so it equals the number add will assign; FillKindFields uses it for
        // captions and selections.
        const int n = static_cast<int>(items.size()) + 1;
        FillKindFields(item, n, &pictures);
        item.Width = 130;
        const int onPages = TabMenus * PagesPerMenu * ItemsPerPage;
        if (c < onPages) {
            // Items on a page keep form coordinates, as the builder stores them.
            const int page = c / ItemsPerPage, cell = c % ItemsPerPage;
            const int menu = page / PagesPerMenu;
            item.ParentName = QStringLiteral("TabSheet%1").arg(page + 1);
            // Cells 0 to 9 fill a four-column grid 4 pixels inside the page origin. For example, c
            // 37 is page 3 (TabSheet4, menu 1), cell 7: x = 572 + 9 + 3 × 136 = 989, y = 8 + 28 +
            // 1 × 98 = 134.
            item.X = TabLeft(menu) + 5 + 4 + (cell % 4) * PageCellWidth;
            item.Y = TabTop + 24 + 4 + (cell / 4) * PageCellHeight;
            item.Height = IsTall(item.ItemType) ? PageCellHeight - 8 : 24;
        } else {
            // Form cells continue row by row; c 75 is cell 15, placed at x 8 + 7 × 140 = 988, y
            // 348 + 44 = 392.
            const int cell = c - onPages;
            item.ParentName = QStringLiteral("ProgramForm");
            item.X = 8 + (cell % FormColumns) * FormCellWidth;
            item.Y = FormTop + (cell / FormColumns) * FormCellHeight;
            item.Height = IsTall(item.ItemType) ? FormCellHeight - 4 : 24;
        }
        add(std::move(item));
    }

    for (int t = 1; t <= TrayButtons; ++t) {
        // Tray buttons carry no position or size; the UI writer turns them into actions rather
        // than widgets.
        TItem tray;
        tray.ItemType = ItemTrayButton;
        tray.ParentName = QStringLiteral("ProgramForm");
        tray.Caption = QStringLiteral("Tray command %1").arg(t);
        add(std::move(tray));
    }
    // Stored as the item count minus one: 199 here.
    h.Items = static_cast<int32_t>(items.size()) - 1;
    project.HeaderLinesRead = HeaderLineCount;
    project.SlotSectionsRead = SlotCount;
    // An event table of the size an author's application of this many items carries:
    // every item handles a click and a change, five actions each, up to the builder's
    // limit of entries per slot.
    const auto clickSlot = [](int32_t kind) {
        switch (kind) {
        case ItemImage: return EventSlot::ImageClick;
        case ItemLabel: return EventSlot::LabelClick;
        case ItemTextBox: return EventSlot::TextBoxClick;
        case ItemTextField: return EventSlot::TextFieldClick;
        case ItemNumberField: return EventSlot::NumberFieldClick;
        case ItemTextList: return EventSlot::ListBoxClick;
        case ItemDateSelector: return EventSlot::MonthCalendarClick;
        case ItemTrayButton: return EventSlot::SystemTrayButtonClick;
        default: return EventSlot::ButtonClick;
        }
    };
    const auto changeSlot = [](int32_t kind) {
        switch (kind) {
        case ItemCheckBox: return EventSlot::CheckBoxChecked;
        case ItemTextBox: return EventSlot::TextBoxChange;
        case ItemDropDown: return EventSlot::DropDownMenuChange;
        case ItemTabMenu: return EventSlot::TabMenuChange;
        case ItemCheckListBox: return EventSlot::CheckListBoxChecked;
        case ItemNumberField: return EventSlot::NumberFieldChange;
        default: return EventSlot::TextFieldChange;
        }
    };
    // seed keeps rising across every entry, including ones the slot limit drops, so each action
    // comes from a distinct SampleAction seed in table order.
    int seed = 0;
    for (const TItem &item : items) {
        // Each item yields two entries; kinds without a click or change slot of their own fall
        // back to ButtonClick and TextFieldChange and share those slots.
        for (const EventSlot slot : {clickSlot(item.ItemType), changeSlot(item.ItemType)}) {
            TComponentAndAction entry;
            entry.ComponentName = item.Name;
            for (int a = 0; a < 5; ++a)
                entry.Actions.push_back(SampleAction(++seed));
            // Also stored as a count minus one, the same convention as h.Items.
            entry.ActionsCount = static_cast<int32_t>(entry.Actions.size()) - 1;
            // A slot holds at most MaxComponents entries, as the builder allows.
            if (project.Events[slot].Components.size() < static_cast<size_t>(MaxComponents))
                project.Events[slot].Components.push_back(std::move(entry));
        }
    }
    // An empty slot ends with ComponentCount −1.
    for (TApplicableComponents &slot : project.Events.Slots)
        slot.ComponentCount = static_cast<int32_t>(slot.Components.size()) - 1;
    return project;
}

// Stops at the first failure, so any files written before it remain in DIR.
bool WriteStartupProject(const QString &dir, QString *error) {
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot create %1").arg(dir);
        return false;
    }
    auto write = [&](const QString &name, const QByteArray &bytes) {
        // A short write fails the same way a failed open does.
        QFile file(QDir(dir).filePath(name));
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            return true;
        *error = QStringLiteral("cannot write %1").arg(file.fileName());
        return false;
    };

    const TProject project = StartupProject();
    if (!write(QStringLiteral("project.json"), QJsonDocument(ProjectToJson(project)).toJson(QJsonDocument::Indented)))
        return false;

    // The icon is a plain 32 × 32 square of one colour; saving it needs an image writer for the
    // ICO format, and any failure returns false.
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(30, 110, 170));
    if (!icon.save(QDir(dir).filePath(QStringLiteral("icon.ico")), "ICO")) {
        *error = QStringLiteral("cannot write the icon");
        return false;
    }
    // Opaque pictures of the item's size, each with its own colours.
    int n = 0;
    for (const TItem &item : project.ItemTable) {
        if (item.ItemType != ItemImage)
            continue;
        // n counts image items in table order, the same order FillKindFields used, so picture n is
        // the file the n-th image item names.
        ++n;
        // Sized to the item: 130 × 90 on a tab page, 130 × 40 on the form.
        QImage picture(item.Width, item.Height, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            // Each channel is a wrapping gradient shifted by n; for example, picture 1's top-left
            // pixel is (40, 25, 0).
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb((x * 2 + n * 40) % 256, (y * 3 + n * 25) % 256, ((x + y) * n) % 256));
        }
        if (!picture.save(QDir(dir).filePath(PictureName(n)), "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(PictureName(n));
            return false;
        }
    }
    return true;
}

} // namespace formrun::bench
