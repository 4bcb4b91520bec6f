/*
 * Builds the inputs that tests hand to the engine: project text from JSON, whole packages whose
 * file section is filled from test assets, and small image files. It also gives each test its own
 * runtime folder by pointing XDG_RUNTIME_DIR at a temporary folder. PackageFor runs a project
 * through ProjectTextFromJson (when it is JSON), Parse and PlanFileSection, fills one file entry
 * per planned entry in plan order, then hands text and section to ComposePackage. ScopedRuntimeDir
 * saves the variable when it is built and puts it back, or unsets it, when it is destroyed.
 */
#include "TestSupport.h"

#include "Formpack.h"
#include "project/FileSectionPlan.h"
#include "project/PackageContainer.h"
#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace formrun::test {

// Whether the variable was set is kept apart from its value, so that a variable that was unset
// before is unset again afterwards instead of being left set to an empty value.
ScopedRuntimeDir::ScopedRuntimeDir() : hadSaved_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    saved_ = qgetenv("XDG_RUNTIME_DIR");
    // Owner-only access (0700), as the XDG base directory rules require of a runtime folder; Qt
    // checks these permissions when it reads the folder.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
}

ScopedRuntimeDir::~ScopedRuntimeDir() {
    if (hadSaved_)
        qputenv("XDG_RUNTIME_DIR", saved_);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

QString ScopedRuntimeDir::EngineFolder() const {
    // Keyed by this test process's id: with pid 4242 the folder is "<dir>/formrun/run-4242/".
    return TempFolder() + QStringLiteral("run-%1/").arg(QCoreApplication::applicationPid());
}

QStringList ScopedRuntimeDir::TempFiles() const {
    // Only files are listed, so the run-<pid> folder itself never appears; names from both folders
    // are merged without their folder and then sorted together.
    QStringList files = QDir(TempFolder()).entryList(QDir::Files | QDir::Hidden);
    files += QDir(EngineFolder()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

QByteArray ProjectTextFromJson(const QByteArray &json) {
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    // EXPECT rather than ASSERT because the function returns a value: a bad input is recorded as a
    // failure, and the function then returns empty bytes.
    EXPECT_TRUE(doc.isObject()) << "test JSON is not an object: " << json.constData();
    QString error;
    const auto project = ProjectFromJson(doc.object(), &error);
    EXPECT_TRUE(project.has_value()) << error.toStdString();
    return project ? WriteProjectText(*project, *CodePage::Open(QStringLiteral("windows-1252"))) : QByteArray();
}

TProject Parse(const QByteArray &text) {
    // The code page is opened once and shared by every later call.
    static const auto page = CodePage::Open(QStringLiteral("windows-1252"));
    return ParseProjectText(std::string_view(text.constData(), static_cast<size_t>(text.size())), *page);
}

QByteArray IconBytes() {
    // Qt's ICO writer leaves some bytes unset, so two encodings of one picture differ:
    // encode once, so that packages built from it compare equal.
    static const QByteArray bytes = [] {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(QColor(200, 60, 30));
        QByteArray ico;
        QBuffer buffer(&ico);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "ICO");
        return ico;
    }();
    return bytes;
}

QByteArray PngBytes(int width, int height, quint32 rgb) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray PackageFor(const QByteArray &projectJsonOrText, const QMap<QString, QByteArray> &assets,
                      const std::optional<QByteArray> &player) {
    // Trimmed input that starts with '{' is taken as JSON, so "  {\"items\": []}" is converted;
    // any other input is used as project text unchanged.
    const QByteArray text =
        projectJsonOrText.trimmed().startsWith('{') ? ProjectTextFromJson(projectJsonOrText) : projectJsonOrText;
    const TProject project = Parse(text);
    QByteArray section;
    // One entry is appended per planned entry, in the plan's order, so that the section lines up
    // with what the project text names.
    for (const PlannedEntry &entry : PlanFileSection(project)) {
        // The player slot always takes the player argument, which is std::nullopt unless the
        // caller passes one.
        if (entry.EntryKind == PlannedEntry::Player) {
            AppendFileEntry(section, player);
            continue;
        }
        // A matching asset is used first, even for the icon; an icon with no name or the name
        // icon.ico falls back to IconBytes(); every other entry is appended as std::nullopt.
        const QString name = SafeFileNamePart(entry.BuilderPath);
        if (assets.contains(name))
            AppendFileEntry(section, assets.value(name));
        else if (entry.EntryKind == PlannedEntry::Icon && (name.isEmpty() || name == u"icon.ico"))
            AppendFileEntry(section, IconBytes());
        else
            AppendFileEntry(section, std::nullopt);
    }
    return ComposePackage(text, section);
}

QString WriteFile(const QString &path, const QByteArray &content) {
    // Parent folders are created first. A failed open is recorded as a test failure, but PATH is
    // still returned.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
    return path;
}

QByteArray ReadFile(const QString &path) {
    QFile file(path);
    // A file that is missing or cannot be read comes back as empty bytes, the same as an empty
    // file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace formrun::test
