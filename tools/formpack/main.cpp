// formpack: builds, unpacks, dumps and checks formrun packages.

#include "Formpack.h"

#include "platform/CodePage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

using namespace formrun;

namespace {

void Print(FILE *stream, const QString &text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int Fail(const QString &message) {
    Print(stderr, QStringLiteral("formpack: %1\n").arg(message));
    return 1;
}

const char *const Usage =
    "Usage: formpack COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  build PROJECT [--assets DIR] [--engine FILE] [--player FILE] -o OUT\n"
    "        Pack PROJECT (a project text or its JSON form) onto a copy of the engine.\n"
    "  unpack FILE -o DIR   Write FILE's project.txt and embedded files into DIR.\n"
    "  dump FILE            Print what the loader reads from FILE as JSON.\n"
    "  check FILE           Exit 0 when FILE loads whole and every named file is present.\n"
    "\n"
    "Every command takes --codepage NAME (default windows-1252) and --help.\n";

struct Command {
    QCommandLineParser parser;
    QCommandLineOption codepage{QStringLiteral("codepage"), QStringLiteral("8-bit code page of the project text."), QStringLiteral("NAME")};
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")};
    std::shared_ptr<const CodePage> page;

    Command(const QString &description, const QString &positional) {
        parser.setApplicationDescription(description);
        parser.addOption(codepage);
        parser.addOption(help);
        parser.addPositionalArgument(positional, QString());
    }

    // Parses ARGS; returns an exit code when the command is finished already.
    std::optional<int> Parse(const QStringList &args, const QString &name, int positionals) {
        if (!parser.parse(args))
            return Fail(parser.errorText());
        if (parser.isSet(help)) {
            QString text = parser.helpText();
            text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: formpack ") + name);
            Print(stdout, text);
            return 0;
        }
        if (parser.positionalArguments().size() != positionals)
            return Fail(QStringLiteral("%1 takes %2 file argument(s); see 'formpack %1 --help'").arg(name).arg(positionals));
        const QString pageName = parser.isSet(codepage) ? parser.value(codepage) : QString::fromLatin1(CodePage::DefaultName);
        page = CodePage::Open(pageName);
        if (!page)
            return Fail(QStringLiteral("unknown code page \"%1\"").arg(pageName));
        return std::nullopt;
    }
};

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() < 2 || args[1] == QStringLiteral("--help") || args[1] == QStringLiteral("-h")) {
        Print(args.size() < 2 ? stderr : stdout, QString::fromLatin1(Usage));
        return args.size() < 2 ? 2 : 0;
    }
    if (args[1] == QStringLiteral("--version")) {
        Print(stdout, QStringLiteral("formpack " FORMRUN_VERSION "\n"));
        return 0;
    }
    const QString name = args[1];
    args.removeAt(1);
    QString error;

    if (name == QStringLiteral("build")) {
        Command c(QStringLiteral("Pack PROJECT onto a copy of the engine."), QStringLiteral("PROJECT"));
        const QCommandLineOption assets(QStringLiteral("assets"), QStringLiteral("Folder with the files the project names (default: the project's folder)."), QStringLiteral("DIR"));
        const QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("The engine to copy (default: the formrun beside formpack)."), QStringLiteral("FILE"));
        const QCommandLineOption player(QStringLiteral("player"), QStringLiteral("The player to carry when the project has a media item."), QStringLiteral("FILE"));
        const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The application to write."), QStringLiteral("OUT"));
        c.parser.addOptions({assets, engine, player, output});
        if (auto done = c.Parse(args, name, 1))
            return *done;
        if (!c.parser.isSet(output))
            return Fail(QStringLiteral("build needs -o OUT"));
        BuildOptions options;
        options.Project = c.parser.positionalArguments().first();
        options.Assets = c.parser.value(assets);
        options.Engine = c.parser.isSet(engine) ? c.parser.value(engine)
                                                : QCoreApplication::applicationDirPath() + QStringLiteral("/formrun");
        options.Player = c.parser.value(player);
        options.Output = c.parser.value(output);
        return BuildCommand(options, *c.page, &error) ? 0 : Fail(error);
    }
    if (name == QStringLiteral("unpack")) {
        Command c(QStringLiteral("Write FILE's project text as project.txt and its embedded files into DIR."), QStringLiteral("FILE"));
        const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The folder to write."), QStringLiteral("DIR"));
        c.parser.addOption(output);
        if (auto done = c.Parse(args, name, 1))
            return *done;
        if (!c.parser.isSet(output))
            return Fail(QStringLiteral("unpack needs -o DIR"));
        return UnpackCommand(c.parser.positionalArguments().first(), c.parser.value(output), *c.page, &error) ? 0 : Fail(error);
    }
    if (name == QStringLiteral("dump")) {
        Command c(QStringLiteral("Print what the loader reads from FILE as JSON."), QStringLiteral("FILE"));
        if (auto done = c.Parse(args, name, 1))
            return *done;
        const auto json = DumpCommand(c.parser.positionalArguments().first(), *c.page, &error);
        if (!json)
            return Fail(error);
        Print(stdout, QString::fromUtf8(*json));
        return 0;
    }
    if (name == QStringLiteral("check")) {
        Command c(QStringLiteral("Exit 0 when FILE loads whole and every named file is present."), QStringLiteral("FILE"));
        if (auto done = c.Parse(args, name, 1))
            return *done;
        const QString file = c.parser.positionalArguments().first();
        const auto problem = CheckCommand(file, *c.page, &error);
        if (!problem)
            return Fail(error);
        if (!problem->isEmpty()) {
            Print(stderr, QStringLiteral("%1: %2\n").arg(file, *problem));
            return 1;
        }
        return 0;
    }
    return Fail(QStringLiteral("unknown command \"%1\"; see 'formpack --help'").arg(name));
}
