// The code page an application is built with travels with it: the application, run as
// itself with no option, reads its package and writes its text files in that code page,
// whatever the locale. Packages without the record (the builder's own executables) are read
// in the locale's ANSI code page.

#include "FormpackFixtures.h"
#include "project/CodePageRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace formrun::test {
namespace {

// "Łódź" in windows-1250 as a line of a text file; the same bytes read in windows-1252 are "£ódŸ".
const QByteArray LodzIn1250("\xA3\xF3\x64\x9F\r\n");

class FormpackCodePage : public testing::Test {
protected:
    FormpackCodePage() {
        QDir(dir_.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(Path(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        WriteFile(Path(QStringLiteral("icon.ico")), IconBytes());
    }

    QString Path(const QString &name) const { return dir_.filePath(name); }

    // An application that shows "Zamówienie Łódź" and, on showing, writes "Łódź" into out.txt.
    QString BuildApp(const QStringList &extra) {
        const QByteArray json = R"({"header": {"Icon": "icon.ico", "Title": "Zamówienie Łódź"},
            "events": {"FormShow": [{"ComponentName": "ProgramForm",
                                     "Actions": [{"ActionID": 18, "Param1": ")" + Path(QStringLiteral("out.txt")).toUtf8() + R"(",
                                                  "Param13": "Łódź"}]}]}})";
        const QString project = WriteFile(Path(QStringLiteral("order.json")), json);
        const QString out = Path(QStringLiteral("app"));
        const ProgramRun built = Formpack(QStringList{QStringLiteral("build"), project, QStringLiteral("-o"), out} + extra);
        EXPECT_TRUE(built.ExitedWith(0)) << built.Err.constData();
        return out;
    }

    struct AppRun {
        ProgramRun Process;
        QString Caption;
        QByteArray Written;
    };

    // Runs APP as a desktop entry runs it: no option but ARGUMENTS, the locale and
    // FORMRUN_CODEPAGE from ENV alone.
    AppRun RunApp(const QString &app, const QMap<QString, QString> &env, const QStringList &arguments = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"FORMRUN_CODEPAGE", "LC_ALL", "LC_CTYPE", "LANG", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
        for (auto it = env.begin(); it != env.end(); ++it)
            environment.insert(it.key(), it.value());
        QFile::remove(Path(QStringLiteral("out.txt")));
        const QString inspect = Path(QStringLiteral("inspect.json"));
        QFile::remove(inspect);
        AppRun run;
        run.Process = RunProgram(app, QStringList(arguments) << QStringLiteral("--inspect") << inspect, environment);
        run.Caption = QJsonDocument::fromJson(ReadFile(inspect)).object().value(QStringLiteral("form")).toObject()
                          .value(QStringLiteral("Caption")).toString();
        run.Written = ReadFile(Path(QStringLiteral("out.txt")));
        return run;
    }

    QTemporaryDir dir_;
};

TEST_F(FormpackCodePage, TheBuildCodePageTravelsWithTheApplication) {
    const QString app = BuildApp({QStringLiteral("--codepage"), QStringLiteral("windows-1250")});
    const struct {
        const char *what;
        QMap<QString, QString> env;
        QStringList arguments;
        QString caption;
    } cases[] = {
        {"no locale at all", {}, {}, QStringLiteral("Zamówienie Łódź")},
        {"a locale of another code page", {{QStringLiteral("LANG"), QStringLiteral("ru_RU.UTF-8")}}, {}, QStringLiteral("Zamówienie Łódź")},
        {"FORMRUN_CODEPAGE before the record", {{QStringLiteral("FORMRUN_CODEPAGE"), QStringLiteral("windows-1252")}}, {},
         QStringLiteral("Zamówienie £ódŸ")},
        {"--codepage before the record", {}, {QStringLiteral("--codepage"), QStringLiteral("windows-1252")}, QStringLiteral("Zamówienie £ódŸ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const AppRun run = RunApp(app, c.env, c.arguments);
        ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
        EXPECT_TRUE(run.Process.Err.isEmpty()) << run.Process.Err.constData(); // the engine is silent
        EXPECT_EQ(run.Caption, c.caption);
        // The text file goes out in the code page the text was read in: "Łódź" read as
        // windows-1250 and "£ódŸ" read as windows-1252 are the same bytes.
        EXPECT_EQ(run.Written, LodzIn1250);
    }

    // formpack itself reads the application in its recorded code page, and unpack says which.
    const ProgramRun dump = Formpack({QStringLiteral("dump"), app});
    ASSERT_TRUE(dump.ExitedWith(0)) << dump.Err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(dump.Out).object().value(QStringLiteral("header")).toObject().value(QStringLiteral("Title")),
              QJsonValue(QStringLiteral("Zamówienie Łódź")));
    const ProgramRun unpack = Formpack({QStringLiteral("unpack"), app, QStringLiteral("-o"), Path(QStringLiteral("unpacked"))});
    ASSERT_TRUE(unpack.ExitedWith(0)) << unpack.Err.constData();
    EXPECT_TRUE(unpack.Out.contains("--codepage windows-1250")) << unpack.Out.constData();
}

// Without a record, the package is read in the ANSI code page of the user's locale, the
// strongest of LC_ALL, LC_CTYPE and LANG that is set.
TEST_F(FormpackCodePage, WithoutARecordTheLocaleChooses) {
    const QString built = BuildApp({QStringLiteral("--codepage"), QStringLiteral("windows-1250")});
    const auto package = Package::Read(built);
    ASSERT_TRUE(package);
    ASSERT_EQ(package->RecordedCodePage(), QStringLiteral("windows-1250"));
    // The same package straight after the engine, as the builder lays its executables out.
    const QString app = WriteFile(Path(QStringLiteral("builder-app")), ReadFile(QStringLiteral(FORMRUN_BINARY)) + package->Bytes());
    MakeExecutable(app);
    ASSERT_EQ(Package::Read(app)->RecordedCodePage(), QString());
    const struct {
        const char *what;
        QMap<QString, QString> env;
        QString caption;
    } cases[] = {
        {"a Polish LANG", {{QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8")}}, QStringLiteral("Zamówienie Łódź")},
        {"no locale: C", {}, QStringLiteral("Zamówienie £ódŸ")},
        {"LC_CTYPE before LANG", {{QStringLiteral("LC_CTYPE"), QStringLiteral("pl_PL.UTF-8")}, {QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")}},
         QStringLiteral("Zamówienie Łódź")},
        {"LC_ALL before the others", {{QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")}, {QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8")}},
         QStringLiteral("Zamówienie £ódŸ")},
        {"FORMRUN_CODEPAGE before the locale", {{QStringLiteral("FORMRUN_CODEPAGE"), QStringLiteral("windows-1250")}},
         QStringLiteral("Zamówienie Łódź")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const AppRun run = RunApp(app, c.env);
        ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
        EXPECT_EQ(run.Caption, c.caption);
        EXPECT_EQ(run.Written, LodzIn1250);
    }
}

// A record naming a code page this machine's iconv does not know gives way to the locale: the
// application still runs, and --diagnose says so.
TEST_F(FormpackCodePage, ARecordIconvDoesNotKnowGivesWayToTheLocale) {
    const auto package = Package::Read(BuildApp({QStringLiteral("--codepage"), QStringLiteral("windows-1250")}));
    ASSERT_TRUE(package);
    const QString app = WriteFile(Path(QStringLiteral("odd-app")), ReadFile(QStringLiteral(FORMRUN_BINARY)) +
                                                                      ComposeCodePageRecord(QStringLiteral("no-such-page")) +
                                                                      package->Bytes());
    MakeExecutable(app);
    const QMap<QString, QString> polish{{QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8")}};
    const AppRun run = RunApp(app, polish);
    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    EXPECT_TRUE(run.Process.Err.isEmpty()) << run.Process.Err.constData();
    EXPECT_EQ(run.Caption, QStringLiteral("Zamówienie Łódź"));
    const AppRun diagnosed = RunApp(app, polish, {QStringLiteral("--diagnose")});
    ASSERT_TRUE(diagnosed.Process.ExitedWith(0)) << diagnosed.Process.Err.constData();
    EXPECT_TRUE(diagnosed.Process.Err.contains("\"no-such-page\" is unknown here; reading it in windows-1250"))
        << diagnosed.Process.Err.constData();
}

} // namespace
} // namespace formrun::test
