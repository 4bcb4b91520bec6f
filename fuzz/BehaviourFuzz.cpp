// Small applications generated from the input, run on the offscreen platform with scripted
// events: the form shown, timer ticks, items clicked, the form resized, the tray icon and
// menu entries chosen. Their actions come from the whole catalogue except the network and
// the desktop's opener, and name files only inside a private folder. Whatever the
// application does to itself (actions raising their own events, the form closed or shown
// again from inside its slots, message boxes), every run must end, leave the dispatcher
// unwound, and write nothing outside that folder.

#include "FuzzCheck.h"

#include "actions/ActionExecutor.h"
#include "project/PackageContainer.h"
#include "project/FileSectionPlan.h"
#include "app/ProgramForm.h"
#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"
#include "shell/Form2.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace formrun;

// Reads choices from the input; past its end every choice is the first one.
class Choices {
public:
    Choices(const uint8_t *data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return pos_ >= size_; }
    int Below(int n) { return n <= 1 ? 0 : (Done() ? 0 : data_[pos_++] % n); }
    bool Flag() { return Below(2) == 1; }
    template <typename T, size_t N>
    const T &Pick(const T (&list)[N]) { return list[Below(static_cast<int>(N))]; }

private:
    const uint8_t *data_;
    size_t size_;
    size_t pos_ = 0;
};

// Item kinds made without the web module or an outside program.
constexpr int32_t Kinds[] = {ItemButton, ItemImage, ItemLabel, ItemRadioGroup, ItemCheckBox, ItemTextBox,
                             ItemDropDown, ItemTabMenu, ItemCheckListBox, ItemTextField, ItemNumberField,
                             ItemDateSelector, ItemTextList, ItemNone, ItemMediaPlayer, ItemImageButton,
                             ItemTrayButton};
// Every action but the opener (13, 24), mail (17), download (19), upload (20) and those
// that start the player or the web engine (66-70, 73, 78); a few IDs that do nothing.
constexpr int32_t ActionIds[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14, 15, 16, 18, 21, 22,
                                 23, 25, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
                                 58, 59, 60, 61, 62, 63, 64, 65, 71, 72, 74, 75, 76, 77, -1, 79};
// Slots with handlers that the script or the actions can raise.
constexpr int Slots[] = {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                         28, 29, 31, 32, 34, 36, 37, 38, 39, 40, 41};
const char *const Names[] = {"A", "B", "C", "D", "ProgramForm", "Top", "Sub", "a", "Timer1", "Panel2"};
// Sizes and indexes stay within what a screen holds: the offscreen platform draws into
// memory as large as the form.
const char *const Numbers[] = {"-1", "0", "1", "2", "3", "40", "300", "900", "x", ""};

struct Sandbox {
    QTemporaryDir root;
    QString files;    // every path the actions name lies in here
    QString app;      // the package file; its folder is the program folder
    QByteArray icon;
    QByteArray picture;

    Sandbox() {
        FUZZ_CHECK(root.isValid(), "a temporary folder");
        const QString base = QDir(root.path()).canonicalPath();
        for (const char *dir : {"runtime", "home", "files", "files/sub"})
            QDir(base).mkpath(QLatin1String(dir));
        QFile::setPermissions(base + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The user's folders, the Wine prefix and the engine's temp folder all lie inside.
        qputenv("XDG_RUNTIME_DIR", (base + QStringLiteral("/runtime")).toLocal8Bit());
        qputenv("HOME", (base + QStringLiteral("/home")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/home")).toLocal8Bit());
        qputenv("WINEPREFIX", (base + QStringLiteral("/wine")).toLocal8Bit());
        files = base + QStringLiteral("/files/");
        app = files + QStringLiteral("app");
    }
};


QByteArray Encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString Text(Choices &in, const Sandbox &box) {
    const QString texts[] = {
        QString(), QStringLiteral("x"), QStringLiteral("A"), QStringLiteral("hello"), QStringLiteral("1"),
        QStringLiteral("-1"), QStringLiteral("a||||b||||c"), QStringLiteral("5/3/2024"),
        QStringLiteral("[[text field 1]]x"), QStringLiteral("[[label 1]]"),
        box.files + QStringLiteral("f1.txt"), box.files + QStringLiteral("f2.txt"), box.files + QStringLiteral("sub"),
        QStringLiteral("[program folder]f3.txt"), box.files + QStringLiteral("pic.png"),
        QStringLiteral("HKEY_CURRENT_USER\\Software\\x||||v"),
    };
    return texts[in.Below(std::size(texts))];
}

void FillGroup(Choices &in, const Sandbox &box, TAction &action, int group) {
    TParamGroup &g = action.Groups[group];
    g.Texts[0] = in.Flag() ? Text(in, box) : QString::fromLatin1(in.Pick(Numbers));
    switch (in.Below(6)) {
    case 1: g.Texts[0] = QString::fromLatin1(in.Pick(Names)); action.Number(group, 2) = 1; break; // an item's value
    case 2: // a text file, cut or whole
        action.Number(group, 2) = 2;
        g.Texts[1] = Text(in, box);
        action.Number(group, 6) = in.Below(2);
        action.Number(group, 8) = in.Below(2);
        g.Texts[2] = QStringLiteral("l");
        action.Number(group, 16) = in.Below(2);
        break;
    case 3: action.Number(group, 2) = 4; g.Texts[1] = Text(in, box); break; // the registry
    default: break; // a literal
    }
    if (in.Flag()) {
        g.Texts[4] = QStringLiteral("<");
        action.Number(group, 12) = in.Below(2);
    }
}

TAction GenerateAction(Choices &in, const Sandbox &box) {
    TAction action;
    action.ActionID = in.Pick(ActionIds);
    action.ConditionID = in.Flag() ? -1 : in.Below(12);
    action.ConditionParam1 = Text(in, box);
    action.ConditionParam2 = in.Below(3);
    action.ConditionParam3 = QString::fromLatin1(in.Pick(Names));
    FillGroup(in, box, action, 0);
    FillGroup(in, box, action, 1);
    action.Text(0, 5) = QString::fromLatin1(in.Pick(Names));
    action.Text(0, 13) = Text(in, box);
    action.Text(1, 1) = in.Flag() ? Text(in, box) : action.Text(1, 1);
    return action;
}

TProject GenerateProject(Choices &in, const Sandbox &box) {
    QString error;
    TProject project = *ProjectFromJson(QJsonObject{}, &error);
    THeader &h = project.Header;
    h.Width = 320;
    h.Height = 240;
    h.Icon = QStringLiteral("icon.ico");
    h.FormBorder = in.Below(5);
    h.TimerEnabled = in.Flag();
    h.MilliSeconds = in.Below(3) * 5; // 0 never ticks
    h.TrayIconVisible = in.Flag();

    TMenuTopEntry top;
    top.Entry = {QStringLiteral("&Top"), QStringLiteral("Top")};
    top.SubEntries = {{QStringLiteral("Sub"), QStringLiteral("Sub")}};
    top.SubCount = 1;
    project.Menu = {top};

    const int items = 1 + in.Below(6);
    for (int i = 0; i < items; ++i) {
        TItem item;
        item.ParentName = QStringLiteral("ProgramForm");
        item.Font.Name = QStringLiteral("Tahoma");
        item.Font.Size = 8;
        item.Font.ColorText = QStringLiteral("clWindowText");
        item.ItemType = in.Pick(Kinds);
        item.Name = QString::fromLatin1(in.Pick(Names));
        item.X = 10 + 60 * (i % 4);
        item.Y = 10 + 50 * (i / 4);
        item.Width = 50;
        item.Height = 40;
        item.Caption = item.ItemType == ItemTabMenu ? QStringLiteral("P1||||P2") : Text(in, box);
        item.Location = item.ItemType == ItemImage ? QStringLiteral("C:\\pic.png") : QStringLiteral("a||||b");
        item.Index = in.Below(3) - 1;
        // A media item never plays on its own: that would start the player, an outside
        // program, on every input (the player tests' concern, like the web engine).
        const bool autoPlay = in.Flag();
        item.AutoPlay = autoPlay && item.ItemType != ItemMediaPlayer;
        // A later item may sit on a tab menu's page.
        if (i > 0 && in.Below(4) == 0)
            item.ParentName = project.ItemTable[in.Below(i)].Name;
        item.MouseOffLocation = item.MouseOnLocation = item.MouseDownLocation = QStringLiteral("C:\\pic.png");
        project.ItemTable.push_back(item);
    }
    h.Items = items - 1;

    for (auto &slot : project.Events.Slots) {
        slot.ComponentCount = -1;
        slot.Components.clear();
    }
    const int bindings = 1 + in.Below(8);
    for (int b = 0; b < bindings; ++b) {
        TComponentAndAction entry;
        entry.ComponentName = QString::fromLatin1(in.Pick(Names));
        const int actions = 1 + in.Below(4);
        for (int a = 0; a < actions; ++a)
            entry.Actions.push_back(GenerateAction(in, box));
        entry.ActionsCount = actions - 1;
        auto &slot = project.Events.Slots[in.Pick(Slots)];
        slot.Components.push_back(std::move(entry));
        slot.ComponentCount = static_cast<int32_t>(slot.Components.size()) - 1;
    }
    return project;
}

QByteArray PackageOf(const TProject &project, const Sandbox &box) {
    QByteArray section;
    for (const PlannedEntry &entry : PlanFileSection(project)) {
        switch (entry.EntryKind) {
        case PlannedEntry::Icon: AppendFileEntry(section, box.icon); break;
        case PlannedEntry::Image:
        case PlannedEntry::ImageButtonOff:
        case PlannedEntry::ImageButtonOn: AppendFileEntry(section, box.picture); break;
        default: AppendFileEntry(section, std::nullopt); break;
        }
    }
    static const auto page = CodePage::Open(QStringLiteral("windows-1252"));
    return ComposePackage(WriteProjectText(project, *page), section);
}

// Only the files the actions may make: everything the sandbox holds lies in its folders.
bool NothingOutsideTheSandbox(const Sandbox &box) {
    const QStringList top = QDir(box.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : top) {
        if (name != u"runtime" && name != u"home" && name != u"files" && name != u"wine")
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Sandbox box;
    FuzzApplication("fuzz_behaviour");
    static const bool ready = [] {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        box.picture = Encoded(picture, "PNG");
        box.icon = Encoded(picture.scaled(16, 16), "ICO");
        return !box.icon.isEmpty() && !box.picture.isEmpty();
    }();
    FUZZ_CHECK(ready, "the pictures");

    // Relative paths the actions name land in the private folder too, for this input only.
    const QString caller = QDir::currentPath();
    QDir::setCurrent(box.files);
    struct Back {
        QString path;
        ~Back() { QDir::setCurrent(path); }
    } back{caller};

    Choices in(data, size);
    const TProject project = GenerateProject(in, box);
    {
        QFile file(box.app);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the package file");
        file.write(QByteArray("ENGINE") + PackageOf(project, box));
    }

    // Message boxes the actions open are answered as soon as their loop runs.
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    answer.start();

    {
        TForm2 form2;
        TProgramForm form(&form2, TProgramForm::Context{box.app, {}});
        FUZZ_CHECK(!form.LoadStoppedAt(), "the generated project loads whole");
        TActionExecutor clicker(form);
        const int events = 1 + in.Below(16);
        for (int e = 0; e < events; ++e) {
            switch (in.Below(7)) {
            case 0: form.show(); break;
            case 1: form.Timer1Timer(); break;
            case 2: {
                TAction click;
                click.ActionID = 46;
                click.ConditionID = -1;
                click.Text(0, 5) = QString::fromLatin1(in.Pick(Names));
                clicker.ExecuteAction(click);
                break;
            }
            case 3: form.resize(100 + in.Below(8) * 40, 100 + in.Below(8) * 30); break;
            case 4: form.TrayIcon1Click(); break;
            case 5: {
                const auto actions = form.menuBar()->actions();
                if (!actions.isEmpty())
                    form.MenuItemClick(actions.first());
                break;
            }
            default: form.close(); break;
            }
            FUZZ_CHECK(form.Dispatcher().Depth() == 0, "every dispatch has unwound");
            QCoreApplication::processEvents();
        }
        form.close();
    }
    // Objects the controls handed over for deletion go now: no event loop runs here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    FUZZ_CHECK(NothingOutsideTheSandbox(box), "nothing is written outside the private folder");
    return 0;
}
