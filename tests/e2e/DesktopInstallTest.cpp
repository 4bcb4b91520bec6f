/*
 * Runs the formrun binary, or a packed application itself, with --install and --uninstall against
 * an XDG_DATA_HOME inside the test's output, then checks the desktop entry and hicolor icon
 * written there. App packs a package whose header names a title and an ICO icon, and Desktop runs
 * one option on one file. DataFiles lists the data folder sorted, so a test can compare its
 * contents before and after. The tests cover the entry's escaping, the icon size chosen,
 * replacement on reinstall, refusal of another file's entry and refusal of files without a
 * package.
 */
#include "e2e/EngineRun.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImage>

namespace formrun::test {
namespace {

// formrun --install / --uninstall, run for real against a private XDG data folder.
class DesktopInstallTest : public EngineTest {
protected:
    QString DataHome() const { return OutputPath(QStringLiteral("data")); }

    // Runs the engine with the option and file under the test environment, with XDG_DATA_HOME
    // redirected to the data folder.
    ProgramRun Desktop(const QString &option, const QString &file) const {
        QProcessEnvironment env = Environment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
        return RunProgram(QStringLiteral(FORMRUN_BINARY), {option, file}, env, WorkDir());
    }

    // Every file under the data folder, relative to it, sorted.
    QStringList DataFiles() const {
        QStringList files;
        QDirIterator it(DataHome(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(DataHome()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    // Builds a size by size ICO filled with one colour, so the installed PNG's size and centre
    // pixel can be checked.
    static QByteArray Icon(int size) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(QColor(20, 90, 200));
        QByteArray ico;
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "ICO");
        return ico;
    }

    QString App(const QString &name, const QString &title, int iconSize = 16) const {
        // The Icon path's file name, own.ico, is the asset packed with it, and iconSize sets its
        // pixel size.
        const QByteArray json = QStringLiteral(R"({"header": {"Title": "%1", "Icon": "C:\\art\\own.ico"}})").arg(title).toUtf8();
        return PackedApp(PackageFor(json, {{QStringLiteral("own.ico"), Icon(iconSize)}}), name);
    }
};

TEST_F(DesktopInstallTest, InstallWritesAValidEntryWithTheTitleAndTheIcon) {
    // A file name with characters that the Exec key must quote.
    const QString app = App(QStringLiteral("Orders $1 (new).exe"), QStringLiteral("Orders & Stock"));
    const ProgramRun run = Desktop(QStringLiteral("--install"), app);
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.toStdString();

    // The expected id drops .exe and turns each space, $, ( and ) into an underscore, so "Orders
    // $1 (new)" becomes Orders__1__new_.
    const QString id = QStringLiteral("formrun.Orders__1__new_");
    const QString entry = DataHome() + QStringLiteral("/applications/") + id + QStringLiteral(".desktop");
    ASSERT_TRUE(QFile::exists(entry)) << DataFiles().join(u' ').toStdString();
    const ProgramRun validate = RunProgram(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_TRUE(validate.ExitedWith(0)) << validate.Out.toStdString() << validate.Err.toStdString();
    // The validator must also print no warnings.
    EXPECT_TRUE(validate.Out.trimmed().isEmpty()) << validate.Out.toStdString();

    const QStringList lines = QString::fromUtf8(ReadFile(entry)).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Name=Orders & Stock")));
    // The Exec path is quoted, and each $ in it is written with two backslashes before it.
    EXPECT_TRUE(lines.contains(QStringLiteral(R"(Exec=%1 "%2")").arg(QStringLiteral(FORMRUN_BINARY),
                                                                   QString(app).replace(u'$', QStringLiteral(R"(\\$)")))))
        << lines.join(u'\n').toStdString();
    // The icon name and the window class are both the id.
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=") + id));
    EXPECT_TRUE(lines.contains(QStringLiteral("StartupWMClass=") + id));

    const QImage icon(DataHome() + QStringLiteral("/icons/hicolor/16x16/apps/") + id + QStringLiteral(".png"), "PNG");
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(16, 16));
    // The centre pixel keeps the colour the ICO was filled with.
    EXPECT_EQ(icon.pixelColor(8, 8), QColor(20, 90, 200));
}

// An application installing itself is started as itself.
TEST_F(DesktopInstallTest, AnApplicationInstallsItself) {
    const QString app = App(QStringLiteral("Self"), QStringLiteral("Self"));
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
    // The packed application runs --install on its own file.
    ASSERT_TRUE(RunProgram(app, {QStringLiteral("--install"), app}, env, WorkDir()).ExitedWith(0));
    const QStringList lines = QString::fromUtf8(ReadFile(DataHome() + QStringLiteral("/applications/formrun.Self.desktop"))).split(u'\n');
    // Its Exec line names the file alone, unquoted, with no engine binary in front.
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + app)) << lines.join(u'\n').toStdString();
}

// An icon of a size the theme has no folder for is scaled to the nearest size below.
TEST_F(DesktopInstallTest, AnIconOfAnOddSizeGoesIntoTheNextSmallerThemeSize) {
    // A 40 pixel icon lands in 32x32, scaled down to 32 by 32, and nothing else is written.
    const QString app = App(QStringLiteral("odd"), QStringLiteral("Odd"), 40);
    ASSERT_TRUE(Desktop(QStringLiteral("--install"), app).ExitedWith(0));
    EXPECT_EQ(DataFiles(), (QStringList{QStringLiteral("applications/formrun.odd.desktop"),
                                        QStringLiteral("icons/hicolor/32x32/apps/formrun.odd.png")}));
    EXPECT_EQ(QImage(DataHome() + QStringLiteral("/icons/hicolor/32x32/apps/formrun.odd.png")).size(), QSize(32, 32));
}

TEST_F(DesktopInstallTest, UninstallRemovesExactlyWhatInstallAdded) {
    // Unrelated files already in the data folder must survive uninstall untouched.
    WriteFile(DataHome() + QStringLiteral("/applications/other.desktop"), "[Desktop Entry]\n");
    WriteFile(DataHome() + QStringLiteral("/icons/hicolor/16x16/apps/other.png"), PngBytes(16, 16, 0x112233));
    const QStringList before = DataFiles();

    const QString app = App(QStringLiteral("Shop"), QStringLiteral("Shop"));
    ASSERT_TRUE(Desktop(QStringLiteral("--install"), app).ExitedWith(0));
    // Install adds one entry and one icon.
    EXPECT_EQ(DataFiles().size(), before.size() + 2);
    // Installing again replaces, it does not add.
    ASSERT_TRUE(Desktop(QStringLiteral("--install"), app).ExitedWith(0));
    EXPECT_EQ(DataFiles().size(), before.size() + 2);

    // A file of the same name elsewhere is another application: its uninstall touches
    // nothing, and it cannot take the first one's entry.
    QDir(root_.path()).mkpath(QStringLiteral("elsewhere"));
    const QString twin = root_.filePath(QStringLiteral("elsewhere/Shop"));
    QFile::copy(app, twin);
    const ProgramRun refused = Desktop(QStringLiteral("--uninstall"), twin);
    EXPECT_TRUE(refused.ExitedWith(1));
    EXPECT_TRUE(refused.Err.contains("belongs to another file")) << refused.Err.toStdString();
    EXPECT_TRUE(Desktop(QStringLiteral("--install"), twin).ExitedWith(1));
    EXPECT_EQ(DataFiles().size(), before.size() + 2);

    const ProgramRun run = Desktop(QStringLiteral("--uninstall"), app);
    EXPECT_TRUE(run.ExitedWith(0)) << run.Err.toStdString();
    // Uninstall leaves exactly the files that were there before the first install.
    EXPECT_EQ(DataFiles(), before);
    // Nothing left to remove.
    EXPECT_TRUE(Desktop(QStringLiteral("--uninstall"), app).ExitedWith(1));
}

TEST_F(DesktopInstallTest, AFileWithoutAPackageIsRefused) {
    // A plain text file has no package, so install fails with a message prefixed "formrun: " and
    // writes nothing.
    const QString plain = WriteFile(root_.filePath(QStringLiteral("apps/plain.txt")), "no package here");
    const ProgramRun run = Desktop(QStringLiteral("--install"), plain);
    EXPECT_TRUE(run.ExitedWith(1));
    EXPECT_TRUE(run.Err.startsWith("formrun: ")) << run.Err.toStdString();
    EXPECT_TRUE(DataFiles().isEmpty());
}

} // namespace
} // namespace formrun::test
