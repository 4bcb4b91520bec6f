/*
 * Turns a project, given as project text or as its JSON form, into a runnable application, and
 * takes such applications apart again for the unpack, dump and check commands. Building reads the
 * project, plans the file section with PlanFileSection, reads each asset into that section in plan
 * order, and asks LoadVerdict whether the engine would load the result. It then writes the engine
 * bytes, a code page record and the package to the output. Unpack and check walk a package's file
 * section in the same plan order, so that order is what ties an entry's bytes to its project
 * field. Unpack plans every output name first and writes only when the whole plan stands, removing
 * what it made if any write fails.
 */
#include "Formpack.h"

#include "actions/ProjectCheck.h"
#include "project/CodePageRecord.h"
#include "project/FileSectionPlan.h"
#include "project/LoadVerdict.h"
#include "project/PackageContainer.h"
#include "project/ProjectFields.h"
#include "project/ProjectJson.h"
#include "project/ProjectTextWriter.h"
#include "platform/CodePage.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace formrun {

namespace {

// The whole of PATH, a regular file; never waits on a FIFO.
std::optional<QByteArray> ReadWhole(const QString &path, QString *error) {
    QString why;
    auto bytes = ReadRegularFile(path, &why);
    // On failure the path is put before ReadRegularFile's reason. On success *error is left as it
    // was, so callers must test the optional, not the string.
    if (!bytes)
        *error = path + QStringLiteral(": ") + why;
    return bytes;
}

bool SaveWhole(const QString &path, const QByteArray &bytes, QString *error, bool executable = false) {
    // QSaveFile writes to a temporary file and replaces PATH only at commit, so an open or write
    // failure leaves any existing file untouched.
    QSaveFile file(path);
    // A short write counts as a failure, the same as an open error.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    if (executable) {
        // This is mode 0755: owner read, write and execute, and read and execute for group and
        // others.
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

// Copies the view's bytes into a QByteArray that owns them.
QByteArray Bytes(std::string_view view) { return QByteArray(view.data(), static_cast<qsizetype>(view.size())); }

// The name an entry's file has in an assets folder: the file-name part of the builder's path.
QString AssetName(const PlannedEntry &entry) {
    // The player is always named mplayer.exe, the same name BuildPackage looks for in the assets
    // folder, whatever its builder path says.
    if (entry.EntryKind == PlannedEntry::Player)
        return QStringLiteral("mplayer.exe");
    return SafeFileNamePart(entry.BuilderPath);
}

// A player entry always names a file, because its name is fixed. Any other entry names one only
// when its file-name part is not blank.
bool NamesFile(const PlannedEntry &entry) { return !AssetName(entry).trimmed().isEmpty(); }

// Where the builder's path of an entry stands in the project text, for messages.
QString WhereNamed(const PlannedEntry &entry) {
    // Header entries cite their HeaderLine number. Every kind not listed, the player included,
    // falls to "its Location".
    switch (entry.EntryKind) {
    case PlannedEntry::Icon: return QStringLiteral("header line %1 \"Icon:\"").arg(int(HeaderLine::Icon));
    case PlannedEntry::Background: return QStringLiteral("header line %1 \"BGImage:\"").arg(int(HeaderLine::BGImage));
    case PlannedEntry::Splash: return QStringLiteral("header line %1 \"SplashPath:\"").arg(int(HeaderLine::SplashPath));
    case PlannedEntry::ImageButtonOff: return QStringLiteral("its MouseOffLocation");
    case PlannedEntry::ImageButtonOn: return QStringLiteral("its MouseOnLocation");
    case PlannedEntry::ImageButtonDown: return QStringLiteral("its MouseDownLocation");
    default: return QStringLiteral("its Location");
    }
}

// The JSON path of the field that names ENTRY's file: "header.Icon", "items[3] (Logo).Location".
QString JsonPathOf(const PlannedEntry &entry, const TProject &project) {
    // An ItemIndex outside ItemTable gives an empty item name instead of indexing past the table.
    const auto item = [&](const char *field) {
        const QString name = entry.ItemIndex >= 0 && entry.ItemIndex < static_cast<int>(project.ItemTable.size())
                                 ? project.ItemTable[entry.ItemIndex].Name
                                 : QString();
        return ItemPath(entry.ItemIndex, name) + u'.' + QLatin1String(field);
    };
    switch (entry.EntryKind) {
    case PlannedEntry::Icon: return QStringLiteral("header.Icon");
    case PlannedEntry::Background: return QStringLiteral("header.BGImage");
    case PlannedEntry::Splash: return QStringLiteral("header.SplashPath");
    case PlannedEntry::ImageButtonOff: return item("MouseOffLocation");
    case PlannedEntry::ImageButtonOn: return item("MouseOnLocation");
    case PlannedEntry::ImageButtonDown: return item("MouseDownLocation");
    // The player's file comes from the command line, not from a project field, so its "path" is
    // the option's name.
    case PlannedEntry::Player: return QStringLiteral("--player");
    default: return item("Location");
    }
}

// Line and column (1-based) of byte OFFSET of BYTES.
QString LineAndColumn(const QByteArray &bytes, qsizetype offset) {
    // Clamping keeps a parser offset beyond either end in range. For example, bytes "ab\ncd" at
    // offset 4: before is "ab\nc", line is 1+1=2, the last newline is at 2, and column is 4-3+1=2,
    // giving "2:2".
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    const QByteArray before = bytes.left(offset);
    const qsizetype line = before.count('\n') + 1;
    const qsizetype column = offset - (before.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("%1:%2").arg(line).arg(column);
}

QString CodePoint(const QString &character) {
    const QList<uint> ucs4 = character.toUcs4();
    // Only the first character is shown. The width of 4 is a minimum, so é gives "U+00E9" and a
    // character beyond U+FFFF gives more digits. toUpper makes the hex digits capitals.
    return ucs4.isEmpty() ? QString() : QStringLiteral("U+%1").arg(ucs4.first(), 4, 16, QLatin1Char('0')).toUpper();
}

bool LooksLikeJson(const QByteArray &bytes) {
    // A leading UTF-8 byte order mark and then whitespace are skipped. Any input whose first
    // remaining byte is '{' is taken as JSON.
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.mid(3);
    return body.trimmed().startsWith('{');
}

} // namespace

std::optional<ProjectSource> ProjectSourceFromBytes(const QByteArray &bytes, const QString &name,
                                                    const CodePage &codePage, QString *error) {
    ProjectSource source;
    source.Name = name;
    // For JSON, the project is written out as project text in the code page and that text is
    // parsed again. Project then describes exactly the bytes that will be packed, and both come
    // from one JSON object.
    if (LooksLikeJson(bytes)) {
        // The byte order mark is dropped again here because LooksLikeJson stripped it only from
        // its own copy. Parser offsets are then relative to body, which LineAndColumn also uses.
        const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            *error = QStringLiteral("%1:%2: not valid JSON: %3")
                         .arg(name, LineAndColumn(body, parseError.offset), parseError.errorString());
            return std::nullopt;
        }
        if (!doc.isObject()) {
            *error = name + QStringLiteral(": not a JSON object");
            return std::nullopt;
        }
        QString jsonError;
        const auto project = ProjectFromJson(doc.object(), &jsonError);
        if (!project) {
            *error = name + QStringLiteral(": ") + jsonError;
            return std::nullopt;
        }
        // Checked like the font colour, whatever the background's kind.
        if (!TextToColor(project->Header.BGColor)) {
            *error = QStringLiteral("%1: header.BGColor: not a colour: \"%2\"").arg(name, project->Header.BGColor);
            return std::nullopt;
        }
        // The traced writer gives the text, one JSON path per text line, and the first character
        // the code page cannot encode.
        TracedProjectText traced = WriteTracedProjectText(*project, codePage);
        if (traced.Unencodable) {
            *error = QStringLiteral("%1: %2: \"%3\" (%4) has no place in the code page %5; choose one that holds it with "
                                    "--codepage or FORMRUN_CODEPAGE")
                         .arg(name, traced.Unencodable->Path, traced.Unencodable->Character,
                              CodePoint(traced.Unencodable->Character), codePage.Name());
            return std::nullopt;
        }
        source.Text = std::move(traced.Text);
        source.FromJson = true;
        source.Project = ParseProjectText(std::string_view(source.Text.constData(), static_cast<size_t>(source.Text.size())), codePage);
        if (source.Project.Failure) {
            // The text is generated: its lines mean nothing to the author, the JSON path does.
            const int line = source.Project.Failure->Line;
            // Text line N maps to LinePaths[N-1]. For a line outside that list the message has no
            // path and keeps only the reason.
            const QString path = line >= 1 && line <= traced.LinePaths.size() ? traced.LinePaths[line - 1] : QString();
            *error = QStringLiteral("%1: %2%3").arg(name, path.isEmpty() ? QString() : path + QStringLiteral(": "),
                                                    source.Project.Failure->Reason);
            return std::nullopt;
        }
        return source;
    }
    // A project text is taken byte for byte, and its failures are reported as "name:line: reason".
    source.Text = bytes;
    source.Project = ParseProjectText(std::string_view(source.Text.constData(), static_cast<size_t>(source.Text.size())), codePage);
    if (source.Project.Failure) {
        *error = QStringLiteral("%1:%2: %3").arg(name).arg(source.Project.Failure->Line).arg(source.Project.Failure->Reason);
        return std::nullopt;
    }
    return source;
}

std::optional<ProjectSource> ReadProjectSource(const QString &path, const CodePage &codePage, QString *error) {
    const auto bytes = ReadWhole(path, error);
    if (!bytes)
        return std::nullopt;
    // The path also serves as the source's name in every later message.
    return ProjectSourceFromBytes(*bytes, path, codePage, error);
}

std::optional<QByteArray> BuildPackage(const ProjectSource &source, const QString &assets, const QString &player,
                                       QString *error, QStringList *notes) {
    // Every message: "PROJECT: JSON-PATH: reason", the path of the field that names the file.
    const auto fail = [&](const PlannedEntry &entry, const QString &reason) {
        *error = QStringLiteral("%1: %2: %3").arg(source.Name, JsonPathOf(entry, source.Project), reason);
        // The lambda returns std::nullopt, so "return fail(...)" serves as the function's own
        // failed result.
        return std::nullopt;
    };
    QByteArray section;
    QString iconPath;
    // Entries are appended in the order PlanFileSection gives. Unpack and check read the section
    // back in that same order, so changing it here alone would misassign every file after the
    // change.
    for (const PlannedEntry &entry : PlanFileSection(source.Project)) {
        QString path;
        if (entry.EntryKind == PlannedEntry::Player) {
            const QString inAssets = QDir(assets).filePath(QStringLiteral("mplayer.exe"));
            // Player precedence: --player first, then mplayer.exe if it is a regular file in the
            // assets folder, else none. With none, the entry is written absent and a note is added
            // when notes is given.
            path = !player.isEmpty() ? player : QFileInfo(inAssets).isFile() ? inAssets : QString();
            if (path.isEmpty() && notes) {
                *notes << QStringLiteral("the project has a media item but no player was given (--player FILE, or "
                                         "mplayer.exe in the assets folder): its media will not play");
            }
        } else if (NamesFile(entry)) {
            // A named file is looked up by its file-name part in the assets folder only. The
            // folders in the builder's path are not used.
            path = QDir(assets).filePath(AssetName(entry));
        } else if (entry.EntryKind == PlannedEntry::Icon) {
            // The engine stops loading at an absent icon, so the icon is always needed: a
            // project that names none takes it from "icon.ico", the name unpack gives it.
            path = QDir(assets).filePath(QStringLiteral("icon.ico"));
            if (!QFileInfo(path).isFile()) {
                return fail(entry, QStringLiteral("the project names no icon file (%1 is empty) and the assets folder "
                                                  "holds no icon.ico; the application needs an icon")
                                       .arg(WhereNamed(entry)));
            }
        }
        if (entry.EntryKind == PlannedEntry::Icon)
            iconPath = path;
        // An empty path writes the entry as absent. This happens for a player that was not found
        // and for a non-icon entry that names no file.
        if (path.isEmpty()) {
            AppendFileEntry(section, std::nullopt);
            continue;
        }
        QString why;
        const auto bytes = ReadRegularFile(path, &why);
        if (!bytes) {
            // The builder's path is added to the message only when the project gives one.
            const QString named = entry.BuilderPath.isEmpty() ? QString()
                                                              : QStringLiteral(" (for \"%1\")").arg(entry.BuilderPath);
            return fail(entry, QStringLiteral("the %1 \"%2\"%3: %4").arg(entry.Label, path, named, why));
        }
        AppendFileEntry(section, *bytes);
    }
    // The package must load whole in the engine: the same verdict `check` gives.
    if (const auto stop = LoadVerdict(source.Project, std::string_view(section.constData(), static_cast<size_t>(section.size())))) {
        // Past the project text, the verdict stops only at a header line (the background
        // colour) or at the icon.
        const auto &header = HeaderFields();
        if (stop->Line > 0 && source.FromJson && stop->Line <= static_cast<int>(header.size()))
            *error = QStringLiteral("%1: header.%2: %3").arg(source.Name, QLatin1String(header[stop->Line - 1].Key), stop->Reason);
        else if (stop->Line > 0)
            *error = QStringLiteral("%1:%2: %3").arg(source.Name).arg(stop->Line).arg(stop->Reason);
        else
            *error = QStringLiteral("%1: header.Icon: the icon \"%2\": %3").arg(source.Name, iconPath, stop->Reason);
        return std::nullopt;
    }
    return ComposePackage(source.Text, section);
}

bool BuildCommand(const BuildOptions &options, const CodePage &codePage, QString *error, QStringList *notes) {
    const auto source = ReadProjectSource(options.Project, codePage, error);
    if (!source)
        return false;
    // Without --assets, the files are looked for beside the project file.
    const QString assets = options.Assets.isEmpty() ? QFileInfo(options.Project).absolutePath() : options.Assets;
    if (!QFileInfo(assets).isDir()) {
        *error = assets + QStringLiteral(": not a folder");
        return false;
    }
    // --player is refused for a project with no media item, because PlanFileSection would plan no
    // player entry to carry it.
    if (!options.Player.isEmpty() && !HasMediaItem(source->Project)) {
        *error = QStringLiteral("%1: --player: the project has no media item, so its package carries no player").arg(options.Project);
        return false;
    }
    const auto package = BuildPackage(*source, assets, options.Player, error, notes);
    if (!package)
        return false;
    // The application reads its package in the code page it was built with, whatever the
    // locale of the machine it runs on.
    const QByteArray record = ComposeCodePageRecord(codePage.Name());
    // An empty record means the code page name cannot be stored, and the build stops before
    // reading the engine.
    if (record.isEmpty()) {
        *error = QStringLiteral("the code page name \"%1\" cannot be recorded in the application; give it as iconv "
                                "names it (letters, digits, \"-\", \"_\", \".\", \":\", \"+\"; at most 31)")
                     .arg(codePage.Name());
        return false;
    }
    const auto engine = ReadWhole(options.Engine, error);
    if (!engine)
        return false;
    // The layout is engine, then code page record, then package, and the package must come last
    // because it is read from the end of the file. The output is written executable.
    return SaveWhole(options.Output, *engine + record + *package, error, true);
}

namespace {

// The package at the end of FILE, or FILE itself read as a project text or its JSON form.
struct Loaded {
    // Set when the file ends in a package; Text is then that package's project text.
    std::optional<Package> FromPackage;
    QByteArray Text;
    TProject Project;
    bool FromJson = false;
};

// The tests run in order: a trailing package, then JSON, then a NUL byte, then plain project text.
std::optional<Loaded> LoadFile(const QString &file, const CodePage &codePage, QString *error) {
    const auto bytes = ReadWhole(file, error);
    if (!bytes)
        return std::nullopt;
    Loaded loaded;
    loaded.FromPackage = Package::FromBytes(*bytes);
    if (loaded.FromPackage) {
        // The package's text is parsed below. A parse failure is not an error here: it stays in
        // Project.Failure for LoadProblem to report.
        loaded.Text = Bytes(loaded.FromPackage->ProjectText());
    } else if (LooksLikeJson(*bytes)) {
        // A JSON file fails here on any parse problem, so a JSON load always has a project without
        // a failure.
        const auto source = ProjectSourceFromBytes(*bytes, file, codePage, error);
        if (!source)
            return std::nullopt;
        loaded.Text = source->Text;
        loaded.FromJson = true;
        // The source is the project its text reads as: read once.
        loaded.Project = source->Project;
        return loaded;
    } else if (bytes->contains('\0')) {
        // A project text never holds a NUL byte; an executable or a cut package does.
        *error = file + QStringLiteral(": no package at the end of the file, and it is no project text");
        return std::nullopt;
    } else {
        loaded.Text = *bytes;
    }
    // Parsing the package or plain text here also leaves any failure in Project.Failure, not in
    // *error.
    loaded.Project = ParseProjectText(std::string_view(loaded.Text.constData(), static_cast<size_t>(loaded.Text.size())), codePage);
    return loaded;
}

// A name for an entry whose own name cannot be used.
QString OwnName(const PlannedEntry &entry) {
    // Item entries are named by item index: the picture of item 3 becomes "item3-picture". A kind
    // not listed gets "entry".
    switch (entry.EntryKind) {
    case PlannedEntry::Icon: return QStringLiteral("icon.ico");
    case PlannedEntry::Background: return QStringLiteral("background");
    case PlannedEntry::Splash: return QStringLiteral("splash");
    case PlannedEntry::Image: return QStringLiteral("item%1-picture").arg(entry.ItemIndex);
    case PlannedEntry::Flash: return QStringLiteral("item%1-movie").arg(entry.ItemIndex);
    case PlannedEntry::ImageButtonOff: return QStringLiteral("item%1-mouse-off").arg(entry.ItemIndex);
    case PlannedEntry::ImageButtonOn: return QStringLiteral("item%1-mouse-on").arg(entry.ItemIndex);
    case PlannedEntry::ImageButtonDown: return QStringLiteral("item%1-mouse-down").arg(entry.ItemIndex);
    case PlannedEntry::Player: return QStringLiteral("mplayer.exe");
    }
    return QStringLiteral("entry");
}

bool NameUsable(const QString &name) {
    const QByteArray native = QFile::encodeName(name);
    // The name is judged in its native encoding. It must be non-blank, at most 255 bytes, free of
    // '/', and neither "." nor "..". For example, "sub/logo.png" fails while "logo.png" passes.
    return !name.trimmed().isEmpty() && native.size() <= 255 && !native.contains('/') && native != "." && native != "..";
}

// One file unpack writes.
struct Planned {
    QString Name;
    QByteArray Bytes;
    QString Label; // what it is, for messages
};

// Holds the files unpack will write, in order, with a name index for collision tests. Callers test
// names with Free or Find before Add, which does not check for duplicates itself.
class UnpackPlan {
public:
    const std::vector<Planned> &Files() const { return files_; }

    // NAME, or NAME with "-2", "-3", ... before its extension: the first that no planned
    // file takes. (A name that exists in the folder is not avoided: creating it fails and
    // nothing is unpacked, rather than files landing beside the ones already there.)
    QString Free(const QString &name) const {
        // With "logo.png" and "logo-2.png" both taken, the result is "logo-3.png". A name whose
        // only dot is at index 0, like ".cfg", has no extension and becomes ".cfg-2".
        if (!byName_.contains(name))
            return name;
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString stem = dot > 0 ? name.left(dot) : name;
        const QString extension = dot > 0 ? name.mid(dot) : QString();
        for (int n = 2;; ++n) {
            const QString candidate = QStringLiteral("%1-%2%3").arg(stem).arg(n).arg(extension);
            if (!byName_.contains(candidate))
                return candidate;
        }
    }

    const Planned *Find(const QString &name) const {
        const auto it = byName_.constFind(name);
        // The pointer goes into files_ and lasts only until the next Add, because push_back may
        // reallocate.
        return it == byName_.constEnd() ? nullptr : &files_[*it];
    }

    void Add(Planned file) {
        // files_.size() before push_back is the index the new file will have.
        byName_.insert(file.Name, files_.size());
        files_.push_back(std::move(file));
    }

private:
    std::vector<Planned> files_;
    QHash<QString, size_t> byName_;
};

// Creates every planned file new in DIR; on any failure removes what it made, the folder
// too when it made it, and says why.
bool WriteNewFiles(const QString &dir, const std::vector<Planned> &files, QString *error) {
    // Remembering whether the folder existed lets undo remove it only when this call created it.
    const bool existed = QFileInfo(dir).isDir();
    if (!existed) {
        const QString parent = QFileInfo(dir).absolutePath();
        // mkdir fails if the folder appeared between the test and the call, and that is reported
        // as a failure to create it.
        if (!QDir().mkpath(parent) || !QDir().mkdir(dir)) {
            *error = dir + QStringLiteral(": cannot create the folder");
            return false;
        }
    }
    // Every file is created relative to this folder descriptor, not by path.
    FileDescriptor folder = OpenFolder(dir);
    if (!folder.IsOpen()) {
        *error = dir + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    std::vector<QByteArray> made;
    // Only names recorded in made are removed, so files already in the folder are never touched.
    // The caller passes err captured beforehand, because the cleanup calls can change errno.
    auto undo = [&](const QString &name, int err, const QString &extra) {
        for (const QByteArray &native : made)
            ::unlinkat(folder.Get(), native.constData(), 0);
        folder.Close();
        if (!existed)
            QDir().rmdir(dir);
        *error = QStringLiteral("%1: %2%3; nothing was unpacked")
                     .arg(QDir(dir).filePath(name), QString::fromLocal8Bit(std::strerror(err)), extra);
        return false;
    };
    for (const Planned &file : files) {
        // Each file is created new with mode 0644, so an existing name makes creation fail with
        // EEXIST. That case gets the explanatory suffix below.
        FileDescriptor out = CreateNewFileIn(folder.Get(), file.Name, 0644);
        if (!out.IsOpen()) {
            const int err = errno;
            return undo(file.Name, err,
                        err == EEXIST ? QStringLiteral(" (unpack creates every file new: it never replaces a file or writes "
                                                       "through a link)")
                                      : QString());
        }
        // The name is recorded before writing, so a partly written file is removed too.
        made.push_back(QFile::encodeName(file.Name));
        const bool written = WriteWhole(out.Get(), std::string_view(file.Bytes.constData(), static_cast<size_t>(file.Bytes.size())));
        // errno is read right after the write. A close error replaces it only when the write
        // itself succeeded, so the first failure is the one reported.
        int err = errno;
        const bool closed = out.Close();
        if (written && !closed)
            err = errno;
        if (!written || !closed)
            return undo(file.Name, err, QString());
    }
    return true;
}

} // namespace

bool UnpackCommand(const QString &file, const QString &dir, const CodePage &codePage, QString *error, QStringList *notes) {
    QStringList ignored;
    // A local list stands in for null notes, so the notes below can be appended without checks.
    if (!notes)
        notes = &ignored;
    const auto package = Package::Read(file, error);
    if (!package)
        return false;
    const QByteArray text = Bytes(package->ProjectText());
    // The file names depend on the whole project, so any parse failure stops unpack before
    // anything is planned.
    const TProject project = ParseProjectText(package->ProjectText(), codePage);
    if (project.Failure) {
        *error = QStringLiteral("%1:%2: %3; without the whole project text its files cannot be told apart, so nothing was unpacked")
                     .arg(file).arg(project.Failure->Line).arg(project.Failure->Reason);
        return false;
    }

    // Everything is planned before anything is written.
    UnpackPlan plan;
    // project.txt is planned first, so an asset with that name gets "project-2.txt" later on.
    plan.Add({QStringLiteral("project.txt"), text, QStringLiteral("the project text")});
    if (!package->RecordedCodePage().isEmpty())
        *notes << QStringLiteral("project.txt is in the code page %1, recorded in the application: build it again with "
                                 "--codepage %1")
                      .arg(package->RecordedCodePage());
    bool renamed = false;
    FileSectionReader reader(package->FileSection());
    for (const PlannedEntry &entry : PlanFileSection(project)) {
        // The offset before Next is kept for the truncation message.
        const size_t at = reader.Position();
        const FileEntry data = reader.Next();
        if (reader.Truncated()) {
            *error = QStringLiteral("%1: file section: the %2 entry at byte %3 reaches past the end of the package, which is "
                                    "cut short; nothing was unpacked")
                         .arg(file, entry.Label)
                         .arg(at);
            return false;
        }
        // An entry written absent has no bytes, and no file is made for it.
        if (!data.Present)
            continue;
        const QByteArray bytes = Bytes(data.Data);
        const QString wanted = AssetName(entry);
        const QString described = entry.BuilderPath.isEmpty() ? entry.Label
                                                              : QStringLiteral("%1 \"%2\"").arg(entry.Label, entry.BuilderPath);
        if (!NameUsable(wanted)) {
            // An unusable name is replaced by OwnName, made unique through Free.
            const QString name = plan.Free(OwnName(entry));
            *notes << QStringLiteral("%1: the %2 has no usable file name (%3 %4)")
                          .arg(name, described, WhereNamed(entry),
                               wanted.trimmed().isEmpty() ? QStringLiteral("names no file") : QStringLiteral("names none that can be written"));
            plan.Add({name, bytes, described});
            // The rebuild note is skipped only for an icon that lands as "icon.ico", the name
            // build falls back to for a project that names no icon.
            renamed = renamed || entry.EntryKind != PlannedEntry::Icon || name != u"icon.ico";
            continue;
        }
        if (const Planned *same = plan.Find(wanted)) {
            // Two entries with the same name and identical bytes share one file, as build would
            // read one file for both. A clash with project.txt always goes apart.
            if (same->Bytes == bytes && same->Name != u"project.txt")
                continue; // one file serves both entries, as build takes it for both
            // Other bytes under a taken name go to a "-N" name, and the note names who holds the
            // original.
            const QString name = plan.Free(wanted);
            *notes << QStringLiteral("%1: the %2, written apart: \"%3\" is taken by the %4, with other bytes")
                          .arg(name, described, wanted, same->Label);
            plan.Add({name, bytes, described});
            renamed = true;
            continue;
        }
        plan.Add({wanted, bytes, described});
    }
    // Bytes left after the last planned entry give only a note here, while check reports them as a
    // problem.
    const size_t trailing = package->FileSection().size() - reader.Position();
    if (trailing > 0)
        *notes << QStringLiteral("%1 bytes follow the last entry of the file section: no entry holds them, they were not unpacked").arg(trailing);
    if (renamed)
        *notes << QStringLiteral("build takes each file by the name the project text gives: rename the files above, or edit their "
                                 "paths in project.txt, to build this package again");
    // Nothing is written until every entry is planned and every name is settled.
    return WriteNewFiles(dir, plan.Files(), error);
}

std::optional<QByteArray> DumpCommand(const QString &file, const CodePage &codePage, QString *error) {
    const auto loaded = LoadFile(file, codePage, error);
    if (!loaded)
        return std::nullopt;
    // LoadFile does not reject a package or text whose project failed to parse, so this prints
    // whatever Project holds.
    return QJsonDocument(ProjectToJson(loaded->Project)).toJson(QJsonDocument::Indented);
}

namespace {

// The first problem of LOADED by the engine's own verdict; empty when it loads whole.
QString LoadProblem(const Loaded &loaded) {
    const TProject &project = loaded.Project;
    // Without a package there is no file section to judge, so only the parse failure and then the
    // background colour stop are reported.
    if (!loaded.FromPackage) {
        // A project text alone: its own failure, and the background colour the engine reads
        // with the file section.
        if (project.Failure)
            return LoadFailureText(*project.Failure);
        if (const auto stop = BackgroundStop(project.Header))
            return LoadFailureText(*stop);
        return QString();
    }
    const std::string_view section = loaded.FromPackage->FileSection();
    // The engine's verdict first: where it stops loading.
    if (const auto stop = LoadVerdict(project, section))
        return LoadFailureText(*stop);

    FileSectionReader reader(section);
    for (const PlannedEntry &entry : PlanFileSection(project)) {
        const size_t at = reader.Position();
        // An entry that is missing altogether is not the same package as one written absent (-1).
        if (at == section.size())
            return QStringLiteral("file section: it ends before the %1 entry").arg(entry.Label);
        const FileEntry data = reader.Next();
        if (reader.Truncated())
            return QStringLiteral("file section: the %1 entry at byte %2 reaches past the end of the package").arg(entry.Label).arg(at);
        // An absent player is allowed, as build writes one when none was found. An absent file
        // that the project names is a problem.
        if (!data.Present && NamesFile(entry) && entry.EntryKind != PlannedEntry::Player)
            return QStringLiteral("file section: the %1 \"%2\" is absent").arg(entry.Label, entry.BuilderPath);
    }
    // Unlike unpack, which only notes them, check treats leftover bytes as a problem.
    const size_t left = section.size() - reader.Position();
    if (left > 0)
        return QStringLiteral("file section: %1 bytes follow the last entry").arg(left);
    return QString();
}

} // namespace

std::optional<CheckReport> CheckCommand(const QString &file, const CodePage &codePage, const CheckOptions &options,
                                        QString *error) {
    const auto loaded = LoadFile(file, codePage, error);
    if (!loaded)
        return std::nullopt;
    CheckReport report;
    // The first load problem becomes the report's single error, and no findings are listed after
    // it.
    if (const QString problem = LoadProblem(*loaded); !problem.isEmpty()) {
        report.Lines << QStringLiteral("%1: %2").arg(file, problem);
        report.Errors = 1;
        return report;
    }
    if (!loaded->FromPackage)
        report.Source = ProjectSource{.Text = loaded->Text, .Project = loaded->Project, .Name = file, .FromJson = loaded->FromJson};
    if (!options.Assets.isEmpty()) {
        // --assets only makes sense for a project, since a package already carries its files.
        if (loaded->FromPackage) {
            *error = QStringLiteral("--assets: %1 is an application that carries its files; --assets goes with a project").arg(file);
            return std::nullopt;
        }
        if (!QFileInfo(options.Assets).isDir()) {
            *error = options.Assets + QStringLiteral(": not a folder");
            return std::nullopt;
        }
        // The very packing build does, so that the verdict is build's.
        ProjectSource source;
        source.Text = loaded->Text;
        source.Project = loaded->Project;
        source.Name = file;
        source.FromJson = loaded->FromJson;
        QString problem;
        // Packing is done with no player and no notes, so only a failure that would stop build
        // counts. It is reported as one error.
        if (!BuildPackage(source, options.Assets, QString(), &problem)) {
            report.Lines << problem;
            report.Errors = 1;
            return report;
        }
    }
    // Each finding counts as an error or a warning. A JSON source is located by JSON path, a text
    // source by "line N: path".
    for (const CheckFinding &finding : CheckProject(loaded->Project)) {
        const bool isError = finding.Level == CheckLevel::Error;
        (isError ? report.Errors : report.Warnings) += 1;
        const QString path = JsonPathOf(finding.Place, loaded->Project);
        const QString where = loaded->FromJson
                                  ? path
                                  : QStringLiteral("line %1: %2").arg(TextLineOf(finding.Place, loaded->Project)).arg(path);
        report.Lines << QStringLiteral("%1: %2: %3: %4")
                            .arg(file, where, isError ? QStringLiteral("error") : QStringLiteral("warning"), finding.Reason);
    }
    return report;
}

} // namespace formrun
