/*
 * Builds the projects the benchmarks load as records in memory. GeneratedProject fills a fixed
 * header with a five-by-six menu, adds items made by MakeItem, and fills the first SLOTS event
 * slots with entries whose actions come from SampleAction. The seed passed to SampleAction runs on
 * across every slot and entry, so the output repeats exactly from run to run. Counts are stored as
 * one less than the number of records, and an unused slot gets -1. LargeProjectText writes
 * LargeProject through the project text writer with the default code page.
 */
#include "LargeProject.h"

#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"

#include <array>

namespace formrun::bench {

namespace {

// Texts of the kind authors put into action parameters: messages with line breaks,
// builder-machine paths, path macros, URLs, item references.
const std::array<const char16_t *, 12> ParamTexts{
    u"Welcome to the application!<<<<>>>>Press OK to continue.",
    u"C:\\Documents and Settings\\Author\\My Documents\\setup\\readme.txt",
    u"[program folder]\\docs\\manual.pdf",
    u"http://www.example.com/downloads/update-2.4.1.zip",
    u"[Edit1]",
    u"Your order has been saved. Thank you for using our software.",
    u"[my documents]\\Reports\\report-[Edit2].txt",
    u"ftp.example.com",
    u"Are you sure you want to quit?",
    u"[ComboBox3]",
    u"notepad.exe",
    u"https://www.example.org/search?q=[Edit4]&lang=en",
};

const std::array<const char16_t *, 6> ConditionTexts{
    u"[CheckBox1]", u"TRUE", u"[Edit1]", u"", u"[RadioGroup2]", u"yes",
};

TItem MakeItem(int index) {
    TItem item;
    // ItemType cycles through 1 to 19: index 0 gives 1, index 18 gives 19 and index 19 gives 1
    // again. A project of 1001 items therefore holds each type 52 or 53 times.
    item.ItemType = 1 + index % 19;
    item.Name = QStringLiteral("Item%1").arg(index + 1);
    item.Caption = QStringLiteral("Caption of item %1").arg(index + 1);
    item.Hint = index % 3 == 0 ? QStringLiteral("Click here to continue") : QString();
    item.ParentName = QStringLiteral("ProgramForm");
    // Positions wrap inside the form: index 20 gives X = 8 + 740 % 600 = 148 and Y = 8 + 1060 %
    // 400 = 268.
    item.X = 8 + (index * 37) % 600;
    item.Y = 8 + (index * 53) % 400;
    item.Index = index;
    item.Width = 75 + index % 50;
    item.Height = 25 + index % 20;
    item.Font.Name = QStringLiteral("Tahoma");
    item.Font.ColorText = index % 4 == 0 ? QStringLiteral("clRed") : QStringLiteral("clWindowText");
    // TextToColor's result is dereferenced unchecked, so ColorText must be a name it knows.
    item.Font.Color = *TextToColor(item.Font.ColorText);
    item.Font.Size = 8 + index % 4;
    item.Font.Bold = index % 5 == 0;
    // Only image, flash and media player items get a Location; image buttons get their three state
    // pictures instead.
    if (item.ItemType == ItemImage || item.ItemType == ItemFlash || item.ItemType == ItemMediaPlayer)
        item.Location = QStringLiteral("C:\\Users\\Author\\Pictures\\picture%1.jpg").arg(index);
    if (item.ItemType == ItemImageButton) {
        item.MouseOffLocation = QStringLiteral("C:\\art\\button%1-off.png").arg(index);
        item.MouseOnLocation = QStringLiteral("C:\\art\\button%1-on.png").arg(index);
        item.MouseDownLocation = QStringLiteral("C:\\art\\button%1-down.png").arg(index);
    }
    return item;
}

} // namespace

TAction SampleAction(int seed) {
    TAction action;
    action.ActionID = 1 + seed % 120;
    // Group a carries most of an action's parameters; later groups are used by a few
    // actions only.
    const int texts = 1 + seed % 4;
    for (int t = 0; t < texts; ++t)
        action.Groups[0].Texts[t] = QString::fromUtf16(ParamTexts[(seed + t * 5) % ParamTexts.size()]);
    action.Groups[0].Numbers[0] = seed % 3;
    // Every seventh seed gets a second number from 1000 to 1499; seed 14 gives 1014.
    action.Groups[0].Numbers[1] = seed % 7 == 0 ? 1000 + seed % 500 : 0;
    // Multiples of six also fill group 1.
    if (seed % 6 == 0) {
        action.Groups[1].Texts[0] = QString::fromUtf16(ParamTexts[(seed / 6) % ParamTexts.size()]);
        action.Groups[1].Numbers[0] = 1;
    }
    // Every fourth seed carries a condition, its two texts taken from neighbouring ConditionTexts
    // entries.
    if (seed % 4 == 0) {
        action.ConditionID = 1 + seed % 9;
        action.ConditionParam1 = QString::fromUtf16(ConditionTexts[seed % ConditionTexts.size()]);
        action.ConditionParam2 = seed % 2;
        action.ConditionParam3 = QString::fromUtf16(ConditionTexts[(seed + 1) % ConditionTexts.size()]);
    }
    return action;
}

TProject GeneratedProject(int items, int slots, int components, int actions) {
    TProject project;
    THeader &h = project.Header;
    h.FirstLine = QStringLiteral("Generated project");
    h.ProgramLocation = QStringLiteral("C:\\Program Files\\Builder\\Projects\\large.pmf");
    h.Left = 120;
    h.Top = 80;
    h.Width = 800;
    h.Height = 600;
    h.Title = QStringLiteral("A large application");
    h.FormBorder = 3;
    h.BGType = 2;
    h.BGColor = QStringLiteral("clBtnFace");
    h.Icon = QStringLiteral("C:\\art\\icon.ico");
    h.MilliSeconds = 1000;
    for (int m = 0; m < 5; ++m) {
        TMenuTopEntry top;
        top.Entry = {QStringLiteral("Menu %1").arg(m + 1), QStringLiteral("MenuTop%1").arg(m + 1)};
        for (int s = 0; s < 6; ++s)
            top.SubEntries.push_back({QStringLiteral("Command %1").arg(s + 1), QStringLiteral("MenuSub%1_%2").arg(m + 1).arg(s + 1)});
        top.SubCount = static_cast<int32_t>(top.SubEntries.size());
        project.Menu.push_back(std::move(top));
    }
    h.MenuCount = static_cast<int32_t>(project.Menu.size());
    for (int i = 0; i < items; ++i)
        project.ItemTable.push_back(MakeItem(i));
    // Items holds the last index, like ComponentCount and ActionsCount below.
    h.Items = items - 1;
    // Set as if every header line and every slot section had been read.
    project.HeaderLinesRead = HeaderLineCount;

    int seed = 0;
    for (int s = 0; s < SlotCount; ++s) {
        TApplicableComponents &slot = project.Events.Slots[s];
        // Slots from SLOTS on are left with no entries and a count of -1.
        slot.ComponentCount = s < slots ? components - 1 : -1;
        if (s >= slots)
            continue;
        for (int c = 0; c < components; ++c) {
            TComponentAndAction entry;
            // Names wrap around the items: slot 1, entry 5 with 20 components and 1001 items gives
            // Item26.
            entry.ComponentName = QStringLiteral("Item%1").arg(1 + (s * components + c) % items);
            for (int a = 0; a < actions; ++a)
                entry.Actions.push_back(SampleAction(seed++));
            entry.ActionsCount = actions - 1;
            slot.Components.push_back(std::move(entry));
        }
    }
    project.SlotSectionsRead = SlotCount;
    return project;
}

// Every slot has 20 entries of 20 actions, so each slot holds 400 actions.
TProject LargeProject() { return GeneratedProject(MaxItems, SlotCount, 20, 20); }

QByteArray LargeProjectText() {
    return WriteProjectText(LargeProject(), *CodePage::Open(QString::fromLatin1(CodePage::DefaultName)));
}

} // namespace formrun::bench
