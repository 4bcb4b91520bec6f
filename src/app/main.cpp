// formrun: runs the application packed at the end of its own executable, or of FILE.

#include "platform/Diagnostics.h"
#include "app/DesktopInstall.h"
#include "app/EngineOptions.h"
#include "app/FirstPaint.h"
#include "app/Inspect.h"
#include "app/ProgramForm.h"
#include "app/SharedIconStyle.h"
#include "app/WatchSession.h"
#include "platform/CodePage.h"
#include "platform/CodePageChoice.h"
#include "platform/OwnExecutable.h"
#include "platform/DesktopEntry.h"
#include "platform/EndSignals.h"
#include "platform/TempFolder.h"
#include "platform/WebSandbox.h"
#include "platform/WindowSystem.h"
#include "project/CodePageRecord.h"
#include "project/FileSectionPlan.h"
#include "project/PackageContainer.h"
#include "project/ProjectText.h"
#include "shell/Form2.h"
#include "shell/SplashScreenForm.h"

#include <QApplication>
#include <QBuffer>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace formrun;

namespace {

void PrintTo(FILE *stream, const QString &text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Whether the project in FILE needs X11 under a Wayland session: a media player draws into
// a native X11 window; a splash keeps the form off-screen and brings it back to its designed
// position, and a shaped form stands over its skin at one screen position, where Wayland
// lets no client place its windows.
bool ProjectNeedsX11(const QString &file) {
    const std::optional<Package> package = Package::Read(file);
    if (!package)
        return false;
    const TProject project = ParseProjectText(package->ProjectText(), CodePage::Current());
    return HasMediaItem(project) || project.Header.UseSplash || project.Header.ShapeProgram;
}

int InstallOrUninstall(int argc, char *argv[], const EngineOptions &options) {
    QCoreApplication app(argc, argv); // the icon's decoder is a plugin
    const DesktopInstallResult result = options.InstallFile.isEmpty()
                                            ? UninstallFromDesktop(options.UninstallFile)
                                            : InstallIntoDesktop(options.InstallFile, OwnExecutable());
    PrintTo(result.Ok ? stdout : stderr, result.Ok ? result.Message : QStringLiteral("formrun: %1\n").arg(result.Message));
    return result.Ok ? 0 : 1;
}

// Qt's own warnings are failures the engine swallows: shown only with --diagnose.
void QtMessage(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type == QtFatalMsg) {
        PrintTo(stderr, QStringLiteral("formrun: %1\n").arg(message));
        std::abort();
    }
    Diagnose(QStringLiteral("Qt: ") + message);
}

bool WriteWhole(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Once the form has drawn its first frame (and the settle time more has passed): write what
// was asked for, then close the form the normal way.
void CaptureThenClose(TProgramForm *form, const EngineOptions &options, int *exitCode) {
    RunAfterFirstPaint(form, form->ClientArea(), [form, options, exitCode] {
        QTimer::singleShot(options.SettleMs, form, [form, options, exitCode] {
            if (!options.Screenshot.isEmpty()) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                if (!form->GrabClientArea().save(&buffer, "PNG") || !WriteWhole(options.Screenshot, png)) {
                    PrintTo(stderr, QStringLiteral("formrun: cannot write the screenshot %1\n").arg(options.Screenshot));
                    *exitCode = 1;
                }
            }
            if (!options.Inspect.isEmpty()) {
                const QByteArray json = QJsonDocument(InspectForm(*form)).toJson(QJsonDocument::Indented);
                if (!WriteWhole(options.Inspect, json)) {
                    PrintTo(stderr, QStringLiteral("formrun: cannot write the inspection %1\n").arg(options.Inspect));
                    *exitCode = 1;
                }
            }
            form->close();
        });
    });
}

} // namespace

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ParsedCommandLine command = ParseCommandLine(arguments, OwnExecutable());
    if (!command.Error.isEmpty()) {
        PrintTo(stderr, QStringLiteral("formrun: %1\nTry 'formrun --help'.\n").arg(command.Error));
        return 2;
    }
    if (!command.Options) {
        PrintTo(stdout, command.Output);
        return 0;
    }
    const EngineOptions options = *command.Options;
    // --codepage, else $FORMRUN_CODEPAGE, else the code page the application was built with,
    // else the locale's: read before anything else reads the project text. A name the user
    // gave that iconv does not know is an error.
    const QString recorded =
        ReadRecordedCodePage(options.InstallFile.isEmpty() ? options.PackageFile : options.InstallFile);
    QString codePageError;
    CodePageChoice codePageChoice;
    const auto codePage = ChooseCodePage(options.CodePage, recorded, &codePageError, &codePageChoice);
    if (!codePage || !CodePage::SetCurrent(codePage->Name())) {
        PrintTo(stderr, QStringLiteral("formrun: %1\n").arg(codePageError));
        return 2;
    }
    // A FILE named on the command line must hold a package: said before any window opens.
    // (The engine running its own appended package stays silent, as described.)
    if (options.FileGiven) {
        QString why;
        if (!Package::Read(options.PackageFile, &why)) {
            PrintTo(stderr, QStringLiteral("formrun: %1\n").arg(why));
            return 2;
        }
    }
    SetDiagnosticsEnabled(options.Diagnose);
    qInstallMessageHandler(QtMessage);
    if (!recorded.isEmpty() && codePageChoice.From == u"locale")
        Diagnose(QStringLiteral("the package's code page \"%1\" is unknown here; reading it in %2 (the locale's)")
                     .arg(recorded, codePageChoice.Name));

    if (!options.InstallFile.isEmpty() || !options.UninstallFile.isEmpty())
        return InstallOrUninstall(argc, argv, options);

    const bool capture = !options.Screenshot.isEmpty() || !options.Inspect.isEmpty();
    const WindowSystemEnvironment environment = CurrentWindowSystemEnvironment();
    const bool wayland = environment.QtPlatform.isEmpty() && !environment.WaylandDisplay.isEmpty();
    const WindowSystemChoice windowSystem =
        ChooseWindowSystem(environment, wayland && ProjectNeedsX11(options.PackageFile), capture);
    if (windowSystem.NoDisplay) {
        PrintTo(stderr, QStringLiteral("formrun: no display: set DISPLAY, or use --screenshot or --inspect\n"));
        return 2;
    }
    if (!windowSystem.QtPlatform.isEmpty())
        qputenv("QT_QPA_PLATFORM", windowSystem.QtPlatform.toLocal8Bit());
    DisableWebSandboxForRoot();

    QApplication app(argc, argv);
    app.setStyle(new SharedIconStyle);
    // The window's class and application id name the application, not the engine: task bars
    // group it under the desktop entry that --install wrote, and show its icon.
    const QString appId = DesktopAppId(options.PackageFile);
    app.setApplicationName(appId);
    app.setDesktopFileName(appId);
    app.setQuitOnLastWindowClosed(false);
    // Engines of this user that died left their folders behind: they go now.
    RemoveAbandonedTempFolders();
    // Asked to end by a signal, the program closes its form as the user would; a signal that
    // comes while the form is still loading closes it once it is there.
    TProgramForm *formToClose = nullptr;
    bool endAsked = false;
    const bool watching = !options.WatchFile.isEmpty();
    EndTheNormalWayOnSignals([&formToClose, &endAsked, watching] {
        endAsked = true;
        if (formToClose)
            formToClose->close();
        else if (watching)
            QCoreApplication::quit();
    });

    if (watching) {
        // The session makes each window itself; no splash, no shaped start.
        TWatchSession session(WatchOptions{options.WatchFile, options.Assets, options.Inspect, options.SettleMs});
        // From the message loop: a window's own modal loop (a message box on show) then
        // ends with it when the program is asked to end.
        QTimer::singleShot(0, &session, [&session] { session.Start(); });
        const int code = endAsked ? 0 : app.exec();
        RemoveEngineTempFolder();
        return code;
    }

    // The three forms, in this order; the skin window is the main form.
    TForm2 form2;
    TProgramForm programForm(&form2, TProgramForm::Context{options.PackageFile, {}});
    if (!programForm.ShapedStartPending()) {
        programForm.show();
        if (form2.Width() > 0 && form2.ShapedMode())
            form2.show();
    }
    TSplashScreenForm splashScreenForm;
    // With a splash the shaped start waits for it to end: the form comes back to its place
    // first, then floats over its skin.
    auto startShaped = [&programForm] {
        if (programForm.ShapedStartPending())
            QTimer::singleShot(0, &programForm, [&programForm] { programForm.StartShapedMode(); });
    };
    splashScreenForm.FormCreate({programForm.UseSplash(), programForm.Project().Header.SplashSeconds,
                                 programForm.SplashPicturePath(), &programForm, programForm.SavedPosition(),
                                 startShaped});
    if (!programForm.UseSplash())
        startShaped();

    formToClose = &programForm;
    if (endAsked)
        QTimer::singleShot(0, &programForm, [&programForm] { programForm.close(); });

    int exitCode = 0;
    if (capture)
        CaptureThenClose(&programForm, options, &exitCode);
    const int loopCode = app.exec();
    RemoveEngineTempFolder();
    return exitCode != 0 ? exitCode : loopCode;
}
