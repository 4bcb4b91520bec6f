// formrun's own options: help, version and the errors that end it before it starts.

#include "EngineRun.h"

#include <QElapsedTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace formrun::test {
namespace {

using EngineCommandLine = EngineTest;

// RunPlain adds no --inspect, so for help and version the exit code and stdout text are the only
// evidence. Each listed option must appear somewhere in the usage text, in any order.
TEST_F(EngineCommandLine, HelpAndVersion) {
    const ProgramRun help = RunPlain(QStringLiteral(FORMRUN_BINARY), {QStringLiteral("--help")});
    EXPECT_TRUE(help.ExitedWith(0)) << help.Err.constData();
    EXPECT_TRUE(help.Out.startsWith("Usage: formrun")) << help.Out.constData();
    // Each name is matched as a plain substring, so only presence is checked: neither placement
    // nor the option's description.
    for (const char *option : {"--codepage", "--diagnose", "--screenshot", "--inspect", "--settle", "--version", "FILE"})
        EXPECT_TRUE(help.Out.contains(option)) << option;

    const ProgramRun version = RunPlain(QStringLiteral(FORMRUN_BINARY), {QStringLiteral("--version")});
    EXPECT_TRUE(version.ExitedWith(0));
    EXPECT_TRUE(version.Out.startsWith("formrun " FORMRUN_VERSION)) << version.Out.constData();
    // The listing is also empty when the formrun folder was never made, because QDir on a missing
    // path lists nothing.
    EXPECT_TRUE(TempFiles().isEmpty()); // neither starts the engine
}

// Every case must fail on its arguments alone. It exits with 2 and prints nothing on stdout. Its
// stderr has at most two lines, and the first starts "formrun: " and contains the case's text.
TEST_F(EngineCommandLine, ErrorsExitWithTwoAndSayWhy) {
    const struct {
        const char *name;
        QStringList arguments;
        const char *says;
    } cases[] = {
        {"unknown option", {QStringLiteral("--bogus")}, "bogus"},
        {"unknown code page", {QStringLiteral("--codepage"), QStringLiteral("no-such-page"), QStringLiteral("--inspect"), QStringLiteral("x.json")}, "no-such-page"},
        {"two files", {QStringLiteral("a"), QStringLiteral("b")}, "FILE"},
        {"settle not a number", {QStringLiteral("--settle"), QStringLiteral("soon")}, "soon"},
        {"option without its value", {QStringLiteral("--inspect")}, "inspect"},
        {"assets without watch", {QStringLiteral("--assets"), QStringLiteral("dir")}, "--assets goes with --watch"},
        {"watch and a FILE", {QStringLiteral("--watch"), QStringLiteral("p.json"), QStringLiteral("app")}, "--watch"},
        {"watch and a screenshot", {QStringLiteral("--watch"), QStringLiteral("p.json"), QStringLiteral("--screenshot"), QStringLiteral("x.png")}, "--watch"},
    };
    // SCOPED_TRACE tags every failure inside the loop with the case's name, so a broken
    // expectation shows which argument list caused it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunPlain(QStringLiteral(FORMRUN_BINARY), c.arguments);
        EXPECT_TRUE(run.ExitedWith(2)) << run.ExitCode << ": " << run.Err.constData();
        // trimmed() first drops the trailing newline: "a\nb\n" would otherwise split into three
        // pieces ("a", "b", "") and fail the two-line limit.
        const QList<QByteArray> lines = run.Err.trimmed().split('\n');
        // lines[0] exists even for an empty stderr, because split returns one element when the
        // separator never occurs. An empty message therefore fails here rather than indexing past
        // the end.
        EXPECT_TRUE(lines[0].startsWith("formrun: ")) << run.Err.constData();
        EXPECT_TRUE(lines[0].contains(c.says)) << run.Err.constData();
        EXPECT_LE(lines.size(), 2) << run.Err.constData(); // the reason, then where help is
        EXPECT_TRUE(run.Out.isEmpty());
    }
    EXPECT_TRUE(TempFiles().isEmpty());
    // The unknown-code-page case also names x.json for --inspect, relative to WorkDir. Its absence
    // shows the error stopped the run before any inspection was written.
    EXPECT_FALSE(QFile::exists(WorkDir() + QStringLiteral("/x.json")));
}

// A FILE that cannot be read, or holds no package, is said on stderr with the reason and
// exit 2, before any window opens; a FIFO is refused at once, never waited on. (formrun
// running its own appended package stays silent: EngineStart.NoPackageShowsTheDesignTimeForm.)
TEST_F(EngineCommandLine, AFileThatCannotBeRunIsSaidBeforeAnyWindow) {
    const QString fifo = OutputPath(QStringLiteral("fifo"));
    // mkfifo returns 0 on success. Stopping here keeps the FIFO case from silently testing a
    // missing file instead.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The engine followed by a package is a runnable application. The locked and the truncated
    // cases both start from it, so each fails only on its own defect.
    const QByteArray good = ReadFile(QStringLiteral(FORMRUN_BINARY)) + PackageFor(R"({"header": {"Icon": "icon.ico"}})");
    const QString locked = WriteFile(OutputPath(QStringLiteral("locked")), good);
    // Clearing every permission bit leaves the file unreadable to its owner unless that owner is
    // root.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    struct Case {
        const char *name;
        QString file;
        const char *says;
    };
    const Case cases[] = {
        {"missing", OutputPath(QStringLiteral("missing-app")), "No such file or directory"},
        {"a folder", WorkDir(), "is a folder"},
        {"a FIFO", fifo, "is not a regular file"},
        {"empty", WriteFile(OutputPath(QStringLiteral("empty")), QByteArray()), "no package at the end of the file"},
        {"a project text", WriteFile(OutputPath(QStringLiteral("project.txt")), ProjectTextFromJson("{}")),
         "no package at the end of the file"},
        {"the engine alone", QStringLiteral(FORMRUN_BINARY), "no package at the end of the file"},
        {"an application with its last byte cut", WriteFile(OutputPath(QStringLiteral("cut")), good.left(good.size() - 1)),
         "no package at the end of the file"},
        {"unreadable", locked, "Permission denied"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (QLatin1String(c.name) == QLatin1String("unreadable") && ::geteuid() == 0)
            continue; // root reads any file
        QElapsedTimer timer;
        timer.start();
        const EngineRun run = Run(QStringLiteral(FORMRUN_BINARY), {c.file});
        // The time bound shows the FIFO was refused rather than opened for reading, which would
        // block while no writer exists.
        EXPECT_LT(timer.elapsed(), 15000);
        EXPECT_TRUE(run.Process.ExitedWith(2)) << run.Process.ExitCode << ": " << run.Process.Err.constData();
        const QByteArray err = run.Process.Err.trimmed();
        // The message must begin with the path exactly as passed, in file-system encoding,
        // followed by ": " and then the reason.
        EXPECT_TRUE(err.startsWith("formrun: " + QFile::encodeName(c.file) + ": ")) << err.constData();
        EXPECT_TRUE(err.contains(c.says)) << err.constData();
        // No newline after trimming means exactly one line, with no second line like the one
        // option errors may add.
        EXPECT_EQ(err.count('\n'), 0) << err.constData();
        EXPECT_TRUE(run.Process.Out.isEmpty());
        // Run always appends --inspect, so an inspection file would mean the engine got as far as
        // showing a window.
        EXPECT_TRUE(run.Inspect.isEmpty()); // no window was ever shown
        EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(u' ').toStdString();
    }
}

// A misspelt code page is an error whether it comes from --codepage or FORMRUN_CODEPAGE; a
// known one in FORMRUN_CODEPAGE is taken.
TEST_F(EngineCommandLine, TheCodePageFromTheEnvironmentIsCheckedLikeTheOption) {
    const QString app = PackedApp(PackageFor(R"({"header": {"Icon": "icon.ico"}})"));
    const QString json = OutputPath(QStringLiteral("inspect.json"));
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("FORMRUN_CODEPAGE"), QStringLiteral("windows-125"));
    // One run has no FILE and one has a valid packed app. The bad environment value must be
    // refused in both, whether or not a package is given.
    for (const QStringList &arguments : {QStringList{}, QStringList{app}}) {
        const ProgramRun run = RunProgram(QStringLiteral(FORMRUN_BINARY), arguments + QStringList{QStringLiteral("--inspect"), json},
                                          env, WorkDir());
        EXPECT_TRUE(run.ExitedWith(2)) << run.ExitCode;
        EXPECT_TRUE(run.Err.contains("unknown code page \"windows-125\" in FORMRUN_CODEPAGE")) << run.Err.constData();
        EXPECT_FALSE(QFile::exists(json));
    }
    // The rejected "windows-125" is a prefix of this name, so passing here shows the check is not
    // a prefix match.
    env.insert(QStringLiteral("FORMRUN_CODEPAGE"), QStringLiteral("windows-1251"));
    const ProgramRun run = RunProgram(QStringLiteral(FORMRUN_BINARY), {app, QStringLiteral("--inspect"), json}, env, WorkDir());
    // A successful run writes the inspection file, which the failing runs above never did.
    EXPECT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    EXPECT_TRUE(QFile::exists(json));
}

} // namespace
} // namespace formrun::test
