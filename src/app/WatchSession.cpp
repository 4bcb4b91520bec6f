#include "app/WatchSession.h"

#include "Formpack.h"
#include "app/FirstPaint.h"
#include "app/Inspect.h"
#include "app/ProgramForm.h"
#include "platform/CodePage.h"
#include "platform/TempFolder.h"
#include "project/FileSectionPlan.h"
#include "project/PackageContainer.h"
#include "shell/Form2.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QThread>

#include <cstdio>

namespace formrun {

namespace {

void PrintTo(FILE *stream, const QString &text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

bool WriteWhole(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Editors save in bursts (a temporary file, a rename, a second write): one build after the
// burst is over.
constexpr int SettleAfterChangeMs = 150;

// The names of the files the package of PROJECT takes from the assets folder: those the
// project names, "icon.ico" and "mplayer.exe" (taken when the project names no icon, or has
// a media item). None when the project does not read: its build fails on the text alone.
QStringList NamedAssets(const QByteArray &project, const QString &name) {
    QString error;
    const std::optional<ProjectSource> source = ProjectSourceFromBytes(project, name, CodePage::Current(), &error);
    if (!source)
        return {};
    QStringList names{QStringLiteral("icon.ico"), QStringLiteral("mplayer.exe")};
    for (const PlannedEntry &entry : PlanFileSection(source->Project)) {
        if (!entry.BuilderPath.trimmed().isEmpty())
            names << SafeFileNamePart(entry.BuilderPath);
    }
    names.removeDuplicates();
    names.sort();
    return names;
}

} // namespace

TWatchSession::TWatchSession(WatchOptions options) : options_(std::move(options)) {
    options_.Project = QFileInfo(options_.Project).absoluteFilePath();
    options_.Assets = QFileInfo(options_.Assets.isEmpty() ? QFileInfo(options_.Project).absolutePath() : options_.Assets)
                          .absoluteFilePath();
    if (!options_.Inspect.isEmpty())
        options_.Inspect = QFileInfo(options_.Inspect).absoluteFilePath();
    settle_.setSingleShot(true);
    settle_.setInterval(SettleAfterChangeMs);
    connect(&settle_, &QTimer::timeout, this, &TWatchSession::Rebuild);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &TWatchSession::Changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &TWatchSession::Changed);
}

TWatchSession::~TWatchSession() {
    form_.reset();
    form2_.reset();
    if (!packageFile_.isEmpty())
        QFile::remove(packageFile_);
}

void TWatchSession::Start() {
    Rebuild();
}

void TWatchSession::Changed() {
    // A file replaced by a rename leaves the watch: it is watched again after the build.
    settle_.start();
}

void TWatchSession::WatchFiles() {
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    // The folders too: an editor that saves by rename replaces the file the watch held.
    QStringList paths{QFileInfo(options_.Project).absolutePath(), options_.Assets};
    if (QFileInfo::exists(options_.Project))
        paths << options_.Project;
    for (const QFileInfo &asset : QDir(options_.Assets).entryInfoList(QDir::Files)) {
        if (asset.absoluteFilePath() != options_.Inspect)
            paths << asset.absoluteFilePath();
    }
    paths.removeDuplicates();
    watcher_.addPaths(paths);
}

QByteArray TWatchSession::Fingerprint() const {
    QFile project(options_.Project);
    QByteArray print = project.open(QIODevice::ReadOnly) ? project.readAll() : QByteArray("(unreadable)");
    // Only the files the package takes count: the application's own files in its program
    // folder (a log it writes on show, the data it reads) make nothing again.
    for (const QString &name : NamedAssets(print, options_.Project)) {
        const QFileInfo asset(QDir(options_.Assets).filePath(name));
        print += '\0' + QFile::encodeName(name) + '\0' +
                 (asset.isFile() ? QByteArray::number(asset.size()) + '\0' +
                                       QByteArray::number(asset.lastModified().toMSecsSinceEpoch())
                                 : QByteArray("(absent)"));
    }
    return print;
}

void TWatchSession::Rebuild() {
    // The window is busy inside one of its own actions (a message box, a transfer waited
    // for): it cannot go from under them. The build waits until they are over.
    if (QThread::currentThread()->loopLevel() > 1) {
        settle_.start();
        return;
    }
    WatchFiles();
    const QByteArray print = Fingerprint();
    if (print == lastTried_)
        return;
    lastTried_ = print;

    // The checker's verdict first, as formpack check prints it: warnings are said and the
    // window is built; an error keeps the window as it was.
    const CodePage &page = CodePage::Current();
    QString error;
    CheckOptions checkOptions;
    checkOptions.Assets = options_.Assets;
    const std::optional<CheckReport> report = CheckCommand(options_.Project, page, checkOptions, &error);
    if (!report) {
        PrintTo(stderr, QStringLiteral("formrun: %1\n").arg(error));
        return;
    }
    for (const QString &line : report->Lines)
        PrintTo(stderr, line + u'\n');
    if (report->Errors > 0)
        return;
    const std::optional<ProjectSource> source = ReadProjectSource(options_.Project, page, &error);
    const std::optional<QByteArray> package =
        source ? BuildPackage(*source, options_.Assets, QString(), &error) : std::nullopt;
    if (!package) {
        PrintTo(stderr, QStringLiteral("formrun: %1\n").arg(error));
        return;
    }
    // The package lives in the engine's private folder; each build has a name of its own,
    // since the window being replaced may still read the one before.
    const QString folder = TempFolder();
    const QString file = QDir(folder).filePath(QStringLiteral("watch-%1.package").arg(++builds_));
    if (folder.isEmpty() || !WriteWhole(file, *package)) {
        PrintTo(stderr, QStringLiteral("formrun: cannot write the package to the temporary folder\n"));
        return;
    }
    ShowWindow(file);
}

void TWatchSession::ShowWindow(const QString &packageFile) {
    const bool replacing = form_ != nullptr;
    const QPoint place = replacing ? form_->pos() : QPoint();
    // The old window goes without its close actions: closing it would end the program.
    form_.reset();
    form2_.reset();
    if (!packageFile_.isEmpty())
        QFile::remove(packageFile_);
    packageFile_ = packageFile;

    form2_ = std::make_unique<TForm2>();
    form_ = std::make_unique<TProgramForm>(form2_.get(), TProgramForm::Context{packageFile, {}, options_.Assets});
    // No splash while watching: the form comes back from where the splash would have
    // kept it, and a window made again stands where the last one stood.
    if (form_->UseSplash())
        form_->move(form_->SavedPosition());
    if (replacing)
        form_->move(place);
    form_->show();
    PrintTo(stdout, QStringLiteral("formrun: %1: window built\n").arg(options_.Project));
    if (options_.Inspect.isEmpty())
        return;
    TProgramForm *form = form_.get();
    RunAfterFirstPaint(form, form->ClientArea(), [this, form] {
        QTimer::singleShot(options_.SettleMs, form, [this, form] {
            if (!WriteWhole(options_.Inspect, QJsonDocument(InspectForm(*form)).toJson(QJsonDocument::Indented)))
                PrintTo(stderr, QStringLiteral("formrun: cannot write the inspection %1\n").arg(options_.Inspect));
        });
    });
}

} // namespace formrun
