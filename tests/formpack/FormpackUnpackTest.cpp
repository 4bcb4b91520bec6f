// `formpack unpack`: what comes out of a package, where it goes, that it goes back in
// unchanged, that every package the engine runs unpacks, and that nothing is written
// through a link or left half-written.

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

// Each test gets a fresh QTemporaryDir removed with the fixture; cases inside one test share it
// and clear their own output between runs.
class FormpackUnpack : public testing::Test {
protected:
    // Every input and output path is resolved inside the test's folder, so FilesBelow sees all of
    // them.
    QString Path(const QString &name) const { return QDir(dir_.path()).filePath(name); }
    // Writes 200 bytes of 'E' to "engine" and returns the path. Repeated calls rewrite identical
    // bytes.
    QString FakeEngine() { return WriteFile(Path(QStringLiteral("engine")), QByteArray(200, 'E')); }
    // An application holding PACKAGE.
    QString App(const QByteArray &package, const QString &name = QStringLiteral("app")) {
        // Places the package after 64 bytes of 'E', so it must be found at the end of the file.
        // The default name makes each call replace the previous "app".
        return WriteFile(Path(name), QByteArray(64, 'E') + package);
    }
    // Every file below the test's folder, relative to it.
    QStringList FilesBelow() const {
        QStringList files;
        // Recurses into every subfolder and includes hidden and system entries. Results are
        // relative to the test's folder and sorted.
        QDirIterator it(dir_.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(dir_.path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // Root of every path built by the fixture; removed when the test ends.
    QTemporaryDir dir_;
};

// Build, unpack, check each written file, then rebuild from the unpacked folder with the same
// engine and expect identical applications.
TEST_F(FormpackUnpack, WritesTheTextAndFilesAndBuildsBackTheSamePackage) {
    const QString assets = Path(QStringLiteral("assets"));
    WriteAssets(assets, EveryEntryFileNames());
    const QString project = WriteFile(Path(QStringLiteral("every.json")), EveryEntryProjectJson());
    const QString player = WriteFile(Path(QStringLiteral("player-binary")), "player bytes");
    const QString engine = FakeEngine();
    const QString app = Path(QStringLiteral("app"));
    // ASSERT ends the test if this build fails, since the later steps need app.
    ASSERT_TRUE(Formpack({QStringLiteral("build"), project, QStringLiteral("--assets"), assets, QStringLiteral("--engine"), engine,
                          QStringLiteral("--player"), player, QStringLiteral("-o"), app})
                    .ExitedWith(0));

    const QString out = Path(QStringLiteral("unpacked"));
    const ProgramRun run = Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    // The written project.txt must equal the text carried inside the package.
    EXPECT_EQ(ReadFile(QDir(out).filePath(QStringLiteral("project.txt"))), ProjectTextOf(app));
    for (const QString &name : EveryEntryFileNames())
        EXPECT_EQ(ReadFile(QDir(out).filePath(name)), AssetContent(name)) << name.toStdString();
    // The --player input is written out as mplayer.exe regardless of its original name.
    EXPECT_EQ(ReadFile(QDir(out).filePath(QStringLiteral("mplayer.exe"))), QByteArray("player bytes"));

    const QString rebuilt = Path(QStringLiteral("rebuilt"));
    // The unpacked folder is both project source and assets folder, and its mplayer.exe is passed
    // back as the player.
    const ProgramRun build = Formpack({QStringLiteral("build"), QDir(out).filePath(QStringLiteral("project.txt")),
                                       QStringLiteral("--assets"), out, QStringLiteral("--engine"), engine,
                                       QStringLiteral("--player"), QDir(out).filePath(QStringLiteral("mplayer.exe")),
                                       QStringLiteral("-o"), rebuilt});
    ASSERT_TRUE(build.ExitedWith(0)) << build.Err.constData();
    // Same engine file for both builds, so the whole files must match.
    EXPECT_EQ(ReadFile(rebuilt), ReadFile(app));
}

// One entry serves two items with the same file name; unpack writes it once and the rebuild
// reproduces the package.
TEST_F(FormpackUnpack, TwoItemsNamingTheSameFileShareIt) {
    const QByteArray json = R"({"header": {"Icon": "icon.ico"},
      "items": [{"ItemType": 2, "Name": "A", "Location": "C:\\one\\same.png"},
                {"ItemType": 2, "Name": "B", "Location": "D:\\two\\same.png"}]})";
    const QString app = App(PackageFor(json, {{QStringLiteral("same.png"), "same"}}));
    const QString out = Path(QStringLiteral("unpacked"));
    ASSERT_TRUE(Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out}).ExitedWith(0));
    EXPECT_EQ(ReadFile(QDir(out).filePath(QStringLiteral("same.png"))), QByteArray("same"));
    const QString rebuilt = Path(QStringLiteral("rebuilt"));
    // No --assets is passed; the test expects the build to succeed from the unpacked folder that
    // holds same.png.
    ASSERT_TRUE(Formpack({QStringLiteral("build"), QDir(out).filePath(QStringLiteral("project.txt")), QStringLiteral("--engine"),
                          FakeEngine(), QStringLiteral("-o"), rebuilt})
                    .ExitedWith(0));
    // The prefixes differ, 64 bytes from App against the 200-byte engine, so only the packages
    // read from each application are compared.
    EXPECT_EQ(Package::Read(rebuilt)->Bytes(), Package::Read(app)->Bytes());
}

// Every package the engine runs unpacks whole: a file whose name is missing, unusable or
// taken by other bytes is written under a name of its own, and stdout says so. Names are
// data from the package: whatever they hold, unpack writes inside its folder.
TEST_F(FormpackUnpack, EveryPackageTheEngineRunsUnpacksWithClashesNamedApart) {
    using Section = QList<std::optional<QByteArray>>;
    // Each case gives a project, the raw file section, every file expected beside project.txt, and
    // words stdout must contain.
    struct Case {
        const char *name;
        QByteArray json;
        Section section;                   // the file section's entries in order
        QMap<QString, QByteArray> written; // file -> bytes expected beside project.txt
        QStringList says;                  // words the output must hold; empty: it says nothing
    };
    // IconBytes supplies the icon entry's content in every case.
    const QByteArray icon = IconBytes();
    // Named so that slots with no file read briefly in the section lists below.
    const std::nullopt_t none = std::nullopt;
    // Builds a one-item project whose picture Location is LOCATION. It goes through QJsonObject,
    // so backslashes need no double escaping.
    auto image = [](const char *location) {
        const QJsonObject item{{QStringLiteral("ItemType"), 2}, {QStringLiteral("Name"), QStringLiteral("P")},
                               {QStringLiteral("Location"), QString::fromUtf8(location)}};
        return QJsonDocument(QJsonObject{{QStringLiteral("header"), QJsonObject{{QStringLiteral("Icon"), QStringLiteral("icon.ico")}}},
                                         {QStringLiteral("items"), QJsonArray{item}}})
            .toJson();
    };
    // The icon comes first, then two slots with no file, then the picture as the fourth entry. The
    // background cases use the second slot instead.
    auto withPicture = [&](const QByteArray &bytes) { return Section{icon, none, none, bytes}; };
    // In "two images, same name, other bytes" the first same.png keeps its name. The second,
    // holding different bytes, becomes same-2.png and is reported as item 1 (B). Locations ending
    // in ".." are named from the item index and kind, such as item0-picture.
    const Case cases[] = {
        {"plain", R"({"header": {"Icon": "C:\\i\\app.ico"}, "items": [{"ItemType": 2, "Name": "A", "Location": "C:\\p\\a.png"}]})",
         withPicture("A"), {{QStringLiteral("app.ico"), icon}, {QStringLiteral("a.png"), "A"}}, {}},
        {"empty Icon line, icon entry present", R"({"header": {"Icon": ""}})", {icon, none, none},
         {{QStringLiteral("icon.ico"), icon}}, {QStringLiteral("icon.ico"), QStringLiteral("Icon:")}},
        {"two images, same name, other bytes",
         R"({"header": {"Icon": "icon.ico"}, "items": [{"ItemType": 2, "Name": "A", "Location": "C:\\one\\same.png"},
                                                       {"ItemType": 2, "Name": "B", "Location": "D:\\two\\same.png"}]})",
         {icon, none, none, QByteArray("first"), QByteArray("second")},
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("same.png"), "first"}, {QStringLiteral("same-2.png"), "second"}},
         {QStringLiteral("same-2.png"), QStringLiteral("item 1 (B)"), QStringLiteral("other bytes")}},
        {"a location C:..", image("C:.."), withPicture("dots"),
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("item0-picture"), "dots"}},
         {QStringLiteral("item0-picture"), QStringLiteral("C:..")}},
        {"a location C:\\pics\\..", image(R"(C:\pics\..)"), withPicture("dots"),
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("item0-picture"), "dots"}}, {QStringLiteral("item0-picture")}},
        {"a location sub/..", image("sub/.."), withPicture("dots"),
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("item0-picture"), "dots"}}, {QStringLiteral("item0-picture")}},
        {"a location a/b/../..", image("a/b/../.."), withPicture("dots"),
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("item0-picture"), "dots"}}, {QStringLiteral("item0-picture")}},
        {"a location climbing with /", image(R"(C:\x/../../escaped-a.png)"), withPicture("up"),
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("escaped-a.png"), "up"}}, {}},
        {"a location climbing with ../", image("../../escaped-b.png"), withPicture("up"),
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("escaped-b.png"), "up"}}, {}},
        {"a location climbing with ..\\", image(R"(..\..\escaped-c.png)"), withPicture("up"),
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("escaped-c.png"), "up"}}, {}},
        {"an absolute location", image("/etc/escaped-d.png"), withPicture("up"),
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("escaped-d.png"), "up"}}, {}},
        {"an entry named project.txt", R"({"header": {"Icon": "icon.ico", "BGType": 1, "BGImage": "C:\\project.txt"}})",
         {icon, QByteArray("not the text"), none},
         {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("project-2.txt"), "not the text"}},
         {QStringLiteral("project-2.txt"), QStringLiteral("project text")}},
        {"a background present though BGImage is empty", R"({"header": {"Icon": "icon.ico", "BGType": 1}})",
         {icon, QByteArray("bg"), none}, {{QStringLiteral("icon.ico"), icon}, {QStringLiteral("background"), "bg"}},
         {QStringLiteral("background"), QStringLiteral("BGImage:")}},
        {"bytes after the last entry", R"({"header": {"Icon": "icon.ico"}})", {icon, none, none},
         {{QStringLiteral("icon.ico"), icon}}, {QStringLiteral("5 bytes")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray section;
        for (const auto &entry : c.section)
            AppendFileEntry(section, entry);
        // Only this case gets five extra bytes after its entries, matching the "5 bytes" its
        // output must mention.
        if (QLatin1String(c.name) == QLatin1String("bytes after the last entry"))
            section += "extra";
        // ComposePackage joins the project text with the section built here, so each case decides
        // every entry byte itself.
        const QString app = App(ComposePackage(ProjectTextFromJson(c.json), section));
        const QString out = Path(QStringLiteral("deep/unpacked"));
        const ProgramRun run = Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out});
        // Every case here must exit with 0 and leave stderr empty; clashes and replaced names are
        // reported on stdout instead.
        ASSERT_TRUE(run.ExitedWith(0)) << run.ExitCode << ": " << run.Err.constData();
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.constData();
        // TreeOf reports contents with a "file:" prefix, so the expectation is built the same way.
        // project.txt is expected in every case.
        QMap<QString, QByteArray> expected{{QStringLiteral("project.txt"), "file:" + ProjectTextOf(app)}};
        for (auto it = c.written.begin(); it != c.written.end(); ++it)
            expected.insert(it.key(), "file:" + it.value());
        // The folder must hold exactly these files, none missing and none extra.
        EXPECT_EQ(TreeOf(out), expected);
        const QString said = QString::fromUtf8(run.Out);
        // A case with no words expects silent stdout, as for a plain package or a climbing path
        // cut to its last name.
        if (c.says.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << said.toStdString();
        }
        for (const QString &word : c.says)
            EXPECT_TRUE(said.contains(word)) << word.toStdString() << " in: " << said.toStdString();
        // Nothing may appear outside deep/unpacked except app, whatever names the package held.
        for (const QString &file : FilesBelow())
            EXPECT_TRUE(file == u"app" || file.startsWith(u"deep/unpacked/")) << file.toStdString();
        QDir(Path(QStringLiteral("deep"))).removeRecursively();
    }
}

// Unpack creates every file new: a name in its folder that is taken, by a file or a link
// (even one pointing nowhere), is never written through or replaced, and then nothing is
// unpacked: what it had written is removed and the folder is as it was.
TEST_F(FormpackUnpack, IntoAFolderSeededWithLinksNothingIsWrittenThroughThem) {
    // This application is built with every entry kind but no player, so its file names are known
    // in advance.
    WriteAssets(Path(QStringLiteral("assets")), EveryEntryFileNames());
    const QString project = WriteFile(Path(QStringLiteral("every.json")), EveryEntryProjectJson());
    const QString app = Path(QStringLiteral("app"));
    ASSERT_TRUE(Formpack({QStringLiteral("build"), project, QStringLiteral("--assets"), Path(QStringLiteral("assets")),
                          QStringLiteral("--engine"), FakeEngine(), QStringLiteral("-o"), app})
                    .ExitedWith(0));
    // Link targets live in outside, so any write through a link shows up as a change in its tree.
    const QString outside = Path(QStringLiteral("outside"));
    const QByteArray untouched = "must stay as it is";
    struct Case {
        const char *name;
        QStringList links;  // names in the folder linking to a file outside
        QStringList dangling; // names in the folder linking nowhere
        bool unpacks;       // the links clash with no file unpack writes
    };
    // app.ico is the first file entry and down.png the last, so clashes are tried both before any
    // other file exists and after all of them. The last case's names match no file unpack writes.
    const Case cases[] = {
        {"project.txt is a link", {QStringLiteral("project.txt")}, {}, false},
        {"the first entry is a link", {QStringLiteral("app.ico")}, {}, false},
        {"the last entry is a link, after every other file is written", {QStringLiteral("down.png")}, {}, false},
        {"a dangling link", {}, {QStringLiteral("a.png")}, false},
        {"links that clash with nothing", {QStringLiteral("other.png")}, {QStringLiteral("nowhere.png")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = Path(QStringLiteral("seeded"));
        // Both folders are rebuilt for each case, so links from an earlier case cannot carry over.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QDir(outside).removeRecursively();
        QDir().mkpath(outside);
        for (const QString &name : c.links) {
            WriteFile(QDir(outside).filePath(name), untouched);
            // Each target holds known bytes before the link is made, so writing through the link
            // would change them.
            ASSERT_TRUE(QFile::link(QDir(outside).filePath(name), QDir(out).filePath(name)));
        }
        for (const QString &name : c.dangling)
            ASSERT_TRUE(QFile::link(QDir(outside).filePath(QStringLiteral("gone-") + name), QDir(out).filePath(name)));
        // Snapshots taken before unpack; a refusal must leave both trees equal to these.
        const QMap<QString, QByteArray> before = TreeOf(out);
        const QMap<QString, QByteArray> outsideBefore = TreeOf(outside);

        const ProgramRun run = Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out});
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(TreeOf(outside), outsideBefore); // nothing written through a link
        if (c.unpacks) {
            EXPECT_TRUE(run.ExitedWith(0)) << run.Err.constData();
            const QMap<QString, QByteArray> after = TreeOf(out);
            // The seeded links keep their state, whatever else unpack added beside them.
            for (auto it = before.begin(); it != before.end(); ++it)
                EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
            EXPECT_EQ(after.value(QStringLiteral("project.txt")), "file:" + ProjectTextOf(app));
            continue;
        }
        // A clash must give exit code 1 and one line naming the clashing file, the word link, and
        // that nothing was unpacked.
        EXPECT_TRUE(run.ExitedWith(1)) << run.ExitCode;
        const QString err = QString::fromUtf8(run.Err).trimmed();
        EXPECT_EQ(err.count(u'\n'), 0) << err.toStdString();
        // The name expected in the message is the first link, or the first dangling link when
        // there are no others.
        const QString clash = c.links.isEmpty() ? c.dangling.first() : c.links.first();
        EXPECT_TRUE(err.contains(clash)) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String("link"))) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String("nothing was unpacked"))) << err.toStdString();
        EXPECT_EQ(TreeOf(out), before); // no half-written folder
    }
}

// On an error unpack leaves nothing behind: no folder it made, no file in one that was there.
TEST_F(FormpackUnpack, FailsClearlyAndLeavesNothingOnFilesWithoutAWholePackage) {
    QByteArray truncated = PackageFor(R"({"header": {"Icon": "icon.ico"}})");
    // The icon entry's size now reaches past the section.
    const int iconAt = static_cast<int>(ProjectTextFromJson(R"({"header": {"Icon": "icon.ico"}})").size());
    // The offset counts from the start of the package alone; the 16-byte prefix is added only when
    // the case is built.
    truncated[iconAt + 2] = 0x7F;
    QByteArray zeroed = QByteArray(64, 'E') + PackageFor(R"({"header": {"Icon": "icon.ico"}})");
    // The last four bytes of the whole file are zeroed, and unpack must report this the same way
    // as a file with no package.
    zeroed.replace(zeroed.size() - 4, 4, QByteArray(4, '\0'));
    // A complete application, used only for the case that drops its final byte.
    const QByteArray whole = QByteArray(64, 'E') + PackageFor(R"({"header": {"Icon": "icon.ico"}})");
    const QByteArray broken = QByteArray(16, 'E') + PackageFor(WithLine(ProjectTextFromJson(R"({"header": {"Icon": "icon.ico"}})"), 3, "Left:x"));
    const struct {
        const char *name;
        QByteArray bytes;
        const char *says;
    } cases[] = {
        {"no package", QByteArray("just an engine, nothing appended"), "no package at the end of the file"},
        {"empty", QByteArray(), "no package at the end of the file"},
        {"last byte cut", whole.left(whole.size() - 1), "no package at the end of the file"},
        {"zeroed size", zeroed, "no package at the end of the file"},
        {"truncated entry", QByteArray(16, 'E') + truncated, "past the end"},
        {"project text stops", broken, ":3: Left: not an integer"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = WriteFile(Path(QString::fromLatin1(c.name)), c.bytes);
        // Each input is tried with no output folder and with an empty one. The first must not be
        // created, and the second must stay empty.
        for (const bool existing : {false, true}) {
            const QString out = Path(QStringLiteral("out"));
            QDir(out).removeRecursively();
            if (existing)
                QDir().mkpath(out);
            const ProgramRun run = Formpack({QStringLiteral("unpack"), file, QStringLiteral("-o"), out});
            ASSERT_TRUE(run.Finished);
            EXPECT_TRUE(run.ExitedWith(1)) << run.ExitCode;
            // Each failure kind has its own expected phrase, so the message tells which check
            // stopped the run.
            EXPECT_TRUE(run.Err.contains(c.says)) << run.Err.constData();
            EXPECT_EQ(run.Err.trimmed().count('\n'), 0) << run.Err.constData();
            EXPECT_EQ(QFileInfo::exists(out), existing);
            if (existing) {
                EXPECT_TRUE(TreeOf(out).isEmpty());
            }
        }
    }
}

// Unpack then build gives the same package back, the player included: build takes it from
// the assets folder as mplayer.exe, like any other named file.
TEST_F(FormpackUnpack, UnpackThenBuildKeepsThePlayer) {
    const QString assets = Path(QStringLiteral("assets"));
    WriteAssets(assets, EveryEntryFileNames());
    const QString project = WriteFile(Path(QStringLiteral("every.json")), EveryEntryProjectJson());
    const QString player = WriteFile(Path(QStringLiteral("player-binary")), "player bytes");
    const QString engine = FakeEngine();
    const QString app = Path(QStringLiteral("app"));
    ASSERT_TRUE(Formpack({QStringLiteral("build"), project, QStringLiteral("--assets"), assets, QStringLiteral("--engine"), engine,
                          QStringLiteral("--player"), player, QStringLiteral("-o"), app})
                    .ExitedWith(0));
    const QString out = Path(QStringLiteral("unpacked"));
    ASSERT_TRUE(Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out}).ExitedWith(0));
    const QString rebuilt = Path(QStringLiteral("rebuilt"));
    // Build gets neither --assets nor --player here, yet must rebuild the same application and
    // print nothing to stderr.
    const ProgramRun build = Formpack({QStringLiteral("build"), QDir(out).filePath(QStringLiteral("project.txt")),
                                       QStringLiteral("--engine"), engine, QStringLiteral("-o"), rebuilt});
    ASSERT_TRUE(build.ExitedWith(0)) << build.Err.constData();
    EXPECT_TRUE(build.Err.isEmpty()) << build.Err.constData();
    EXPECT_EQ(ReadFile(rebuilt), ReadFile(app));
}

// A package whose icon line is empty unpacks its icon as icon.ico, where build looks for it.
TEST_F(FormpackUnpack, AnUnnamedIconComesBackThroughIconIco) {
    // The section is built by hand: the icon entry, then two slots with no file, while the project
    // text has no Icon line.
    QByteArray section;
    AppendFileEntry(section, IconBytes());
    AppendFileEntry(section, std::nullopt);
    AppendFileEntry(section, std::nullopt);
    const QString app = App(ComposePackage(ProjectTextFromJson(R"({"header": {"Title": "No icon name"}})"), section));
    const QString out = Path(QStringLiteral("unpacked"));
    ASSERT_TRUE(Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), out}).ExitedWith(0));
    const QString rebuilt = Path(QStringLiteral("rebuilt"));
    // This engine has the same 64 bytes of 'E' that App places before the package.
    const QString engine = WriteFile(Path(QStringLiteral("engine")), QByteArray(64, 'E'));
    const ProgramRun build = Formpack({QStringLiteral("build"), QDir(out).filePath(QStringLiteral("project.txt")),
                                       QStringLiteral("--engine"), engine, QStringLiteral("-o"), rebuilt});
    ASSERT_TRUE(build.ExitedWith(0)) << build.Err.constData();
    // The same package; the rebuilt application also records its code page before it.
    const auto again = Package::Read(rebuilt);
    // The result is checked before the next line dereferences it.
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Bytes(), Package::Read(app)->Bytes());
}

} // namespace
} // namespace formrun::test
