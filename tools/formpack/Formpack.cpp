#include "Formpack.h"

#include "project/FileSectionPlan.h"
#include "project/PackageContainer.h"
#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

namespace formrun {

namespace {

std::optional<QByteArray> ReadWhole(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

bool WriteWhole(const QString &path, const QByteArray &bytes, QString *error, bool executable = false) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (executable) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::ExeOther);
    }
    if (!file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

QString Failure(const QString &name, const LoadFailure &failure) {
    return QStringLiteral("%1:%2: %3").arg(name).arg(failure.Line).arg(failure.Reason);
}

// The name an entry's file has in an assets folder: the file-name part of the builder's path.
QString AssetName(const PlannedEntry &entry) {
    if (entry.EntryKind == PlannedEntry::Player)
        return QStringLiteral("mplayer.exe");
    return SafeFileNamePart(entry.BuilderPath);
}

bool NamesFile(const PlannedEntry &entry) { return !AssetName(entry).trimmed().isEmpty(); }

} // namespace

std::optional<ProjectSource> ProjectSourceFromBytes(const QByteArray &bytes, const QString &name,
                                                    const CodePage &codePage, QString *error) {
    ProjectSource source;
    if (bytes.trimmed().startsWith('{')) {
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
        if (!doc.isObject()) {
            *error = QStringLiteral("%1: not a JSON object: %2 at offset %3")
                         .arg(name, parseError.errorString())
                         .arg(parseError.offset);
            return std::nullopt;
        }
        QString jsonError;
        const auto project = ProjectFromJson(doc.object(), &jsonError);
        if (!project) {
            *error = name + QStringLiteral(": ") + jsonError;
            return std::nullopt;
        }
        source.Text = WriteProjectText(*project, codePage);
    } else {
        source.Text = bytes;
    }
    source.Project = ParseProjectText(std::string_view(source.Text.constData(), static_cast<size_t>(source.Text.size())), codePage);
    if (source.Project.Failure) {
        *error = Failure(name, *source.Project.Failure);
        return std::nullopt;
    }
    return source;
}

std::optional<ProjectSource> ReadProjectSource(const QString &path, const CodePage &codePage, QString *error) {
    const auto bytes = ReadWhole(path, error);
    if (!bytes)
        return std::nullopt;
    return ProjectSourceFromBytes(*bytes, path, codePage, error);
}

std::optional<QByteArray> BuildPackage(const ProjectSource &source, const QString &assets, const QString &player,
                                       QString *error) {
    QByteArray section;
    for (const PlannedEntry &entry : PlanFileSection(source.Project)) {
        QString path;
        if (entry.EntryKind == PlannedEntry::Player)
            path = player;
        else if (NamesFile(entry))
            path = QDir(assets).filePath(AssetName(entry));
        if (path.isEmpty() && entry.EntryKind == PlannedEntry::Icon) {
            // The engine stops loading at an absent icon, so such a package could never run.
            *error = QStringLiteral("the project names no icon file (header line %1, \"Icon:\"); the application needs one")
                         .arg(int(HeaderLine::Icon));
            return std::nullopt;
        }
        if (path.isEmpty()) {
            AppendFileEntry(section, std::nullopt);
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("%1 \"%2\": %3").arg(entry.Label, path, file.errorString());
            return std::nullopt;
        }
        AppendFileEntry(section, file.readAll());
    }
    return ComposePackage(source.Text, section);
}

bool BuildCommand(const BuildOptions &options, const CodePage &codePage, QString *error) {
    const auto source = ReadProjectSource(options.Project, codePage, error);
    if (!source)
        return false;
    const QString assets = options.Assets.isEmpty() ? QFileInfo(options.Project).absolutePath() : options.Assets;
    if (!QFileInfo(assets).isDir()) {
        *error = assets + QStringLiteral(": not a folder");
        return false;
    }
    if (!options.Player.isEmpty() && !HasMediaItem(source->Project)) {
        *error = QStringLiteral("--player: the project has no media item, so its package carries no player");
        return false;
    }
    const auto package = BuildPackage(*source, assets, options.Player, error);
    if (!package)
        return false;
    const auto engine = ReadWhole(options.Engine, error);
    if (!engine)
        return false;
    return WriteWhole(options.Output, *engine + *package, error, true);
}

namespace {

// The package at the end of FILE, or FILE itself read as a project text.
struct Loaded {
    std::optional<Package> FromPackage;
    QByteArray Text;
    TProject Project;
};

std::optional<Loaded> LoadFile(const QString &file, const CodePage &codePage, QString *error) {
    Loaded loaded;
    QString packageError;
    loaded.FromPackage = Package::Read(file, &packageError);
    if (loaded.FromPackage) {
        const std::string_view text = loaded.FromPackage->ProjectText();
        loaded.Text = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    } else {
        const auto bytes = ReadWhole(file, error);
        if (!bytes)
            return std::nullopt;
        if (bytes->trimmed().startsWith('{')) {
            const auto source = ProjectSourceFromBytes(*bytes, file, codePage, error);
            if (!source)
                return std::nullopt;
            loaded.Text = source->Text;
        } else {
            loaded.Text = *bytes;
        }
    }
    loaded.Project = ParseProjectText(std::string_view(loaded.Text.constData(), static_cast<size_t>(loaded.Text.size())), codePage);
    return loaded;
}

} // namespace

bool UnpackCommand(const QString &file, const QString &dir, const CodePage &codePage, QString *error) {
    QString packageError;
    const auto package = Package::Read(file, &packageError);
    if (!package) {
        *error = packageError;
        return false;
    }
    if (!QDir().mkpath(dir)) {
        *error = dir + QStringLiteral(": cannot create the folder");
        return false;
    }
    const std::string_view text = package->ProjectText();
    const QByteArray textBytes(text.data(), static_cast<qsizetype>(text.size()));
    if (!WriteWhole(QDir(dir).filePath(QStringLiteral("project.txt")), textBytes, error))
        return false;
    const TProject project = ParseProjectText(text, codePage);
    if (project.Failure) {
        *error = Failure(file, *project.Failure) + QStringLiteral(" (project.txt written; the files cannot be told apart)");
        return false;
    }
    QHash<QString, QByteArray> written{{QStringLiteral("project.txt"), textBytes}};
    FileSectionReader reader(package->FileSection());
    for (const PlannedEntry &entry : PlanFileSection(project)) {
        const FileEntry data = reader.Next();
        if (!data.Present)
            continue;
        QString name = AssetName(entry);
        if (name.trimmed().isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) {
            *error = QStringLiteral("file section: the %1 is present but the project names no file for it").arg(entry.Label);
            return false;
        }
        const QByteArray bytes(data.Data.data(), static_cast<qsizetype>(data.Data.size()));
        const auto same = written.constFind(name);
        if (same != written.constEnd()) {
            if (*same == bytes)
                continue;
            *error = QStringLiteral("file section: the %1 and another entry are both named \"%2\" with different contents")
                         .arg(entry.Label, name);
            return false;
        }
        if (!WriteWhole(QDir(dir).filePath(name), bytes, error))
            return false;
        written.insert(name, bytes);
    }
    if (reader.Truncated()) {
        *error = QStringLiteral("file section: an entry reaches past the end of the package");
        return false;
    }
    return true;
}

std::optional<QByteArray> DumpCommand(const QString &file, const CodePage &codePage, QString *error) {
    const auto loaded = LoadFile(file, codePage, error);
    if (!loaded)
        return std::nullopt;
    return QJsonDocument(ProjectToJson(loaded->Project)).toJson(QJsonDocument::Indented);
}

std::optional<QString> CheckCommand(const QString &file, const CodePage &codePage, QString *error) {
    const auto loaded = LoadFile(file, codePage, error);
    if (!loaded)
        return std::nullopt;
    const TProject &project = loaded->Project;
    if (project.Failure)
        return QStringLiteral("line %1: %2").arg(project.Failure->Line).arg(project.Failure->Reason);
    if (project.Header.BGType == 0 && !TextToColor(project.Header.BGColor))
        return QStringLiteral("line %1: BGColor: not a colour: \"%2\"").arg(int(HeaderLine::BGColor)).arg(project.Header.BGColor);
    if (!loaded->FromPackage)
        return QString();

    FileSectionReader reader(loaded->FromPackage->FileSection());
    for (const PlannedEntry &entry : PlanFileSection(project)) {
        const size_t at = reader.Position();
        // An entry that is missing altogether is not the same package as one written absent (-1).
        if (at == loaded->FromPackage->FileSection().size())
            return QStringLiteral("file section: it ends before the %1 entry").arg(entry.Label);
        const FileEntry data = reader.Next();
        if (reader.Truncated())
            return QStringLiteral("file section: the %1 entry at byte %2 reaches past the end of the package").arg(entry.Label).arg(at);
        if (entry.EntryKind == PlannedEntry::Icon && !data.Present)
            return QStringLiteral("file section: the icon entry is absent");
        if (!data.Present && NamesFile(entry) && entry.EntryKind != PlannedEntry::Player)
            return QStringLiteral("file section: the %1 \"%2\" is absent").arg(entry.Label, entry.BuilderPath);
    }
    const size_t left = loaded->FromPackage->FileSection().size() - reader.Position();
    if (left > 0)
        return QStringLiteral("file section: %1 bytes follow the last entry").arg(left);
    return QString();
}

} // namespace formrun
