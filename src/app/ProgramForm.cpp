// The runtime form's life apart from loading: its design-time components, the handlers of
// its own events, kiosk mode, the clean-up at close and the teardown. Loading is in
// FormLoader.cpp.

#include "app/ProgramForm.h"

#include "actions/ActionExecutor.h"
#include "items/FocusOrder.h"
#include "items/ItemFactory.h"
#include "items/Pictures.h"
#include "items/Keyboard.h"
#include "items/Stacking.h"
#include "media/Core.h"
#include "platform/CodePage.h"
#include "platform/Diagnostics.h"
#include "platform/TempFolder.h"
#include "shell/Form2.h"
#include "values/BrowserAddress.h"
#include "shell/ShapedRegion.h"
#include "shell/TTimer.h"

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <exception>

namespace formrun {

namespace {

// The picture that marks a media item until it plays: a dark film frame with a play mark,
// 83 x 72 with an alpha channel.
QPixmap MediaPlaceholder() {
    QImage image(83, 72, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 48, 220));
    p.drawRoundedRect(QRectF(2, 2, 79, 68), 10, 10);
    p.setBrush(QColor(255, 255, 255, 120));
    for (int i = 0; i < 6; ++i) {
        p.drawRect(QRectF(8 + i * 12, 6, 6, 5));
        p.drawRect(QRectF(8 + i * 12, 61, 6, 5));
    }
    QPainterPath play;
    play.moveTo(32, 22);
    play.lineTo(56, 36);
    play.lineTo(32, 50);
    play.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawPath(play);
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

TProgramForm::TProgramForm(TForm2 *form2, Context context)
    : form2_(form2), context_(std::move(context)), dispatcher_(project_.Events,
                  [this](const TAction &action) {
                      if (context_.Executor)
                          context_.Executor(action);
                  }),
      color_(*TextToColor(QStringLiteral("clBtnFace"))) {
    CreateDesignTimeContent();
    new TKeyboard(*this, this);
    player_ = std::make_unique<Core>(components_, project_.ItemTable);
    items_ = std::make_unique<TItemFactory>(*this);
    executor_ = std::make_unique<TActionExecutor>(*this);
    if (!context_.Executor)
        context_.Executor = [this](const TAction &action) { executor_->ExecuteAction(action); };
    FormCreate();
}

TProgramForm::~TProgramForm() {
    // The order is the one written beside the runtime objects in the class.
    tearingDown_ = true;
    player_->StopPlayer();
    clientArea_->removeEventFilter(this); // it sizes Image1, which goes with the client area
    delete clientArea_; // every item control, Image1, Image2 and the panel pool with it
    clientArea_ = nullptr;
    image1_ = image2_ = nullptr;
    panels_.fill(nullptr);
    delete popupMenu1_; // the system tray buttons with it
    popupMenu1_ = nullptr;
    // The main menu's entries belong to the window; the menu bar only shows them.
    const QObjectList children = this->children();
    for (QObject *child : children) {
        if (qobject_cast<QMenu *>(child) || qobject_cast<QAction *>(child))
            delete child;
    }
    delete trayIcon1_;
    trayIcon1_ = nullptr;
    delete timer1_;
    timer1_ = nullptr;
}

void TProgramForm::FormCreate() {
    kioskMode_ = false;
    FormLoader(*this).Load();
}

void TProgramForm::CreateDesignTimeContent() {
    setObjectName(QStringLiteral("ProgramForm"));
    setWindowTitle(QStringLiteral("ProgramForm"));

    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ProgramFormClient"));
    clientArea_->setAutoFillBackground(true);
    clientArea_->installEventFilter(this);
    setCentralWidget(clientArea_);
    SetColor(color_);

    // The background is drawn crisp where the screen scales it a whole number of times.
    image1_ = new TPicture(clientArea_);
    image1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    image2_ = new QLabel(clientArea_);
    image2_->setScaledContents(true);
    image2_->setPixmap(MediaPlaceholder());
    image2_->setGeometry(0, 0, 81, 73);
    image2_->hide();
    // The background picture and the placeholder are graphic controls: the items' windowed
    // controls lie above them.
    MarkGraphic(image1_);
    MarkGraphic(image2_);

    for (QFrame *&panel : panels_) {
        panel = new QFrame(clientArea_);
        panel->hide();
    }

    QMenuBar *mainMenu = menuBar();
    mainMenu->setNativeMenuBar(false);
    mainMenu->hide(); // a menu without entries shows no bar

    popupMenu1_ = new QMenu(this);

    trayIcon1_ = new QSystemTrayIcon(this);
    trayIcon1_->setContextMenu(popupMenu1_);
    connect(trayIcon1_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            TrayIcon1Click();
    });

    timer1_ = new TTimer(this);
    timer1_->SetEnabled(false);
    connect(timer1_, &TTimer::OnTimer, this, &TProgramForm::Timer1Timer);

    // Named in the order of the design-time list, which the loader also checks menu names
    // against.
    std::vector<QObject *> objects{image1_, image2_};
    objects.insert(objects.end(), panels_.begin(), panels_.end());
    objects.insert(objects.end(), {mainMenu, popupMenu1_, trayIcon1_, timer1_});
    const auto &designTime = DesignTimeComponents();
    Q_ASSERT(objects.size() == designTime.size());
    for (size_t i = 0; i < objects.size(); ++i)
        components_.Add(objects[i], designTime[i].Name, designTime[i].Class);

    resize(DesignClientWidth, DesignClientHeight);
}

void TProgramForm::SetColor(TColor color) {
    color_ = color;
    QPalette palette = clientArea_->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(ColorToRgb(color)));
    clientArea_->setPalette(palette);
}

void TProgramForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case TFormBorderStyle::bsNone: flags |= Qt::FramelessWindowHint | Qt::CustomizeWindowHint; break;
    // A border of a fixed size offers no maximize button: its title bar holds the close
    // button only, as the control library's dialog and tool window borders have it.
    case TFormBorderStyle::bsToolWindow:
        flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsSizeToolWin: flags = Qt::Tool; break;
    case TFormBorderStyle::bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case TFormBorderStyle::bsSingle:
    case TFormBorderStyle::bsSizeable: break;
    }
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    ApplySizeLimits();
    if (wasVisible)
        show();
}

bool TProgramForm::Sizeable() const {
    return borderStyle_ == TFormBorderStyle::bsSizeable || borderStyle_ == TFormBorderStyle::bsSizeToolWin;
}

void TProgramForm::ApplySizeLimits() {
    // A border that is not sizeable keeps the user from sizing the window: equal minimum
    // and maximum sizes, which window managers honour. Kiosk mode covers the screen. A
    // maximized window takes the size it is given, whatever its border: a compositor ends
    // the client whose window refuses the size of the maximized state it was given.
    const bool maximized = bool(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (!Sizeable() && !kioskMode_ && !maximized) {
        setFixedSize(outerSize_.isEmpty() ? size() : ClientSizeFor(outerSize_));
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TProgramForm::ResizeForm(QSize size) {
    outerSize_ = size;
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(ClientSizeFor(size));
    ApplySizeLimits();
}

QSize TProgramForm::ClientSizeFor(QSize outer) const { return outer.shrunkBy(frame_).expandedTo(QSize(1, 1)); }

void TProgramForm::FitFrame() {
    // Maximized, full-screen and kiosk windows take the size they are given; with no window
    // manager there is no frame and the client area is the whole size.
    if (!isVisible() || !windowHandle() || outerSize_.isEmpty() || kioskMode_ ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame == frame_)
        return;
    frame_ = frame;
    fittingFrame_ = true;
    ResizeForm(outerSize_);
    fittingFrame_ = false;
}

QMenuBar *TProgramForm::MainMenu() { return menuBar(); }

QImage TProgramForm::GrabClientArea() { return clientArea_->grab().toImage(); }

void TProgramForm::RunGuarded(const char *handler, const std::function<void()> &body) {
    // A control going away with the form raises nothing of the author's.
    if (tearingDown_)
        return;
    try {
        body();
    } catch (const std::exception &e) {
        Diagnose(QStringLiteral("%1 failed: %2").arg(QLatin1String(handler), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        Diagnose(QStringLiteral("%1 failed").arg(QLatin1String(handler)));
    }
}

// The process's choice: the project text is read in it, and so are the author's text files.
const CodePage &TProgramForm::TextCodePage() const { return CodePage::Current(); }

QString TProgramForm::BrowserLocation(const QString &location) const {
    return BrowserAddress(location, PathMacroFolders{.SourceFile = context_.SourceFile, .SpecialFolder = {}, .ProgramFolder = context_.ProgramFolder});
}

void TProgramForm::RunWhileWaiting(const TransferWork &work) {
    // No event's actions start inside the waiting list: they run once it has ended.
    HoldEvents(true);
    auto afterWait = [this] {
        HoldEvents(false);
        if (std::exchange(closeAfterWait_, false))
            QTimer::singleShot(0, this, [this] { close(); });
    };
    try {
        busyWait_.Run(work);
    } catch (...) {
        afterWait();
        throw;
    }
    afterWait();
}

void TProgramForm::HoldEvents(bool on) {
    if (tearingDown_)
        return;
    if (on)
        dispatcher_.Hold();
    else
        RunGuarded("held events", [&] { dispatcher_.Release(); });
}

void TProgramForm::RaiseEvent(EventSlot slot, const QString &sender) {
    RunGuarded("an item's handler", [&] { dispatcher_.DispatchByName(slot, sender); });
}

void TProgramForm::MenuItemClick(QObject *sender) {
    RunGuarded("MenuItemClick", [&] {
        if (sender)
            dispatcher_.DispatchByName(EventSlot::MenuItemClick, sender->objectName());
    });
}

void TProgramForm::Timer1Timer() {
    RunGuarded("Timer1Timer", [&] { dispatcher_.DispatchEveryEntry(EventSlot::Timer1Timer); });
}

void TProgramForm::TrayIcon1Click() {
    RunGuarded("TrayIcon1Click", [&] { dispatcher_.DispatchEveryEntry(EventSlot::TrayIcon1Click); });
}

void TProgramForm::FormShow() {
    RunGuarded("FormShow", [&] { dispatcher_.DispatchFirstEntry(EventSlot::FormShow); });
}

void TProgramForm::FormResize() {
    RunGuarded("FormResize", [&] {
        if (isVisible())
            dispatcher_.DispatchFirstEntry(EventSlot::FormResize);
    });
}

void TProgramForm::FormCloseQuery() {
    // The author's close actions run; the close always goes ahead.
    RunGuarded("FormCloseQuery", [&] { dispatcher_.DispatchFirstEntry(EventSlot::FormCloseQuery); });
}

void TProgramForm::FormClose() {
    RunGuarded("FormClose", [&] {
        // The player stops before its file goes; the splash picture goes with the program.
        // Item fonts are values here: nothing to free.
        player_->StopPlayer();
        DeleteTempFile(loaded_.SplashPicturePath);
        DeleteTempFile(loaded_.PlayerPath);
        if (kioskMode_)
            ToggleKioskMode();
        form2_->close();
    });
}

void TProgramForm::ShapeProgramWindow() {
    RunGuarded("ShapeProgramWindow", [&] {
        // Every item counts, whatever its kind, parent or visibility, at its recorded place.
        QList<QRect> rectangles;
        for (const TItem &item : project_.ItemTable)
            rectangles << QRect(item.X, item.Y, item.Width, item.Height);
        setMask(ShapeRegion(frameGeometry().size(), rectangles));
    });
}

void TProgramForm::StartShapedMode() {
    // A form closed while the splash still showed does not come back.
    if (!loaded_.ShapedStartPending || closing_)
        return;
    loaded_.ShapedStartPending = false;
    ShapeProgramWindow();
    hide();
    form2_->move(pos());
    // The background's temporary file stays until the skin has read it.
    const QString background = loaded_.BackgroundPicturePath;
    auto connection = connect(form2_, &TForm2::SkinLoaded, this, [background] { DeleteTempFile(background); });
    RunGuarded("Execute", [&] { form2_->Execute(background, this); });
    disconnect(connection);
}

void TProgramForm::ToggleKioskMode() {
    const bool entering = !kioskMode_;
    kioskMode_ = entering;
    // A shaped form is its items over the skin, already borderless and on top: covering
    // the screen would take the items to its corner and leave the skin bare, so it stays.
    if (loaded_.ShapeProgram && form2_->isVisible())
        return;
    if (entering) {
        kioskSaved_ = {windowFlags(), windowState(), geometry()};
        ApplySizeLimits();
        setWindowFlags(kioskSaved_.Flags | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        // The form covers the screen itself too, for desktops without a window manager
        // that would honour the full-screen state.
        if (QScreen *screen = this->screen())
            setGeometry(screen->geometry());
        showFullScreen();
    } else {
        setWindowFlags(kioskSaved_.Flags);
        setWindowState(kioskSaved_.States);
        setGeometry(kioskSaved_.Geometry);
        ApplySizeLimits();
        show();
    }
}

void TProgramForm::setVisible(bool visible) {
    QMainWindow::setVisible(visible);
    // The show slot runs from the show event, which Qt sends before it maps the window: a
    // form hidden there is hidden to Qt, yet its window is mapped after and would stay on
    // the screen unpainted, taking the clicks at its place. Shown once more without the
    // slot, then hidden, the window goes too.
    if (visible && isHidden() && windowHandle() && windowHandle()->isVisible()) {
        showSlotQuiet_ = true;
        QMainWindow::setVisible(true);
        showSlotQuiet_ = false;
        QMainWindow::setVisible(false);
    }
}

void TProgramForm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // The frame is known once the window is mapped and the window manager has framed it
    // (a move of the client area into the frame follows); decorations Qt draws itself are
    // known once the window is shown.
    FitFrame();
    QTimer::singleShot(0, this, [this] { FitFrame(); });
    if (!event->spontaneous() && !showSlotQuiet_)
        FormShow();
}

void TProgramForm::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // Maximized or back to normal: the size limits of the border follow.
    if (event->type() == QEvent::WindowStateChange && !tearingDown_) {
        ApplySizeLimits();
        FitFrame();
    }
}

void TProgramForm::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    FitFrame();
}

void TProgramForm::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    if (fittingFrame_)
        return;
    // The user sizing a sizeable window gives it a new outer size.
    if (isVisible() && !outerSize_.isEmpty() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !kioskMode_)
        outerSize_ = size().grownBy(frame_);
    FormResize();
}

void TProgramForm::closeEvent(QCloseEvent *event) {
    if (busyWait_.Running()) {
        event->ignore();
        busyWait_.Cancel();
        closeAfterWait_ = true;
        return;
    }
    event->accept();
    if (closing_)
        return;
    closing_ = true;
    FormCloseQuery();
    FormClose();
}

bool TProgramForm::focusNextPrevChild(bool next) {
    return MoveFocus(clientArea_, next) || QMainWindow::focusNextPrevChild(next);
}

bool TProgramForm::eventFilter(QObject *watched, QEvent *event) {
    // Image1 is aligned to the whole client area.
    if (watched == clientArea_ && event->type() == QEvent::Resize)
        image1_->setGeometry(clientArea_->rect());
    return QMainWindow::eventFilter(watched, event);
}

} // namespace formrun
