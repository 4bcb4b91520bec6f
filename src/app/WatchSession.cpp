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
// burst is over, which takes a few milliseconds; a save by rename is one event.
constexpr int SettleAfterChangeMs = 50;

// The names of the files the package of PROJECT takes from the assets folder: those the
// project names, "icon.ico" and "mplayer.exe" (taken when the project names no icon, or has
// a media item).
QStringList NamedAssets(const TProject &project) {
    QStringList names{QStringLiteral("icon.ico"), QStringLiteral("mplayer.exe")};
    for (const PlannedEntry &entry : PlanFileSection(project)) {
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

QByteArray TWatchSession::AssetPrint() const {
    QByteArray print;
    for (const QString &name : namedAssets_) {
        const QFileInfo asset(QDir(options_.Assets).filePath(name));
        print += QFile::encodeName(name) + '\0' +
                 (asset.isFile() ? QByteArray::number(asset.size()) + '\0' +
                                       QByteArray::number(asset.lastModified().toMSecsSinceEpoch())
                                 : QByteArray("(absent)")) +
                 '\0';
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
    QFile projectFile(options_.Project);
    const std::optional<QByteArray> bytes =
        projectFile.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(projectFile.readAll()) : std::nullopt;
    // Nothing the window is made from changed (a folder touched, a file saved unchanged, the
    // inspection written, a file of the application's own): nothing is made again. This
    // costs a read and a look at the named files, never a parse.
    if (tried_ && bytes == lastProject_ && AssetPrint() == lastAssets_)
        return;
    tried_ = true;
    lastProject_ = bytes;
    lastAssets_ = AssetPrint();

    // The checker's verdict first, as formpack check prints it: warnings are said and the
    // window is built; an error keeps the window as it was. The check leaves the packing to
    // the build below, which says what check --assets would say, and the build packs the
    // project as the check read it: one read and one packing per save.
    const CodePage &page = CodePage::Current();
    QString error;
    const std::optional<CheckReport> report = CheckCommand(options_.Project, page, CheckOptions{}, &error);
    if (!report) {
        PrintTo(stderr, QStringLiteral("formrun: %1\n").arg(error));
        return;
    }
    // One write for all the lines: a large project's warnings run to thousands.
    if (!report->Lines.isEmpty())
        PrintTo(stderr, report->Lines.join(u'\n') + u'\n');
    if (report->Errors > 0)
        return;
    if (!report->Source) {
        PrintTo(stderr, QStringLiteral("formrun: %1 is an application; --watch takes its project\n").arg(options_.Project));
        return;
    }
    const std::optional<ProjectSource> &source = report->Source;
    // From now on these files count; one that is missing makes the window when it comes.
    namedAssets_ = NamedAssets(source->Project);
    lastAssets_ = AssetPrint();
    const std::optional<QByteArray> package = BuildPackage(*source, options_.Assets, QString(), &error);
    if (!package) {
        PrintTo(stderr, error + u'\n');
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
