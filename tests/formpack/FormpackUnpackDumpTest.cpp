// `formpack unpack` and `formpack dump`: what comes out of a package, where it goes, and
// that it goes back in unchanged.

#include "FormpackFixtures.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// Each test gets a fresh QTemporaryDir that is removed with the fixture, so files from one test
// are not seen by another. Cases within one test share the folder and clear their own output.
class FormpackUnpack : public testing::Test {
protected:
    // Resolves NAME inside the test's folder. Every input and output path below is built this way,
    // which lets FilesBelow account for everything a run wrote.
    QString Path(const QString &name) const { return QDir(dir_.path()).filePath(name); }
    // Writes 200 bytes of 'E' to "engine" and returns its path. A second call rewrites the same
    // bytes, so two builds in one test start from identical leading bytes.
    QString FakeEngine() { return WriteFile(Path(QStringLiteral("engine")), QByteArray(200, 'E')); }
    // An application holding PACKAGE.
    QString App(const QByteArray &package, const QString &name = QStringLiteral("app")) {
        // The package follows 64 bytes of 'E', so unpack has to find it at the end of a larger
        // file rather than at offset zero. With the default name, a later call replaces the
        // earlier "app".
        return WriteFile(Path(name), QByteArray(64, 'E') + package);
    }
    // Every file below the test's folder, relative to it.
    QStringList FilesBelow() const {
        QStringList files;
        // Walks every subfolder and includes hidden and system entries, so a stray file cannot
        // slip past the check. Results are relative and sorted, for example
        // "deep/unpacked/project.txt".
        QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(dir_.path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // Root of every path the fixture builds; its contents go when the test ends.
    QTemporaryDir dir_;
};

// Builds an application from every entry kind and unpacks it, then checks each output file. It
// then builds again from the unpacked folder alone and expects the same bytes.
TEST_F(FormpackUnpack, WritesTheTextAndFilesAndBuildsBackTheSamePackage) {
    const QString assets = Path(QStringLiteral("assets"));
    WriteAssets(assets, EveryEntryFileNames());
    const QString project = WriteFile(Path(QStringLiteral("every.json")), EveryEntryProjectJson());
    const QString player = WriteFile(Path(QStringLiteral("player-binary")), "player bytes");
    const QString engine = FakeEngine();
    const QString app = Path(QStringLiteral("app"));
    // ASSERT stops the test here if this build fails, since everything after it needs app to
    // exist.
    ASSERT_TRUE(Formpack({QStringLiteral("build"), project, QStringLiteral("--assets"), assets, QStringLiteral("--engine"), engine,
                          QStringLiteral("--player"), player, QStringLiteral("-o"), app})
                    .ExitedWith(0));

    const QString out = Path(QStringLiteral("unpacked"));
    const ProgramRun run = Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    // The project text written to the folder must equal the text held in the package, byte for
    // byte.
    EXPECT_EQ(ReadFile(QDir(out).filePath(QStringLiteral("project.txt"))), ProjectTextOf(app));
    for (const QString &name : EveryEntryFileNames())
        EXPECT_EQ(ReadFile(QDir(out).filePath(name)), AssetContent(name)) << name.toStdString();
    // The file given with --player comes out as mplayer.exe, whatever the input file was called.
    EXPECT_EQ(ReadFile(QDir(out).filePath(QStringLiteral("mplayer.exe"))), QByteArray("player bytes"));

    const QString rebuilt = Path(QStringLiteral("rebuilt"));
    // The unpacked folder serves as both the project source and the assets folder, and its
    // mplayer.exe is passed back as the player.
    const ProgramRun build = Formpack({QStringLiteral("build"), QDir(out).filePath(QStringLiteral("project.txt")),
                                       QStringLiteral("--assets"), out, QStringLiteral("--engine"), engine,
                                       QStringLiteral("--player"), QDir(out).filePath(QStringLiteral("mplayer.exe")),
                                       QStringLiteral("-o"), rebuilt});
    ASSERT_TRUE(build.ExitedWith(0)) << build.Err.constData();
    // Both builds used the same engine file, so the whole applications must be equal, not only
    // their packages.
    EXPECT_EQ(ReadFile(rebuilt), ReadFile(app));
}

// Two items with different builder paths share one file name and one entry. Unpack writes a single
// same.png, and the rebuild must reproduce the package.
TEST_F(FormpackUnpack, TwoItemsNamingTheSameFileShareIt) {
    const QByteArray json = R"({"header": {"Icon": "icon.ico"},
      "items": [{"ItemType": 2, "Name": "A", "Location": "C:\\one\\same.png"},
                {"ItemType": 2, "Name": "B", "Location": "D:\\two\\same.png"}]})";
    const QString app = App(PackageFor(json, {{QStringLiteral("same.png"), "same"}}));
    const QString out = Path(QStringLiteral("unpacked"));
    ASSERT_TRUE(Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out}).ExitedWith(0));
    EXPECT_EQ(ReadFile(QDir(out).filePath(QStringLiteral("same.png"))), QByteArray("same"));
    const QString rebuilt = Path(QStringLiteral("rebuilt"));
    // No --assets is passed. The test expects the build to succeed from project.txt in the
    // unpacked folder, where same.png was written.
    ASSERT_TRUE(Formpack({QStringLiteral("build"), QDir(out).filePath(QStringLiteral("project.txt")), QStringLiteral("--engine"),
                          FakeEngine(), QStringLiteral("-o"), rebuilt})
                    .ExitedWith(0));
    // The applications have different prefixes: 64 bytes from App against the 200-byte engine
    // file. So only the packages read back from each are compared.
    EXPECT_EQ(Package::Read(rebuilt)->Bytes(), Package::Read(app)->Bytes());
}

// Names written on the builder's machine are data from the package: whatever they hold,
// unpack writes inside its folder or not at all.
TEST_F(FormpackUnpack, HostileNamesNeverLeaveTheFolder) {
    // Each case pairs a builder path with the single name unpack may write for it.
    struct Case {
        const char *path;     // the builder's path the project gives
        const char *expected; // the file unpack writes, or nullptr when it refuses
    };
    // With out at deep/unpacked, "../../escaped-b.png" would resolve into the test's own folder if
    // followed, where FilesBelow would report it. The expected result is escaped-b.png inside out.
    // Paths ending in ".." name no file and must be refused.
    const Case cases[] = {
        {R"(C:\x/../../escaped-a.png)", "escaped-a.png"},
        {"../../escaped-b.png", "escaped-b.png"},
        {R"(..\..\escaped-c.png)", "escaped-c.png"},
        {"/etc/escaped-d.png", "escaped-d.png"},
        {R"(C:\pics\..)", nullptr},
        {"sub/..", nullptr},
        {"a/b/../..", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // The project is assembled as JSON objects, so each path's backslashes reach the project
        // without hand escaping.
        const QJsonObject item{{QStringLiteral("ItemType"), 2}, {QStringLiteral("Name"), QStringLiteral("P")},
                               {QStringLiteral("Location"), QString::fromUtf8(c.path)}};
        const QJsonObject project{{QStringLiteral("header"), QJsonObject{{QStringLiteral("Icon"), QStringLiteral("icon.ico")}}},
                                  {QStringLiteral("items"), QJsonArray{item}}};
        const QByteArray json = QJsonDocument(project).toJson();
        // The entry carrying "hostile" is named by SafeFileNamePart of the same path, so its name
        // follows the path in each case.
        const QString name = SafeFileNamePart(QString::fromUtf8(c.path));
        const QString app = App(PackageFor(json, {{name, "hostile"}}));
        // Two levels deep, so a path climbing twice from out would land directly in the test's
        // folder, where the checks below would see it.
        const QString out = Path(QStringLiteral("deep/unpacked"));
        const ProgramRun run = Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out});
        // Finished and NormalExit together show the process ran to completion rather than
        // crashing, whatever its exit code.
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.Status, QProcess::NormalExit);
        if (c.expected) {
            EXPECT_EQ(run.ExitCode, 0) << run.Err.constData();
            EXPECT_EQ(ReadFile(QDir(out).filePath(QString::fromUtf8(c.expected))), QByteArray("hostile"));
        } else {
            EXPECT_NE(run.ExitCode, 0);
            // A refusal is exactly one line of error text: after trimming, no newline remains.
            EXPECT_EQ(run.Err.trimmed().count('\n'), 0) << run.Err.constData();
        }
        // Only the application and files under deep/unpacked may exist. Anything else is a file
        // written outside the folder.
        for (const QString &file : FilesBelow())
            EXPECT_TRUE(file == u"app" || file.startsWith(u"deep/unpacked/")) << file.toStdString();
        // From deep/unpacked, the two ".." steps of the first case would reach exactly this path,
        // so it is checked by name as well.
        EXPECT_FALSE(QFileInfo::exists(QDir(dir_.path()).filePath(QStringLiteral("escaped-a.png"))));
        // Removing deep lets the next case start with no output folder; app is replaced by the
        // next App call.
        QDir(Path(QStringLiteral("deep"))).removeRecursively();
    }
}

// An embedded file named like the project text must not replace it.
TEST_F(FormpackUnpack, AnEntryNamedProjectTxtDoesNotReplaceTheText) {
    // BGImage names a file called project.txt, so the package holds an entry with the same name as
    // the text unpack writes.
    const QByteArray json = R"({"header": {"Icon": "icon.ico", "BGType": 1, "BGImage": "C:\\project.txt"}})";
    const QString app = App(PackageFor(json, {{QStringLiteral("project.txt"), "not the text"}}));
    const QString out = Path(QStringLiteral("unpacked"));
    const ProgramRun run = Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out});
    // Unpack must fail and name the clash, yet the project.txt in the folder must still be the
    // package's own text, not the entry's bytes.
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.contains("project.txt")) << run.Err.constData();
    EXPECT_EQ(ReadFile(QDir(out).filePath(QStringLiteral("project.txt"))), ProjectTextOf(app));
}

// Three inputs without a usable package. Unpack must exit normally with a non-zero code and print
// exactly one non-empty line of error.
TEST_F(FormpackUnpack, FailsClearlyOnFilesWithoutAWholePackage) {
    QByteArray truncated = PackageFor(R"({"header": {"Icon": "icon.ico"}})");
    // The icon entry's size now reaches past the section.
    const int iconAt = static_cast<int>(ProjectTextFromJson(R"({"header": {"Icon": "icon.ico"}})").size());
    // The offset counts from the start of the package alone. The 16 bytes of 'E' are added only
    // when the case is built, so iconAt needs no adjustment for them.
    truncated[iconAt + 2] = 0x7F;
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"no package", QByteArray("just an engine, nothing appended")},
        {"empty", QByteArray()},
        {"truncated entry", QByteArray(16, 'E') + truncated},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its input under its own name, such as "truncated entry", inside the
        // test's folder.
        const QString file = WriteFile(Path(QString::fromLatin1(c.name)), c.bytes);
        const ProgramRun run = Formpack({QStringLiteral("unpack"), file, QStringLiteral("-o"), Path(QStringLiteral("out"))});
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.Status, QProcess::NormalExit);
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_FALSE(run.Err.trimmed().isEmpty());
        EXPECT_EQ(run.Err.trimmed().count('\n'), 0) << run.Err.constData();
    }
}

// Runs dump on FILE and parses stdout as one JSON object. EXPECT is used instead of ASSERT because
// gtest's ASSERT cannot return a value. On failure the result is an empty object, so the caller's
// comparisons fail too.
QJsonObject Dump(const QString &file) {
    const ProgramRun run = Formpack({QStringLiteral("dump"), file});
    EXPECT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(run.Out, &error);
    EXPECT_TRUE(doc.isObject()) << error.errorString().toStdString() << ": " << run.Out.constData();
    return doc.object();
}

// A project that touches every kind of value: line breaks, 8-bit characters, a value that
// begins with its own key, negative numbers, colours in both spellings, menus and events.
const char *const RichProject = R"({
  "header": {"FirstLine": "builder 2.0", "ProgramLocation": "C:\\Apps\\Rich.exe", "Left": -20, "Top": 30,
             "Width": 500, "Height": 300, "Title": "Title: Grüße", "FormBorder": 2, "WindowState": 1,
             "BGType": 0, "BGColor": "$0080FF", "StretchBGImage": true, "Icon": "C:\\i\\rich.ico",
             "UseSplash": true, "SplashSeconds": 3, "SplashPath": "C:\\s\\splash.png",
             "TimerEnabled": true, "MilliSeconds": 250, "TrayIconVisible": true},
  "menu": [{"Caption": "&File", "Name": "FileMenu", "Items": [{"Caption": "&Quit", "Name": "QuitEntry"}]},
           {"Caption": "Help", "Name": "HelpEntry"}],
  "items": [
    {"ItemType": 6, "Name": "Notes", "Caption": "first\r\nsecond", "X": -5, "Y": 7, "Width": 90, "Height": 40,
     "FontName": "Arial", "FontColor": "$0000FF", "FontSize": 12, "FontBold": true, "FontStrikeOut": true},
    {"ItemType": 16, "Name": "Video", "Location": "C:\\v\\clip.avi", "Volume": 80, "AutoPlay": true,
     "RepeatPlayBack": true, "ScreenForAudio": true, "FontColor": "clRed"}
  ],
  "events": [
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {"Components": [{"ComponentName": "Notes", "Actions": [
      {"ActionID": 45, "Param1": "a<b>", "Param2": -1, "Param3": "x\r\ny", "Param16g": 7,
       "ConditionID": 5, "ConditionParam1": "yes", "ConditionParam2": 3, "ConditionParam3": "Notes"},
      {"ActionID": 1}]}]}
  ]
})";

// Dumps a JSON project directly. Checks that the output has the full key set, fills keys the input
// left out, and keeps each value's type and text.
TEST(FormpackDump, KeysAndValuesAsTheLoaderReadThem) {
    QTemporaryDir dir;
    const QJsonObject json = Dump(WriteFile(dir.filePath(QStringLiteral("rich.json")), RichProject));

    const QJsonObject header = json.value(QStringLiteral("header")).toObject();
    // Keys are sorted on both sides, so the order in which dump writes them does not matter.
    QStringList keys = header.keys();
    keys.sort();
    // BGImage, ShapeProgram, Items and MenuCount are absent from RichProject but are expected in
    // the dump's header.
    QStringList expectedKeys{"FirstLine", "ProgramLocation", "Left", "Top", "Width", "Height", "Title", "FormBorder",
                             "WindowState", "BGType", "BGImage", "StretchBGImage", "ShapeProgram", "BGColor", "Items",
                             "Icon", "MenuCount", "UseSplash", "SplashSeconds", "SplashPath", "TimerEnabled",
                             "MilliSeconds", "TrayIconVisible"};
    expectedKeys.sort();
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(header.value(QStringLiteral("Left")), QJsonValue(-20));
    EXPECT_EQ(header.value(QStringLiteral("Items")), QJsonValue(1));
    // MenuCount is 2, the two top-level menus; the Quit entry nested under File is not counted.
    EXPECT_EQ(header.value(QStringLiteral("MenuCount")), QJsonValue(2));
    EXPECT_EQ(header.value(QStringLiteral("StretchBGImage")), QJsonValue(true));
    // ShapeProgram was absent from the input and comes back as false.
    EXPECT_EQ(header.value(QStringLiteral("ShapeProgram")), QJsonValue(false));
    EXPECT_EQ(header.value(QStringLiteral("BGColor")), QJsonValue(QStringLiteral("$0080FF")));
    // The 8-bit characters, and a value that itself starts with "Title:", must come back
    // unchanged.
    EXPECT_EQ(header.value(QStringLiteral("Title")), QJsonValue(QStringLiteral("Title: Grüße")));
    EXPECT_EQ(header.value(QStringLiteral("TimerEnabled")), QJsonValue(true));
    EXPECT_EQ(header.value(QStringLiteral("TrayIconVisible")), QJsonValue(true));

    const QJsonArray menu = json.value(QStringLiteral("menu")).toArray();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0].toObject().value(QStringLiteral("Name")), QJsonValue(QStringLiteral("FileMenu")));
    EXPECT_EQ(menu[0].toObject().value(QStringLiteral("Items")).toArray()[0].toObject().value(QStringLiteral("Caption")),
              QJsonValue(QStringLiteral("&Quit")));
    // The Help menu had no Items key in the input, yet the dump gives it an empty array.
    EXPECT_TRUE(menu[1].toObject().value(QStringLiteral("Items")).toArray().isEmpty());

    const QJsonArray items = json.value(QStringLiteral("items")).toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject notes = items[0].toObject();
    // Notes must carry this whole key list, though the input gave it neither Location nor Volume
    // nor the mouse locations.
    for (const char *key : {"ItemType", "Caption", "Hint", "Location", "Name", "ParentName", "X", "Y", "Index", "Width",
                            "Height", "FontName", "FontColor", "FontSize", "FontBold", "FontItalic", "FontUnderline",
                            "FontStrikeOut", "Volume", "RepeatPlayBack", "AutoPlay", "ScreenForAudio",
                            "MouseOffLocation", "MouseOnLocation", "MouseDownLocation"})
        EXPECT_TRUE(notes.contains(QLatin1String(key))) << key;
    // The CR LF break inside the caption survives as written.
    EXPECT_EQ(notes.value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("first\r\nsecond")));
    EXPECT_EQ(notes.value(QStringLiteral("FontColor")), QJsonValue(QStringLiteral("$0000FF")));
    EXPECT_EQ(notes.value(QStringLiteral("FontBold")), QJsonValue(true));
    EXPECT_EQ(notes.value(QStringLiteral("X")), QJsonValue(-5));
    EXPECT_EQ(items[1].toObject().value(QStringLiteral("Volume")), QJsonValue(80));

    const QJsonArray events = json.value(QStringLiteral("events")).toArray();
    // The input lists 13 event slots; the dump holds 42, so the remaining slots are filled in.
    ASSERT_EQ(events.size(), 42);
    // Slot 0 was an empty object and reports ComponentCount -1, while slot 12, which has
    // components, reports 0.
    EXPECT_EQ(events[0].toObject().value(QStringLiteral("ComponentCount")), QJsonValue(-1));
    const QJsonObject slot12 = events[12].toObject();
    EXPECT_EQ(slot12.value(QStringLiteral("ComponentCount")), QJsonValue(0));
    // Slot 12 is the thirteenth object in the input, the only one with components.
    const QJsonObject entry = slot12.value(QStringLiteral("Components")).toArray()[0].toObject();
    EXPECT_EQ(entry.value(QStringLiteral("ComponentName")), QJsonValue(QStringLiteral("Notes")));
    EXPECT_EQ(entry.value(QStringLiteral("ActionsCount")), QJsonValue(1));
    const QJsonObject action = entry.value(QStringLiteral("Actions")).toArray()[0].toObject();
    EXPECT_EQ(action.value(QStringLiteral("ActionID")), QJsonValue(45));
    // Parameter text with markup characters and line breaks is kept, and so are negative numbers
    // as numbers.
    EXPECT_EQ(action.value(QStringLiteral("Param1")), QJsonValue(QStringLiteral("a<b>")));
    EXPECT_EQ(action.value(QStringLiteral("Param2")), QJsonValue(-1));
    EXPECT_EQ(action.value(QStringLiteral("Param3")), QJsonValue(QStringLiteral("x\r\ny")));
    EXPECT_EQ(action.value(QStringLiteral("Param16g")), QJsonValue(7));
    EXPECT_EQ(action.value(QStringLiteral("ConditionID")), QJsonValue(5));
    EXPECT_EQ(action.value(QStringLiteral("ConditionParam1")), QJsonValue(QStringLiteral("yes")));
    EXPECT_EQ(action.value(QStringLiteral("ConditionParam2")), QJsonValue(3));
    EXPECT_EQ(action.value(QStringLiteral("ConditionParam3")), QJsonValue(QStringLiteral("Notes")));
    // A successful dump has no "failure" key at the top level.
    EXPECT_FALSE(json.contains(QStringLiteral("failure")));
}

// JSON -> project text -> JSON, through the text file and through a package, comes back the same.
TEST(FormpackDump, JsonTextJsonIsStable) {
    // The same object must come from four sources: the JSON, a dump of that dump, the project
    // text, and a package holding the text behind 32 bytes of 'E'.
    QTemporaryDir dir;
    const QJsonObject first = Dump(WriteFile(dir.filePath(QStringLiteral("rich.json")), RichProject));
    // The first dump is written back as JSON and dumped again; equality shows a dump is itself a
    // complete input.
    const QByteArray firstBytes = QJsonDocument(first).toJson();
    const QJsonObject again = Dump(WriteFile(dir.filePath(QStringLiteral("again.json")), firstBytes));
    EXPECT_EQ(again, first);

    // ProjectTextFromJson turns the dumped JSON into project text, which is then dumped both as a
    // text file and inside a package.
    const QByteArray text = ProjectTextFromJson(firstBytes);
    EXPECT_EQ(Dump(WriteFile(dir.filePath(QStringLiteral("rich.txt")), text)), first);
    EXPECT_EQ(Dump(WriteFile(dir.filePath(QStringLiteral("rich-app")), QByteArray(32, 'E') + PackageFor(text))), first);
    // And the text written from the dump is the text it came from.
    EXPECT_EQ(ProjectTextFromJson(QJsonDocument(again).toJson()), text);
}

TEST(FormpackDump, AMissingFileIsOneLineAndNonZero) {
    // A missing file must be reported on one line that names the path, with nothing on stdout.
    const ProgramRun run = Formpack({QStringLiteral("dump"), QStringLiteral("/nonexistent/app")});
    ASSERT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.contains("/nonexistent/app")) << run.Err.constData();
    EXPECT_EQ(run.Err.trimmed().count('\n'), 0);
    // stdout stays empty, so nothing there can be taken for a partial dump.
    EXPECT_TRUE(run.Out.isEmpty());
}

} // namespace
} // namespace formrun::test
