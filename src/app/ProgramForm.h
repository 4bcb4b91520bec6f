#pragma once

#include "actions/ActionHost.h"
#include "actions/Dispatch.h"
#include "items/ComponentIndex.h"
#include "items/ItemHost.h"
#include "project/ProjectText.h"

#include <QMainWindow>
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

// Border styles of the runtime form.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

// The runtime form: hosts every item, the main menu and the tray icon, loads the project
// when it is created and raises the form-level event slots. The item factory and the
// actions see it through their own narrow interfaces.
class TProgramForm : public QMainWindow, public ItemHost, public ActionHost {
    Q_OBJECT
public:
    struct Context {
        QString SourceFile;      // the file whose end holds the package
        PerformAction Executor;  // performs one action; the engine's own executor when empty
    };

    // Creating the form runs FormCreate, which loads the whole project.
    TProgramForm(TForm2 *form2, Context context);
    ~TProgramForm() override;

    // Where loading stopped, when it did not reach its end.
    const std::optional<LoadFailure> &LoadStoppedAt() const { return loadFailure_; }

    const TProject &Project() const override { return project_; }
    TProject &Project() { return project_; }
    const std::vector<TItem> &ItemTable() const override { return project_.ItemTable; }
    EventDispatcher &Dispatcher() { return dispatcher_; }
    ComponentIndex &Components() override { return components_; }
    const ComponentIndex &Components() const { return components_; }
    const QString &SourceFile() const override { return context_.SourceFile; }
    TItemFactory &Items() { return *items_; }
    const TItemFactory &Items() const { return *items_; }
    QWidget &FormWindow() override { return *this; }

    // The widget that is the form's client area: items live on it.
    QWidget *ClientArea() const override { return clientArea_; }
    QLabel *Image1() const { return image1_; }
    QLabel *Image2() const override { return image2_; }
    QFrame *Panel(int poolIndex) const override { return panels_[poolIndex]; }
    QMenu *PopupMenu1() const override { return popupMenu1_; }
    QSystemTrayIcon *TrayIcon1() const override { return trayIcon1_; }
    TTimer *Timer1() const override { return timer1_; }
    TForm2 *Form2() const { return form2_; }
    Core &Player() override { return *player_; }
    const CodePage &TextCodePage() const override;
    const Core &Player() const { return *player_; }

    // The handlers of the items' events: SLOT dispatched by the sender's name.
    void RaiseEvent(EventSlot slot, const QString &sender) override;
    QString BrowserLocation(const QString &location) const override;
    void HoldEvents(bool on) override;

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);

    // The client area's picture of the form, for screenshots.
    QImage GrabClientArea();

    bool KioskMode() const { return kioskMode_; }
    // Kiosk mode makes the form frameless, stay-on-top and full-screen; leaving it (or
    // closing the program) restores the form as it was. The flag flips whatever happens.
    void ToggleKioskMode() override;
    // Sizes the form in code, whatever its border lets the user do.
    void ResizeForm(QSize size) override;
    bool UseSplash() const { return useSplash_; }
    bool ShapeProgram() const { return shapeProgram_; }
    const QString &SplashPicturePath() const { return splashPicturePath_; }
    const QString &PlayerPath() const { return playerPath_; }
    const QString &BackgroundPicturePath() const { return backgroundPicturePath_; }
    // Where the form stood before the splash moved it off-screen.
    QPoint SavedPosition() const { return savedPosition_; }

    // Shaped mode: the form's region from the item rectangles, clipped to its outer size.
    void ShapeProgramWindow();
    // Loading reached its end in shaped mode and the skin window has not started yet.
    bool ShapedStartPending() const { return shapedStartPending_; }
    // The shaped start: region, the form hidden, the skin window at the form's place and
    // Execute, which shows the form modally and returns when it has closed. Runs from the
    // message loop (or when the splash ends), never inside loading, so that the loop that
    // ends the program is already running when the form closes.
    void StartShapedMode();

    // Handlers of the form's own events and components.
    void MenuItemClick(QObject *sender);
    void Timer1Timer();
    void TrayIcon1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateDesignTimeContent();
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormCloseQuery();
    void FormClose();

    // Loading, in the order FormCreate runs it.
    void ApplyHeaderLine(int line);
    void ApplyMenu();
    void ProcessFileSection(std::string_view section);
    void ApplyBackground(const THeader &header);
    bool Sizeable() const;
    void ApplySizeLimits();
    void RunGuarded(const char *handler, const std::function<void()> &body);

    TForm2 *form2_;
    Context context_;
    TProject project_;
    EventDispatcher dispatcher_;
    ComponentIndex components_;
    std::unique_ptr<Core> player_;
    std::unique_ptr<TItemFactory> items_;
    std::unique_ptr<TActionExecutor> executor_;
    std::optional<LoadFailure> loadFailure_;

    QWidget *clientArea_ = nullptr;
    QLabel *image1_ = nullptr;
    QLabel *image2_ = nullptr;
    std::array<QFrame *, PanelPoolSize> panels_{};
    QMenu *popupMenu1_ = nullptr;
    QSystemTrayIcon *trayIcon1_ = nullptr;
    TTimer *timer1_ = nullptr;

    TColor color_;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    bool kioskMode_ = false;
    struct KioskSaved {
        Qt::WindowFlags Flags;
        Qt::WindowStates States;
        QRect Geometry;
    } kioskSaved_;
    bool useSplash_ = false;
    bool shapeProgram_ = false;
    QPoint savedPosition_;
    bool shapedStartPending_ = false;
    QString splashPicturePath_;
    QString playerPath_;
    QString backgroundPicturePath_;
    bool closing_ = false;
};

} // namespace formrun
