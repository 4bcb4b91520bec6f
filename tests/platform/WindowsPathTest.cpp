/*
 * Checks how Windows-style paths become paths on this system through a Wine prefix. A drive letter
 * leads into the prefix's dosdevices folder, backslashes become slashes, and any other path passes
 * through. The parameterised fixture makes a fresh prefix with a dosdevices folder before each
 * case. The other tests make their own prefix, so they can leave that folder out, add a drive link
 * or read a file through it. They also check the reason UnmappedDrive gives and which browser
 * locations IsWindowsPath takes for paths.
 */
#include "values/ValuesTestSupport.h"

#include "platform/CodePage.h"
#include "platform/WindowsPath.h"
#include "support/TestSupport.h"
#include "values/TextFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// One row of the table; its name becomes the test's suffix, so each name must be a distinct valid
// identifier.
struct PathCase {
    const char *name;
    QString path;
    QString expected; // "@" stands for the prefix's dosdevices folder
};

class WindowsPaths : public testing::TestWithParam<PathCase> {
protected:
    // LocalFilePath needs the dosdevices folder to exist before it runs; without it a drive path
    // gives an empty string, as DriveLetterNamesNoFile shows.
    WindowsPaths() { QDir().mkpath(wine_.File(QStringLiteral("dosdevices"))); }
    ScopedWinePrefix wine_;
};

TEST_P(WindowsPaths, TranslatedForTheFileSystem) {
    QString expected = GetParam().expected;
    // Each '@' becomes this prefix's folder, so "@/c:/Data/x.txt" becomes
    // <prefix>/dosdevices/c:/Data/x.txt; rows without '@' are compared as written.
    expected.replace(u'@', wine_.File(QStringLiteral("dosdevices")));
    EXPECT_EQ(LocalFilePath(GetParam().path), expected);
}

// The drive letter comes out in lower case, and a drive with no folder after it ("c:x.txt", "E:")
// is taken from the drive's root. A digit before the colon is no drive, so "1:\x" only gets its
// slash turned.
INSTANTIATE_TEST_SUITE_P(
    Values, WindowsPaths,
    testing::Values(PathCase{"DriveLetter", "C:\\Data\\x.txt", "@/c:/Data/x.txt"},
                    PathCase{"LowerCaseDriveAndSlashes", "d:/a/b", "@/d:/a/b"},
                    PathCase{"DriveRelative", "c:x.txt", "@/c:/x.txt"},
                    PathCase{"DriveAlone", "E:", "@/e:/"},
                    PathCase{"LinuxPath", "/home/u/a.txt", "/home/u/a.txt"},
                    PathCase{"MixedDelimiters", "/home/u\\sub\\a.txt", "/home/u/sub/a.txt"},
                    PathCase{"Relative", "sub\\a.txt", "sub/a.txt"},
                    PathCase{"DigitIsNoDrive", "1:\\x", "1:/x"},
                    PathCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<PathCase> &info) { return std::string(info.param.name); });

TEST(WindowsPathsWithoutPrefix, DriveLetterNamesNoFile) {
    ScopedWinePrefix wine; // exists, but has no dosdevices
    // Without dosdevices no drive maps anywhere, yet a path of this system still has its backslash
    // turned into a slash.
    EXPECT_EQ(LocalFilePath(QStringLiteral("C:\\x.txt")), "");
    EXPECT_EQ(LocalFilePath(QStringLiteral("/tmp\\x.txt")), "/tmp/x.txt");
}

// Why a path names no file: its drive has no link, or there is no dosdevices folder at all.
// Paths with a mapped drive, and paths of this system, have no such reason.
TEST(WindowsPathsWithoutPrefix, AnUnmappedDriveIsSaidAsSuch) {
    ScopedWinePrefix wine;
    const QString devices = wine.File(QStringLiteral("dosdevices"));
    EXPECT_EQ(UnmappedDrive(QStringLiteral("C:\\x.txt")),
              QStringLiteral("the drive C: has no mapping: there is no Wine prefix folder %1").arg(devices));
    // Once c: exists under dosdevices, C: paths, the drive-relative one included, have no reason,
    // while D: and Z: each name their own missing link.
    ASSERT_TRUE(QDir().mkpath(devices + QStringLiteral("/c:")));
    const struct {
        const char *path;
        QString says;
    } cases[] = {
        {"C:\\x.txt", QString()},
        {"c:x.txt", QString()},
        {"d:\\data\\x.txt", QStringLiteral("the drive D: has no mapping: %1/d: does not exist").arg(devices)},
        {"Z:", QStringLiteral("the drive Z: has no mapping: %1/z: does not exist").arg(devices)},
        {"/home/u/x.txt", QString()},
        {"sub\\x.txt", QString()},
        {"1:\\x", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnmappedDrive(QString::fromLatin1(c.path)), c.says) << c.path;
}

// A drive letter reaches the file through the prefix's link, as a Windows program there would.
TEST(WindowsPathFiles, TextFileReadThroughTheDriveLink) {
    ScopedWinePrefix wine;
    WriteFile(wine.File(QStringLiteral("drive_c/Data/t.txt")), "through\r\nthe link");
    ASSERT_TRUE(QDir().mkpath(wine.File(QStringLiteral("dosdevices"))));
    // The link is relative: it points from dosdevices/c: to the drive_c folder beside it.
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), wine.File(QStringLiteral("dosdevices/c:"))));
    // The expected text has lost its CR LF, as ReadTextFile gives it; D: has no link, so its read
    // gives an empty string.
    EXPECT_EQ(ReadTextFile(QStringLiteral("C:\\Data\\t.txt"), CodePage::Default()), "throughthe link");
    EXPECT_EQ(ReadTextFile(QStringLiteral("D:\\Data\\t.txt"), CodePage::Default()), "");
}

// A browser's location is an address unless it reads as a Windows path.
TEST(WindowsPaths, WhatABrowserLocationTakesForAPath) {
    const struct {
        const char *text;
        bool path;
    } cases[] = {
        {"C:\\pages\\index.html", true},
        {"z:/home/page.html", true},
        {"pages\\index.html", true},
        {"/home/u/Documents\\page.html", true},
        {"http://example.org/a\\b", false},
        {"https://example.org/", false},
        {"about:blank", false},
        {"file:///tmp/page.html", false},
        {"example.org", false},
        {"/tmp/page.html", false},
    };
    // A scheme makes a location an address even when it holds a backslash, and a plain Linux path
    // counts only when it holds one.
    for (const auto &c : cases)
        EXPECT_EQ(IsWindowsPath(QString::fromLatin1(c.text)), c.path) << c.text;
}

} // namespace
} // namespace formrun::test
