// formpack: builds, unpacks, dumps and checks formrun packages.

#include "Formpack.h"
#include "Schema.h"

#include "platform/CodePage.h"
#include "platform/CodePageChoice.h"
#include "project/CodePageRecord.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cstdio>

using namespace formrun;

namespace {

// Converts to the locale's 8-bit encoding and writes the raw bytes. No newline is added, so each
// caller ends its own text.
void Print(FILE *stream, const QString &text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

// Returns the exit code, so a caller can write "return Fail(...)" in a single step.
int Fail(const QString &message) {
    Print(stderr, QStringLiteral("formpack: %1\n").arg(message));
    return 1;
}

// Printed by main for a bare "formpack" (on stderr, exit 2) and for a top-level --help or -h (on
// stdout, exit 0).
const char *const Usage =
    "Usage: formpack COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  build PROJECT [--assets DIR] [--engine FILE] [--player FILE] -o OUT\n"
    "        Pack PROJECT (a project text or its JSON form) onto a copy of the engine.\n"
    "        A project text must load whole; a JSON project must be exactly the JSON form\n"
    "        (no unknown key, no value of the wrong type, whole numbers only, text the code\n"
    "        page holds), and each mistake is named by its JSON path. Every file the\n"
    "        project names comes from DIR by its file-name part, the player from --player\n"
    "        or DIR/mplayer.exe. OUT is written only when the engine would load it whole.\n"
    "  unpack FILE -o DIR\n"
    "        Write FILE's project.txt exactly as stored and every embedded file into DIR.\n"
    "        Each file is created new and no link is ever written through; a file whose\n"
    "        name is missing or taken by other bytes gets a name of its own, said on\n"
    "        stdout. On an error nothing is left behind.\n"
    "  dump FILE\n"
    "        Print what the loader holds after reading FILE, as JSON: the header lines\n"
    "        read, the menu and the items, the event slots that hold entries by name, and\n"
    "        \"failure\" with the line and reason when loading stops.\n"
    "  check FILE [--assets DIR] [--strict]\n"
    "        Exit 0 when the engine loads FILE whole (its own verdict: the project text,\n"
    "        the icon, the background colour) and its file section holds every file the\n"
    "        project names; else print \"FILE: line N: reason\" or \"FILE: file section:\n"
    "        ...\" and exit 1. --assets DIR checks a project's files as build takes them.\n"
    "        Then each reference that names nothing and each record the engine would\n"
    "        not make, named by its JSON path (and line): \"FILE: PATH: error: ...\" or\n"
    "        \"...: warning: ...\". Errors exit 1, warnings too with --strict.\n"
    "\n"
    "FILE is an application with a package at its end, or a project text or its JSON form\n"
    "(dump and check). A file with neither is \"no package at the end of the file\".\n"
    "Every error is one line on stderr and a non-zero exit. Every command takes --help and\n"
    "--codepage NAME (default $FORMRUN_CODEPAGE, else the code page a package built by\n"
    "formpack records, else the locale's ANSI code page; an unknown name is an error). build\n"
    "records the code page in OUT: the application reads its package in it when run.\n";

// Setup shared by the subcommands. Each one adds its own options to parser after construction and
// before Parse; Parse fills page, which the command then passes down.
struct Command {
    QCommandLineParser parser;
    QCommandLineOption codepage{QStringLiteral("codepage"),
                                QStringLiteral("8-bit code page of the project text (default $FORMRUN_CODEPAGE, else the one the package records, else the locale's)."),
                                QStringLiteral("NAME")};
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    std::shared_ptr<const CodePage> page;

    // The positional name appears only in the help text; it gets no description.
    Command(const QString &description, const QString &positional) {
        parser.setApplicationDescription(description);
        parser.addOption(codepage);
        parser.addOption(help);
        parser.addPositionalArgument(positional, QString());
    }

    // Parses ARGS; returns an exit code when the command is finished already.
    std::optional<int> Parse(const QStringList &args, const QString &name, int positionals, bool readsPackage = true) {
        // parse, not process, so a bad option comes back as text and goes through Fail instead of
        // ending the process inside Qt.
        if (!parser.parse(args))
            return Fail(parser.errorText());
        if (parser.isSet(help)) {
            QString text = parser.helpText();
            // The help text begins with "Usage: " and the program path. With no multiline flag,
            // "^" only anchors the start of the text, so "Usage: /opt/bin/formpack [options] FILE"
            // becomes "Usage: formpack dump [options] FILE".
            text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: formpack ") + name);
            Print(stdout, text);
            return 0;
        }
        // The count must match exactly. Extra files are refused like missing ones, before any file
        // is opened.
        if (parser.positionalArguments().size() != positionals)
            return Fail(QStringLiteral("%1 takes %2 file argument(s); see 'formpack %1 --help'").arg(name).arg(positionals));
        // A package that formpack built says its code page; a project text or the builder's own
        // executables do not, and are read in the locale's.
        const QString recorded = readsPackage ? ReadRecordedCodePage(parser.positionalArguments().first()) : QString();
        QString error;
        // The --codepage value is empty when the option is not given. A null result means an
        // unknown name, with error set.
        page = ChooseCodePage(parser.value(codepage), recorded, &error);
        if (!page)
            return Fail(error);
        // No value means parsing went through and the command should run.
        return std::nullopt;
    }
};

} // namespace

// Dispatches on args[1]. That word is removed before parsing because QCommandLineParser takes the
// first element of args as the program name and reads options from the second on.
int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // Only the bare call is a usage error with exit 2. An explicit help request succeeds.
    if (args.size() < 2 || args[1] == QStringLiteral("--help") || args[1] == QStringLiteral("-h")) {
        Print(args.size() < 2 ? stderr : stdout, QString::fromLatin1(Usage));
        return args.size() < 2 ? 2 : 0;
    }
    if (args[1] == QStringLiteral("--version")) {
        // FORMRUN_VERSION has to expand to a string literal, since it is joined to the text around
        // it at compile time.
        Print(stdout, QStringLiteral("formpack " FORMRUN_VERSION "\n"));
        return 0;
    }
    const QString name = args[1];
    args.removeAt(1);
    QString error;

    if (name == QStringLiteral("build")) {
        Command c(QStringLiteral(
                      "Pack PROJECT (a project text or its JSON form) onto a copy of the engine.\n"
                      "A project text must load whole. A JSON project must be exactly the JSON form that dump prints:\n"
                      "an unknown key, a value of the wrong type, a number that is not whole, a colour that names no\n"
                      "colour or a text the code page cannot hold is an error naming its JSON path. An action without\n"
                      "\"ConditionID\" has none (-1). \"events\" keys each slot by name (\"FormShow\") or number.\n"
                      "OUT records the code page of the project text, which the application then reads it in.\n"
                      "Every file the project names is taken from the assets folder by the file-name part of its path\n"
                      "(the icon from icon.ico when the project names none); the player from --player, else\n"
                      "mplayer.exe in the assets folder, when the project has a media item.\n"
                      "OUT is written only when the engine would load the package whole."),
                  QStringLiteral("PROJECT"));
        const QCommandLineOption assets(QStringLiteral("assets"), QStringLiteral("Folder with the files the project names (default: the project's folder)."), QStringLiteral("DIR"));
        const QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("The engine to copy (default: the formrun beside formpack)."), QStringLiteral("FILE"));
        const QCommandLineOption player(QStringLiteral("player"), QStringLiteral("The player to carry when the project has a media item (default: mplayer.exe in the assets folder)."), QStringLiteral("FILE"));
        const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The application to write."), QStringLiteral("OUT"));
        c.parser.addOptions({assets, engine, player, output});
        // Passes false because build's positional argument is a project, not a package.
        if (auto done = c.Parse(args, name, 1, false))
            return *done;
        // Checked after Parse so that "build --help" works without -o.
        if (!c.parser.isSet(output))
            return Fail(QStringLiteral("build needs -o OUT"));
        BuildOptions options;
        options.Project = c.parser.positionalArguments().first();
        // Left empty when not given; BuildCommand then falls back to its default.
        options.Assets = c.parser.value(assets);
        // Only this default is filled in here: the directory of the running formpack plus
        // "/formrun", with no extension added.
        options.Engine = c.parser.isSet(engine) ? c.parser.value(engine)
                                                : QCoreApplication::applicationDirPath() + QStringLiteral("/formrun");
        // Left empty when not given; BuildCommand then falls back to its default.
        options.Player = c.parser.value(player);
        options.Output = c.parser.value(output);
        QStringList notes;
        // Notes are printed whether or not the build worked, and before the error line when it
        // failed.
        const bool built = BuildCommand(options, *c.page, &error, &notes);
        for (const QString &note : notes)
            Print(stderr, QStringLiteral("formpack: note: %1\n").arg(note));
        return built ? 0 : Fail(error);
    }
    if (name == QStringLiteral("unpack")) {
        Command c(QStringLiteral(
                      "Write FILE's project text as project.txt, exactly as stored, and every embedded file into DIR\n"
                      "(made when missing), each under the file-name part of the path the project gives it. Every file\n"
                      "is created new: a name that exists in DIR, a link included, is never replaced or written through.\n"
                      "A file whose name is missing or unusable, or taken by another file with other bytes, is written\n"
                      "under a name of its own, and a line on stdout says which and why. On an error nothing is left\n"
                      "behind."),
                  QStringLiteral("FILE"));
        const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The folder to write."), QStringLiteral("DIR"));
        c.parser.addOption(output);
        if (auto done = c.Parse(args, name, 1))
            return *done;
        if (!c.parser.isSet(output))
            return Fail(QStringLiteral("unpack needs -o DIR"));
        QStringList notes;
        // Notes go to stdout, and only after a successful unpack. On failure only the error line
        // is printed.
        if (!UnpackCommand(c.parser.positionalArguments().first(), c.parser.value(output), *c.page, &error, &notes))
            return Fail(error);
        for (const QString &note : notes)
            Print(stdout, note + u'\n');
        return 0;
    }
    if (name == QStringLiteral("dump")) {
        Command c(QStringLiteral(
                      "Print what the loader holds after reading FILE (an application, a project text or its JSON form)\n"
                      "as JSON: the header lines read, the menu and the items as far as they were read, the event slots\n"
                      "that hold entries, by slot name, as the event table holds them, and \"failure\" with the line and\n"
                      "reason when loading stops. Action fields at their defaults are left out (\"ConditionID\" when -1)."),
                  QStringLiteral("FILE"));
        if (auto done = c.Parse(args, name, 1))
            return *done;
        const auto json = DumpCommand(c.parser.positionalArguments().first(), *c.page, &error);
        if (!json)
            return Fail(error);
        // The JSON bytes are read as UTF-8, then written out again in the locale's encoding by
        // Print.
        Print(stdout, QString::fromUtf8(*json));
        return 0;
    }
    if (name == QStringLiteral("check")) {
        Command c(QStringLiteral(
                      "Exit 0 when the engine loads FILE whole, by the engine's own verdict (the project text, then the\n"
                      "icon entry, then the background colour), and its file section holds every file the project\n"
                      "names and nothing more. Else print the first problem, \"FILE: line N: reason\" or\n"
                      "\"FILE: file section: ...\", and exit 1.\n"
                      "A project that loads is checked further, each finding one line naming the record by its JSON path\n"
                      "(and its line, for a project text or a package) as an error (a record the engine does not make:\n"
                      "an unknown ItemType, an item name that is no identifier or is taken) or a warning (it loads, but\n"
                      "never works as written: an action or a condition naming no item, an entry naming no component\n"
                      "that raises its slot, a ParentName naming no tab page, a tab menu after the items on its pages,\n"
                      "an ActionID or ConditionID that names nothing, a timer enabled with no interval). Errors make\n"
                      "the exit 1; warnings too with --strict."),
                  QStringLiteral("FILE"));
        const QCommandLineOption assets(QStringLiteral("assets"), QStringLiteral("With a project: the folder its files come from; check gives build's verdict on them."), QStringLiteral("DIR"));
        const QCommandLineOption strict(QStringLiteral("strict"), QStringLiteral("Warnings count as errors: exit 1 on any."));
        c.parser.addOptions({assets, strict});
        if (auto done = c.Parse(args, name, 1))
            return *done;
        const QString file = c.parser.positionalArguments().first();
        CheckOptions options;
        options.Assets = c.parser.value(assets);
        // A missing report is a failure to run the check at all. Problems found in the file come
        // back as report lines instead.
        const auto report = CheckCommand(file, *c.page, options, &error);
        if (!report)
            return Fail(error);
        // Findings go to stderr, one per line, in the order the report holds them.
        for (const QString &line : report->Lines)
            Print(stderr, line + u'\n');
        // With 0 errors and 2 warnings this gives exit 0, or 1 when --strict is set. Any error
        // gives 1 either way.
        return report->Errors > 0 || (c.parser.isSet(strict) && report->Warnings > 0) ? 1 : 0;
    }
    // Schema does not use Command, so it takes neither --codepage nor a file. After the command
    // word is removed, args holds only the program name unless something follows.
    if (name == QStringLiteral("schema")) {
        // Only a single --help or -h is accepted; help combined with anything else falls to the
        // error below.
        if (args.size() == 2 && (args[1] == QStringLiteral("--help") || args[1] == QStringLiteral("-h"))) {
            Print(stdout, QStringLiteral("Usage: formpack schema\n"
                                         "Print the JSON Schema (draft 2020-12) of the JSON form of a project: the form that build\n"
                                         "reads and dump prints, made from the same field tables, slot names and IDs.\n"));
            return 0;
        }
        if (args.size() > 1)
            return Fail(QStringLiteral("schema takes no argument; see 'formpack schema --help'"));
        // Built on each call from the same tables the JSON reader walks, and printed indented.
        Print(stdout, QString::fromUtf8(QJsonDocument(ProjectJsonSchema()).toJson(QJsonDocument::Indented)));
        return 0;
    }
    // Reached by any word that matches no command above, including misspelled options such as
    // "--verison".
    return Fail(QStringLiteral("unknown command \"%1\"; see 'formpack --help'").arg(name));
}
