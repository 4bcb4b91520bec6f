// formrun's own options: help, version and the errors that end it before it starts.

#include "EngineRun.h"

namespace formrun::test {
namespace {

using EngineCommandLine = EngineTest;

TEST_F(EngineCommandLine, HelpAndVersion) {
    const ProgramRun help = RunPlain(QStringLiteral(FORMRUN_BINARY), {QStringLiteral("--help")});
    EXPECT_TRUE(help.ExitedWith(0)) << help.Err.constData();
    EXPECT_TRUE(help.Out.startsWith("Usage: formrun")) << help.Out.constData();
    for (const char *option : {"--codepage", "--diagnose", "--screenshot", "--inspect", "--settle", "--version", "FILE"})
        EXPECT_TRUE(help.Out.contains(option)) << option;

    const ProgramRun version = RunPlain(QStringLiteral(FORMRUN_BINARY), {QStringLiteral("--version")});
    EXPECT_TRUE(version.ExitedWith(0));
    EXPECT_TRUE(version.Out.startsWith("formrun " FORMRUN_VERSION)) << version.Out.constData();
    EXPECT_TRUE(TempFiles().isEmpty()); // neither starts the engine
}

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
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = RunPlain(QStringLiteral(FORMRUN_BINARY), c.arguments);
        EXPECT_TRUE(run.ExitedWith(2)) << run.ExitCode << ": " << run.Err.constData();
        const QList<QByteArray> lines = run.Err.trimmed().split('\n');
        EXPECT_TRUE(lines[0].startsWith("formrun: ")) << run.Err.constData();
        EXPECT_TRUE(lines[0].contains(c.says)) << run.Err.constData();
        EXPECT_LE(lines.size(), 2) << run.Err.constData(); // the reason, then where help is
        EXPECT_TRUE(run.Out.isEmpty());
    }
    EXPECT_TRUE(TempFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(WorkDir() + QStringLiteral("/x.json")));
}

// A file that cannot be read runs like an engine with nothing appended: the design-time form.
TEST_F(EngineCommandLine, AnUnreadableFileGivesTheDesignTimeForm) {
    const EngineRun run = Run(QStringLiteral(FORMRUN_BINARY), {OutputPath(QStringLiteral("missing-app"))});
    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    EXPECT_EQ(run.Form().value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("ProgramForm")));
}

} // namespace
} // namespace formrun::test
