/*
 * Checks how a media location becomes what the player is given. QuoteIfSpaced wraps a text holding
 * a blank in quotes, and MediaExtensionIndex looks an extension up in a numbered table.
 * FindPlayableFile picks a folder's playable file. ResolveMediaSource and ResolveMediaLocation
 * combine these with DVD and Video CD layouts and Windows drive letters. Every folder case builds
 * real files in a MediaTree temporary directory and makes links with QFile::link, so results come
 * from what is on disk. The argument cases change the process's current folder and set it back
 * before comparing.
 */
#include "values/ValuesTestSupport.h"

#include "media/URL.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// Quotes go around the whole text and inner quotes are not escaped, as the third case shows; a
// text without a blank comes back unchanged.
TEST(QuoteIfSpaced, QuotesOnlyTextsWithABlank) {
    EXPECT_EQ(QuoteIfSpaced(QStringLiteral("/a/b.avi")), "/a/b.avi");
    EXPECT_EQ(QuoteIfSpaced(QStringLiteral("/a b/c.avi")), "\"/a b/c.avi\"");
    EXPECT_EQ(QuoteIfSpaced(QStringLiteral("say \"hi\" x")), "\"say \"hi\" x\"");
    // A null string has no blank, so it comes back empty rather than as a pair of quotes.
    EXPECT_EQ(QuoteIfSpaced(QString()), "");
}

// One row of the extension table check; NAME becomes the gtest case name, so it must be unique and
// a valid identifier.
struct ExtensionCase {
    const char *name;
    QString file;
    // The table position, counted from 1; 0 means no entry matched.
    int expected;
};

class MediaExtensions : public testing::TestWithParam<ExtensionCase> {};

TEST_P(MediaExtensions, NumberOfTheTableEntry) { EXPECT_EQ(MediaExtensionIndex(GetParam().file), GetParam().expected); }

// Taken together, the rows show the rules: case folding applies to ASCII only, the last dot
// decides, a dot inside a folder name (after either separator) is not an extension, and digits are
// allowed.
INSTANTIATE_TEST_SUITE_P(
    Table, MediaExtensions,
    testing::Values(ExtensionCase{"First", "a.avi", 1}, ExtensionCase{"Last", "clip.flv", 33},
                    ExtensionCase{"Capitals", "MOVIE.AVI", 1}, ExtensionCase{"MixedCase", "x.Mp3", 26},
                    ExtensionCase{"Digits", "raw.264", 22}, ExtensionCase{"TwoLetters", "cam.dv", 20},
                    ExtensionCase{"LastDotCounts", "a.mp3.txt", 0}, ExtensionCase{"NoExtension", "README", 0},
                    ExtensionCase{"DotInFolderOnly", "/my.avi/file", 0},
                    ExtensionCase{"WindowsFolderDot", "C:\\my.avi\\file", 0},
                    ExtensionCase{"WindowsPath", "C:\\Films\\a.mkv", 14},
                    // At most 7 characters are compared: a longer extension never matches.
                    ExtensionCase{"OverSevenLetters", "a.aviaviavi", 0}, ExtensionCase{"TrailingDot", "a.", 0},
                    ExtensionCase{"NonAsciiNotFolded", QStringLiteral("a.av\u0130"), 0}),
    [](const testing::TestParamInfo<ExtensionCase> &info) { return std::string(info.param.name); });

// A folder tree made for one test: files and folders by relative path.
class MediaTree {
public:
    // With no argument this gives the tree's root; otherwise the relative path is joined with a
    // forward slash.
    QString Path(const QString &relative = QString()) const {
        return relative.isEmpty() ? dir_.path() : dir_.path() + u'/' + relative;
    }
    // Writes a one-byte file and returns the tree, so calls chain.
    MediaTree &File(const QString &relative) {
        WriteFile(Path(relative), "x");
        return *this;
    }
    // mkpath also creates every missing parent, and its result is ignored.
    MediaTree &Folder(const QString &relative) {
        QDir().mkpath(Path(relative));
        return *this;
    }

private:
    // QTemporaryDir deletes the folder and everything in it when the tree goes out of scope, so
    // each test starts empty.
    QTemporaryDir dir_;
};

// The folder "sub.avi" carries a playable extension but is skipped, because only files count.
TEST(FindPlayableFile, FilesOnlyAndTheUniqueFlag) {
    MediaTree tree;
    tree.File("one/a.avi").File("one/notes.txt").Folder("one/sub.avi");
    EXPECT_EQ(FindPlayableFile(tree.Path("one"), true), tree.Path("one/a.avi"));
    // A trailing delimiter on the folder still gives the file's path with a single slash.
    EXPECT_EQ(FindPlayableFile(tree.Path("one") + u'/', false), tree.Path("one/a.avi"));

    tree.File("two/a.mpg").File("two/.hidden.mp3");
    // With the unique flag, a second playable file (here a hidden, dot-led one, which still
    // counts) makes the answer empty.
    EXPECT_EQ(FindPlayableFile(tree.Path("two"), true), "") << "a second playable file gives none";
    const QString first = FindPlayableFile(tree.Path("two"), false);
    // Without the flag either file may come back, because the order of listing is not fixed.
    EXPECT_TRUE(first == tree.Path("two/a.mpg") || first == tree.Path("two/.hidden.mp3")) << first.toStdString();

    tree.Folder("none").File("none/a.txt");
    EXPECT_EQ(FindPlayableFile(tree.Path("none"), false), "");
    // An existing folder with nothing playable and a folder that does not exist both give an empty
    // result.
    EXPECT_EQ(FindPlayableFile(tree.Path("missing"), false), "");
}

// A link counts as what it leads to: one to a file is that file, one to nothing is no file
// at all, so a stale link beside a folder's only clip leaves that clip the only one.
TEST(FindPlayableFile, LinksCountAsWhatTheyLeadTo) {
    MediaTree tree;
    tree.File("clips/a.avi").Folder("stale").Folder("linked");
    // The link target is relative to the link's own folder, where "nowhere.mp3" does not exist, so
    // the link leads to nothing.
    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere.mp3"), tree.Path("stale/gone.mp3")));
    EXPECT_EQ(FindPlayableFile(tree.Path("stale"), false), "");
    // The result is the link's own path, not the path of the file it leads to.
    ASSERT_TRUE(QFile::link(QStringLiteral("../clips/a.avi"), tree.Path("stale/a.avi")));
    EXPECT_EQ(FindPlayableFile(tree.Path("stale"), true), tree.Path("stale/a.avi"));
    EXPECT_EQ(ResolveMediaSource(tree.Path("stale")), tree.Path("stale/a.avi"));
    // The link's name has a playable extension, but its target is a folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("../clips"), tree.Path("linked/folder.avi")));
    EXPECT_EQ(FindPlayableFile(tree.Path("linked"), false), "") << "a link to a folder is no file";
}

// Every case builds its tree under "@" and names locations relative to it; "@" in the
// expected result stands for the tree's path.
struct SourceCase {
    const char *name;
    QStringList files;   // files to make ("dir/" entries are folders)
    // May hold "@", which is replaced by the tree's root before use.
    QString location;
    QString expected;
};

class ResolvedSources : public testing::TestWithParam<SourceCase> {};

// A new tree per case keeps the cases independent of each other.
TEST_P(ResolvedSources, CommandLineTail) {
    MediaTree tree;
    for (const QString &entry : GetParam().files) {
        if (entry.endsWith(u'/'))
            tree.Folder(entry);
        else
            tree.File(entry);
    }
    QString location = GetParam().location;
    // Every "@" is replaced, in the location and in the expected result alike.
    location.replace(u'@', tree.Path());
    QString expected = GetParam().expected;
    expected.replace(u'@', tree.Path());
    EXPECT_EQ(ResolveMediaSource(location), expected);
}

// Two VOB files leave VIDEO_TS without a single playable file; the one-VOB case below shows that a
// lone VOB resolves to that file instead.
const QStringList Dvd{"dvd/VIDEO_TS/VIDEO_TS.IFO", "dvd/VIDEO_TS/VTS_01_1.VOB", "dvd/VIDEO_TS/VTS_01_2.VOB"};

// Cases by kind: a missing file or an address comes back as given, quoted only when it has a
// blank. A folder resolves to its one playable file, or stays itself (trailing delimiter kept)
// when it has two or none. A DVD root, its VIDEO_TS folder or its IFO file all give the device
// form, named by the folder above VIDEO_TS without a trailing delimiter. A Video CD track folder
// with one track gives that track. In the lower-case IFO case the named file is not the one
// created.
INSTANTIATE_TEST_SUITE_P(
    Steps, ResolvedSources,
    testing::Values(
        SourceCase{"Empty", {}, "", ""},
        SourceCase{"File", {"a.avi"}, "@/a.avi", "@/a.avi"},
        SourceCase{"FileWithBlank", {"my clip.avi"}, "@/my clip.avi", "\"@/my clip.avi\""},
        SourceCase{"FileOfAnyKind", {"notes.txt"}, "@/notes.txt", "@/notes.txt"},
        SourceCase{"Missing", {}, "@/gone.avi", "@/gone.avi"},
        SourceCase{"StreamAddress", {}, "http://127.0.0.1:8000/live.mp3", "http://127.0.0.1:8000/live.mp3"},
        SourceCase{"StreamAddressWithBlank", {}, "mms://host/a b", "\"mms://host/a b\""},
        SourceCase{"FolderWithOnePlayableFile", {"f/a.avi", "f/cover.jpg"}, "@/f", "@/f/a.avi"},
        SourceCase{"FolderWithBlankAndOneFile", {"my f/a b.avi"}, "@/my f", "\"@/my f/a b.avi\""},
        SourceCase{"FolderTrailingDelimiter", {"f/a.avi"}, "@/f/", "@/f/a.avi"},
        SourceCase{"FolderCapitalExtension", {"f/A.AVI"}, "@/f", "@/f/A.AVI"},
        SourceCase{"FolderLongExtensionIgnored", {"f/a.aviaviavi", "f/b.mp3"}, "@/f", "@/f/b.mp3"},
        SourceCase{"FolderWithTwoPlayableFiles", {"f/a.avi", "f/b.avi"}, "@/f", "@/f"},
        SourceCase{"FolderWithTwoKeepsItsDelimiter", {"my f/a.avi", "my f/b.avi"}, "@/my f/", "\"@/my f/\""},
        SourceCase{"FolderWithNothingPlayable", {"f/a.txt"}, "@/f", "@/f"},
        SourceCase{"DvdRoot", Dvd, "@/dvd", "-dvd-device @/dvd dvd://"},
        SourceCase{"DvdRootTrailingDelimiter", Dvd, "@/dvd/", "-dvd-device @/dvd dvd://"},
        SourceCase{"DvdVideoTsFolder", Dvd, "@/dvd/VIDEO_TS", "-dvd-device @/dvd dvd://"},
        SourceCase{"DvdIfoFile", Dvd, "@/dvd/VIDEO_TS/VIDEO_TS.IFO", "-dvd-device @/dvd dvd://"},
        SourceCase{"DvdIfoLowerCase", Dvd, "@/dvd/VIDEO_TS/video_ts.ifo", "-dvd-device @/dvd dvd://"},
        SourceCase{"DvdWithBlank", {"my dvd/VIDEO_TS/VTS_01_1.VOB", "my dvd/VIDEO_TS/VTS_01_2.VOB"}, "@/my dvd",
                   "-dvd-device \"@/my dvd\" dvd://"},
        // A disc mounted without its extensions shows its folder names in lower case.
        SourceCase{"DvdLowerCaseFolder", {"dvd/video_ts/vts_01_1.vob", "dvd/video_ts/vts_01_2.vob"}, "@/dvd",
                   "-dvd-device @/dvd dvd://"},
        SourceCase{"VideoTsWithOnePlayableFile", {"dvd/VIDEO_TS/VTS_01_1.VOB", "dvd/VIDEO_TS/VIDEO_TS.IFO"},
                   "@/dvd/VIDEO_TS", "@/dvd/VIDEO_TS/VTS_01_1.VOB"},
        SourceCase{"VideoCdMpegav", {"vcd/MPEGAV/AVSEQ01.DAT", "vcd/VCD/INFO.VCD"}, "@/vcd", "@/vcd/MPEGAV/AVSEQ01.DAT"},
        SourceCase{"VideoCdMpegavLowerCase", {"vcd/mpegav/avseq01.dat"}, "@/vcd", "@/vcd/mpegav/avseq01.dat"},
        SourceCase{"VideoCdMpeg2", {"svcd/MPEG2/AVSEQ01.MPG", "svcd/SVCD/INFO.SVD"}, "@/svcd",
                   "@/svcd/MPEG2/AVSEQ01.MPG"},
        SourceCase{"VideoCdTwoTracks", {"vcd/MPEGAV/AVSEQ01.DAT", "vcd/MPEGAV/AVSEQ02.DAT"}, "@/vcd", "@/vcd"}),
    [](const testing::TestParamInfo<SourceCase> &info) { return std::string(info.param.name); });

// The player's arguments for a location, resolved from the folder the engine runs in: what
// is on disk reaches the player as one absolute argument, whatever its name holds; only what
// the engine did not find is split as a command line.
struct ArgumentsCase {
    const char *name;
    QStringList files;
    // In the cases below, both "/" and "\" separators appear.
    QString location; // relative to the tree, which is the current folder
    QStringList expected; // "@" is the tree's absolute path
};

class ResolvedArguments : public testing::TestWithParam<ArgumentsCase> {};

// Only files are made here; no case needs an empty folder.
TEST_P(ResolvedArguments, ForThePlayer) {
    MediaTree tree;
    for (const QString &entry : GetParam().files)
        tree.File(entry);
    // The locations are relative, so both calls must run while the tree is the current folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tree.Path()));
    const MediaSourceResolution resolved = ResolveMediaLocation(GetParam().location);
    const QString tail = ResolveMediaSource(GetParam().location);
    // This is set back right after the two calls and before the tree is deleted, so the process
    // never stays in a folder that is about to vanish.
    QDir::setCurrent(before);
    QStringList expected = GetParam().expected;
    for (QString &argument : expected)
        argument.replace(u'@', QFileInfo(tree.Path()).canonicalFilePath());
    EXPECT_EQ(resolved.Arguments, expected);
    // Computing the tail under the same current folder checks that both functions agree.
    EXPECT_EQ(resolved.Tail, tail) << "the tail is the same resolution";
}

// For example, "gone clip.avi" is not on disk: its tail is the quoted text, and splitting that as
// a command line gives back the one argument. The DVD case, by contrast, splits into three
// arguments, with the blank kept inside the device path.
INSTANTIATE_TEST_SUITE_P(
    Locations, ResolvedArguments,
    testing::Values(
        ArgumentsCase{"RelativeFile", {"clips/red.avi"}, "clips/red.avi", {"@/clips/red.avi"}},
        ArgumentsCase{"RelativeWindowsPath", {"clips/red.avi"}, "clips\\red.avi", {"@/clips/red.avi"}},
        ArgumentsCase{"QuoteInAName", {"clips/quote\"red.avi"}, "clips/quote\"red.avi", {"@/clips/quote\"red.avi"}},
        ArgumentsCase{"QuotesAndBlanksInAName", {"a \"b\" c.avi"}, "a \"b\" c.avi", {"@/a \"b\" c.avi"}},
        ArgumentsCase{"RelativeFolderOfOneFile", {"clips/only.avi"}, "clips", {"@/clips/only.avi"}},
        ArgumentsCase{"RelativeFolderOfTwoFiles", {"clips/a.avi", "clips/b.avi"}, "clips", {"@/clips"}},
        ArgumentsCase{"RelativeDvd", {"my dvd/VIDEO_TS/VTS_01_1.VOB", "my dvd/VIDEO_TS/VTS_01_2.VOB"}, "my dvd",
                      {"-dvd-device", "@/my dvd", "dvd://"}},
        ArgumentsCase{"Address", {}, "http://127.0.0.1:8000/live.mp3", {"http://127.0.0.1:8000/live.mp3"}},
        ArgumentsCase{"MissingNameWithBlank", {}, "gone clip.avi", {"gone clip.avi"}}),
    [](const testing::TestParamInfo<ArgumentsCase> &info) { return std::string(info.param.name); });

// Windows paths reach the files through the Wine prefix's drive links first.
TEST(ResolveMediaSourceWindowsPaths, DriveLettersThroughTheWinePrefix) {
    // Each drive is a link inside dosdevices named by its lower-case letter and a colon.
    ScopedWinePrefix wine;
    const QString devices = wine.File(QStringLiteral("dosdevices"));
    ASSERT_TRUE(QDir().mkpath(devices));
    WriteFile(wine.File(QStringLiteral("disc/VIDEO_TS/VTS_01_1.VOB")), "x");
    WriteFile(wine.File(QStringLiteral("disc/VIDEO_TS/VTS_01_2.VOB")), "x");
    WriteFile(wine.File(QStringLiteral("drive_c/Films/My Clip.avi")), "x");
    // The link targets are relative to dosdevices, so "../disc" reaches the disc folder inside the
    // prefix.
    ASSERT_TRUE(QFile::link(QStringLiteral("../disc"), devices + QStringLiteral("/d:")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), devices + QStringLiteral("/c:")));

    // The device path is the drive link itself, not its target. The letter is lowered, and a bare
    // letter or a letter with a trailing backslash give the same result.
    EXPECT_EQ(ResolveMediaSource(QStringLiteral("D:")), "-dvd-device " + devices + "/d: dvd://")
        << "a bare drive letter holding a DVD";
    EXPECT_EQ(ResolveMediaSource(QStringLiteral("d:\\")), "-dvd-device " + devices + "/d: dvd://");
    // Backslashes become slashes, and the blank in the name makes the whole translated path
    // quoted.
    EXPECT_EQ(ResolveMediaSource(QStringLiteral("C:\\Films\\My Clip.avi")),
              "\"" + devices + "/c:/Films/My Clip.avi\"");
    // A Windows folder follows the same one-playable-file rule as any other folder.
    EXPECT_EQ(ResolveMediaSource(QStringLiteral("C:\\Films")), "\"" + devices + "/c:/Films/My Clip.avi\"");
    // A drive without a link names no file: its translated path comes back.
    EXPECT_EQ(ResolveMediaSource(QStringLiteral("E:\\x.avi")), devices + "/e:/x.avi");
}

TEST(ResolveMediaSourceWindowsPaths, WithoutAPrefixTheLocationComesBackAsGiven) {
    ScopedWinePrefix wine; // no dosdevices
    // Without drive links, the backslashes are kept and only the blank adds quotes.
    EXPECT_EQ(ResolveMediaSource(QStringLiteral("C:\\My Films\\a.avi")), "\"C:\\My Films\\a.avi\"");
    EXPECT_EQ(ResolveMediaSource(QStringLiteral("D:")), "D:");
}

} // namespace
} // namespace formrun::test
