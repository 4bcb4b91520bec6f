// `formpack build` from the JSON form: every mistake an author can make is an error that
// names its JSON path (never a line of the generated project text), and the code page is
// chosen by --codepage, else FORMRUN_CODEPAGE, else the locale's (windows-1252 in C).

#include "FormpackFixtures.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// Fixture giving each test a fresh temporary folder. The project file, the engine, the output
// package and the assets all live there, so the tests treat this folder as the assets folder.
class FormpackJson : public testing::Test {
protected:
    // Every project names "icon.ico", and build refuses a package whose icon the engine cannot
    // load. So a real icon is written first; the "no header at all" case also relies on this file
    // being found.
    FormpackJson() { WriteFile(dir_.filePath(QStringLiteral("icon.ico")), IconBytes()); }

    QString Path(const QString &name) const { return dir_.filePath(name); }
    // Rewrites the engine file, 100 'E' bytes, on each call and returns its path, so every build
    // gets an engine even if an earlier case touched the folder.
    QString Engine() { return WriteFile(Path(QStringLiteral("engine")), QByteArray(100, 'E')); }

    // Removes the previous package first, so the later existence checks on Out() see only this
    // run's output. Without the removal, a failing case would look as if it had written a package.
    // The project is always written to bad.json, so error messages name that path. EXTRA options
    // follow -o, and ENV goes through Formpack, which clears FORMRUN_CODEPAGE and sets the C
    // locale.
    ProgramRun Build(const QByteArray &json, const QStringList &extra = {}, const QMap<QString, QString> &env = {}) {
        QFile::remove(Out());
        const QString project = WriteFile(Path(QStringLiteral("bad.json")), json);
        return Formpack(QStringList{QStringLiteral("build"), project, QStringLiteral("--engine"), Engine(), QStringLiteral("-o"), Out()} + extra,
                        env);
    }
    QString Out() const { return Path(QStringLiteral("app")); }

    QTemporaryDir dir_;
};

// One project with ACTION as its only action, in slot 0.
QByteArray WithAction(const char *action) {
    // ACTION is spliced raw into the Actions list, so it may hold several actions separated by
    // commas. The component is named Ok, which is why error paths show "Components[0] (Ok)".
    return QByteArray(R"({"header": {"Icon": "icon.ico"}, "events": [{"Components": [{"ComponentName": "Ok", "Actions": [)") +
           action + "]}]}]}";
}

// Each case differs from a buildable project by one mistake. SAYS need only be a substring of
// stderr, so it may be a prefix of the full message.
TEST_F(FormpackJson, EveryMistakeIsAnErrorNamingItsJsonPath) {
    struct Case {
        const char *name;
        QByteArray json;
        QString says; // the JSON path and what is wrong
    };
    // Builds 32 menu entries named M0 to M31, one more than the 31 the loader holds. Every name is
    // distinct and valid, so the length is the only mistake.
    QByteArray manyMenu = R"({"header": {"Icon": "icon.ico"}, "menu": [)";
    for (int i = 0; i < 32; ++i)
        manyMenu += (i ? "," : "") + QByteArray(R"({"Caption": "M", "Name": "M)") + QByteArray::number(i) + "\"}";
    manyMenu += "]}";
    // The count cases show that a header or slot count is compared with its list. For example,
    // "Items": 3 against one item fails with "3, but \"items\" holds 1".
    const Case cases[] = {
        {"a top-level key in the wrong case", R"({"header": {"Icon": "icon.ico"}, "Events": []})",
         QStringLiteral("Events: unknown key (the key is \"events\")")},
        {"an action key in the wrong case", WithAction(R"({"ActionID": 3}, {"ActionId": 3})"),
         QStringLiteral("events[0].Components[0] (Ok).Actions[1].ActionId: unknown key (the key is \"ActionID\")")},
        {"an item key that does not exist", R"({"header": {"Icon": "icon.ico"}, "items": [{"ItemType": 1, "Colour": "clRed"}]})",
         QStringLiteral("items[0].Colour: unknown key")},
        {"a header key that does not exist", R"({"header": {"Icon": "icon.ico", "Titel": "x"}})",
         QStringLiteral("header.Titel: unknown key")},
        {"a menu entry that is no object", R"({"header": {"Icon": "icon.ico"}, "menu": ["File"]})",
         QStringLiteral("menu[0]: not an object")},
        {"a sub-entry that is no object", R"({"header": {"Icon": "icon.ico"}, "menu": [{"Caption": "F", "Name": "F", "Items": [3]}]})",
         QStringLiteral("menu[0].Items[0]: not an object")},
        {"a sub-entry with sub-entries", R"({"header": {"Icon": "icon.ico"}, "menu": [{"Name": "F", "Items": [{"Name": "G", "Items": []}]}]})",
         QStringLiteral("menu[0].Items[0].Items: unknown key")},
        {"a menu caption that is a number", R"({"header": {"Icon": "icon.ico"}, "menu": [{"Caption": 5, "Name": "F"}]})",
         QStringLiteral("menu[0].Caption: not a text")},
        {"a non-integral number", R"({"header": {"Icon": "icon.ico"}, "items": [{"ItemType": 1, "X": 1.5}]})",
         QStringLiteral("items[0].X: not a 32-bit integer")},
        {"a non-integral count",
         R"({"header": {"Icon": "icon.ico"}, "events": [{"Components": [{"Actions": [{"ActionID": 3}], "ActionsCount": 0.5}]}]})",
         QStringLiteral("events[0].Components[0].ActionsCount: not a 32-bit integer")},
        {"a number as text", R"({"header": {"Icon": "icon.ico", "Left": "10"}})", QStringLiteral("header.Left: not a 32-bit integer")},
        {"a Boolean as number", R"({"header": {"Icon": "icon.ico", "UseSplash": 1}})", QStringLiteral("header.UseSplash: not true or false")},
        {"a text as number", WithAction(R"({"ActionID": 3, "Param1": 7})"),
         QStringLiteral("events[0].Components[0] (Ok).Actions[0].Param1: not a text")},
        {"a font colour that is none", R"({"header": {"Icon": "icon.ico"}, "items": [{"ItemType": 1, "FontColor": "clNoSuch"}]})",
         QStringLiteral("items[0].FontColor: not a colour")},
        {"a background colour that is none", R"({"header": {"Icon": "icon.ico", "BGColor": "clNoSuch"}})",
         QStringLiteral("header.BGColor: not a colour")},
        {"a background colour that is none, kind 0", R"({"header": {"Icon": "icon.ico", "BGType": 0, "BGColor": "blue"}})",
         QStringLiteral("header.BGColor: not a colour")},
        {"a menu name that is no component name", R"({"header": {"Icon": "icon.ico"}, "menu": [{"Caption": "F", "Name": "1st"}]})",
         QStringLiteral("menu[0].Name: menu entry name \"1st\" is not a valid component name")},
        {"a sub-entry name taken twice",
         R"({"header": {"Icon": "icon.ico"}, "menu": [{"Name": "F", "Items": [{"Name": "G"}, {"Name": "g"}]}]})",
         QStringLiteral("menu[0].Items[1].Name: menu entry name \"g\" is already taken")},
        {"a menu longer than the loader holds", manyMenu, QStringLiteral("menu: 32 entries, more than the 31")},
        {"more slots than 42", "{\"header\": {\"Icon\": \"icon.ico\"}, \"events\": [" + QByteArray("{},").repeated(42) + "{}]}",
         QStringLiteral("events: 43 slots, more than the 42")},
        {"an Items count that disagrees", R"({"header": {"Icon": "icon.ico", "Items": 3}, "items": [{"ItemType": 1}]})",
         QStringLiteral("header.Items: 3, but \"items\" holds 1")},
        {"a MenuCount that disagrees", R"({"header": {"Icon": "icon.ico", "MenuCount": 2}})", QStringLiteral("header.MenuCount: 2")},
        {"a ComponentCount that disagrees", R"({"header": {"Icon": "icon.ico"}, "events": [{"ComponentCount": 2, "Components": [{}]}]})",
         QStringLiteral("events[0].ComponentCount: 2, but \"Components\" holds 1")},
        {"an ActionsCount that disagrees",
         R"({"header": {"Icon": "icon.ico"}, "events": [{"Components": [{"Actions": [{"ActionID": 3}], "ActionsCount": 4}]}]})",
         QStringLiteral("events[0].Components[0].ActionsCount: 4")},
        {"a dump of a project that stopped", R"({"header": {}, "failure": {"line": 3, "reason": "x"}})",
         QStringLiteral("failure: this is the dump of a project that stopped loading")},
        {"a list that is an object", R"({"header": {"Icon": "icon.ico"}, "items": {}})", QStringLiteral("items: not a list")},
        {"a text the code page cannot hold", R"({"header": {"Icon": "icon.ico", "Title": "Tick ✓"}})",
         QStringLiteral("header.Title: \"✓\" (U+2713) has no place in the code page windows-1252")},
        {"an action text the code page cannot hold", WithAction(R"({"ActionID": 3, "Param3b": "Привет"})"),
         QStringLiteral("events[0].Components[0].Actions[0].Param3b: \"П\" (U+041F) has no place in the code page windows-1252")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Build(c.json);
        // A run that never finished has no meaningful exit code or stderr, so the case stops here
        // rather than checking them.
        ASSERT_TRUE(run.Finished);
        EXPECT_TRUE(run.ExitedWith(1)) << run.ExitCode;
        // trimmed() drops the trailing newline, so a one-line message counts zero '\n' below.
        const QString err = QString::fromUtf8(run.Err).trimmed();
        // The message must start with the program name and the JSON file's own path, followed by
        // the JSON path of the mistake.
        EXPECT_TRUE(err.startsWith(QStringLiteral("formpack: %1: ").arg(Path(QStringLiteral("bad.json"))))) << err.toStdString();
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
        // Never a line of the generated project text.
        EXPECT_FALSE(err.contains(QRegularExpression(QStringLiteral("bad\\.json:\\d")))) << err.toStdString();
        // Exactly one line of stderr: the single error, with no further notes.
        EXPECT_EQ(err.count(u'\n'), 0) << err.toStdString();
        // A refused project must leave no package behind; Build removed any earlier one.
        EXPECT_FALSE(QFileInfo::exists(Out()));
    }
}

// A JSON syntax error names the line and column of the author's own file.
TEST_F(FormpackJson, ASyntaxErrorNamesTheLineOfTheJson) {
    const ProgramRun run = Build("{\n  \"header\": {\"Icon\": \"icon.ico\"},\n  \"items\": [1,, 2]\n}\n");
    EXPECT_TRUE(run.ExitedWith(1));
    EXPECT_TRUE(run.Err.contains("bad.json:3:")) << run.Err.constData();
    EXPECT_TRUE(run.Err.contains("not valid JSON")) << run.Err.constData();
}

// The code page: --codepage, else FORMRUN_CODEPAGE, else the locale's (C: windows-1252); a name that is no
// code page is an error wherever it comes from.
TEST_F(FormpackJson, TheCodePageComesFromTheOptionOrTheEnvironment) {
    // windows-1252 has no Cyrillic letters, so this title builds only when the code page is
    // windows-1251.
    const QByteArray cyrillic = R"({"header": {"Icon": "icon.ico", "Title": "Привет"}})";
    struct Case {
        const char *name;
        QStringList options;
        QMap<QString, QString> env;
        int exit;
        const char *says; // in stderr
        QByteArray title; // the title line written, when built
    };
    // The expected title line in windows-1251, one byte per letter of the six-letter title,
    // without the UTF-8 encoding of the JSON.
    const QByteArray cp1251Title = "Title:\xCF\xF0\xE8\xE2\xE5\xF2";
    // The fourth case sets windows-1252 by option and windows-1251 in the environment; its failure
    // proves that the option wins. Cases that build expect an empty SAYS, which any stderr
    // contains.
    const Case cases[] = {
        {"the default cannot hold it", {}, {}, 1, "windows-1252", {}},
        {"--codepage holds it", {QStringLiteral("--codepage"), QStringLiteral("windows-1251")}, {}, 0, "", cp1251Title},
        {"FORMRUN_CODEPAGE holds it", {}, {{QStringLiteral("FORMRUN_CODEPAGE"), QStringLiteral("windows-1251")}}, 0, "", cp1251Title},
        {"--codepage before FORMRUN_CODEPAGE", {QStringLiteral("--codepage"), QStringLiteral("windows-1252")},
         {{QStringLiteral("FORMRUN_CODEPAGE"), QStringLiteral("windows-1251")}}, 1, "windows-1252", {}},
        {"a misspelt FORMRUN_CODEPAGE", {}, {{QStringLiteral("FORMRUN_CODEPAGE"), QStringLiteral("windows-125")}}, 1,
         "unknown code page \"windows-125\" in FORMRUN_CODEPAGE", {}},
        {"a misspelt --codepage", {QStringLiteral("--codepage"), QStringLiteral("cp-nothing")}, {}, 1,
         "unknown code page \"cp-nothing\"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Build(cyrillic, c.options, c.env);
        EXPECT_TRUE(run.ExitedWith(c.exit)) << run.ExitCode << ": " << run.Err.constData();
        EXPECT_TRUE(run.Err.contains(c.says)) << run.Err.constData();
        if (c.exit == 0) {
            // Project text lines end in CR LF, so the title must be followed by "\r\n" to match a
            // whole line.
            EXPECT_TRUE(ProjectTextOf(Out()).contains(c.title + "\r\n"));
        }
    }
    // dump and check take it from the environment too.
    const QString project = WriteFile(Path(QStringLiteral("cyrillic.json")), cyrillic);
    // dump and check are given no --codepage here. Without FORMRUN_CODEPAGE they fall back to
    // windows-1252 and refuse the title; with windows-1251 they accept it.
    for (const char *command : {"dump", "check"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(Formpack({QLatin1String(command), project}).ExitedWith(1));
        EXPECT_TRUE(Formpack({QLatin1String(command), project}, {{QStringLiteral("FORMRUN_CODEPAGE"), QStringLiteral("windows-1251")}})
                        .ExitedWith(0));
        // An unknown name in the environment is an error that names the variable, not silently the
        // default.
        const ProgramRun bad = Formpack({QLatin1String(command), project}, {{QStringLiteral("FORMRUN_CODEPAGE"), QStringLiteral("bogus")}});
        EXPECT_TRUE(bad.ExitedWith(1));
        EXPECT_TRUE(bad.Err.contains("FORMRUN_CODEPAGE")) << bad.Err.constData();
    }
}

// Titles in the code pages whose converters hold letters back for marks: build writes them
// in those pages, a precomposed Vietnamese letter as base letter and mark.
TEST_F(FormpackJson, HebrewAndVietnameseTitlesBuildInTheirCodePages) {
    // The written bytes are the title in the named code page. In the windows-1258 case the
    // precomposed letters become a base letter followed by a mark byte, so the written line is
    // longer than the letter count.
    const struct {
        const char *page;
        const char *title;
        QByteArray written;
    } cases[] = {
        {"windows-1255", "שלום עולם", "Title:\xF9\xEC\xE5\xED \xF2\xE5\xEC\xED"},
        {"windows-1258", "Tiếng Việt", "Title:Ti\xEA\xECng Vi\xEA\xF2t"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        // The title is pasted in unescaped, which works because neither title holds a quote or
        // backslash.
        const QByteArray json = QByteArray(R"({"header": {"Icon": "icon.ico", "Title": ")") + c.title + "\"}}";
        const ProgramRun run = Build(json, {QStringLiteral("--codepage"), QLatin1String(c.page)}, {});
        ASSERT_TRUE(run.ExitedWith(0)) << run.ExitCode << ": " << run.Err.constData();
        EXPECT_TRUE(ProjectTextOf(Out()).contains(c.written + "\r\n"));
    }
}

// What build accepts: the JSON form exactly, with its defaults, an icon and a player taken
// from the assets folder.
TEST_F(FormpackJson, GoodProjectsBuild) {
    struct Case {
        const char *name;
        QByteArray json;
    };
    // The "counts that agree" case shows that zero and negative counts build even though each list
    // holds one entry. Only the positive counts in the error test are compared with the list
    // length.
    const Case cases[] = {
        {"the smallest", R"({"header": {"Icon": "icon.ico"}})"},
        {"no header at all: the icon from icon.ico", R"({})"},
        {"counts that agree", R"({"header": {"Icon": "icon.ico", "Items": 0, "MenuCount": 1}, "items": [{"ItemType": 1}],
                                  "menu": [{"Caption": "F", "Name": "F"}],
                                  "events": [{"ComponentCount": 0, "Components": [{"ComponentName": "F", "ActionsCount": -1}]}]})"},
        {"a negative count with an empty list", R"({"header": {"Icon": "icon.ico"}, "events": [{"ComponentCount": -5}]})"},
        {"a whole number written with a fraction", R"({"header": {"Icon": "icon.ico", "Left": 12.0}})"},
        {"a background colour by number", R"({"header": {"Icon": "icon.ico", "BGType": 0, "BGColor": "$00FF00"}})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Build(c.json);
        EXPECT_TRUE(run.ExitedWith(0)) << run.Err.constData();
        // A good project builds silently: no error and no note.
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.constData();
        EXPECT_TRUE(QFileInfo::exists(Out()));
    }
}

// A media item takes the player from --player, else mplayer.exe in the assets folder, else
// has none and build says so.
TEST_F(FormpackJson, ThePlayerComesFromTheAssetsFolder) {
    // A media item with no Location, so the only file this package needs besides the header's is
    // the player.
    const QByteArray json = R"({"header": {"Icon": "icon.ico"}, "items": [{"ItemType": 16, "Name": "Video"}]})";
    const ProgramRun without = Build(json);
    ASSERT_TRUE(without.ExitedWith(0)) << without.Err.constData();
    EXPECT_TRUE(without.Err.contains("note:") && without.Err.contains("player")) << without.Err.constData();
    // This project has no image, flash or button entries, so the section holds four entries and
    // the player is the last. With no player found, that entry is absent rather than empty.
    EXPECT_EQ(ReadSection(Out(), 4)->Entries.last(), std::nullopt);

    // Written next to bad.json, so build finds it as mplayer.exe in the assets folder without any
    // option.
    WriteFile(Path(QStringLiteral("mplayer.exe")), "player from the assets");
    const ProgramRun with = Build(json);
    ASSERT_TRUE(with.ExitedWith(0)) << with.Err.constData();
    EXPECT_TRUE(with.Err.isEmpty()) << with.Err.constData();
    EXPECT_EQ(ReadSection(Out(), 4)->Entries.last(), QByteArray("player from the assets"));

    // mplayer.exe is still in the folder, so this checks that --player takes precedence over it.
    const QString given = WriteFile(Path(QStringLiteral("other-player")), "player given");
    ASSERT_TRUE(Build(json, {QStringLiteral("--player"), given}).ExitedWith(0));
    EXPECT_EQ(ReadSection(Out(), 4)->Entries.last(), QByteArray("player given"));
}

// An icon the engine cannot load would stop it at once: build refuses it.
TEST_F(FormpackJson, AnIconTheEngineCannotLoadIsRefused) {
    // Both text that is no icon and an empty file must be refused.
    for (const QByteArray &bytes : {QByteArray("not an icon"), QByteArray()}) {
        WriteFile(Path(QStringLiteral("broken.ico")), bytes);
        // The icon is named by a Windows path whose file name, broken.ico, is the file just
        // written into the assets folder.
        const ProgramRun run = Build(R"({"header": {"Icon": "C:\\art\\broken.ico"}})");
        EXPECT_TRUE(run.ExitedWith(1));
        EXPECT_TRUE(run.Err.contains("broken.ico")) << run.Err.constData();
        EXPECT_TRUE(run.Err.contains("icon")) << run.Err.constData();
        EXPECT_FALSE(QFileInfo::exists(Out()));
    }
}

} // namespace
} // namespace formrun::test
