// cmake --install into a staging folder, then an application built and run from there:
// the staged programs find their web module and flash player in the staged tree.

#include "e2e/EngineRun.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QUrl>

namespace formrun::test {
namespace {

class StagedInstallTest : public EngineTest {
protected:
    QString Stage() const { return OutputPath(QStringLiteral("stage")); }

    // The tree is walked again on every call, giving paths relative to the stage, sorted.
    QStringList StagedFiles() const {
        QStringList files;
        QDirIterator it(Stage(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(Stage()).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    // Returns the absolute path of the first sorted file ending with ENDING, or an empty string
    // when none does. The suffix match leaves open the library folder above formrun/.
    QString StagedFile(const QString &ending) const {
        for (const QString &file : StagedFiles()) {
            if (file.endsWith(ending))
                return Stage() + u'/' + file;
        }
        return QString();
    }
};

TEST_F(StagedInstallTest, AnApplicationRunsFromTheStagedTreeWithItsWebModule) {
    // This installs the build tree into a fresh prefix, so everything found below comes from the
    // stage.
    const ProgramRun install = RunProgram(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(FORMRUN_BUILD_DIR),
                                                                   QStringLiteral("--prefix"), Stage()});
    ASSERT_TRUE(install.ExitedWith(0)) << install.Out.toStdString() << install.Err.toStdString();
    const QStringList files = StagedFiles();
    EXPECT_TRUE(files.contains(QStringLiteral("bin/formrun")));
    EXPECT_TRUE(files.contains(QStringLiteral("bin/formpack")));
    EXPECT_FALSE(StagedFile(QStringLiteral("/formrun/formrun_web.so")).isEmpty()) << files.join(u' ').toStdString();
    EXPECT_FALSE(StagedFile(QStringLiteral("share/formrun/ruffle/ruffle.js")).isEmpty());
    // The manual pages are installed gzipped, under the usual man1 section.
    EXPECT_TRUE(files.contains(QStringLiteral("share/man/man1/formrun.1.gz")));
    EXPECT_TRUE(files.contains(QStringLiteral("share/man/man1/formpack.1.gz")));

    // The staged formpack packs onto the staged engine beside it.
    const QString page = WriteFile(OutputPath(QStringLiteral("page.html")), "<html><body>staged</body></html>");
    const QString url = QUrl::fromLocalFile(page).toString();
    WriteFile(OutputPath(QStringLiteral("project/app.json")),
              QStringLiteral(R"({"header": {"Title": "Staged", "Icon": "icon.ico"}, "items": [{"ItemType": 14, "Name": "Web", "Location": "%1",
                                 "Width": 200, "Height": 100}]})")
                  .arg(url)
                  .toUtf8());
    WriteFile(OutputPath(QStringLiteral("project/icon.ico")), IconBytes());
    const QString app = OutputPath(QStringLiteral("apps/staged-app"));
    // The staged formpack builds the application, so its engine copy comes from the staged tree.
    const ProgramRun build = RunProgram(Stage() + QStringLiteral("/bin/formpack"),
                                        {QStringLiteral("build"), OutputPath(QStringLiteral("project/app.json")), QStringLiteral("-o"), app});
    ASSERT_TRUE(build.ExitedWith(0)) << build.Err.toStdString();

    // The dynamic loader's account shows which module the application loaded. The page's
    // address shows once its navigation has begun: a busy machine takes longer, so the
    // inspection is taken later until it does.
    QProcessEnvironment env = Environment();
    // LD_DEBUG=files makes the glibc dynamic loader print each file it loads to stderr. That
    // output shows where the web module was loaded from.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const QString json = OutputPath(QStringLiteral("inspect.json"));
    const QString stagedModule = StagedFile(QStringLiteral("/formrun/formrun_web.so"));
    bool browser = false;
    QString shown;
    // Each attempt waits longer before the inspection is written. The loop stops at the first run
    // whose browser shows the page's address.
    for (int settle : {500, 2000, 6000}) {
        const ProgramRun run = RunProgram(Stage() + QStringLiteral("/bin/formrun"),
                                          {app, QStringLiteral("--inspect"), json, QStringLiteral("--settle"), QString::number(settle)},
                                          env, WorkDir());
        // Only the tail of stderr is printed on failure, since the loader's output is long.
        ASSERT_TRUE(run.ExitedWith(0)) << run.Err.right(2000).toStdString();
        EXPECT_TRUE(run.Err.contains(stagedModule.toLocal8Bit())) << "the module came from elsewhere";
        // The module left in the build tree must not be loaded in its place.
        EXPECT_FALSE(run.Err.contains(QByteArray(FORMRUN_BUILD_DIR "/formrun_web.so")));
        const QJsonObject inspection = QJsonDocument::fromJson(ReadFile(json)).object();
        for (const QJsonValue &c : inspection.value(QStringLiteral("components")).toArray()) {
            const QJsonObject component = c.toObject();
            // The address is taken from a component of class TWebBrowser; if there are several,
            // the last one wins.
            if (component.value(QStringLiteral("Class")).toString() == QStringLiteral("TWebBrowser")) {
                browser = true;
                shown = component.value(QStringLiteral("LocationURL")).toString();
            }
        }
        if (shown == url)
            break;
    }
    // This is checked after the loop, so the last attempt decides.
    EXPECT_EQ(shown, url);
    EXPECT_TRUE(browser);
}

} // namespace
} // namespace formrun::test
