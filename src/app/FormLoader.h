#pragma once

// Loading a project onto the runtime form: the package found and copied, the project text
// parsed, its header, menu and items applied in the text's order, then the file section.
// The loader sees the form only through LoadTarget: what loading may set.

#include "items/ComponentIndex.h"
#include "project/LoadVerdict.h"
#include "project/ProjectText.h"

#include <QPoint>
#include <QString>

#include <optional>
#include <string_view>

class QLabel;
class QMenuBar;
class QSystemTrayIcon;
class QWidget;

namespace formrun {

class Core;
class TForm2;
class TItemFactory;
class TTimer;

// Border styles of the runtime form.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// What loading leaves for the form to read once it has ended.
struct LoadedState {
    bool UseSplash = false;
    bool ShapeProgram = false;
    // Where the form stood before the splash moved it off-screen.
    QPoint SavedPosition;
    // Loading reached its end in shaped mode and the skin window has not started yet.
    bool ShapedStartPending = false;
    QString SplashPicturePath;
    QString PlayerPath;
    QString BackgroundPicturePath;
    // Where loading stopped, when it did not reach its end.
    std::optional<LoadFailure> Failure;
};

// The part of the runtime form that loading may set: the window's position, size, caption,
// border, window state and icon, its colour and background picture, the main menu, the
// program timer, the tray icon, the skin window's mode, and the runtime objects that make
// the items and play media.
class LoadTarget {
public:
    virtual ~LoadTarget() = default;

    // The window as the window system sees it: position, caption, window state, icon; the
    // owner of the menu entries.
    virtual QWidget &FormWindow() = 0;
    // Sizes the form in code, whatever its border lets the user do.
    virtual void ResizeForm(QSize size) = 0;
    virtual TFormBorderStyle BorderStyle() const = 0;
    virtual void SetBorderStyle(TFormBorderStyle style) = 0;
    virtual void SetColor(TColor color) = 0;
    virtual QWidget *ClientArea() const = 0;
    // The background picture's control over the whole client area.
    virtual QLabel *Image1() const = 0;
    virtual QMenuBar *MainMenu() = 0;
    // The click of a main-menu entry.
    virtual void MenuItemClick(QObject *sender) = 0;
    virtual TTimer *Timer1() const = 0;
    virtual QSystemTrayIcon *TrayIcon1() const = 0;
    virtual TForm2 *Form2() const = 0;

    virtual TProject &Project() = 0;
    virtual ComponentIndex &Components() = 0;
    virtual TItemFactory &Items() = 0;
    virtual Core &Player() = 0;
    virtual const QString &SourceFile() const = 0;
    virtual LoadedState &Loaded() = 0;
};

// FormCreate's loading, run once on FORM. A step that fails ends loading there: what was
// done before stays, the failure is recorded in Loaded().Failure and said by --diagnose.
class FormLoader {
public:
    explicit FormLoader(LoadTarget &form);

    void Load();

private:
    void ApplyHeaderLine(int line);
    void ApplyMenu();
    void ProcessFileSection(std::string_view section);
    void ApplyBackground(const THeader &header);

    LoadTarget &form_;
    TProject &project_;
    ComponentIndex &components_;
    TItemFactory &items_;
    Core &player_;
    LoadedState &loaded_;
};

} // namespace formrun
