#include "ValuesTestSupport.h"

#include "platform/SpecialFolders.h"
#include "support/TestSupport.h"
#include "values/BrowserAddress.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// A program folder holding "index.html" and "pages/index.html", a documents folder, and a
// Wine prefix whose drive C is a folder of its own.
class BrowserAddressTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(program.filePath(QStringLiteral("pages"))));
        WriteFile(program.filePath(QStringLiteral("index.html")), "<p>top</p>");
        WriteFile(program.filePath(QStringLiteral("pages/index.html")), "<p>inner</p>");
        ASSERT_TRUE(QDir().mkpath(drive.filePath(QStringLiteral("pages"))));
        ASSERT_TRUE(QDir().mkpath(wine.File(QStringLiteral("dosdevices"))));
        ASSERT_TRUE(QFile::link(drive.path(), wine.File(QStringLiteral("dosdevices/c:"))));
        folders.SourceFile = program.filePath(QStringLiteral("app"));
        folders.SpecialFolder = [this](int csidl) { return csidl == CSIDL_PERSONAL ? documents.path() : QString(); };
    }

    QTemporaryDir program, documents, drive;
    ScopedWinePrefix wine;
    PathMacroFolders folders;
};

TEST_F(BrowserAddressTest, TranslatesPathsAndMacrosLeavingAddressesAlone) {
    const QString top = program.filePath(QStringLiteral("index.html"));
    const QString inner = program.filePath(QStringLiteral("pages/index.html"));
    const struct {
        QString location;
        QString expected;
    } cases[] = {
        // Names relative to the program folder, whatever the working folder is.
        {QStringLiteral("index.html"), top},
        {QStringLiteral("  index.html  "), top},
        {QStringLiteral("pages\\index.html"), inner},
        {QStringLiteral("pages/index.html"), inner},
        {QStringLiteral("[program folder]pages\\index.html"), inner},
        // A Windows path through the Wine prefix's drive links.
        {QStringLiteral("C:\\pages\\index.html"), wine.File(QStringLiteral("dosdevices/c:/pages/index.html"))},
        {QStringLiteral("[my documents]\\page.html"), documents.filePath(QStringLiteral("page.html"))},
        // Addresses and this machine's own absolute paths pass unchanged.
        {QStringLiteral("http://127.0.0.1:8080/a.html"), QStringLiteral("http://127.0.0.1:8080/a.html")},
        {QStringLiteral("https://example.org/"), QStringLiteral("https://example.org/")},
        {QStringLiteral("about:blank"), QStringLiteral("about:blank")},
        {QStringLiteral("file:///tmp/x.html"), QStringLiteral("file:///tmp/x.html")},
        {QStringLiteral("/srv/pages/a.html"), QStringLiteral("/srv/pages/a.html")},
        // A bare name that is no file in the program folder is left for the browser to take
        // as a web address.
        {QStringLiteral("example.org"), QStringLiteral("example.org")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        EXPECT_EQ(BrowserAddress(c.location, folders), c.expected);
    }
}

TEST_F(BrowserAddressTest, ADriveWithoutAWinePrefixNamesNoFile) {
    ScopedEnv noPrefix("WINEPREFIX", QFile::encodeName(program.filePath(QStringLiteral("no-such-prefix"))));
    EXPECT_EQ(BrowserAddress(QStringLiteral("C:\\pages\\index.html"), folders), QString());
}

// The live preview's package lives in a temporary folder: the program folder it names
// instead is where the macro and relative names lead, never the package's own folder.
TEST_F(BrowserAddressTest, ANamedProgramFolderStandsForThePackagesFolder) {
    QTemporaryDir elsewhere; // where the package is, holding an index.html of its own
    WriteFile(elsewhere.filePath(QStringLiteral("index.html")), "<p>package</p>");
    folders.SourceFile = elsewhere.filePath(QStringLiteral("watch-1.package"));
    folders.ProgramFolder = program.path();
    const struct {
        QString location;
        QString expected;
    } cases[] = {
        {QStringLiteral("index.html"), program.filePath(QStringLiteral("index.html"))},
        {QStringLiteral("pages\\index.html"), program.filePath(QStringLiteral("pages/index.html"))},
        {QStringLiteral("[program folder]index.html"), program.filePath(QStringLiteral("index.html"))},
        {QStringLiteral("[Program Folder]"), program.path()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        EXPECT_EQ(BrowserAddress(c.location, folders), c.expected);
    }
    EXPECT_EQ(ExpandPathMacros(QStringLiteral("[program folder]data.txt"), folders), program.filePath(QStringLiteral("data.txt")));
}

} // namespace
} // namespace formrun::test
