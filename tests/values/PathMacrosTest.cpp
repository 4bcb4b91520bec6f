/*
 * Tests ExpandPathMacros against an injected folder lookup, and SpecialFolderPath against a
 * temporary home with XDG settings and a Wine prefix. Parameterized cases fix the replacement and
 * trailing-delimiter rules. Two further tests check that folders are looked up lazily and that
 * macros are replaced in table order. The last fixture shows that macros resolve through the
 * machine's folders when no lookup is given.
 */
#include "ValuesTestSupport.h"

#include "platform/SpecialFolders.h"
#include "support/TestSupport.h"
#include "values/PathMacros.h"

#include <QDir>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// name becomes the test's name suffix, so it must be unique and usable as an identifier.
struct MacroCase {
    const char *name;
    QString text;
    QString expected;
};

// Folders as a machine names them; "[all users documents]" cannot be named here.
QString FakeFolder(int csidl) {
    // Any other id gives an empty string, so "[all users documents]" expands to nothing and leaves
    // only "\\x".
    switch (csidl) {
    case CSIDL_PROGRAM_FILES: return QStringLiteral("/wine/drive_c/Program Files");
    case CSIDL_PERSONAL: return QStringLiteral("/home/u/Documents");
    case CSIDL_DESKTOP: return QStringLiteral("/home/u/Desktop");
    default: return QString();
    }
}

class PathMacroExpansion : public testing::TestWithParam<MacroCase> {};

TEST_P(PathMacroExpansion, ReplacesMacrosAndOneTrailingDelimiter) {
    // The program folder is the directory of this path plus its "/". So "[Program Folder]data.ini"
    // becomes "/opt/app/data.ini", while "[program folder]" alone becomes "/opt/app" because one
    // trailing delimiter is dropped.
    const PathMacroFolders folders{QStringLiteral("/opt/app/program.exe"), FakeFolder};
    EXPECT_EQ(ExpandPathMacros(GetParam().text, folders), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PathMacroExpansion,
    testing::Values(
        MacroCase{"Documents", "[my documents]\\Report.txt", "/home/u/Documents\\Report.txt"},
        MacroCase{"ProgramFolderBringsDelimiter", "[Program Folder]data.ini", "/opt/app/data.ini"},
        MacroCase{"ProgramFolderAlone", "[program folder]", "/opt/app"},
        MacroCase{"DocumentsRunsOn", "[my documents]x.txt", "/home/u/Documentsx.txt"},
        MacroCase{"TwoMacrosKeepCase", "[desktop]\\A.txt;[MY DOCUMENTS]\\b.TXT",
                  "/home/u/Desktop\\A.txt;/home/u/Documents\\b.TXT"},
        MacroCase{"EveryOccurrence", "[desktop]|[DeskTop]", "/home/u/Desktop|/home/u/Desktop"},
        MacroCase{"ProgramFiles", "[program files]\\App\\a.exe", "/wine/drive_c/Program Files\\App\\a.exe"},
        MacroCase{"UnnamedFolderIsEmpty", "[all users documents]\\x", "\\x"},
        MacroCase{"TrailingBackslash", "C:\\Temp\\", "C:\\Temp"},
        MacroCase{"OnlyOneTrailingBackslash", "C:\\Temp\\\\", "C:\\Temp\\"},
        MacroCase{"TrailingSlashIsTheTextsOwn", "/tmp/", "/tmp/"},
        MacroCase{"AddressKeepsItsSlash", "http://example.org/dir/", "http://example.org/dir/"},
        MacroCase{"ProgramFolderInTheMiddle", "[program folder]sub/", "/opt/app/sub/"},
        MacroCase{"ProgramFolderThenBackslash", "[program folder]\\", "/opt/app/"},
        MacroCase{"Unchanged", "C:\\Temp\\a.txt", "C:\\Temp\\a.txt"},
        MacroCase{"NotAMacro", "[my document]", "[my document]"},
        MacroCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<MacroCase> &info) { return std::string(info.param.name); });

// Each folder is asked for once however often its macro occurs, and in table order: documents
// before desktop, although "[DESKTOP]" comes first in the text. A text without macros asks for
// nothing.
TEST(PathMacros, FoldersAreLookedUpOnlyForMacrosThatOccur) {
    std::vector<int> asked;
    const PathMacroFolders folders{QStringLiteral("/opt/app/p"), [&](int csidl) {
                                       asked.push_back(csidl);
                                       return FakeFolder(csidl);
                                   }};
    ExpandPathMacros(QStringLiteral("[DESKTOP]\\a [my documents]b [desktop]"), folders);
    EXPECT_EQ(asked, (std::vector<int>{CSIDL_PERSONAL, CSIDL_DESKTOP}));
    asked.clear();
    ExpandPathMacros(QStringLiteral("C:\\no\\macros\\"), folders);
    EXPECT_TRUE(asked.empty());
}

// The macro table is worked in order on the growing result: a folder whose path holds the
// text of a later macro has it replaced too; that of an earlier macro stays.
TEST(PathMacros, ReplacedInTableOrder) {
    // Traced through the table: "[my documents]" becomes "/docs" first. The program folder "/p/[my
    // documents]/" then keeps its macro text because documents is already done. The desktop folder
    // "/d/[program folder]" keeps its text for the same reason.
    const PathMacroFolders folders{QStringLiteral("/p/[my documents]/x"), [](int csidl) {
                                       return csidl == CSIDL_DESKTOP ? QStringLiteral("/d/[program folder]")
                                                                     : QStringLiteral("/docs");
                                   }};
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("[my documents]|[program folder]|[desktop]"), folders),
              "/docs|/p/[my documents]/|/d/[program folder]");
}

// The machine's own folders: XDG folders of the user, the Wine prefix's Program Files.
class SpecialFolders : public testing::Test {
protected:
    // HOME points at the temporary directory and XDG_CONFIG_HOME at its config subfolder, where
    // user-dirs.dirs is written. dir_ is declared first, so it exists before these members read
    // its path.
    SpecialFolders()
        : home_("HOME", QFile::encodeName(dir_.path())),
          config_("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config")))) {
        WriteFile(dir_.filePath(QStringLiteral("config/user-dirs.dirs")),
                  "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                  "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\n"
                  "XDG_PUBLICSHARE_DIR=\"$HOME/Shared\"\n");
    }
    QString Home(const char *relative) const { return dir_.filePath(QString::fromLatin1(relative)); }

    QTemporaryDir dir_;
    ScopedEnv home_;
    ScopedEnv config_;
    ScopedWinePrefix wine_;
};

// The trailing "/" in "$HOME/Dokumente/" is dropped, the common documents folder comes from
// XDG_PUBLICSHARE_DIR, and an id with no folder gives an empty string.
TEST_F(SpecialFolders, XdgFoldersWithoutTrailingDelimiter) {
    EXPECT_EQ(SpecialFolderPath(CSIDL_DESKTOP), Home("Schreibtisch"));
    EXPECT_EQ(SpecialFolderPath(CSIDL_PERSONAL), Home("Dokumente"));
    EXPECT_EQ(SpecialFolderPath(CSIDL_COMMON_DOCUMENTS), Home("Shared"));
    EXPECT_EQ(SpecialFolderPath(17), "");
}

// Program Files is reported only once that directory exists inside the prefix.
TEST_F(SpecialFolders, ProgramFilesOnlyWhenThePrefixHasIt) {
    EXPECT_EQ(SpecialFolderPath(CSIDL_PROGRAM_FILES), "");
    ASSERT_TRUE(QDir().mkpath(wine_.File(QStringLiteral("drive_c/Program Files"))));
    EXPECT_EQ(SpecialFolderPath(CSIDL_PROGRAM_FILES), wine_.File(QStringLiteral("drive_c/Program Files")));
}

TEST_F(SpecialFolders, MacrosUseThem) {
    // No lookup is given here, so the folders come from the machine, that is, the XDG settings
    // written by the fixture.
    const PathMacroFolders folders{QStringLiteral("/opt/app/program")};
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("[my documents]\\r.txt|[Desktop]"), folders),
              Home("Dokumente") + "\\r.txt|" + Home("Schreibtisch"));
}

} // namespace
} // namespace formrun::test
