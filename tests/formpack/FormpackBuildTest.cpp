// `formpack build`: the file section's order and contents, assets by their file-name part,
// the player entry, and the written application.

#include "FormpackFixtures.h"
#include "project/CodePageRecord.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

class FormpackBuild : public testing::Test {
protected:
    // Joins a name to this test's own temporary folder; later tests pass an empty name to mean the
    // folder itself, where the project file also lives.
    QString Path(const QString &name) const { return QDir(dir_.path()).filePath(name); }
    // A subfolder apart from the project's folder, so a test that passes --assets shows that build
    // reads the named files from there and not from beside the project.
    QString Assets() const { return Path(QStringLiteral("assets")); }
    // A stand-in engine: any bytes do for the tool, and distinct ones show where the package starts.
    QString FakeEngine() { return WriteFile(Path(QStringLiteral("engine")), QByteArray("#!fake engine\n") + QByteArray(300, 'E')); }

    // Removed with the fixture, so no file one test writes is seen by another.
    QTemporaryDir dir_;
};

// The project JSON names every kind of file entry, each with folders in front, while the assets
// folder holds them under their bare file-name parts only, so build must look each one up by that
// part.
TEST_F(FormpackBuild, WritesEveryEntryInSectionOrderFromTheFileNamePart) {
    WriteAssets(Assets(), EveryEntryFileNames());
    const QString project = WriteFile(Path(QStringLiteral("every.json")), EveryEntryProjectJson());
    const QString player = WriteFile(Path(QStringLiteral("player-binary")), "player bytes");
    const QString out = Path(QStringLiteral("app"));

    const ProgramRun run = Formpack({QStringLiteral("build"), project, QStringLiteral("--assets"), Assets(),
                                     QStringLiteral("--engine"), FakeEngine(), QStringLiteral("--player"), player,
                                     QStringLiteral("-o"), out});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.constData();

    // The expected section is the asset names in the order EveryEntryFileNames gives them, then
    // the player last; the equality below therefore checks order as well as contents.
    QList<std::optional<QByteArray>> expected;
    for (const QString &name : EveryEntryFileNames())
        expected.append(AssetContent(name));
    expected.append(QByteArray("player bytes"));
    // The count tells ReadSection how many entries to take; Trailing is what is left after them,
    // so 0 means the section holds exactly these entries.
    const auto section = ReadSection(out, static_cast<int>(expected.size()));
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(section->Entries, expected);
    // No entry claims more bytes than the file still has.
    EXPECT_FALSE(section->Truncated);
    EXPECT_EQ(section->Trailing, 0u);
    // The project text packed inside must be exactly the text the JSON converts to.
    EXPECT_EQ(ProjectTextOf(out), ProjectTextFromJson(EveryEntryProjectJson()));
}

TEST_F(FormpackBuild, OutputIsTheEngineFollowedByThePackageAndExecutable) {
    // The icon is named by a bare file name and no --assets is given, so it must be found beside
    // the project.
    const QString project = WriteFile(Path(QStringLiteral("p.json")), R"({"header": {"Icon": "icon.ico", "Title": "T"}})");
    // Two ICO encodings of one picture need not be the same bytes: keep one.
    const QByteArray icon = IconBytes();
    WriteFile(Path(QStringLiteral("icon.ico")), icon);
    const QString engine = FakeEngine();
    const QString out = Path(QStringLiteral("app"));

    // The assets default to the project's folder.
    const ProgramRun run = Formpack({QStringLiteral("build"), project, QStringLiteral("--engine"), engine, QStringLiteral("-o"), out});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();

    const QByteArray engineBytes = ReadFile(engine);
    const QByteArray written = ReadFile(out);
    // Reads the package back out of the whole written file; Layout().PackageStart is the offset at
    // which it begins.
    const auto package = Package::Read(out);
    ASSERT_TRUE(package.has_value());
    // Between the two, the code page the project text was written in.
    EXPECT_EQ(package->RecordedCodePage(), QStringLiteral("windows-1252"));
    // An exact concatenation: any padding, reordering or missing code-page record between the
    // engine and the package makes this fail.
    EXPECT_EQ(written, engineBytes + ComposeCodePageRecord(QStringLiteral("windows-1252")) + package->Bytes());
    // FakeEngine writes 14 bytes of first line plus 300 filler bytes, so here the package must
    // start at 314 + CodePageRecordSize.
    EXPECT_EQ(package->Layout().PackageStart, engineBytes.size() + CodePageRecordSize);
    // The expected package comes from the project file's raw JSON bytes and the one icon the test
    // kept above.
    EXPECT_EQ(package->Bytes(), PackageFor(ReadFile(project), {{QStringLiteral("icon.ico"), icon}}));
    // The application must carry an execute permission so it can be run directly.
    EXPECT_TRUE(QFileInfo(out).isExecutable());
}

TEST_F(FormpackBuild, DefaultEngineIsTheFormrunBesideFormpack) {
    const QString project = WriteFile(Path(QStringLiteral("p.json")), R"({"header": {"Icon": "icon.ico"}})");
    WriteFile(Path(QStringLiteral("icon.ico")), IconBytes());
    const QString out = Path(QStringLiteral("app"));
    ASSERT_TRUE(Formpack({QStringLiteral("build"), project, QStringLiteral("-o"), out}).ExitedWith(0));
    // FORMRUN_BINARY is the engine path built into the test; with no --engine, build must copy
    // that file to the front of the application.
    const QByteArray engine = ReadFile(QStringLiteral(FORMRUN_BINARY));
    // An empty engine would make startsWith pass for any output, so it is ruled out first.
    ASSERT_FALSE(engine.isEmpty());
    EXPECT_TRUE(ReadFile(out).startsWith(engine));
}

TEST_F(FormpackBuild, TakesAProjectTextByteForByte) {
    // A text with a keyed line lacking its key and a LF-only ending: not what the writer
    // would produce, so a rewrite would show.
    QByteArray text = ProjectTextFromJson(R"({"header": {"Icon": "C:\\i\\icon.ico", "Title": "Text input"}})");
    text = WithLine(text, 2, "ProgramLocatioXYZ");
    // The produced text ends in CR LF; dropping both bytes and adding a lone LF gives the LF-only
    // ending.
    text.chop(2);
    text += '\n';
    const QString project = WriteFile(Path(QStringLiteral("project.txt")), text);
    WriteFile(Path(QStringLiteral("icon.ico")), IconBytes());
    const QString out = Path(QStringLiteral("app"));
    const ProgramRun run = Formpack({QStringLiteral("build"), project, QStringLiteral("--engine"), FakeEngine(), QStringLiteral("-o"), out});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    // Equal bytes prove build packed the text as read, without parsing and writing it again.
    EXPECT_EQ(ProjectTextOf(out), text);
}

TEST_F(FormpackBuild, AbsentEntriesOnlyWhereTheProjectNamesNoFile) {
    // No background, no splash, an image item without a picture, a media item without --player.
    const QString project = WriteFile(Path(QStringLiteral("p.json")), R"({
      "header": {"Icon": "C:\\i\\app.ico", "BGType": 0, "BGColor": "clRed"},
      "items": [{"ItemType": 2, "Name": "Empty"}, {"ItemType": 2, "Name": "Full", "Location": "C:\\x\\full.png"},
                {"ItemType": 16, "Name": "Video"}]
    })");
    // Only the two pictures the project really names are written, into the project's folder, since
    // no --assets is given.
    WriteAssets(Path(QString()), {QStringLiteral("app.ico"), QStringLiteral("full.png")});
    const QString out = Path(QStringLiteral("app"));
    const ProgramRun run = Formpack({QStringLiteral("build"), project, QStringLiteral("--engine"), FakeEngine(), QStringLiteral("-o"), out});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    // Six entries: icon, background and splash, then one for each of the three items in order;
    // only the icon and the Full item's picture hold bytes.
    const auto section = ReadSection(out, 6);
    ASSERT_TRUE(section.has_value());
    const QList<std::optional<QByteArray>> expected{AssetContent(QStringLiteral("app.ico")), std::nullopt, std::nullopt,
                                                    std::nullopt, AssetContent(QStringLiteral("full.png")), std::nullopt};
    EXPECT_EQ(section->Entries, expected);
    // Nothing follows the six, so no extra entry is written for the media item.
    EXPECT_EQ(section->Trailing, 0u);
}

TEST_F(FormpackBuild, NoPlayerEntryWithoutAMediaItem) {
    const QString project = WriteFile(Path(QStringLiteral("p.json")), R"({"header": {"Icon": "C:\\i\\app.ico"}})");
    WriteAssets(Path(QString()), {QStringLiteral("app.ico")});
    const QString out = Path(QStringLiteral("app"));
    ASSERT_TRUE(Formpack({QStringLiteral("build"), project, QStringLiteral("--engine"), FakeEngine(), QStringLiteral("-o"), out}).ExitedWith(0));
    // With no item at all, the section must stop after the three header entries.
    const auto section = ReadSection(out, 3);
    ASSERT_TRUE(section.has_value());
    EXPECT_EQ(section->Trailing, 0u); // icon, background, splash and nothing after
}

TEST_F(FormpackBuild, RefusesAPlayerForAProjectWithoutAMediaItem) {
    const QString project = WriteFile(Path(QStringLiteral("p.json")), R"({"header": {"Icon": "C:\\i\\app.ico"}})");
    WriteAssets(Path(QString()), {QStringLiteral("app.ico")});
    const QString player = WriteFile(Path(QStringLiteral("player")), "player");
    const QString out = Path(QStringLiteral("app"));
    const ProgramRun run = Formpack({QStringLiteral("build"), project, QStringLiteral("--engine"), FakeEngine(),
                                     QStringLiteral("--player"), player, QStringLiteral("-o"), out});
    // Passing --player for a project with no media item fails, and the message names the option.
    EXPECT_FALSE(run.ExitedWith(0));
    EXPECT_TRUE(run.Err.contains("--player")) << run.Err.constData();
    // A refused build leaves no output file behind.
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Every named file must be in the assets folder; the error names the missing one.
TEST_F(FormpackBuild, AMissingNamedFileIsAnErrorNamingIt) {
    const QStringList names = EveryEntryFileNames();
    // Each pass leaves out one name, so every field that can name a file is tried as the missing
    // one.
    for (const QString &missing : names) {
        SCOPED_TRACE(missing.toStdString());
        // A fresh assets folder each pass, so files written for an earlier pass cannot fill the
        // gap.
        QTemporaryDir assets;
        QStringList present = names;
        present.removeOne(missing);
        WriteAssets(assets.path(), present);
        const QString project = WriteFile(Path(QStringLiteral("every.json")), EveryEntryProjectJson());
        // Each pass writes to its own output name, so one pass's result cannot affect another's
        // existence check.
        const QString out = Path(QStringLiteral("app-") + missing);
        const ProgramRun run = Formpack({QStringLiteral("build"), project, QStringLiteral("--assets"), assets.path(),
                                         QStringLiteral("--engine"), FakeEngine(), QStringLiteral("-o"), out});
        EXPECT_TRUE(run.Finished);
        EXPECT_NE(run.ExitCode, 0);
        EXPECT_TRUE(run.Err.contains(missing.toUtf8())) << run.Err.constData();
        // After trimming, no newline may remain: the whole error is one line.
        EXPECT_EQ(run.Err.trimmed().count('\n'), 0) << run.Err.constData();
        // The shape of every build message: the project, the JSON path of the field that
        // names the file, the reason.
        const QRegularExpression shape(QStringLiteral("^formpack: %1: (header\\.(Icon|BGImage|SplashPath)|items\\[\\d+\\] "
                                                      "\\((PicA|PicB|Movie|Go)\\)\\.(Location|MouseOffLocation|"
                                                      "MouseOnLocation|MouseDownLocation)): \\S")
                                           .arg(QRegularExpression::escape(project)));
        EXPECT_TRUE(shape.match(QString::fromUtf8(run.Err)).hasMatch()) << run.Err.constData();
        EXPECT_FALSE(QFileInfo::exists(out));
    }
}

// The icon entry must be present for the package to load at all, so a project that names
// no icon cannot be built into a working application.
TEST_F(FormpackBuild, AProjectNamingNoIconIsRefused) {
    const QString project = WriteFile(Path(QStringLiteral("p.json")), R"({"header": {"Title": "No icon"}})");
    const QString out = Path(QStringLiteral("app"));
    const ProgramRun run = Formpack({QStringLiteral("build"), project, QStringLiteral("--engine"), FakeEngine(), QStringLiteral("-o"), out});
    EXPECT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.contains("icon")) << run.Err.constData();
    // The message names header.Icon even though the project has no such field.
    EXPECT_TRUE(run.Err.startsWith("formpack: " + project.toUtf8() + ": header.Icon: ")) << run.Err.constData();
    EXPECT_FALSE(QFileInfo::exists(out));
}

// The picture that is there but is no picture names its field like the missing one does.
TEST_F(FormpackBuild, AnIconThatIsNoPictureIsNamedByItsField) {
    const QString project = WriteFile(Path(QStringLiteral("p.json")), R"({"header": {"Icon": "C:\\i\\app.ico"}})");
    // The file is found under its file-name part, but its bytes are no picture.
    WriteFile(Path(QStringLiteral("app.ico")), "not a picture");
    const QString out = Path(QStringLiteral("app"));
    const ProgramRun run = Formpack({QStringLiteral("build"), project, QStringLiteral("--engine"), FakeEngine(), QStringLiteral("-o"), out});
    EXPECT_NE(run.ExitCode, 0);
    EXPECT_TRUE(run.Err.startsWith("formpack: " + project.toUtf8() + ": header.Icon: ")) << run.Err.constData();
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(FormpackBuild, ABrokenProjectIsAnErrorWithItsLine) {
    const QByteArray text = WithLine(ProjectTextFromJson(R"({"header": {"Icon": "icon.ico"}})"), 4, "Top:high");
    const QString project = WriteFile(Path(QStringLiteral("broken.txt")), text);
    const QString out = Path(QStringLiteral("app"));
    const ProgramRun run = Formpack({QStringLiteral("build"), project, QStringLiteral("--engine"), FakeEngine(), QStringLiteral("-o"), out});
    EXPECT_TRUE(run.Finished);
    EXPECT_NE(run.ExitCode, 0);
    // Either of the two common forms of a line number is accepted.
    EXPECT_TRUE(run.Err.contains(":4:") || run.Err.contains("line 4")) << run.Err.constData();
    EXPECT_FALSE(QFileInfo::exists(out));
}

// The library gives the same package as the program, so tests that pack through it
// test what formpack writes.
TEST_F(FormpackBuild, LibraryAndProgramAgree) {
    WriteAssets(Assets(), EveryEntryFileNames());
    const QString project = WriteFile(Path(QStringLiteral("every.json")), EveryEntryProjectJson());
    const QString out = Path(QStringLiteral("app"));
    ASSERT_TRUE(Formpack({QStringLiteral("build"), project, QStringLiteral("--assets"), Assets(), QStringLiteral("--engine"),
                          FakeEngine(), QStringLiteral("-o"), out})
                    .ExitedWith(0));
    QString error;
    // The same code page build recorded in the application above.
    const auto page = CodePage::Open(QStringLiteral("windows-1252"));
    const auto source = ReadProjectSource(project, *page, &error);
    ASSERT_TRUE(source.has_value()) << error.toStdString();
    // An empty player argument, since the program was run without --player.
    const auto package = BuildPackage(*source, Assets(), QString(), &error);
    ASSERT_TRUE(package.has_value()) << error.toStdString();
    // Only the package bytes are compared; the engine and code-page record in front are left out.
    EXPECT_EQ(Package::Read(out)->Bytes(), *package);
}

} // namespace
} // namespace formrun::test
