#include "media/Core.h"

#include "media/PlayerCommandLine.h"
#include "media/PlayerOutput.h"
#include "media/URL.h"
#include "platform/Diagnostics.h"
#include "platform/NativeExecutable.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

#include <exception>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace formrun {

namespace {

// How long a stop waits for the player to quit before it is killed.
constexpr int QuitWaitMs = 1000;

// The player's end of a pipe goes to these descriptors of the child.
struct ChildPipes {
    int InputRead = -1;   // becomes the player's standard input
    int OutputWrite = -1; // becomes its standard output and standard error
    int WatchRead = -1;   // the watcher's end of the engine's life line
};

// How often the watcher looks whether the player is still its parent.
constexpr int WatchPollMs = 200;

// The watcher: a forked copy of the player's child, before the exec, in the player's
// process group. The player forks helpers of its own (a stream's cache runs in a second
// process), and the parent-death signal reaches only the player itself. The watcher ends
// the whole group when the engine's end of the life line closes (the playback ended, or
// the engine ended however it ended, even by SIGKILL) or when the player has gone. Only
// calls that are safe after a fork in a threaded program.
[[noreturn]] void WatchPlayerGroup(int lifeLine) {
    // It holds nothing of the engine's: a pipe end kept open here would keep a reader of
    // the engine waiting for an end that never comes.
    if (lifeLine > 0)
        ::close_range(0, static_cast<unsigned>(lifeLine) - 1, 0);
    ::close_range(static_cast<unsigned>(lifeLine) + 1, ~0U, 0);
    const pid_t player = ::getppid();
    for (;;) {
        pollfd watch{lifeLine, POLLIN, 0};
        if (::poll(&watch, 1, WatchPollMs) > 0) {
            char byte;
            const ssize_t n = ::read(lifeLine, &byte, 1);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                break;
        }
        if (::getppid() != player)
            break;
    }
    ::kill(0, SIGKILL);
    ::_exit(0);
}

} // namespace

Core::Core(ComponentIndex &components, std::vector<TItem> &items) : components_(components), items_(items) {}

Core::~Core() {
    // The form is going: whatever still runs dies with it, and its end is no longer shown.
    if (playerProcess_) {
        playerProcess_->disconnect(this);
        KillPlayer();
        playerProcess_->waitForFinished(QuitWaitMs);
        delete playerProcess_;
        playerProcess_ = nullptr;
    }
    playerOutput_.reset();
    CloseLifeLine();
}

qint64 Core::PlayerProcessId() const { return playerProcess_ ? playerProcess_->processId() : 0; }

QString Core::PlayerProgram() const {
    const QString own = qEnvironmentVariable("FORMRUN_PLAYER");
    if (!own.isEmpty())
        return own;
    // A player carried in the package runs only when it is a program of this machine; the
    // builder's Windows player never is.
    if (!playerPath_.isEmpty() && IsNativeExecutable(playerPath_)) {
        QFile::setPermissions(playerPath_, QFile::permissions(playerPath_) | QFileDevice::ExeOwner);
        return playerPath_;
    }
    return QStandardPaths::findExecutable(QStringLiteral("mplayer"));
}

void Core::PlayMediaItem(int index) {
    try {
        if (index < 0 || index >= static_cast<int>(items_.size()))
            return;
        const TItem &item = items_[index];
        mediaItemIndex_ = index;
        mediaVolume_ = item.Volume;
        MediaSourceResolution source = ResolveMediaLocation(item.Location);
        mediaSource_ = std::move(source.Tail);
        mediaArguments_ = std::move(source.Arguments);
        // The panel draws nothing itself while the player draws into its native window:
        // only a control with a window of its own can take the player's picture.
        auto *panel = qobject_cast<QWidget *>(components_.Find(item.Name));
        if (!panel || !panel->testAttribute(Qt::WA_NativeWindow))
            return;
        mediaPanel_ = panel;
        // A new playback draws into a window that lives, whatever became of the form's
        // windows since the panel's was made; a running one goes on where it is.
        mediaWindow_ = playerProcess_ && panel == playbackPanel_ ? playbackWindow_ : LivePanelWindow(panel);
        // Making this panel's window anew may have taken the running playback's with it.
        KeepPlaybackWindow();
        auto *placeholder = qobject_cast<QWidget *>(components_.Find(item.Name + u'_'));
        if (!placeholder)
            return;
        placeholder->hide();
        StartPlayer();
    } catch (const std::exception &e) {
        Diagnose(QStringLiteral("PlayMediaItem failed: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

void Core::StartPlayer() {
    if (playerProcess_ || mediaSource_.isEmpty())
        return;
    quitAllowed_ = true;
    playbackPanel_ = mediaPanel_;
    playbackArguments_ = mediaArguments_;
    // Whatever makes the form's native windows anew takes the panel's window with it: the
    // playback follows the panel to its new window.
    if (playbackPanel_) {
        playbackPanel_->installEventFilter(this);
        playbackPanel_->window()->installEventFilter(this);
    }
    Launch(mediaWindow_, 0);
}

void Core::Launch(unsigned long long window, double start) {
    // A command written to a player that has just gone must fail as a write, not end the
    // engine through the broken-pipe signal.
    static const bool brokenPipeIgnored = [] { return std::signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
    Q_UNUSED(brokenPipeIgnored);

    const QString program = PlayerProgram();
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int lifeLine[2] = {-1, -1};
    if (program.isEmpty() || ::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0 ||
        ::pipe2(lifeLine, O_CLOEXEC) != 0) {
        for (int fd : {input[0], input[1], output[0], output[1]})
            if (fd >= 0)
                ::close(fd);
        Diagnose(program.isEmpty() ? QStringLiteral("no player program: mplayer is not on PATH")
                                   : QStringLiteral("the player's pipes could not be made"));
        EndPlayback();
        return;
    }

    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(PlayerArguments(window, playbackArguments_, start));
    process->setWorkingDirectory(QFileInfo(program).absolutePath());
    // The channels are the module's own pipes: the player's input is written in one
    // synchronous write per command, its output read by a thread of its own.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    const ChildPipes child{input[0], output[1], lifeLine[0]};
    const pid_t engine = ::getpid();
    // Runs in the child between fork and exec: only calls that are safe there. The player
    // dies with the engine however the engine ends, even when it is killed; so does every
    // process it starts, through its process group and the watcher in it.
    process->setChildProcessModifier([child, engine] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != engine)
            ::_exit(127);
        ::setpgid(0, 0);
        if (::fork() == 0)
            WatchPlayerGroup(child.WatchRead);
        ::dup2(child.InputRead, STDIN_FILENO);
        ::dup2(child.OutputWrite, STDOUT_FILENO);
        ::dup2(child.OutputWrite, STDERR_FILENO);
    });
    connect(process, &QProcess::finished, this, [this, process] { ProcessFinished(process); },
            Qt::QueuedConnection);

    startTime_.start();
    process->start();
    const bool started = process->waitForStarted(-1);
    // The engine's copies of the player's ends are closed whether or not it started.
    ::close(input[0]);
    ::close(output[1]);
    ::close(lifeLine[0]);
    if (!started) {
        Diagnose(QStringLiteral("the player \"%1\" could not be started: %2").arg(program, process->errorString()));
        ::close(input[1]);
        ::close(output[0]);
        ::close(lifeLine[1]);
        process->disconnect(this);
        process->deleteLater();
        EndPlayback();
        return;
    }
    playerProcess_ = process;
    playbackWindow_ = window;
    playerGroup_ = static_cast<pid_t>(process->processId());
    playerInput_ = input[1];
    lifeLine_ = lifeLine[1];
    QPointer<Core> self(this);
    position_ = std::make_shared<std::atomic<double>>(start);
    playerOutput_ = std::make_unique<PlayerOutputReader>(output[0], [self, process, position = position_](const QByteArray &line) {
        if (const std::optional<double> seconds = PlayerOutputReader::StatusPosition(line))
            position->store(*seconds);
        // The player announces its first frame; the main thread hears of it through its loop.
        if (line.startsWith("Starting playback"))
            QMetaObject::invokeMethod(
                self.data(),
                [self, process] {
                    if (self && self->playerProcess_ == process)
                        Q_EMIT self->PlaybackStarted(self->startTime_.elapsed());
                },
                Qt::QueuedConnection);
    });
    SetPlayerVolume(mediaVolume_);
}

void Core::SendPlayerCommand(const QString &command) {
    if (!playerProcess_ || playerInput_ < 0)
        return;
    // One line of 8-bit characters, the low byte of each character.
    QByteArray bytes;
    bytes.reserve(command.size() + 1);
    for (const QChar c : command)
        bytes += static_cast<char>(c.unicode() & 0xff);
    bytes += '\n';
    // One synchronous write; a player that has just gone makes it fail, quietly.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(playerInput_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

void Core::SetPlayerVolume(int32_t volume) {
    SendPlayerCommand(QStringLiteral("volume %1 1").arg(volume));
}

void Core::StopPlayer() {
    if (quitAllowed_) {
        SendPlayerCommand(QStringLiteral("quit"));
        quitAllowed_ = false;
        if (playerProcess_ && !playerProcess_->waitForFinished(QuitWaitMs))
            KillPlayer();
        return;
    }
    KillPlayer();
}

void Core::KillPlayer() {
    // The player and every process it started.
    if (playerProcess_ && playerGroup_ > 0)
        ::kill(-playerGroup_, SIGKILL);
}

void Core::CloseLifeLine() {
    // The watcher sees the end of the line and ends whatever is left of the player's group.
    if (lifeLine_ >= 0) {
        ::close(lifeLine_);
        lifeLine_ = -1;
    }
    playerGroup_ = 0;
}

void Core::ProcessFinished(QProcess *process) {
    // Only the end of the running playback ends it. A player that died because the form's
    // windows were made anew under it (its window went) is moved, not ended.
    if (process != playerProcess_)
        return;
    KeepPlaybackWindow();
    if (process == playerProcess_)
        EndPlayback();
}

bool Core::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WinIdChange:
    case QEvent::ParentChange:
    case QEvent::WindowStateChange:
    case QEvent::ScreenChangeInternal:
        KeepPlaybackWindow();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

unsigned long long Core::LivePanelWindow(QWidget *panel) {
    // The form's native window can be made anew under native children that keep theirs (a
    // change of window flags does so): they still hold the numbers of windows that went
    // with the old one. The form records the window its native children were made under;
    // when it has another now, they are made anew. A form that recorded none yet has its
    // children's windows made anew once, as they may be older than its own.
    static const char *const childrenMadeUnder = "formrunNativeChildrenParent";
    QWidget *form = panel->window();
    QWindow *formWindow = form->windowHandle();
    if (panel->windowHandle() && formWindow &&
        form->property(childrenMadeUnder).toULongLong() != static_cast<qulonglong>(formWindow->winId()))
        RenewNativeChildren(form);
    const auto window = static_cast<unsigned long long>(panel->winId());
    if (QWindow *made = form->windowHandle())
        form->setProperty(childrenMadeUnder, static_cast<qulonglong>(made->winId()));
    return window;
}

void Core::RenewNativeChildren(QWidget *form) {
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    // Each native window right below the form's goes, and every native window below it.
    for (QWidget *widget : widgets) {
        QWindow *own = widget->windowHandle();
        if (!own || widget->isWindow())
            continue;
        if (widget->nativeParentWidget() == form)
            own->destroy();
    }
    // Then the shown ones are made again, parents first, as the widgets make them, and shown.
    for (QWidget *widget : widgets) {
        if (widget->isWindow() || !widget->windowHandle() || widget->testAttribute(Qt::WA_WState_Created) ||
            widget->isHidden())
            continue;
        widget->winId();
        widget->hide();
        widget->show();
    }
}

void Core::KeepPlaybackWindow() {
    // A playback that was asked to stop is not moved: it ends.
    if (keepingWindow_ || !playerProcess_ || !playbackPanel_ || !quitAllowed_)
        return;
    keepingWindow_ = true;
    const unsigned long long window = LivePanelWindow(playbackPanel_);
    if (window != playbackWindow_) {
        // The playback restarts in the new window where it was: a running player cannot be
        // handed another window.
        const double at = position_ ? position_->load() : 0;
        QProcess *old = playerProcess_;
        old->disconnect(this);
        KillPlayer();
        old->deleteLater();
        playerProcess_ = nullptr;
        playerOutput_.reset();
        if (playerInput_ >= 0) {
            ::close(playerInput_);
            playerInput_ = -1;
        }
        CloseLifeLine();
        if (mediaWindow_ == playbackWindow_ && mediaPanel_ == playbackPanel_)
            mediaWindow_ = window;
        Launch(window, at);
    }
    keepingWindow_ = false;
}

void Core::EndPlayback() {
    if (playerProcess_) {
        playerProcess_->disconnect(this);
        playerProcess_->deleteLater();
        playerProcess_ = nullptr;
    }
    playerOutput_.reset();
    if (playerInput_ >= 0) {
        ::close(playerInput_);
        playerInput_ = -1;
    }
    CloseLifeLine();
    // The player's last picture stays in the window it drew into until that panel paints
    // again, whether or not its placeholder comes back.
    if (playbackPanel_)
        playbackPanel_->update();
    playbackPanel_ = nullptr;
    ShowPlaceholder(true);
    Q_EMIT PlaybackEnded();
}

void Core::ShowPlaceholder(bool visible) {
    if (mediaItemIndex_ < 0 || mediaItemIndex_ >= static_cast<int>(items_.size()))
        return;
    auto *placeholder = qobject_cast<QWidget *>(components_.Find(items_[mediaItemIndex_].Name + u'_'));
    if (!placeholder)
        return;
    placeholder->setVisible(visible);
    // The player's last picture stays in the panel's window until the panel paints again.
    if (visible && placeholder->parentWidget())
        placeholder->parentWidget()->update();
}

} // namespace formrun
