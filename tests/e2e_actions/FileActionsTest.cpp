// File actions and the values they are given, in real formrun processes.

#include "ActionsRun.h"

#include "values/LocalServers.h"

#include <QElapsedTimer>
#include <QThread>

namespace formrun::test {
namespace {

using FileActions = EngineActions;

// Write, move, copy and delete, each with the case that makes it differ from its neighbour:
// a write over a longer file, a move onto a file that exists, a copy onto one, a link to a
// folder deleted as a link, a path with a drive letter through the Wine prefix.
TEST_F(FileActions, WriteMoveCopyAndDelete) {
    WriteFile(Files("written.txt"), "an older and much longer content than the new one\r\n");
    WriteFile(Files("move-src.txt"), "moving");
    WriteFile(Files("blocked-src.txt"), "source stays");
    WriteFile(Files("blocked-dst.txt"), "target stays");
    WriteFile(Files("copy-src.txt"), "new");
    WriteFile(Files("copy-dst.txt"), "old and longer");
    WriteFile(Files("delete-me.txt"), "x");
    WriteFile(Files("linked/inside.txt"), "inside");
    ASSERT_TRUE(QFile::link(Files("linked"), Files("folder-link")));
    QDir().mkpath(Files("real-folder"));
    const QString prefix = root_.filePath(QStringLiteral("wine"));
    QDir().mkpath(prefix + QStringLiteral("/dosdevices"));
    QDir().mkpath(Files("drive-c"));
    ASSERT_TRUE(QFile::link(Files("drive-c"), prefix + QStringLiteral("/dosdevices/c:")));
    extraEnv.insert(QStringLiteral("WINEPREFIX"), prefix);

    TAction write = Act(ActionId::WriteTextFile, {Files("written.txt")});
    write.Text(0, 13) = QString::fromUtf8("Hi [[text field 1]] – 5 € ½ Ω");
    TAction empty = Act(ActionId::WriteTextFile, {Files("empty.txt")});
    TAction viaDrive = Act(ActionId::WriteTextFile, {QStringLiteral("C:\\out.txt")});
    viaDrive.Text(0, 13) = QStringLiteral("through the drive");
    const QString app = App(R"({"items": [{"ItemType": 10, "Name": "Who", "Caption": "Ann"}]})",
                            {write, empty, viaDrive,
                             Act(ActionId::MoveFile, {Files("move-src.txt"), Files("moved.txt")}),
                             Act(ActionId::MoveFile, {Files("blocked-src.txt"), Files("blocked-dst.txt")}),
                             Act(ActionId::CopyFile, {Files("copy-src.txt"), Files("copy-dst.txt")}),
                             Act(ActionId::DeleteFile, {Files("delete-me.txt")}),
                             Act(ActionId::DeleteFile, {Files("folder-link")}),
                             Act(ActionId::DeleteFile, {Files("real-folder")})});
    const ProgramRun run = RunApp(app);
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();

    // windows-1252: the dash, euro and half signs have bytes of their own, omega has none.
    EXPECT_EQ(ReadFile(Files("written.txt")), QByteArray("Hi Ann \x96 5 \x80 \xBD ?\r\n"));
    EXPECT_EQ(ReadFile(Files("empty.txt")), QByteArray("\r\n"));
    EXPECT_EQ(ReadFile(Files("drive-c/out.txt")), QByteArray("through the drive\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Files("move-src.txt")));
    EXPECT_EQ(ReadFile(Files("moved.txt")), QByteArray("moving"));
    EXPECT_EQ(ReadFile(Files("blocked-src.txt")), QByteArray("source stays"));
    EXPECT_EQ(ReadFile(Files("blocked-dst.txt")), QByteArray("target stays"));
    EXPECT_EQ(ReadFile(Files("copy-src.txt")), QByteArray("new"));
    EXPECT_EQ(ReadFile(Files("copy-dst.txt")), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(Files("delete-me.txt")));
    EXPECT_FALSE(QFileInfo(Files("folder-link")).isSymLink());
    EXPECT_EQ(ReadFile(Files("linked/inside.txt")), QByteArray("inside"));
    EXPECT_TRUE(QFileInfo(Files("real-folder")).isDir());
}

// Each file action that fails says, with --diagnose, what it could not do, to which paths and
// why; the files stay as they were.
TEST_F(FileActions, FailuresAreSaidWithThePathsAndTheReason) {
    WriteFile(Files("stays.txt"), "old");
    WriteFile(Files("taken.txt"), "taken");
    const QString app = App("{}", {Act(ActionId::MoveFile, {Files("stays.txt"), Files("taken.txt")}),
                                   Act(ActionId::CopyFile, {Files("missing.txt"), Files("copy.txt")}),
                                   Act(ActionId::WriteTextFile, {Files("no/such/folder/out.txt")}),
                                   Act(ActionId::DeleteFile, {Files("gone.txt")})});
    const ProgramRun run = RunApp(app, {QStringLiteral("--diagnose")});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    const QString said = QString::fromLocal8Bit(run.Err);
    for (const QString &expected :
         {QStringLiteral("cannot move %1 to %2: the target exists").arg(Files("stays.txt"), Files("taken.txt")),
          QStringLiteral("cannot copy %1 to %2: No such file or directory").arg(Files("missing.txt"), Files("copy.txt")),
          QStringLiteral("cannot write the text file %1: No such file or directory").arg(Files("no/such/folder/out.txt")),
          QStringLiteral("cannot delete %1: No such file or directory").arg(Files("gone.txt"))})
        EXPECT_TRUE(said.contains(expected)) << expected.toStdString() << "\n" << run.Err.constData();
    EXPECT_EQ(ReadFile(Files("stays.txt")), "old");
    EXPECT_EQ(ReadFile(Files("taken.txt")), "taken");
    EXPECT_FALSE(QFileInfo::exists(Files("copy.txt")));
}

// Values taken from a text file, a web address and both registry files of a Wine prefix
// reach the items, and placeholders carry them into a written file.
TEST_F(FileActions, ValuesFromFileWebAndRegistryFillPlaceholders) {
    WriteFile(Files("source.txt"), "File value]not this\r\n");
    LocalHttpServer web;
    web.Route("/value", {200, "Web value<end>not this"});
    const QString prefix = root_.filePath(QStringLiteral("wine"));
    WriteFile(prefix + QStringLiteral("/user.reg"), "WINE REGISTRY Version 2\n"
                                                    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                                                    "[Software\\\\Formrun\\\\Test] 1700000000\n"
                                                    "\"Greeting\"=\"Registry value\"\n");
    WriteFile(prefix + QStringLiteral("/system.reg"), "WINE REGISTRY Version 2\n"
                                                      ";; All keys relative to \\\\Machine\n\n"
                                                      "[Software\\\\Formrun] 1700000000\n"
                                                      "\"Machine\"=\"Machine value\"\n");
    extraEnv.insert(QStringLiteral("WINEPREFIX"), prefix);

    // SetItemText (45) into F1 to F4; the target's name is Param5, so no start marker is used.
    auto set = [](const QString &target, int kind, const QString &location, const QString &endMarker = {}) {
        TAction action = Act(ActionId::SetItemText);
        Source(action, 0, kind, QString(), location);
        action.Text(0, 5) = target;
        if (!endMarker.isEmpty()) {
            action.Text(0, 7) = endMarker;
            action.Number(0, 10) = 1;
        }
        return action;
    };
    TAction write = Act(ActionId::WriteTextFile, {Files("values.txt")});
    write.Text(0, 13) = QStringLiteral("[[text field 1]]|[[text field 2]]|[[text field 3]]|[[text field 4]]");
    const QString app = App(R"({"items": [{"ItemType": 10, "Name": "F1"}, {"ItemType": 10, "Name": "F2", "Y": 30},
                                          {"ItemType": 10, "Name": "F3", "Y": 60}, {"ItemType": 10, "Name": "F4", "Y": 90}]})",
                            {set(QStringLiteral("F1"), 2, Files("source.txt"), QStringLiteral("]")),
                             set(QStringLiteral("F2"), 3, web.Url("/value"), QStringLiteral("<end>")),
                             set(QStringLiteral("F3"), 4, QStringLiteral("HKEY_CURRENT_USER\\Software\\Formrun\\Test||||Greeting")),
                             set(QStringLiteral("F4"), 4, QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Formrun||||Machine")),
                             write});
    const ProgramRun run = RunApp(app);
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    EXPECT_EQ(ReadFile(Files("values.txt")), QByteArray("File value|Web value|Registry value|Machine value\r\n"));
    EXPECT_EQ(web.Requests().size(), 1u);
}

// The desktop's opener gets ShellOpen's text as it is and ShellOpenPath's text with its
// path macros filled, each as one argument.
TEST_F(FileActions, ShellOpenHandsTheOpenerOneArgument) {
    const QString calls = root_.filePath(QStringLiteral("calls"));
    QDir().mkpath(calls);
    // Each call writes its arguments, NUL-terminated, to a file of its own.
    WriteFile(root_.filePath(QStringLiteral("bin/xdg-open")),
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" + calls.toUtf8() + "/call-$$.part\"\n"
              "mv \"" + calls.toUtf8() + "/call-$$.part\" \"" + calls.toUtf8() + "/call-$$\"\n");
    MakeExecutable(root_.filePath(QStringLiteral("bin/xdg-open")));

    const QString app = App("{}", {Act(ActionId::ShellOpen, {QStringLiteral("https://example.org/find?q=[desktop]&x=a b")}),
                                   Act(ActionId::ShellOpen, {QStringLiteral("[desktop]/notes; rm -rf x.txt")}),
                                   Act(ActionId::ShellOpenPath, {QStringLiteral("[desktop]\\report.txt")}),
                                   // A relative name that starts with a dash is no option of the opener's.
                                   Act(ActionId::ShellOpen, {QStringLiteral("-n report.txt")})});
    const ProgramRun run = RunApp(app);
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();

    // The opener runs detached: wait for its four calls.
    QStringList seen;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        const QStringList done = QDir(calls).entryList({QStringLiteral("call-*")}, QDir::Files);
        if (std::none_of(done.begin(), done.end(), [](const QString &f) { return f.endsWith(u".part"); }) &&
            done.size() >= 4) {
            for (const QString &file : done)
                seen << QString::fromUtf8(ReadFile(calls + u'/' + file));
            break;
        }
        QThread::msleep(20);
    }
    seen.sort();
    QStringList expected{QStringLiteral("https://example.org/find?q=[desktop]&x=a b") + QChar(0),
                         QStringLiteral("[desktop]/notes; rm -rf x.txt") + QChar(0),
                         Home() + QStringLiteral("/Desktop/report.txt") + QChar(0),
                         QStringLiteral("./-n report.txt") + QChar(0)};
    expected.sort();
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace formrun::test
