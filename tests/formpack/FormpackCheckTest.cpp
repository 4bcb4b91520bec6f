// `formpack check` and the command line: the first problem with its line or entry, exit 1;
// every error one line on stderr; --help everywhere.

#include "FormpackFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace formrun::test {
namespace {

// One item, a menu with a sub-entry and one action, so that every kind of count has a line.
const char *const CheckedProject = R"({
  "header": {"Icon": "C:\\i\\icon.ico", "BGType": 0, "BGColor": "clNavy"},
  "menu": [{"Caption": "File", "Name": "FileMenu", "Items": [{"Caption": "Quit", "Name": "QuitEntry"}]}],
  "items": [{"ItemType": 1, "Name": "Ok", "Caption": "OK"}],
  "events": [{"Components": [{"ComponentName": "Ok", "Actions": [{"ActionID": 3}]}]}]
})";

// The 1-based number of the first line starting with PREFIX, after line FROM.
int LineOf(const QByteArray &text, const QByteArray &prefix, int from = 0) {
    // Lines are split at LF only, so each keeps its trailing CR; FROM, a 1-based line, is used as
    // the 0-based index to begin at, so the search starts on the line after it.
    const QList<QByteArray> lines = text.split('\n');
    for (int i = from; i < lines.size(); ++i) {
        if (lines[i].startsWith(prefix))
            return i + 1;
    }
    // The test is marked failed but goes on; -1 names no line, so the cases built on it fail as
    // well.
    ADD_FAILURE() << "no line starts with " << prefix.constData();
    return -1;
}

// Files go into dir_; Check runs `formpack check FILE` with no option.
class FormpackCheck : public testing::Test {
protected:
    QString Write(const QString &name, const QByteArray &bytes) { return WriteFile(dir_.filePath(name), bytes); }
    // Only the command and the file are passed, so every check here uses the defaults.
    ProgramRun Check(const QString &file) { return Formpack({QStringLiteral("check"), file}); }

    QTemporaryDir dir_;
};

// The same text is checked twice: packed into an application and as a bare text file.
TEST_F(FormpackCheck, AGoodPackageAndAGoodTextPass) {
    const QByteArray text = ProjectTextFromJson(CheckedProject);
    // The 40 filler bytes in front mean check has to find the package at the end of the file, not
    // at its start.
    for (const QString &file : {Write(QStringLiteral("app"), QByteArray(40, 'E') + PackageFor(text, {{QStringLiteral("icon.ico"), IconBytes()}})),
                                Write(QStringLiteral("project.txt"), text)}) {
        const ProgramRun run = Check(file);
        EXPECT_TRUE(run.ExitedWith(0)) << file.toStdString() << ": " << run.Err.constData();
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.constData();
    }
}

TEST_F(FormpackCheck, BrokenTextNamesItsLine) {
    const QByteArray good = ProjectTextFromJson(CheckedProject);
    // The first item starts at the "---" line; item cases count from there.
    const int item = LineOf(good, "---");
    // The menu count's line is fixed at 17; the assertion below checks that the line chosen as the
    // sub-entry count really holds it.
    const int menuCount = 17;
    const int subCountLine = menuCount + 3; // after the top entry's caption and name
    // The first action slot line; slot cases count from it, up to slot0 + 50 in the case where the
    // text ends in an action.
    const int slot0 = LineOf(good, "Function Number:");
    struct Case {
        const char *name;
        int line;
        QByteArray replacement; // empty: the text ends before LINE
    };
    // A case with an empty replacement keeps only the lines before LINE, so the text ends there
    // and the message must name LINE as the place where it stopped.
    const Case cases[] = {
        {"letters for Left", 3, "Left:abc"},
        {"number with a marker", 4, "Top:<<<<>>>>"},
        {"number too large", 5, "Width:2147483648"},
        {"bad background colour", 14, "BGColor:clNoSuchColour"},
        {"Items beyond 1000", 15, "Items:1001"},
        {"menu count beyond 31", menuCount, "32"},
        {"sub-menu count beyond 31", subCountLine, "32"},
        {"bad item type", item + 1, "button"},
        {"bad font colour", item + 13, "$GG0000"},
        {"slot beyond 41", slot0, "Function Number:42"},
        {"negative slot", slot0, "Function Number:-1"},
        {"components beyond 100", slot0 + 1, "Number Of Components For This Function:101"},
        {"actions beyond 100", slot0 + 3, "Number Of Actions:101"},
        {"bad ActionID", slot0 + 4, "ActionID:x"},
        {"text ends in the header", 9, QByteArray()},
        {"text ends in an item", item + 5, QByteArray()},
        {"text ends in an action", slot0 + 50, QByteArray()},
        {"text ends before the last slot", LineOf(good, "Function Number:41"), QByteArray()},
    };
    // The sub-entry count line holds 1 for the one sub-entry, with the CR the LF-only split
    // leaves; if the layout moves, this fails before any case can pass for the wrong reason.
    ASSERT_EQ(good.split('\n')[subCountLine - 1], QByteArray("1\r"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = c.replacement.isEmpty() ? FirstLines(good, c.line - 1) : WithLine(good, c.line, c.replacement);
        const QString textFile = Write(QStringLiteral("broken.txt"), text);
        // The application is packed from the same broken text, so a package must also report the
        // line inside its project text.
        const QString app = Write(QStringLiteral("broken-app"), QByteArray(40, 'E') + PackageFor(text, {{QStringLiteral("icon.ico"), IconBytes()}}));
        for (const QString &file : {textFile, app}) {
            const ProgramRun run = Check(file);
            EXPECT_TRUE(run.ExitedWith(1)) << file.toStdString() << " exit " << run.ExitCode;
            const QString err = QString::fromUtf8(run.Err).trimmed();
            EXPECT_TRUE(err.contains(QRegularExpression(QStringLiteral("line %1: \\S").arg(c.line)))) << err.toStdString();
            // A doubled colon would come from an empty part joined between separators.
            EXPECT_FALSE(err.contains(QLatin1String("::"))) << err.toStdString(); // no doubled colon
            EXPECT_EQ(err.count(u'\n'), 0) << err.toStdString();
        }
    }
}

TEST_F(FormpackCheck, BrokenFileSectionNamesTheEntry) {
    // The project names an icon and a background image but no splash, so only the splash may be
    // absent.
    const QByteArray text = ProjectTextFromJson(R"({"header": {"Icon": "C:\\i\\icon.ico", "BGType": 1, "BGImage": "C:\\p\\back.png"}})");
    // Concatenates entries in the order given; std::nullopt writes an absent entry.
    auto section = [](std::initializer_list<std::optional<QByteArray>> entries) {
        QByteArray bytes;
        for (const auto &entry : entries)
            AppendFileEntry(bytes, entry);
        return bytes;
    };
    const QByteArray icon = IconBytes();
    QByteArray truncated = section({icon});
    truncated += QByteArray::fromHex("e8030000") + "only ten b"; // says 1000 bytes, holds 10
    struct Case {
        const char *name;
        QByteArray section;
        const char *says; // a word the message must hold
    };
    // Each case changes one thing from the good section checked after the loop.
    const Case cases[] = {
        {"absent icon", section({std::nullopt, QByteArray("bg"), std::nullopt}), "icon"},
        {"absent named background", section({icon, std::nullopt, std::nullopt}), "back.png"},
        {"truncated entry", truncated, "past the end"},
        {"bytes after the last entry", section({icon, QByteArray("bg"), std::nullopt}) + "extra", "5 bytes"},
        {"section ends before the splash entry", section({icon, QByteArray("bg")}), "splash"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString app = Write(QStringLiteral("app"), QByteArray(40, 'E') + ComposePackage(text, c.section));
        const ProgramRun run = Check(app);
        EXPECT_TRUE(run.ExitedWith(1)) << "exit " << run.ExitCode;
        const QString err = QString::fromUtf8(run.Err).trimmed();
        EXPECT_TRUE(err.contains(QLatin1String(c.says))) << err.toStdString();
        EXPECT_EQ(err.count(u'\n'), 0) << err.toStdString();
    }
    // Icon, background bytes and an absent splash: the one shape that passes.
    const QString good = Write(QStringLiteral("good"), QByteArray(40, 'E') + ComposePackage(text, section({icon, QByteArray("bg"), std::nullopt})));
    EXPECT_TRUE(Check(good).ExitedWith(0));
}

// check gives the engine's own verdict: it fails exactly where the engine stops loading (the
// project text, the icon entry, the background colour), and says "no package at the end of
// the file" where the engine finds none. Each case runs both.
TEST_F(FormpackCheck, TheEnginesVerdictCaseByCase) {
    const QByteArray text = ProjectTextFromJson(CheckedProject);
    // Builds a real application: the engine's own bytes, then the given icon entry and absent
    // background and splash entries.
    auto app = [&](const QByteArray &projectText, const std::optional<QByteArray> &icon) {
        QByteArray section;
        AppendFileEntry(section, icon);
        AppendFileEntry(section, std::nullopt);
        AppendFileEntry(section, std::nullopt);
        return ReadFile(QStringLiteral(FORMRUN_BINARY)) + ComposePackage(projectText, section);
    };
    const QByteArray good = app(text, IconBytes());
    QByteArray zeroed = good;
    // The last eight bytes are overwritten with zeros; check and engine must then both find no
    // package.
    zeroed.replace(zeroed.size() - 8, 8, QByteArray(8, '\0'));
    // With BGType 2, a bad BGColor stops neither check nor the engine.
    const QByteArray bgText = ProjectTextFromJson(R"({"header": {"Icon": "icon.ico", "BGType": 2}})");
    struct Case {
        const char *name;
        QByteArray bytes;
        int exit;             // of check
        QStringList says;     // words of check's message
        bool engineStops;     // the engine says "loading stopped" (with --diagnose)
        int engineExit;       // formrun FILE: 2 when FILE holds no package
    };
    // Each case sets check's exit and words alongside the engine's exit and whether loading stops,
    // so the two verdicts are compared side by side.
    const Case cases[] = {
        {"a good package", good, 0, {}, false, 0},
        {"an icon of garbage bytes", app(text, QByteArray("this is not an icon")), 1, {"file section", "icon", "neither"}, true, 0},
        {"an icon of size 0", app(text, QByteArray()), 1, {"file section", "icon", "empty"}, true, 0},
        {"an absent icon", app(text, std::nullopt), 1, {"file section", "icon", "absent"}, true, 0},
        {"a background colour that is none, kind 0", app(WithLine(text, 14, "BGColor:clNoSuchColour"), IconBytes()), 1,
         {"line 14", "BGColor", "clNoSuchColour"}, true, 0},
        {"a background colour that is none, kind 2", app(WithLine(bgText, 14, "BGColor:clNoSuchColour"), IconBytes()), 0, {}, false, 0},
        {"letters for Left", app(WithLine(text, 3, "Left:abc"), IconBytes()), 1, {"line 3: Left: not an integer"}, true, 0},
        {"the last byte cut", good.left(good.size() - 1), 1, {"no package at the end of the file"}, false, 2},
        {"a zeroed size", zeroed, 1, {"no package at the end of the file"}, false, 2},
        {"the engine alone", ReadFile(QStringLiteral(FORMRUN_BINARY)), 1, {"no package at the end of the file"}, false, 2},
    };
    ScopedRuntimeDir runtime;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Write(QStringLiteral("case-app"), c.bytes);
        MakeExecutable(file);
        const ProgramRun run = Check(file);
        EXPECT_TRUE(run.ExitedWith(c.exit)) << run.ExitCode << ": " << run.Err.constData();
        const QString err = QString::fromUtf8(run.Err).trimmed();
        EXPECT_TRUE(run.Out.isEmpty()); // never the file's bytes
        EXPECT_EQ(err.count(u'\n'), 0) << err.toStdString();
        EXPECT_FALSE(err.contains(QLatin1String("::"))) << err.toStdString();
        // A message is given exactly when check fails.
        EXPECT_EQ(err.isEmpty(), c.exit == 0) << err.toStdString();
        for (const QString &word : c.says)
            EXPECT_TRUE(err.contains(word)) << word.toStdString() << " in: " << err.toStdString();

        // The real engine loads the same file; --diagnose makes it say where loading stopped, and
        // --inspect writes into dir_.
        const ProgramRun engine = RunProgram(QStringLiteral(FORMRUN_BINARY),
                                             {file, QStringLiteral("--diagnose"), QStringLiteral("--inspect"), dir_.filePath(QStringLiteral("inspect.json"))});
        EXPECT_TRUE(engine.ExitedWith(c.engineExit)) << engine.ExitCode << ": " << engine.Err.constData();
        EXPECT_EQ(engine.Err.contains("loading stopped"), c.engineStops) << engine.Err.constData();
        // Where the engine finds no package, it must use the same wording check does.
        if (c.engineExit == 2) {
            EXPECT_TRUE(engine.Err.contains("no package at the end of the file")) << engine.Err.constData();
        }
    }
}

// A project that loads whole but holds a mistake of each weight: an action aimed at an item
// that is not there (a warning: the action ends) and a name taken twice (an error: the
// second item is never made).
const char *const MistakenProject = R"({
  "header": {"Icon": "C:\\i\\icon.ico"},
  "items": [{"ItemType": 1, "Name": "Ok"}, {"ItemType": 3, "Name": "ok"}],
  "events": {"ButtonClick": [{"ComponentName": "Ok", "Actions": [{"ActionID": 45, "Param5": "Missing"}]}]}
})";

// Each finding is one line: the file, the JSON path with the item's or entry's name, for a
// project text or a package the line too, the weight and the reason.
TEST_F(FormpackCheck, ReferenceMistakesAreNamedByPathAndLineAsErrorsOrWarnings) {
    // One project in three forms: JSON, project text, and an application packing that text.
    const QByteArray text = ProjectTextFromJson(MistakenProject);
    const QString json = Write(QStringLiteral("p.json"), MistakenProject);
    const QString txt = Write(QStringLiteral("project.txt"), text);
    const QString app = Write(QStringLiteral("app"), QByteArray(40, 'E') + PackageFor(text, {{QStringLiteral("icon.ico"), IconBytes()}}));
    const QList<QByteArray> lines = text.split('\n');
    for (const QString &file : {json, txt, app}) {
        SCOPED_TRACE(file.toStdString());
        const ProgramRun run = Check(file);
        EXPECT_TRUE(run.ExitedWith(1)) << run.Err.constData();
        const QStringList said = QString::fromUtf8(run.Err).split(u'\n', Qt::SkipEmptyParts);
        // Exactly two findings, one per line, in the order expected lists them.
        ASSERT_EQ(said.size(), 2) << run.Err.constData();
        const bool fromJson = file == json;
        const struct {
            QString path;
            const char *level;
            QByteArray value; // what the line named holds
        } expected[] = {
            {QStringLiteral("items[1] (ok).Name"), "error", "ok"},
            {QStringLiteral("events.ButtonClick[0] (Ok).Actions[0].Param5"), "warning", "Param5:Missing"},
        };
        for (int i = 0; i < 2; ++i) {
            // Matches the file, an optional "line N: ", the JSON path, the weight, then a reason
            // starting with a non-space.
            const QRegularExpression shape(QStringLiteral("^%1: (line (\\d+): )?%2: %3: \\S")
                                               .arg(QRegularExpression::escape(file), QRegularExpression::escape(expected[i].path),
                                                    QLatin1String(expected[i].level)));
            const QRegularExpressionMatch match = shape.match(said[i]);
            ASSERT_TRUE(match.hasMatch()) << said[i].toStdString();
            // A line number appears for the text and the application, never for the JSON.
            EXPECT_EQ(match.hasCaptured(2), !fromJson) << said[i].toStdString();
            if (!fromJson) {
                const int line = match.captured(2).toInt();
                ASSERT_TRUE(line >= 1 && line <= lines.size());
                // The named line, without its CR, must hold the value at fault; for Param5 that is
                // "Param5:Missing".
                EXPECT_EQ(lines[line - 1].trimmed(), expected[i].value) << said[i].toStdString();
            }
        }
    }
}

// Errors make the exit 1; warnings are said but pass, unless --strict.
TEST_F(FormpackCheck, WarningsFailOnlyWhenStrict) {
    // With "says" empty, stderr must be empty too: a clean check prints nothing.
    const struct {
        const char *name;
        const char *json;
        bool strict;
        int exit;
        const char *says; // empty: nothing said
    } cases[] = {
        {"clean", R"({"items": [{"ItemType": 1, "Name": "Ok"}]})", false, 0, ""},
        {"clean, strict", R"({"items": [{"ItemType": 1, "Name": "Ok"}]})", true, 0, ""},
        {"a warning", R"({"items": [{"ItemType": 1, "Name": "Ok", "ParentName": "Nowhere"}]})", false, 0, ": warning: "},
        {"a warning, strict", R"({"items": [{"ItemType": 1, "Name": "Ok", "ParentName": "Nowhere"}]})", true, 1, ": warning: "},
        {"an error", R"({"items": [{"ItemType": 99, "Name": "Ok"}]})", false, 1, ": error: "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Write(QStringLiteral("p.json"), c.json);
        QStringList arguments{QStringLiteral("check"), file};
        if (c.strict)
            arguments << QStringLiteral("--strict");
        const ProgramRun run = Formpack(arguments);
        EXPECT_TRUE(run.ExitedWith(c.exit)) << run.ExitCode << run.Err.constData();
        // Tests that the string is not empty.
        if (*c.says)
            EXPECT_TRUE(run.Err.contains(c.says)) << run.Err.constData();
        else
            EXPECT_TRUE(run.Err.isEmpty()) << run.Err.constData();
    }
}

// check --assets gives build's verdict on the files, word for word, without packing.
TEST_F(FormpackCheck, AssetsGetTheVerdictBuildGives) {
    const QString project = Write(QStringLiteral("p.json"), R"({
      "header": {"Icon": "C:\\i\\app.ico"},
      "items": [{"ItemType": 2, "Name": "imgLogo", "Location": "C:\\art\\logo.png"}]})");
    const QString assets = dir_.filePath(QStringLiteral("assets"));
    QDir().mkpath(assets);
    WriteFile(assets + QStringLiteral("/app.ico"), IconBytes());
    // Any engine bytes do; build only needs a file to put in front.
    const QString engine = Write(QStringLiteral("engine"), QByteArray(64, 'E'));
    const auto build = [&] {
        return Formpack({QStringLiteral("build"), project, QStringLiteral("--assets"), assets, QStringLiteral("--engine"), engine,
                         QStringLiteral("-o"), dir_.filePath(QStringLiteral("out"))});
    };
    const auto check = [&] { return Formpack({QStringLiteral("check"), project, QStringLiteral("--assets"), assets}); };

    // The picture is missing: the same one line, the field named.
    const ProgramRun built = build();
    const ProgramRun checked = check();
    ASSERT_FALSE(built.ExitedWith(0));
    EXPECT_TRUE(checked.ExitedWith(1)) << checked.Err.constData();
    EXPECT_TRUE(built.Err.contains("items[0] (imgLogo).Location: ")) << built.Err.constData();
    // Check's line is build's with its first word dropped: indexOf finds the space after
    // "formpack:", so "formpack: P: items[0] ..." becomes "P: items[0] ...".
    EXPECT_EQ(checked.Err, built.Err.mid(built.Err.indexOf(' ') + 1));
    // Without --assets the project itself has no mistake.
    EXPECT_TRUE(Check(project).ExitedWith(0));

    // An icon that is no picture.
    WriteFile(assets + QStringLiteral("/logo.png"), PngBytes(2, 2, 0xff0000));
    WriteFile(assets + QStringLiteral("/app.ico"), "no icon");
    const ProgramRun badIcon = check();
    EXPECT_TRUE(badIcon.ExitedWith(1));
    EXPECT_TRUE(badIcon.Err.contains(": header.Icon: ")) << badIcon.Err.constData();

    // Everything there: both pass.
    WriteFile(assets + QStringLiteral("/app.ico"), IconBytes());
    EXPECT_TRUE(check().ExitedWith(0)) << check().Err.constData();
    EXPECT_TRUE(build().ExitedWith(0));

    // An application carries its files: --assets has nothing to check there.
    const ProgramRun onPackage = Formpack({QStringLiteral("check"), dir_.filePath(QStringLiteral("out")), QStringLiteral("--assets"), assets});
    EXPECT_TRUE(onPackage.ExitedWith(1));
    EXPECT_TRUE(onPackage.Err.contains("--assets")) << onPackage.Err.constData();
}

// A FILE that is no regular file is refused at once, never waited on.
TEST_F(FormpackCheck, FilesThatCannotBeReadAreSaidSo) {
    // Opening a FIFO for reading waits for a writer, so a tool that opened it would hang instead
    // of failing.
    const QString fifo = dir_.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        const char *name;
        QString file;
        const char *says;
    } cases[] = {
        {"missing", dir_.filePath(QStringLiteral("missing")), "No such file"},
        {"a folder", dir_.path(), "folder"},
        {"a FIFO", fifo, "not a regular file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Dump takes FILE the same way as check and must refuse it the same way.
        for (const char *command : {"check", "dump"}) {
            const ProgramRun run = Formpack({QLatin1String(command), c.file});
            ASSERT_TRUE(run.Finished);
            EXPECT_TRUE(run.ExitedWith(1)) << run.ExitCode;
            EXPECT_TRUE(run.Err.contains(c.says)) << run.Err.constData();
            // The path is compared in its on-disk encoding, as the message prints it.
            EXPECT_TRUE(run.Err.contains(QFile::encodeName(c.file))) << run.Err.constData();
            EXPECT_EQ(run.Err.trimmed().count('\n'), 0);
        }
    }
}

TEST(FormpackCommandLine, HelpOnEveryCommand) {
    for (const QString &command : {QStringLiteral("build"), QStringLiteral("unpack"), QStringLiteral("dump"), QStringLiteral("check")}) {
        SCOPED_TRACE(command.toStdString());
        const ProgramRun run = Formpack({command, QStringLiteral("--help")});
        EXPECT_TRUE(run.ExitedWith(0)) << run.Err.constData();
        // Every command's help goes to stdout and lists --codepage.
        EXPECT_TRUE(run.Out.contains("Usage: formpack " + command.toUtf8())) << run.Out.constData();
        EXPECT_TRUE(run.Out.contains("--codepage"));
    }
    const ProgramRun top = Formpack({QStringLiteral("--help")});
    EXPECT_TRUE(top.ExitedWith(0));
    for (const char *command : {"build", "unpack", "dump", "check"})
        EXPECT_TRUE(top.Out.contains(command)) << command;
    // Only build's help is checked for --player.
    EXPECT_TRUE(Formpack({QStringLiteral("build"), QStringLiteral("--help")}).Out.contains("--player"));
}

TEST(FormpackCommandLine, EveryErrorIsOneLineAndNonZero) {
    QTemporaryDir dir;
    const QString project = WriteFile(dir.filePath(QStringLiteral("p.json")), R"({"header": {"Icon": "icon.ico"}})");
    WriteFile(dir.filePath(QStringLiteral("icon.ico")), IconBytes());
    const QString out = dir.filePath(QStringLiteral("app"));
    const struct {
        const char *name;
        QStringList arguments;
        const char *says;
    } cases[] = {
        {"unknown command", {QStringLiteral("frobnicate")}, "frobnicate"},
        {"unknown option", {QStringLiteral("dump"), QStringLiteral("--bogus"), project}, "bogus"},
        {"no file", {QStringLiteral("check")}, "check"},
        {"two files", {QStringLiteral("dump"), project, project}, "dump"},
        {"build without -o", {QStringLiteral("build"), project}, "-o"},
        {"unpack without -o", {QStringLiteral("unpack"), project}, "-o"},
        {"missing project", {QStringLiteral("build"), dir.filePath(QStringLiteral("none.json")), QStringLiteral("-o"), out}, "none.json"},
        {"assets not a folder", {QStringLiteral("build"), project, QStringLiteral("--assets"), project, QStringLiteral("-o"), out}, "p.json"},
        {"missing engine", {QStringLiteral("build"), project, QStringLiteral("--engine"), dir.filePath(QStringLiteral("no-engine")), QStringLiteral("-o"), out}, "no-engine"},
        {"bad JSON", {QStringLiteral("build"), WriteFile(dir.filePath(QStringLiteral("bad.json")), "{\"header\": "), QStringLiteral("-o"), out}, "bad.json"},
        {"JSON field of the wrong type", {QStringLiteral("build"), WriteFile(dir.filePath(QStringLiteral("type.json")), R"({"header": {"Left": "x"}})"), QStringLiteral("-o"), out}, "Left"},
        {"unknown code page", {QStringLiteral("dump"), QStringLiteral("--codepage"), QStringLiteral("no-such-page"), project}, "no-such-page"},
        {"missing file to check", {QStringLiteral("check"), dir.filePath(QStringLiteral("gone"))}, "gone"},
        {"output folder missing", {QStringLiteral("build"), project, QStringLiteral("-o"), dir.filePath(QStringLiteral("no/such/dir/app"))}, "no/such/dir"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Formpack(c.arguments);
        ASSERT_TRUE(run.Finished);
        // A normal exit, not a crash.
        EXPECT_EQ(run.Status, QProcess::NormalExit);
        EXPECT_NE(run.ExitCode, 0);
        const QByteArray err = run.Err.trimmed();
        EXPECT_TRUE(err.contains(c.says)) << err.constData();
        EXPECT_EQ(err.count('\n'), 0) << err.constData();
        EXPECT_TRUE(err.startsWith("formpack: ")) << err.constData();
    }
    // Every case used the same output path, and none of them may create it.
    EXPECT_FALSE(QFileInfo::exists(out));
}

} // namespace
} // namespace formrun::test
