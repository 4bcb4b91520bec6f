// FormCreate's loading: everything the runtime form does to load its project, in order.

#include "app/FormLoader.h"

#include "platform/Diagnostics.h"
#include "project/FileSectionPlan.h"
#include "project/LoadVerdict.h"
#include "project/PackageContainer.h"
#include "media/Core.h"
#include "shell/TTimer.h"
#include "items/Controls.h"
#include "items/ItemFactory.h"
#include "items/Pictures.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"
#include "shell/Form2.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>

namespace formrun {

namespace {

// Ends FormCreate at the step that raised it; what was done before stays.
struct LoadStop {
    explicit LoadStop(QString why, std::optional<LoadFailure> verdict = std::nullopt)
        : reason(std::move(why)), failure(std::move(verdict)) {}
    QString reason;
    std::optional<LoadFailure> failure; // a stop of the shared load verdict
};

LoadStop VerdictStop(const LoadFailure &failure) { return LoadStop{LoadFailureText(failure), failure}; }

// The header's border values and the styles they give; any other value leaves the form's
// own border.
struct BorderRow {
    HeaderFormBorder Header;
    TFormBorderStyle Style;
};
constexpr BorderRow BorderRows[] = {
    {.Header = FormBorderNone, .Style = TFormBorderStyle::bsNone},
    {.Header = FormBorderToolWindow, .Style = TFormBorderStyle::bsToolWindow},
    {.Header = FormBorderDialog, .Style = TFormBorderStyle::bsDialog},
    {.Header = FormBorderSizeable, .Style = TFormBorderStyle::bsSizeable},
};

TFormBorderStyle BorderStyleFromHeader(int32_t value, TFormBorderStyle current) {
    for (const BorderRow &row : BorderRows) {
        if (row.Header == value)
            return row.Style;
    }
    return current;
}

} // namespace

FormLoader::FormLoader(LoadTarget &form)
    : form_(form), project_(form.Project()), components_(form.Components()), items_(form.Items()),
      player_(form.Player()), loaded_(form.Loaded()) {}

void FormLoader::Load() {
    // Loading: the package is read once from the end of the source file; the parser works
    // on those bytes, and "pmf.tavo" is the copy kept in the temp folder.
    try {
        QString error;
        auto package = Package::Read(form_.SourceFile(), &error);
        if (!package)
            throw LoadStop{error};

        items_.PreparePanelPool();
        if (package->WritePackageCopy(UserTempFolder()).isEmpty())
            throw LoadStop{QStringLiteral("the package copy \"pmf.tavo\" could not be written to the temp folder")};

        // Parse, then apply exactly what was read, in the text's order.
        project_ = ParseProjectText(package->ProjectText(), CodePage::Current());
        // Parsed, the text's bytes are of no more use: they go before the items are made,
        // and the file section is read again from the file when its turn comes.
        const PackageLayout layout = package->Layout();
        package.reset();
        items_.ClearTabMenus();
        // The menu stands where the MenuCount line would be: after the icon line.
        const int read = project_.HeaderLinesRead;
        for (int line = 1; line <= std::min(read, int(HeaderLine::Icon)); ++line)
            ApplyHeaderLine(line);
        if (read >= int(HeaderLine::Icon))
            ApplyMenu();
        for (int line = int(HeaderLine::UseSplash); line <= read; ++line)
            ApplyHeaderLine(line);
        if (project_.HeaderLinesRead == HeaderLineCount) {
            items_.ClearTrayButtons();
            for (int i = 0; i < static_cast<int>(project_.ItemTable.size()); ++i)
                items_.CreateEarlyItem(i);
        }
        if (project_.Failure)
            throw LoadStop{LoadFailureText(*project_.Failure)};

        const auto section = ReadFileSection(form_.SourceFile(), layout);
        if (!section)
            throw LoadStop{QStringLiteral("the file section could not be read again")};
        ProcessFileSection(std::string_view(section->constData(), static_cast<size_t>(section->size())));

        // The splash brings the form back from off-screen when it ends.
        if (loaded_.UseSplash) {
            QWidget &window = form_.FormWindow();
            loaded_.SavedPosition = window.pos();
            const QSize screen = window.screen() ? window.screen()->geometry().size() : QSize();
            window.move(screen.width(), screen.height());
        }
        // The shaped start runs once the message loop does (or when the splash ends): its
        // modal loop inside loading would leave the form off-screen behind a splash that
        // could only come after it.
        if (loaded_.ShapeProgram)
            loaded_.ShapedStartPending = true;
        else // the skin window never shows as a window of its own
            form_.Form2()->SetWidth(0);
    } catch (const LoadStop &stop) {
        loaded_.Failure = stop.failure ? stop.failure : project_.Failure ? project_.Failure : LoadFailure{0, stop.reason};
        Diagnose(QStringLiteral("loading stopped: ") + stop.reason);
    } catch (const std::exception &e) {
        loaded_.Failure = LoadFailure{0, QString::fromLocal8Bit(e.what())};
        Diagnose(QStringLiteral("loading stopped: ") + loaded_.Failure->Reason);
    }
    // The items made, however far loading went, are named for assistive technology: a label
    // may stand before a control made before it.
    items_.NameControls();
}

void FormLoader::ApplyHeaderLine(int line) {
    const THeader &h = project_.Header;
    QWidget &window = form_.FormWindow();
    switch (static_cast<HeaderLine>(line)) {
    case HeaderLine::Left: window.move(h.Left, window.y()); break;
    case HeaderLine::Top: window.move(window.x(), h.Top); break;
    // The header's size is the window's outer size, frame included.
    case HeaderLine::Width: form_.ResizeForm(QSize(std::max(h.Width, 1), window.frameGeometry().height())); break;
    case HeaderLine::Height: form_.ResizeForm(QSize(window.frameGeometry().width(), std::max(h.Height, 1))); break;
    case HeaderLine::Title: window.setWindowTitle(h.Title); break;
    case HeaderLine::FormBorder: form_.SetBorderStyle(BorderStyleFromHeader(h.FormBorder, form_.BorderStyle())); break;
    case HeaderLine::WindowState:
        if (h.WindowState == WindowStateMaximized)
            window.setWindowState(window.windowState() | Qt::WindowMaximized);
        break;
    case HeaderLine::BGType:
        // The picture and the colour of the colour and picture kinds come with the file section.
        form_.Image1()->hide();
        if (h.BGType == BGTypeBtnFace)
            form_.SetColor(*TextToColor(QStringLiteral("clBtnFace")));
        break;
    case HeaderLine::StretchBGImage: form_.Image1()->setScaledContents(h.StretchBGImage); break;
    case HeaderLine::ShapeProgram:
        loaded_.ShapeProgram = h.ShapeProgram;
        form_.Form2()->SetShapedMode(loaded_.ShapeProgram);
        break;
    case HeaderLine::UseSplash: loaded_.UseSplash = h.UseSplash; break;
    case HeaderLine::TimerEnabled: form_.Timer1()->SetEnabled(h.TimerEnabled); break;
    case HeaderLine::MilliSeconds: form_.Timer1()->SetInterval(h.MilliSeconds); break;
    case HeaderLine::TrayIconVisible: form_.TrayIcon1()->setVisible(h.TrayIconVisible); break;
    default: break; // stored only
    }
}

void FormLoader::ApplyMenu() {
    QMenuBar *bar = form_.MainMenu();
    // The entries belong to the form's window, and their clicks reach the form for as long
    // as the window lives.
    QWidget *owner = &form_.FormWindow();
    for (const TMenuTopEntry &top : project_.Menu) {
        QAction *entry;
        if (top.SubCount > 0 || !top.SubEntries.empty()) {
            auto *menu = new QMenu(owner);
            entry = menu->menuAction();
            SetEntryCaption(entry, top.Entry.Caption);
            // Opening an entry that has sub-entries is its click.
            QObject::connect(menu, &QMenu::aboutToShow, owner, [&form = form_, entry] { form.MenuItemClick(entry); });
            for (const TMenuEntryData &sub : top.SubEntries) {
                QAction *action = menu->addAction(QString());
                SetEntryCaption(action, sub.Caption);
                components_.Add(action, sub.Name, ControlClass::TMenuItem);
                QObject::connect(action, &QAction::triggered, owner, [&form = form_, action] { form.MenuItemClick(action); });
            }
        } else {
            entry = new QAction(owner);
            SetEntryCaption(entry, top.Entry.Caption);
            QObject::connect(entry, &QAction::triggered, owner, [&form = form_, entry] { form.MenuItemClick(entry); });
        }
        components_.Add(entry, top.Entry.Name, ControlClass::TMenuItem);
        bar->addAction(entry);
    }
    bar->setVisible(!project_.Menu.empty());
}

void FormLoader::ApplyBackground(const THeader &h) {
    switch (h.BGType) {
    case BGTypeBtnFace: form_.SetColor(*TextToColor(QStringLiteral("clBtnFace"))); break;
    case BGTypeColor: {
        // The same stop as the load verdict that `formpack check` gives.
        if (const auto stop = BackgroundStop(h)) {
            DeleteTempFile(loaded_.BackgroundPicturePath);
            throw VerdictStop(*stop);
        }
        form_.SetColor(*TextToColor(h.BGColor));
        break;
    }
    case BGTypePicture: {
        QImage picture;
        LoadPictureFile(picture, loaded_.BackgroundPicturePath);
        QLabel *image1 = form_.Image1();
        image1->setPixmap(QPixmap::fromImage(picture));
        image1->setGeometry(form_.ClientArea()->rect());
        image1->lower();
        image1->show();
        break;
    }
    default: break;
    }
}

void FormLoader::ProcessFileSection(std::string_view section) {
    FileSectionReader reader(section);
    const QString folder = TempFolder();
    auto extract = [&](const QString &suffix) -> QString {
        const FileEntry entry = reader.Next();
        if (!entry.Present)
            return QString();
        const QString path = ExtractEmbeddedFile(folder, suffix, entry.Data);
        if (path.isEmpty())
            Diagnose(QStringLiteral("the embedded file \"%1\" could not be extracted into %2").arg(suffix, folder));
        return path;
    };
    const THeader &h = project_.Header;
    auto &items = project_.ItemTable;

    // The file section holds the entries that the project text implies, in the plan's order:
    // formpack writes them by the same plan.
    for (const PlannedEntry &entry : PlanFileSection(project_)) {
        switch (entry.EntryKind) {
        case PlannedEntry::Icon: { // the icon must be there: the stop of the shared load verdict
            const FileEntry data = reader.Next();
            const QString iconPath = data.Present ? ExtractEmbeddedFile(folder, QStringLiteral("icon.ico"), data.Data) : QString();
            DeleteTempFile(iconPath);
            const IconEntry icon = ReadIconEntry(data);
            if (icon.Stop)
                throw VerdictStop(*icon.Stop);
            if (iconPath.isEmpty())
                throw LoadStop{QStringLiteral("the icon could not be extracted into the temp folder")};
            QIcon appIcon;
            for (const QImage &picture : icon.Pictures)
                appIcon.addPixmap(QPixmap::fromImage(picture));
            QApplication::setWindowIcon(appIcon);
            form_.FormWindow().setWindowIcon(appIcon);
            form_.TrayIcon1()->setIcon(appIcon);
            break;
        }
        case PlannedEntry::Background:
            loaded_.BackgroundPicturePath = extract(BuilderFileName(entry.BuilderPath));
            ApplyBackground(h);
            // In shaped mode the skin window loads the picture first and deletes it then.
            if (!loaded_.ShapeProgram)
                DeleteTempFile(loaded_.BackgroundPicturePath);
            break;
        case PlannedEntry::Splash: // kept, splash or not; deleted at close
            loaded_.SplashPicturePath = extract(BuilderFileName(entry.BuilderPath));
            break;
        // Image, flash and image-button items: each extracted file's path replaces the
        // builder's path in the item record; the control takes what it needs (a picture, a
        // movie's bytes) before its files are deleted.
        case PlannedEntry::Image:
        case PlannedEntry::Flash: {
            QString &location = items[entry.ItemIndex].Location;
            location = extract(BuilderFileName(location));
            items_.CreateLateItem(entry.ItemIndex);
            DeleteTempFile(location);
            break;
        }
        case PlannedEntry::ImageButtonOff:
        case PlannedEntry::ImageButtonOn: {
            TItem &item = items[entry.ItemIndex];
            QString &location = entry.EntryKind == PlannedEntry::ImageButtonOff ? item.MouseOffLocation : item.MouseOnLocation;
            location = extract(BuilderFileName(location));
            break;
        }
        case PlannedEntry::ImageButtonDown: { // the button's last picture: now it is made
            TItem &item = items[entry.ItemIndex];
            item.MouseDownLocation = extract(BuilderFileName(item.MouseDownLocation));
            items_.CreateLateItem(entry.ItemIndex);
            items_.BuildImageButtonPictures(entry.ItemIndex);
            for (const QString *path : {&item.MouseOffLocation, &item.MouseOnLocation, &item.MouseDownLocation})
                DeleteTempFile(*path);
            break;
        }
        case PlannedEntry::Player: // only for a project with a media item
            loaded_.PlayerPath = extract(QStringLiteral("mplayer.exe"));
            player_.SetPlayerPath(loaded_.PlayerPath);
            // Every media item marked to play on its own starts now, in item order; the
            // first one plays, the later ones are only recorded.
            for (int i = 0; i < static_cast<int>(items.size()); ++i) {
                if (items[i].ItemType == ItemMediaPlayer && items[i].AutoPlay)
                    player_.PlayMediaItem(i);
            }
            break;
        }
    }
    if (reader.Truncated())
        Diagnose(QStringLiteral("the file section ends inside an entry: later entries are absent"));
}

} // namespace formrun
