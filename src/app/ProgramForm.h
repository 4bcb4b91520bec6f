#pragma once

#include "actions/ActionHost.h"
#include "app/BusyWait.h"
#include "actions/Dispatch.h"
#include "app/FormLoader.h"
#include "items/ComponentIndex.h"
#include "items/ItemHost.h"
#include "project/ProjectText.h"

#include <QMainWindow>
#include <QMargins>
#include <QPoint>

#include <array>
#include <memory>

class QFrame;
class QLabel;
class QMenu;
class QSystemTrayIcon;

namespace formrun {

class TForm2;
class Core;
class TActionExecutor;
class TItemFactory;
class TTimer;

// The runtime form: hosts every item, the main menu and the tray icon, has the project
// loaded when it is created and raises the form-level event slots. The loader, the item
// factory and the actions see it through their own narrow interfaces.
class TProgramForm : public QMainWindow, public ItemHost, public ActionHost, public LoadTarget {
    Q_OBJECT
public:
    struct Context {
        QString SourceFile;      // the file whose end holds the package
        PerformAction Executor;  // performs one action; the engine's own executor when empty
        // The folder "[program folder]" and relative locations name; empty: SourceFile's.
        // The live preview's package lives in a temporary folder, its files beside the project.
        QString ProgramFolder = {};
    };

    // Creating the form runs FormCreate, which loads the whole project.
    TProgramForm(TForm2 *form2, Context context);
    // Tears the form down in the order written beside the runtime objects below.
    ~TProgramForm() override;

    // Where loading stopped, when it did not reach its end.
    const std::optional<LoadFailure> &LoadStoppedAt() const { return loaded_.Failure; }

    const TProject &Project() const override { return project_; }
    TProject &Project() override { return project_; }
    const std::vector<TItem> &ItemTable() const override { return project_.ItemTable; }
    EventDispatcher &Dispatcher() { return dispatcher_; }
    ComponentIndex &Components() override { return components_; }
    const ComponentIndex &Components() const { return components_; }
    const QString &SourceFile() const override { return context_.SourceFile; }
    QString ProgramFolder() const override { return context_.ProgramFolder; }
    TItemFactory &Items() override { return *items_; }
    const TItemFactory &Items() const { return *items_; }
    QWidget &FormWindow() override { return *this; }

    // The widget that is the form's client area: items live on it.
    QWidget *ClientArea() const override { return clientArea_; }
    QLabel *Image1() const override { return image1_; }
    QLabel *Image2() const override { return image2_; }
    QFrame *Panel(int poolIndex) const override { return panels_[poolIndex]; }
    QMenu *PopupMenu1() const override { return popupMenu1_; }
    QSystemTrayIcon *TrayIcon1() const override { return trayIcon1_; }
    TTimer *Timer1() const override { return timer1_; }
    TForm2 *Form2() const override { return form2_; }
    QMenuBar *MainMenu() override;
    Core &Player() override { return *player_; }
    const CodePage &TextCodePage() const override;
    const Core &Player() const { return *player_; }

    // The handlers of the items' events: SLOT dispatched by the sender's name.
    void RaiseEvent(EventSlot slot, const QString &sender) override;
    QString BrowserLocation(const QString &location) const override;
    void HoldEvents(bool on) override;
    void RunWhileWaiting(const TransferWork &work) override;

    TColor Color() const { return color_; }
    void SetColor(TColor color) override;
    TFormBorderStyle BorderStyle() const override { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style) override;

    // The client area's picture of the form, for screenshots.
    QImage GrabClientArea();

    bool KioskMode() const { return kioskMode_; }
    // Kiosk mode makes the form frameless, stay-on-top and full-screen; leaving it (or
    // closing the program) restores the form as it was. The flag flips whatever happens.
    void ToggleKioskMode() override;
    // Sizes the form in code, whatever its border lets the user do. SIZE is the outer size,
    // frame included: the client area gets what the window manager's frame leaves of it.
    void ResizeForm(QSize size) override;
    bool UseSplash() const { return loaded_.UseSplash; }
    bool ShapeProgram() const { return loaded_.ShapeProgram; }
    const QString &SplashPicturePath() const { return loaded_.SplashPicturePath; }
    const QString &PlayerPath() const { return loaded_.PlayerPath; }
    const QString &BackgroundPicturePath() const { return loaded_.BackgroundPicturePath; }
    // Where the form stood before the splash moved it off-screen.
    QPoint SavedPosition() const { return loaded_.SavedPosition; }

    // Shaped mode: the form's region from the item rectangles, clipped to its outer size.
    void ShapeProgramWindow();
    // Loading reached its end in shaped mode and the skin window has not started yet.
    bool ShapedStartPending() const { return loaded_.ShapedStartPending; }
    // The shaped start: region, the form hidden, the skin window at the form's place and
    // Execute, which shows the form modally and returns when it has closed. Runs from the
    // message loop (or when the splash ends), never inside loading, so that the loop that
    // ends the program is already running when the form closes.
    void StartShapedMode();

    // Handlers of the form's own events and components.
    void MenuItemClick(QObject *sender) override;
    void Timer1Timer();
    void TrayIcon1Click();

    // Shows or hides the form; a hide that the show slot's actions ask for while the form is
    // being shown takes the window off the screen too.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab, and a focused control hidden, as items/FocusOrder has them.
    bool focusNextPrevChild(bool next) override;

private:
    void CreateDesignTimeContent();
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormCloseQuery();
    void FormClose();

    LoadedState &Loaded() override { return loaded_; }
    bool Sizeable() const;
    void ApplySizeLimits();
    // The window manager's frame, once it is known (on X11 after the window is mapped):
    // the window is sized again so that its outer size stays the one asked for.
    void FitFrame();
    // The window's size (menu bar and client area) that gives the outer size OUTER.
    QSize ClientSizeFor(QSize outer) const;
    void RunGuarded(const char *handler, const std::function<void()> &body);

    TForm2 *form2_;
    Context context_;

    // The runtime objects, owned here and built in this order. The controls' handlers reach
    // them (the factory's raisers, the image buttons' pictures, a browser holding events
    // back, the player's panel), so they must outlive every control. The destructor tears
    // down in this order:
    //   1. raising stops: an event that a going control raises runs no action;
    //   2. the player stops, before the panel its picture goes into;
    //   3. the client area with every item control, the tray popup with its buttons, the
    //      main menu's entries, the tray icon and the timer are deleted, in that order, while
    //      everything their handlers call is still alive;
    //   4. the members below go, last declared first: executor, item factory, player,
    //      component index, dispatcher, project tables;
    //   5. QMainWindow deletes what is left of its own (its layout, the empty menu bar).
    TProject project_;
    EventDispatcher dispatcher_;
    ComponentIndex components_;
    std::unique_ptr<Core> player_;
    std::unique_ptr<TItemFactory> items_;
    std::unique_ptr<TActionExecutor> executor_;
    LoadedState loaded_;

    QWidget *clientArea_ = nullptr;
    QLabel *image1_ = nullptr;
    QLabel *image2_ = nullptr;
    std::array<QFrame *, PanelPoolSize> panels_{};
    QMenu *popupMenu1_ = nullptr;
    QSystemTrayIcon *trayIcon1_ = nullptr;
    TTimer *timer1_ = nullptr;

    TColor color_;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    // The outer size asked for, frame included (empty until one is), and the frame it
    // was fitted to; sizing the window to fit a new frame is no resize of the form.
    QSize outerSize_;
    QMargins frame_;
    bool fittingFrame_ = false;
    bool kioskMode_ = false;
    struct KioskSaved {
        Qt::WindowFlags Flags;
        Qt::WindowStates States;
        QRect Geometry;
    } kioskSaved_;
    bool closing_ = false;
    bool tearingDown_ = false;
    bool showSlotQuiet_ = false; // a show that only puts the window in step runs no actions
    // A transfer the actions wait for, and a close asked for meanwhile: the transfer is
    // stopped, and the form closes once the action list that waited has gone on to its end.
    BusyWait busyWait_;
    bool closeAfterWait_ = false;
};

} // namespace formrun
