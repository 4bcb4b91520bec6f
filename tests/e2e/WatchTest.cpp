// formrun --watch: the window made again from a project that changes, at the same place; a
// broken save said as formpack check says it, with the last good window kept.

#include "EngineRun.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace formrun::test {
namespace {

class EngineWatch : public EngineTest {
protected:
    void SetUp() override {
        project_ = OutputPath(QStringLiteral("project/app.json"));
        QDir().mkpath(QFileInfo(project_).absolutePath());
        WriteFile(OutputPath(QStringLiteral("project/icon.ico")), IconBytes());
        inspection_ = OutputPath(QStringLiteral("project/inspect.json"));
    }

    void TearDown() override {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    void Start(const QString &json, QStringList extra = {}) {
        WriteFile(project_, json.toUtf8());
        process_.setProcessEnvironment(Environment());
        process_.setWorkingDirectory(WorkDir());
        process_.start(QStringLiteral(FORMRUN_BINARY),
                       QStringList{QStringLiteral("--watch"), project_, QStringLiteral("--inspect"), inspection_} + extra);
        ASSERT_TRUE(process_.waitForStarted(10000));
    }

    // An editor's save: a new file renamed over the old one.
    void SaveByRename(const QString &json) {
        const QString temporary = project_ + QStringLiteral(".saving");
        WriteFile(temporary, json.toUtf8());
        ASSERT_TRUE(::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(project_).constData()) == 0);
    }

    QJsonObject Form() const {
        return QJsonDocument::fromJson(ReadFile(inspection_)).object().value(QStringLiteral("form")).toObject();
    }

    // Waits up to 30 s (both cores may be busy) for the inspection to show CAPTION.
    bool WaitForCaption(const QString &caption) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            if (Form().value(QStringLiteral("Caption")).toString() == caption)
                return true;
            if (process_.waitForFinished(100))
                return false;
        }
        return false;
    }

    // Waits for stderr to hold TEXT; what the process wrote so far is kept in err_.
    bool WaitForError(const QByteArray &text) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            err_ += process_.readAllStandardError();
            if (err_.contains(text))
                return true;
            if (process_.waitForFinished(100))
                return false;
        }
        return false;
    }

    QString project_;
    QString inspection_;
    QProcess process_;
    QByteArray err_;
};

QString Project(const char *title, int left, const char *itemX = "10") {
    return QStringLiteral(R"({"header": {"Title": "%1", "Left": %2, "Top": 30, "Width": 300, "Height": 200},
                             "items": [{"ItemType": 1, "Name": "Ok", "Caption": "OK", "X": %3, "Width": 80, "Height": 25}]})")
        .arg(QLatin1String(title))
        .arg(left)
        .arg(QLatin1String(itemX));
}

TEST_F(EngineWatch, ASaveRebuildsTheWindowAtItsPlaceAndABrokenSaveKeepsIt) {
    Start(Project("One", 40));
    ASSERT_TRUE(WaitForCaption(QStringLiteral("One"))) << process_.readAllStandardError().constData();
    const QJsonObject first = Form();

    // The header now asks for another place: the rebuilt window stays where the last one stood.
    SaveByRename(Project("Two", 400));
    ASSERT_TRUE(WaitForCaption(QStringLiteral("Two"))) << process_.readAllStandardError().constData();
    EXPECT_EQ(Form().value(QStringLiteral("Left")), first.value(QStringLiteral("Left")));
    EXPECT_EQ(Form().value(QStringLiteral("Top")), first.value(QStringLiteral("Top")));

    // Broken saves, each said as formpack check says it; the window of "Two" stays.
    const struct {
        const char *name;
        QString json;
        QByteArray says;
    } broken[] = {
        {"a value of the wrong type", Project("Three", 40, "\"ten\""), "items[0] (Ok).X: not a 32-bit integer"},
        {"broken JSON", QStringLiteral(R"({"header": {"Title": "Three")"), "app.json:1:29: not valid JSON"},
        {"a project text that stops", QStringLiteral("first\r\nProgramLocation:x\r\nLeft:abc\r\n"),
         "app.json: line 3: Left: not an integer: \"abc\""},
        {"a picture the assets folder lacks",
         QStringLiteral(R"({"header": {"Title": "Three"}, "items": [{"ItemType": 2, "Name": "Pic", "Location": "C:\\art\\missing.png"}]})"),
         "missing.png"},
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.name);
        err_.clear();
        SaveByRename(b.json);
        EXPECT_TRUE(WaitForError(b.says)) << err_.constData();
        EXPECT_EQ(process_.state(), QProcess::Running);
        EXPECT_EQ(Form().value(QStringLiteral("Caption")).toString(), QStringLiteral("Two"));
    }

    // Mended, the window comes back; a written-over file (no rename) is seen too.
    WriteFile(project_, Project("Four", 40).toUtf8());
    ASSERT_TRUE(WaitForCaption(QStringLiteral("Four"))) << err_.constData();

    // Asked to end, the session ends cleanly and leaves none of the packages it built.
    process_.terminate();
    ASSERT_TRUE(process_.waitForFinished(20000));
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0);
    EXPECT_TRUE(TempFiles().filter(QStringLiteral("watch-")).isEmpty()) << TempFiles().join(u' ').toStdString();
    EXPECT_TRUE(QString::fromUtf8(process_.readAllStandardOutput()).contains(QStringLiteral("window built")));
}

// No splash while watching: a project with one shows its window at the header's place, not
// where the splash keeps it until it ends.
TEST_F(EngineWatch, ASplashProjectShowsAtItsPlace) {
    QImage splash(8, 8, QImage::Format_RGB32);
    splash.fill(Qt::blue);
    splash.save(OutputPath(QStringLiteral("project/splash.png")));
    Start(QStringLiteral(R"({"header": {"Title": "Splash", "Left": 40, "Top": 30, "UseSplash": true, "SplashSeconds": 5,
                                        "SplashPath": "C:\\s\\splash.png"}})"));
    ASSERT_TRUE(WaitForCaption(QStringLiteral("Splash"))) << process_.readAllStandardError().constData();
    EXPECT_EQ(Form().value(QStringLiteral("Left")).toInt(), 40);
    EXPECT_EQ(Form().value(QStringLiteral("Top")).toInt(), 30);
}

// A save while the window is inside one of its own actions (a message box on show) waits
// for it: the window never goes from under the action running in it.
TEST_F(EngineWatch, ASaveDuringAMessageBoxWaitsForIt) {
    const QString shown = OutputPath(QStringLiteral("shown.txt"));
    Start(QStringLiteral(R"({"header": {"Title": "Boxed"},
        "events": {"FormShow": [{"Actions": [{"ActionID": 18, "Param1": "%1", "Param13": "up"},
                                             {"ActionID": 0, "Param1": "Hello"}]}]}})")
              .arg(shown));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(shown) && clock.elapsed() < 30000 && !process_.waitForFinished(100)) {
    }
    ASSERT_TRUE(QFile::exists(shown)) << process_.readAllStandardError().constData();
    SaveByRename(Project("After", 40));
    // Long enough for several builds to have been tried.
    EXPECT_FALSE(process_.waitForFinished(1500)) << process_.readAllStandardError().constData();
    EXPECT_FALSE(QFile::exists(inspection_));
    // Asked to end, the box and the session end the normal way.
    process_.terminate();
    ASSERT_TRUE(process_.waitForFinished(20000));
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardError().constData();
}

// A change to a file the project takes from its assets folder makes the window again too.
TEST_F(EngineWatch, AnAssetChangeRebuilds) {
    const QString assets = OutputPath(QStringLiteral("art"));
    QDir().mkpath(assets);
    WriteFile(assets + QStringLiteral("/icon.ico"), IconBytes());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(assets + QStringLiteral("/pic.png"));
    Start(QStringLiteral(R"({"header": {"Title": "Pictures"},
                             "items": [{"ItemType": 2, "Name": "Pic", "Location": "C:\\art\\pic.png", "Width": 40, "Height": 40}]})"),
          {QStringLiteral("--assets"), assets});
    ASSERT_TRUE(WaitForCaption(QStringLiteral("Pictures"))) << process_.readAllStandardError().constData();
    QFile::remove(inspection_);
    // The picture goes: the project can no longer be built, and says so.
    QFile::remove(assets + QStringLiteral("/pic.png"));
    EXPECT_TRUE(WaitForError("pic.png")) << err_.constData();
    EXPECT_FALSE(QFile::exists(inspection_));
    // It comes back: the window is made again.
    picture.save(assets + QStringLiteral("/pic.png"));
    EXPECT_TRUE(WaitForCaption(QStringLiteral("Pictures"))) << err_.constData();
}

// The package is built into a temporary folder, but "[program folder]" is the folder the
// project takes its files from: what the application writes and reads there is the author's.
TEST_F(EngineWatch, TheProgramFolderIsTheAssetsFolder) {
    const struct {
        const char *name;
        QString assets; // --assets; empty: none, the project's folder
    } cases[] = {
        {"the project's folder", QString()},
        {"an assets folder", OutputPath(QStringLiteral("assets"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = c.assets.isEmpty() ? QFileInfo(project_).absolutePath() : c.assets;
        QDir().mkpath(folder);
        WriteFile(folder + QStringLiteral("/icon.ico"), IconBytes());
        const QString written = folder + QStringLiteral("/seen.txt");
        QFile::remove(written);
        Start(QStringLiteral(R"({"header": {"Title": "Folder"},
            "events": {"FormShow": [{"Actions": [{"ActionID": 18, "Param1": "[program folder]seen.txt", "Param13": "here"}]}]}})"),
              c.assets.isEmpty() ? QStringList() : QStringList{QStringLiteral("--assets"), c.assets});
        ASSERT_TRUE(WaitForCaption(QStringLiteral("Folder"))) << process_.readAllStandardError().constData();
        EXPECT_EQ(ReadFile(written), QByteArray("here\r\n")) << process_.readAllStandardError().constData();
        EXPECT_TRUE(TempFiles().filter(QStringLiteral("seen")).isEmpty()) << TempFiles().join(u' ').toStdString();
        // The file the application wrote is none the window is made from: no second build,
        // which would write it again, and again.
        EXPECT_FALSE(process_.waitForFinished(1500));
        process_.terminate();
        ASSERT_TRUE(process_.waitForFinished(20000));
        EXPECT_EQ(QString::fromUtf8(process_.readAllStandardOutput()).count(QStringLiteral("window built")), 1);
        QFile::remove(inspection_);
    }
}

} // namespace
} // namespace formrun::test
