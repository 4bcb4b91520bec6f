// Where loading stops, what the temp folder holds during and after a run, and packages
// built to hurt.

#include "EngineRun.h"

#include "project/PackageContainer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>

#include <sys/resource.h>

#include <functional>

namespace formrun::test {
namespace {

using EngineLoad = EngineTest;

const char *const MenuProject = R"({
  "header": {"Title": "Stops early", "Left": 33, "Top": 44, "BGType": 0, "BGColor": "clRed",
             "Icon": "icon.ico", "SplashPath": "C:\\s\\splash.png", "TimerEnabled": true, "MilliSeconds": 500},
  "menu": [{"Caption": "File", "Name": "FileMenu"}]
})";

QByteArray WithLine(const QByteArray &text, int line, const QByteArray &replacement) {
    QList<QByteArray> lines = text.split('\n');
    lines[line - 1] = replacement + '\r';
    return lines.join('\n');
}

// A header line with letters where a number belongs: what was read before stays, nothing
// after it happens, and only --diagnose says where.
TEST_F(EngineLoad, ABadHeaderNumberKeepsWhatWasReadBefore) {
    const QByteArray text = WithLine(ProjectTextFromJson(MenuProject), 5, "Width:wide");
    const QString app = PackedApp(PackageFor(text, {{QStringLiteral("splash.png"), PngBytes(4, 4, 0xFFFFFF)}}));

    const EngineRun run = Run(app);
    ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
    const QJsonObject form = run.Form();
    EXPECT_EQ(form.value(QStringLiteral("Left")), QJsonValue(33));
    EXPECT_EQ(form.value(QStringLiteral("Top")), QJsonValue(44));
    EXPECT_EQ(form.value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("ProgramForm")));
    EXPECT_NE(form.value(QStringLiteral("Color")), QJsonValue(QStringLiteral("#ff0000")));
    EXPECT_TRUE(run.Inspect.value(QStringLiteral("menu")).toArray().isEmpty());
    EXPECT_EQ(run.Inspect.value(QStringLiteral("timer")).toObject().value(QStringLiteral("Enabled")), QJsonValue(false));
    EXPECT_TRUE(run.Process.Err.isEmpty()) << run.Process.Err.constData();

    const EngineRun diagnosed = Run(app, {QStringLiteral("--diagnose")});
    ASSERT_TRUE(diagnosed.Process.ExitedWith(0));
    EXPECT_TRUE(diagnosed.Process.Err.contains("line 5")) << diagnosed.Process.Err.constData();
    EXPECT_EQ(diagnosed.Form(), form);
}

// The icon entry must hold an icon: without one loading stops before the background,
// the splash picture and everything after them.
TEST_F(EngineLoad, ABadIconEntryStopsLoading) {
    const QByteArray text = ProjectTextFromJson(MenuProject);
    const struct {
        const char *name;
        std::optional<QByteArray> icon;
    } cases[] = {{"garbage", QByteArray("this is not an icon")}, {"absent", std::nullopt}, {"empty", QByteArray()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray section;
        AppendFileEntry(section, c.icon);
        AppendFileEntry(section, std::nullopt);
        AppendFileEntry(section, PngBytes(4, 4, 0xFFFFFF));
        const EngineRun run = Run(PackedApp(ComposePackage(text, section)), {QStringLiteral("--diagnose")});
        ASSERT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.constData();
        const QJsonObject form = run.Form();
        EXPECT_EQ(form.value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("Stops early"))); // the header was read
        EXPECT_EQ(run.Inspect.value(QStringLiteral("menu")).toArray().size(), 1);
        EXPECT_NE(form.value(QStringLiteral("Color")), QJsonValue(QStringLiteral("#ff0000"))); // the background was not
        EXPECT_TRUE(run.Process.Err.contains("icon")) << run.Process.Err.constData();
        EXPECT_EQ(TempFiles(), QStringList{QStringLiteral("pmf.tavo")});
    }
}

// While the application runs the temp folder holds the package copy, the splash picture and
// the player; the icon, background and item pictures are gone as soon as they served. At
// close only the package copy stays.
TEST_F(EngineLoad, TempFolderDuringAndAfterARun) {
    const QByteArray json = R"({
      "header": {"Title": "Temp", "Icon": "C:\\i\\app.ico", "BGType": 1, "BGImage": "C:\\p\\back.png",
                 "SplashPath": "C:\\p\\splash.png"},
      "items": [{"ItemType": 2, "Name": "Pic", "Location": "C:\\p\\pic.png"},
                {"ItemType": 18, "Name": "Go", "MouseOffLocation": "C:\\b\\off.png", "MouseOnLocation": "C:\\b\\on.png",
                 "MouseDownLocation": "C:\\b\\down.png"},
                {"ItemType": 16, "Name": "Video", "Location": "C:\\v\\clip.avi"}]
    })";
    const QByteArray png = PngBytes(8, 8, 0x808080);
    QMap<QString, QByteArray> assets{{QStringLiteral("app.ico"), IconBytes()}};
    for (const char *name : {"back.png", "splash.png", "pic.png", "off.png", "on.png", "down.png"})
        assets.insert(QLatin1String(name), png);
    const QByteArray package = PackageFor(json, assets, QByteArray("#!/bin/false\n"));
    const QString app = PackedApp(package);

    QProcess process;
    QProcessEnvironment env = Environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(WorkDir());
    // The settle time keeps the application up while its temp folder is looked at.
    process.start(app, {QStringLiteral("--inspect"), OutputPath(QStringLiteral("inspect.json")), QStringLiteral("--settle"),
                        QStringLiteral("4000")});
    ASSERT_TRUE(process.waitForStarted(30000));
    // The player is the last file extracted: once it is there, loading is over.
    QStringList during;
    auto loaded = [&] {
        during = TempFiles();
        return std::any_of(during.begin(), during.end(), [](const QString &f) { return f.endsWith(u"mplayer.exe"); });
    };
    QElapsedTimer waited;
    waited.start();
    while (!loaded() && process.state() == QProcess::Running && waited.elapsed() < 30000)
        QThread::msleep(20);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();

    // Extracted names start with a random number; only their suffixes are known.
    auto count = [&](const QString &suffix) {
        return std::count_if(during.begin(), during.end(), [&](const QString &f) { return f.endsWith(suffix); });
    };
    EXPECT_EQ(during.size(), 3) << during.join(u' ').toStdString();
    EXPECT_TRUE(during.contains(QStringLiteral("pmf.tavo"))) << during.join(u' ').toStdString();
    EXPECT_EQ(count(QStringLiteral("splash.png")), 1) << during.join(u' ').toStdString();
    EXPECT_EQ(count(QStringLiteral("mplayer.exe")), 1) << during.join(u' ').toStdString();
    EXPECT_EQ(TempFiles(), QStringList{QStringLiteral("pmf.tavo")});
    EXPECT_EQ(ReadFile(TempFolder() + QStringLiteral("pmf.tavo")), package);
}

// Each start overwrites the package copy with its own package.
TEST_F(EngineLoad, EachStartOverwritesThePackageCopy) {
    const QByteArray first = PackageFor(R"({"header": {"Title": "First, and longer than the second"}})");
    const QByteArray second = PackageFor(R"({"header": {"Title": "Second"}})");
    ASSERT_TRUE(Run(PackedApp(first, QStringLiteral("first"))).Process.ExitedWith(0));
    EXPECT_EQ(ReadFile(TempFolder() + QStringLiteral("pmf.tavo")), first);
    const EngineRun run = Run(PackedApp(second, QStringLiteral("second")));
    ASSERT_TRUE(run.Process.ExitedWith(0));
    EXPECT_EQ(run.Form().value(QStringLiteral("Caption")), QJsonValue(QStringLiteral("Second")));
    EXPECT_EQ(ReadFile(TempFolder() + QStringLiteral("pmf.tavo")), second);
}

QByteArray Int32(int32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

// A package whose text and file section are given apart, with a trailer of our choosing.
QByteArray RawPackage(const QByteArray &text, const QByteArray &section, int32_t b, int32_t l) {
    return text + section + Int32(b) + Int32(l);
}

// Packages built to hurt: the engine neither crashes nor writes outside its temp folder,
// and at close leaves nothing there but the package copy.
TEST_F(EngineLoad, HostilePackagesNeitherCrashNorEscape) {
    const QByteArray png = PngBytes(4, 4, 0x00FF00);
    const QByteArray hostileNames = R"({
      "header": {"Icon": "../../../icon.ico", "BGType": 1, "BGImage": "../../../escaped-bg.png",
                 "SplashPath": "..\\..\\..\\escaped-splash.png"},
      "items": [{"ItemType": 2, "Name": "A", "Location": "C:\\x/../../escaped-a.png"},
                {"ItemType": 2, "Name": "B", "Location": ".."},
                {"ItemType": 2, "Name": "C", "Location": "sub/"},
                {"ItemType": 17, "Name": "F", "Location": "/etc/passwd"},
                {"ItemType": 18, "Name": "G", "MouseOffLocation": "../off", "MouseOnLocation": "..\\..",
                 "MouseDownLocation": "C:.."},
                {"ItemType": 16, "Name": "M"}]
    })";
    QMap<QString, QByteArray> hostileAssets{{QStringLiteral("icon.ico"), IconBytes()}};
    for (const char *name : {"escaped-bg.png", "escaped-splash.png", "escaped-a.png", "..", "", "passwd", "off"})
        hostileAssets.insert(QLatin1String(name), png);
    const QByteArray simpleText = ProjectTextFromJson(R"({"header": {"Title": "Hostile", "BGType": 1, "BGImage": "b.png"}})");
    const QByteArray imagesText =
        ProjectTextFromJson(R"({"items": [{"ItemType": 2, "Name": "A", "Location": "a.png"}, {"ItemType": 2, "Name": "B", "Location": "b.png"}]})");
    QByteArray goodSection;
    AppendFileEntry(goodSection, IconBytes());
    AppendFileEntry(goodSection, png);
    AppendFileEntry(goodSection, std::nullopt);
    auto section = [&](std::initializer_list<QByteArray> parts) {
        QByteArray bytes;
        for (const QByteArray &part : parts)
            bytes += part;
        return bytes;
    };
    const QByteArray icon = IconBytes();
    QByteArray manyItems = R"({"items": [)";
    for (int i = 0; i < 1001; ++i)
        manyItems += QStringLiteral(R"(%1{"ItemType": 2, "Name": "I%2", "Location": "C:\\p%2.png"})").arg(i ? "," : "").arg(i).toUtf8();
    manyItems += "]}";
    const QByteArray baseText = ProjectTextFromJson("{}");
    const int itemsLine = 15;

    const struct {
        const char *name;
        QByteArray package;
    } cases[] = {
        {"names with / and ..", PackageFor(hostileNames, hostileAssets, png)},
        {"icon size past the end", ComposePackage(simpleText, section({Int32(0x7FFFFFF0), icon}))},
        {"background size past the end", ComposePackage(simpleText, section({Int32(icon.size()), icon, Int32(0x7FFFFFFF), "abc"}))},
        {"negative sizes", ComposePackage(imagesText, section({Int32(icon.size()), icon, Int32(-7), Int32(-2147483647 - 1), Int32(-2), Int32(-100)}))},
        {"size field cut short", ComposePackage(simpleText, section({Int32(icon.size()), icon, "\x10\x00"}))},
        {"trailer B beyond the file", RawPackage(simpleText, goodSection, 0x7FFFFFFF, simpleText.size() + goodSection.size() + 4)},
        {"trailer L beyond the file", RawPackage(simpleText, goodSection, goodSection.size(), 0x7FFFFFFF)},
        {"trailer L smaller than B", RawPackage(simpleText, goodSection, goodSection.size(), 3)},
        {"negative trailer", RawPackage(simpleText, goodSection, -1, -1)},
        {"empty package", RawPackage(QByteArray(), QByteArray(), 0, 4)},
        {"huge Items", ComposePackage(WithLine(baseText, itemsLine, "Items:2147483647"), goodSection)},
        {"Items promising blocks that never come", ComposePackage(WithLine(baseText, itemsLine, "Items:1000"), goodSection)},
        {"huge negative Items", ComposePackage(WithLine(baseText, itemsLine, "Items:-2147483648"), goodSection)},
        {"huge menu count", ComposePackage(WithLine(baseText, 17, "2147483647"), goodSection)},
        {"negative menu count", ComposePackage(WithLine(baseText, 17, "-5"), goodSection)},
        {"huge component count", ComposePackage(WithLine(baseText, 25, "Number Of Components For This Function:2147483647"), goodSection)},
        {"huge action count",
         ComposePackage(WithLine(WithLine(baseText, 25, "Number Of Components For This Function:0"), 26,
                                 "Component Name:X\r\nNumber Of Actions:2147483647"),
                        goodSection)},
        {"1001 image items, section ends after the icon", ComposePackage(ProjectTextFromJson(manyItems), section({Int32(icon.size()), icon}))},
        {"binary text", ComposePackage(QByteArray("\0\xff\r\n\0\0\n\r\r\r", 10) + QByteArray(5000, '\0'), goodSection)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EngineRun run = Run(PackedApp(c.package), {QStringLiteral("--diagnose")});
        EXPECT_TRUE(run.Process.Finished);
        EXPECT_EQ(run.Process.Status, QProcess::NormalExit) << run.Process.Err.constData();
        EXPECT_EQ(run.Process.ExitCode, 0) << run.Process.Err.constData();
        EXPECT_FALSE(run.Form().isEmpty()) << "no inspection written";
        EXPECT_EQ(MadeOutsideTheTempFolder(), QStringList());
        const QStringList left = TempFiles();
        EXPECT_TRUE(left.isEmpty() || left == QStringList{QStringLiteral("pmf.tavo")}) << left.join(u' ').toStdString();
        QDir(TempFolder()).removeRecursively();
    }
}

// Packages far larger than any the builder makes: a 100 MB project text (its title line),
// a 16 MB caption on each of two items, and a text box holding one word of a million
// characters (which a word-wrapping layout would lay out again for every line it fills).
// The engine loads them and ends (a label draws what fits a window but keeps its whole
// caption), writes nothing outside its temp folder, and its peak memory stays within a
// small multiple of the text.
TEST_F(EngineLoad, HugeTextsLoadWithinBoundedMemory) {
    const QByteArray baseText = ProjectTextFromJson(R"({"items": [{"ItemType": 3, "Name": "L"}, {"ItemType": 10, "Name": "T"}]})");
    QByteArray section;
    AppendFileEntry(section, IconBytes());
    AppendFileEntry(section, std::nullopt);
    constexpr qsizetype CaptionSize = 16 * 1024 * 1024;
    constexpr qsizetype WordSize = 1000 * 1000;
    // A project text with CAPTION in place of each item's caption "@".
    const auto withCaptions = [](const char *json, const QByteArray &caption) {
        QByteArray text = ProjectTextFromJson(json);
        text.replace("\n@\r", "\n" + caption + "\r");
        return text;
    };

    // Each text is made when its case runs: a child's peak counts the memory the test
    // process held when it started the child.
    const struct {
        const char *name;
        std::function<QByteArray()> text;
        const char *item;  // the item whose text the inspection must show whole
        const char *field; // its text's field there
        qsizetype shown;
        long boundMib; // peak resident memory of the whole process
    } cases[] = {
        // The smallest bound first: a child's peak is read as the largest so far.
        {"a text box of one million-character word",
         [&] {
             return withCaptions(R"({"items": [{"ItemType": 3, "Name": "L"}, {"ItemType": 6, "Name": "M", "Caption": "@"}]})",
                                 QByteArray(WordSize, 'z'));
         },
         // About 80 MiB in a plain build; the sanitizers' shadow memory takes it past 350.
         "M", "Text", WordSize, 512},
        {"a 100 MB title line", [&] { return WithLine(baseText, 7, "Title:" + QByteArray(100 * 1024 * 1024, 'x')); }, "L",
         "Caption", 0, 2048},
        {"two 16 MB captions",
         [&] {
             return withCaptions(R"({"items": [{"ItemType": 3, "Name": "L", "Caption": "@"},
                                               {"ItemType": 10, "Name": "T", "Caption": "@"}]})",
                                 QByteArray(CaptionSize, 'y'));
         },
         "L", "Caption", CaptionSize, 2048},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in a child of its own, reaped before the next: the largest peak of
        // the reaped children so far is this one's when it is the largest yet.
        const QByteArray text = c.text();
        ASSERT_GT(text.size(), c.shown) << "the text holds the case's huge values";
        const EngineRun run = Run(PackedApp(ComposePackage(text, section)), {QStringLiteral("--diagnose")});
        EXPECT_TRUE(run.Process.ExitedWith(0)) << run.Process.Err.left(2000).constData();
        EXPECT_FALSE(run.Form().isEmpty()) << "no inspection written";
        qsizetype shown = -1;
        for (const QJsonValue component : run.Inspect.value(QStringLiteral("components")).toArray()) {
            if (component[QStringLiteral("Name")] == QJsonValue(QLatin1String(c.item)))
                shown = component[QLatin1String(c.field)].toString().size();
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(MadeOutsideTheTempFolder(), QStringList());
        rusage children{};
        getrusage(RUSAGE_CHILDREN, &children);
        EXPECT_LE(children.ru_maxrss / 1024, c.boundMib) << "peak MiB of the largest run so far";
        QDir(TempFolder()).removeRecursively();
    }
}

} // namespace
} // namespace formrun::test
