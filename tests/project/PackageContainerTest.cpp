/*
 * Checks how a package appended to an engine executable is found and read. The file's last eight
 * bytes hold two little-endian 32-bit numbers: B, the file-section size, then L, the length of
 * text, section and B field together. From these LocatePackage works out the text size and the
 * package start. Package reads a file or bytes through that layout, refuses anything that is not a
 * regular file or holds no valid package, and can write its bytes as a copy. FileSectionReader
 * walks the section's size-prefixed entries, and extraction must put embedded files only inside
 * the given folder, under a random number and a cleaned, length-limited name.
 */
#include "project/PackageContainer.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace formrun {
namespace {

// Writes v as four little-endian bytes, the order of the trailer and the entry sizes: Int32(3) is
// 03 00 00 00 and Int32(-1) is four 0xFF bytes.
QByteArray Int32(int32_t v) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return bytes;
}

// Views the bytes without copying, so the QByteArray must outlive the view.
std::string_view View(const QByteArray &bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

TEST(LocatePackage, WorksOutTheLayoutFromTheTrailer) {
    // A package written by the builder: L = 448899 and B = 426915 give T = 21980.
    const int64_t engineSize = 1000000;
    // The package is L bytes plus the 4-byte L field, so its start is size − L − 4, here exactly
    // engineSize; the text is what L leaves after B and its 4-byte field.
    const int64_t size = engineSize + 448899 + 4;
    const auto layout = LocatePackage(size, View(Int32(426915) + Int32(448899)));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->TextSize, 21980);
    EXPECT_EQ(layout->FileSectionSize, 426915);
    EXPECT_EQ(layout->PackageStart, engineSize);
}

TEST(LocatePackage, RefusesTrailersThatDescribeNoPackage) {
    struct Case {
        const char *what;
        int64_t size;
        int32_t b, l;
    } cases[] = {
        {"L larger than the file", 100, 10, 200},
        {"negative B", 100, -1, 20},
        {"negative L", 100, 0, -5},
        {"L smaller than B + 4", 100, 50, 20},
        {"too small a file", 7, 0, 4},
    };
    // B = 0 and L = 4 in an 8-byte file put the start at 0 with no text; the same trailer in 7
    // bytes would start before the file.
    for (const auto &c : cases)
        EXPECT_FALSE(LocatePackage(c.size, View(Int32(c.b) + Int32(c.l)))) << c.what;
    // The smallest package: no text, no file section.
    EXPECT_TRUE(LocatePackage(8, View(Int32(0) + Int32(4))));
}

TEST(Package, ReadsThePackageFromTheEndOfARenamedFile) {
    test::ScopedRuntimeDir runtime;
    // The file section is one three-byte entry, so FileSection must be its 4-byte size followed by
    // abc.
    const QByteArray package = ComposePackage("text\r\n", Int32(3) + "abc");
    // Whatever comes before the package is skipped, so neither the file's name nor the 5000
    // leading bytes play any part.
    const QString path = test::WriteFile(runtime.Path() + QStringLiteral("/renamed-app"), QByteArray(5000, 'E') + package);
    QString error;
    const auto read = Package::Read(path, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->Bytes(), package);
    EXPECT_EQ(read->ProjectText(), "text\r\n");
    EXPECT_EQ(read->FileSection(), std::string_view("\x03\0\0\0abc", 7));
}

TEST(Package, AnEngineWithNothingAppendedHasNoPackage) {
    test::ScopedRuntimeDir runtime;
    QString error;
    const QString path = test::WriteFile(runtime.Path() + QStringLiteral("/engine"), QByteArray(4096, '\x7f'));
    // The last four 0x7f bytes make L 0x7F7F7F7F, far more than the file holds, so Read fails with
    // "no package". A missing file fails too.
    EXPECT_FALSE(Package::Read(path, &error));
    EXPECT_TRUE(error.contains(QLatin1String("no package"))) << error.toStdString();
    EXPECT_FALSE(Package::Read(runtime.Path() + QStringLiteral("/missing"), &error));
}

// Only a regular file is read, and nothing is ever waited on: a FIFO is refused at once.
TEST(Package, ReadsRegularFilesOnlyAndNeverWaits) {
    test::ScopedRuntimeDir runtime;
    const QString fifo = runtime.Path() + QStringLiteral("/fifo");
    // A FIFO would block an ordinary open until a writer came; Read must refuse it without
    // waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString path;
        const char *says;
    } cases[] = {
        {fifo, "not a regular file"},
        {runtime.Path(), "folder"},
        {runtime.Path() + QStringLiteral("/missing"), "No such file"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(Package::Read(c.path, &error)) << c.path.toStdString();
        // Every error starts with the path and a colon, then gives the reason.
        EXPECT_TRUE(error.startsWith(c.path + QStringLiteral(": "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
    }
}

// Trailer numbers that point at bytes holding a NUL (an application with its last byte cut
// off) describe no package: no project text holds one.
TEST(Package, ATextWithANulByteIsNoPackage) {
    test::ScopedRuntimeDir runtime;
    // "Left:\0x\r\n" is nine bytes only because the length is given; a plain C string would end at
    // the NUL.
    const QByteArray withNul = QByteArray("engine") + ComposePackage(QByteArray("Left:\0x\r\n", 9), QByteArray());
    QString error;
    // FromBytes gives its own error, while Read reports the same bytes in a file as having no
    // package at the end.
    EXPECT_FALSE(Package::FromBytes(withNul, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(Package::Read(test::WriteFile(runtime.Path() + QStringLiteral("/nul"), withNul), &error));
    EXPECT_TRUE(error.contains(QLatin1String("no package at the end of the file"))) << error.toStdString();
    const QByteArray plain = QByteArray("engine") + ComposePackage("text\r\n", QByteArray());
    EXPECT_TRUE(Package::Read(test::WriteFile(runtime.Path() + QStringLiteral("/plain"), plain)));
}

TEST(Package, ThePackageCopyHoldsTheWholePackageAndIsOverwritten) {
    test::ScopedRuntimeDir runtime;
    const QString folder = runtime.Path() + u'/';
    const auto first = Package::FromBytes(ComposePackage("first\r\n", QByteArray()));
    const auto second = Package::FromBytes(QByteArray("engine") + ComposePackage("second\r\n", Int32(-1)));
    ASSERT_TRUE(first && second);
    // The copy goes to pmf.tavo in the folder, so the second package's write replaces the first
    // package's bytes.
    const QString path = first->WritePackageCopy(folder);
    EXPECT_EQ(path, folder + QStringLiteral("pmf.tavo"));
    EXPECT_EQ(test::ReadFile(path), first->Bytes());
    EXPECT_EQ(second->WritePackageCopy(folder), path);
    // Only the package is written, without the "engine" bytes that preceded it.
    EXPECT_EQ(test::ReadFile(path), ComposePackage("second\r\n", Int32(-1)));
    // An empty folder gives an empty path instead of a write anywhere.
    EXPECT_TRUE(first->WritePackageCopy(QString()).isEmpty());
}

TEST(FileSectionReader, ReadsPresentEmptyAndAbsentEntries) {
    // The entries are size 3 with abc, size 0 (present and empty), size -1 (absent, no data), then
    // size 2 with xy.
    const QByteArray section = Int32(3) + "abc" + Int32(0) + Int32(-1) + Int32(2) + "xy";
    FileSectionReader reader(View(section));
    FileEntry e = reader.Next();
    EXPECT_TRUE(e.Present);
    EXPECT_EQ(e.Data, "abc");
    e = reader.Next();
    EXPECT_TRUE(e.Present);
    EXPECT_TRUE(e.Data.empty());
    EXPECT_FALSE(reader.Next().Present);
    EXPECT_EQ(reader.Next().Data, "xy");
    // Past the end every entry is absent.
    EXPECT_FALSE(reader.Next().Present);
    // Reading past the end does not count as truncation; only an entry cut short does.
    EXPECT_FALSE(reader.Truncated());
}

TEST(FileSectionReader, AnEntryReachingPastTheEndIsCutAndLaterEntriesAreAbsent) {
    // A size larger than what remains gives a present entry holding only the bytes left. A size
    // field shorter than four bytes gives an absent entry. Either way Truncated is set and every
    // later entry is absent.
    struct Case {
        const char *what;
        QByteArray section;
        QByteArray firstData;
        bool firstPresent;
    } cases[] = {
        {"lying size", Int32(1000) + "abc", "abc", true},
        {"huge size", Int32(0x7FFFFFFF) + "ab", "ab", true},
        {"size cut in half", QByteArray("\x05\x00", 2), "", false},
    };
    for (const auto &c : cases) {
        FileSectionReader reader(View(c.section));
        const FileEntry first = reader.Next();
        EXPECT_EQ(first.Present, c.firstPresent) << c.what;
        EXPECT_EQ(QByteArray(first.Data.data(), first.Data.size()), c.firstData) << c.what;
        EXPECT_TRUE(reader.Truncated()) << c.what;
        EXPECT_FALSE(reader.Next().Present) << c.what;
    }
}

// Both slash kinds and a drive colon end a component. "C:\x\.." and "/" leave an empty name rather
// than a step up, and a NUL character is dropped from the name.
TEST(SafeFileNamePart, KeepsOnlyTheLastPathComponent) {
    struct Case {
        const char *path;
        const char *name;
    } cases[] = {
        {"C:\\Users\\me\\Pictures\\logo.png", "logo.png"},
        {"D:logo.jpg", "logo.jpg"},
        {"logo.gif", "logo.gif"},
        {"../../etc/passwd", "passwd"},
        {"C:\\x\\..", ""},
        {"a/b\\c:d/e", "e"},
        {"/", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeFileNamePart(QString::fromLatin1(c.path)), QString::fromLatin1(c.name)) << c.path;
    EXPECT_EQ(SafeFileNamePart(QStringLiteral("evil") + QChar(0) + QStringLiteral(".png")), QStringLiteral("evil.png"));
}

TEST(ExtractEmbeddedFile, WritesARandomlyNamedFileInsideTheFolderOnly) {
    test::ScopedRuntimeDir runtime;
    const QString folder = runtime.Path() + QStringLiteral("/t/");
    QDir().mkpath(folder);
    QStringList paths;
    // The suffixes include two equal ones, steps up the tree, a bare "..", subfolders and nothing;
    // each must still give one file directly inside the folder.
    for (const char *suffix : {"logo.png", "logo.png", "../../escape.png", "..", "sub/dir/x.bmp", ""}) {
        const QString path = ExtractEmbeddedFile(folder, QString::fromLatin1(suffix), "data");
        ASSERT_FALSE(path.isEmpty()) << suffix;
        EXPECT_EQ(QFileInfo(path).absolutePath() + u'/', folder) << suffix;
        EXPECT_EQ(test::ReadFile(path), "data");
        paths << path;
    }
    // The same suffix twice gives two files.
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_TRUE(QFileInfo(paths[0]).fileName().endsWith(QLatin1String("logo.png")));
    // A random whole number below 100000000 comes before the suffix.
    const QString number = QFileInfo(paths[0]).fileName().chopped(8);
    bool ok = false;
    EXPECT_LT(number.toLongLong(&ok), 100000000);
    EXPECT_TRUE(ok) << number.toStdString();
    // The number has no leading zero unless it is just 0.
    EXPECT_FALSE(number.startsWith(u'0') && number.size() > 1);
    // Nothing escaped the folder.
    QStringList outside;
    // Any file under the runtime folder that lies outside folder would show up here.
    QDirIterator it(runtime.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!file.startsWith(folder))
            outside << file;
    }
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u',').toStdString();
}

// A name the builder took on Windows (up to 255 characters) may be longer in bytes than a
// file name may be here: it is extracted under a shorter name that keeps its extension.
TEST(ExtractEmbeddedFile, ANameTooLongInBytesIsShortenedAndKeepsItsExtension) {
    test::ScopedRuntimeDir runtime;
    const QString folder = runtime.Path() + u'/';
    const struct {
        const char *what;
        QString name;
        QString extension;
    } cases[] = {
        {"200 accented letters", QString(200, QChar(0xE9)) + QStringLiteral(".png"), QStringLiteral(".png")},
        {"250 letters", QString(250, u'a') + QStringLiteral(".jpeg"), QStringLiteral(".jpeg")},
        {"no extension", QString(300, QChar(0x416)), QString()},
        {"characters beyond the basic plane", QString::fromUcs4(U"\U0001F600").repeated(100) + QStringLiteral(".gif"),
         QStringLiteral(".gif")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The same last-component rule cuts off the Windows folders, leaving only the long name.
        const QString path = ExtractEmbeddedFile(folder, QStringLiteral("C:\\art\\") + c.name, "picture");
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(test::ReadFile(path), "picture");
        const QString name = QFileInfo(path).fileName();
        // Counted in bytes of the local file-name encoding, the name must fit in 255.
        EXPECT_LE(QFile::encodeName(name).size(), 255);
        EXPECT_TRUE(name.endsWith(c.extension));
        // What is kept is the start of the name, in whole characters.
        EXPECT_TRUE(c.name.startsWith(name.mid(name.indexOf(c.name.front())).chopped(c.extension.size())));
        // Ending on a high surrogate would leave half of a character from the last row.
        EXPECT_FALSE(name.back().isHighSurrogate());
    }
    // A name that already fits the given byte room comes back unchanged.
    EXPECT_EQ(FittingFileNamePart(QStringLiteral("short.png"), 247), QStringLiteral("short.png"));
}

TEST(ExtractEmbeddedFile, AnEmptyEntryGivesAnEmptyFileAndNoFolderGivesNothing) {
    test::ScopedRuntimeDir runtime;
    // A present but empty entry still makes a file, of size zero.
    const QString path = ExtractEmbeddedFile(runtime.Path() + u'/', QStringLiteral("empty.png"), std::string_view());
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // No folder, or a folder that does not exist, gives an empty path.
    EXPECT_TRUE(ExtractEmbeddedFile(QString(), QStringLiteral("x"), "data").isEmpty());
    EXPECT_TRUE(ExtractEmbeddedFile(runtime.Path() + QStringLiteral("/missing/"), QStringLiteral("x"), "data").isEmpty());
}

TEST(ComposePackage, RoundTripsThroughTheReader) {
    QByteArray section;
    AppendFileEntry(section, QByteArray("icon"));
    AppendFileEntry(section, std::nullopt);
    const QByteArray package = ComposePackage("line\r\n", section);
    // Six text bytes, the 4-byte size and 4 bytes of "icon", the 4-byte -1 of the absent entry and
    // the 8-byte trailer make 26.
    EXPECT_EQ(package.size(), 6 + 4 + 4 + 4 + 8);
    const auto read = Package::FromBytes(QByteArray("ENGINE") + package);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ProjectText(), "line\r\n");
    FileSectionReader reader(read->FileSection());
    EXPECT_EQ(reader.Next().Data, "icon");
    EXPECT_FALSE(reader.Next().Present);
    // The reader stops exactly at the section's end, so FileSection does not include the trailer.
    EXPECT_EQ(reader.Position(), read->FileSection().size());
}

} // namespace
} // namespace formrun
