/*
 * Turns the engine's argument list into a ParsedCommandLine that carries exactly one of three
 * results: an Error, an Output to print (help or version), or Options. The checks run in a fixed
 * order: parse errors first, then --help, then --version, the count of FILE arguments, --settle's
 * number, and finally the exclusions between --install, --uninstall, --watch and --assets. Each
 * path taken from an argument is made absolute against the current folder. When no FILE is given,
 * the engine's own executable is taken as the package, since the application may be packed at its
 * end.
 */
#include "app/EngineOptions.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

namespace formrun {

ParsedCommandLine ParseCommandLine(const QStringList &arguments, const QString &ownExecutable) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Runs the application packed at the end of FILE, or at the end of formrun itself when no FILE is given."));
    const QCommandLineOption codepage(QStringLiteral("codepage"),
                                      QStringLiteral("8-bit code page of the project text and text files (default $FORMRUN_CODEPAGE, else the one the "
                                                                   "application was built with, else the locale's ANSI code page)."),
                                      QStringLiteral("NAME"));
    const QCommandLineOption diagnose(QStringLiteral("diagnose"),
                                      QStringLiteral("Tell on stderr where loading stopped and each failure the engine swallows."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Once the form is up and idle, write its client area as PNG, then close it."),
                                        QStringLiteral("PNG"));
    const QCommandLineOption inspect(QStringLiteral("inspect"),
                                     QStringLiteral("Once the form is up and idle, write its live state as JSON, then close it."),
                                     QStringLiteral("JSON"));
    const QCommandLineOption settle(QStringLiteral("settle"),
                                    QStringLiteral("Wait MS milliseconds more before the screenshot or the inspection."),
                                    QStringLiteral("MS"));
    const QCommandLineOption install(QStringLiteral("install"),
                                     QStringLiteral("Add the application in FILE to your desktop menu, with its icon, and exit."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption uninstall(QStringLiteral("uninstall"),
                                       QStringLiteral("Remove what --install added for FILE, and exit."), QStringLiteral("FILE"));
    const QCommandLineOption watch(QStringLiteral("watch"),
                                   QStringLiteral("Show the application of PROJECT (a project text or its JSON form) and make its window "
                                                  "again, at the same place, whenever PROJECT or a file in the assets folder changes; a "
                                                  "mistake is said on stderr as formpack check says it, and the last good window stays. "
                                                  "With --inspect, the inspection is written after each build and the window stays open."),
                                   QStringLiteral("PROJECT"));
    const QCommandLineOption assets(QStringLiteral("assets"),
                                    QStringLiteral("With --watch: the folder with the files the project names (default: the project's folder)."),
                                    QStringLiteral("DIR"));
    // Declared as an ordinary option, so that parse() only reports it and the caller decides how
    // the help text is shown.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    parser.addOptions({codepage, diagnose, screenshot, inspect, settle, install, uninstall, watch, assets, help, version});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A file with a package at its end. One that cannot be read, or holds no package, is "
                                                "reported on stderr with exit 2 and no window."),
                                 QStringLiteral("[FILE]"));

    ParsedCommandLine result;
    // parse(), unlike process(), never exits; unknown options and options missing their values
    // come back as errorText.
    if (!parser.parse(arguments)) {
        result.Error = parser.errorText();
        return result;
    }
    // Checked before every other rule, so --help answers even alongside options that would
    // otherwise be refused.
    if (parser.isSet(help)) {
        result.Output = parser.helpText();
        // Parsed before the application object exists, Qt knows no program name of its own.
        result.Output.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: formrun"));
        return result;
    }
    if (parser.isSet(version)) {
        result.Output = QStringLiteral("formrun " FORMRUN_VERSION "\n");
        return result;
    }
    const QStringList files = parser.positionalArguments();
    // "a b" gives "one FILE at most, not 2".
    if (files.size() > 1) {
        result.Error = QStringLiteral("one FILE at most, not %1").arg(files.size());
        return result;
    }
    EngineOptions options;
    // ownExecutable is taken as given; only a FILE argument is made absolute.
    options.PackageFile = files.isEmpty() ? ownExecutable : QFileInfo(files.first()).absoluteFilePath();
    options.FileGiven = !files.isEmpty();
    // An empty value means the option was not given; the default order in its help text is applied
    // outside this parser.
    options.CodePage = parser.value(codepage);
    options.Diagnose = parser.isSet(diagnose);
    options.Screenshot = parser.value(screenshot);
    options.Inspect = parser.value(inspect);
    if (parser.isSet(settle)) {
        bool ok = false;
        // "1500" is accepted; "abc" fails toInt and "-5" fails the range check, and both end with
        // the same message quoting the text.
        options.SettleMs = parser.value(settle).toInt(&ok);
        if (!ok || options.SettleMs < 0) {
            result.Error = QStringLiteral("--settle takes a number of milliseconds, not \"%1\"").arg(parser.value(settle));
            return result;
        }
    }
    if (parser.isSet(install))
        options.InstallFile = QFileInfo(parser.value(install)).absoluteFilePath();
    if (parser.isSet(uninstall))
        options.UninstallFile = QFileInfo(parser.value(uninstall)).absoluteFilePath();
    // The two options are refused together even when they name the same file.
    if (!options.InstallFile.isEmpty() && !options.UninstallFile.isEmpty()) {
        result.Error = QStringLiteral("--install and --uninstall exclude each other");
        return result;
    }
    // --watch replaces the package with the engine itself and clears FileGiven. --inspect and
    // --codepage may still go with it, but FILE, --screenshot, --install and --uninstall may not.
    if (parser.isSet(watch)) {
        options.WatchFile = QFileInfo(parser.value(watch)).absoluteFilePath();
        options.PackageFile = ownExecutable;
        options.FileGiven = false;
        if (!files.isEmpty() || !options.Screenshot.isEmpty() || !options.InstallFile.isEmpty() ||
            !options.UninstallFile.isEmpty()) {
            result.Error = QStringLiteral("--watch takes its PROJECT alone: no FILE, --screenshot, --install or --uninstall");
            return result;
        }
    }
    if (parser.isSet(assets)) {
        // --assets alone is an error rather than being ignored.
        if (!parser.isSet(watch)) {
            result.Error = QStringLiteral("--assets goes with --watch");
            return result;
        }
        // Assets stays empty when the option is not given.
        options.Assets = QFileInfo(parser.value(assets)).absoluteFilePath();
    }
    // Options is set only here, after every check has passed, so a result with an Error or an
    // Output never carries any.
    result.Options = options;
    return result;
}

} // namespace formrun
