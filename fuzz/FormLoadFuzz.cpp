// The runtime form's load path on hostile packages, offscreen and without the network:
// the input is the whole file the package is read from. The form must stop where the
// container and the loader stop (no package: before any line; a project text that fails:
// at that line; a whole text: nowhere, or before any line for a bad file section), and
// every file it extracts must stay in the private temporary folder. Projects with a browser or a flash item are passed over: those start
// the web engine, whose load is the browser tests' concern.

#include "FuzzCheck.h"

#include "app/ProgramForm.h"
#include "platform/CodePage.h"
#include "project/PackageContainer.h"
#include "project/ProjectText.h"
#include "shell/Form2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

namespace {

using namespace formrun;

struct Sandbox {
    QTemporaryDir root;
    QString base;
    QString app;

    Sandbox() {
        FUZZ_CHECK(root.isValid(), "a temporary folder");
        base = QDir(root.path()).canonicalPath();
        for (const char *dir : {"runtime", "home", "files"})
            QDir(base).mkpath(QLatin1String(dir));
        QFile::setPermissions(base + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + QStringLiteral("/runtime")));
        qputenv("HOME", QFile::encodeName(base + QStringLiteral("/home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/home")));
        qputenv("WINEPREFIX", QFile::encodeName(base + QStringLiteral("/wine")));
        // Whatever a picture's location names, a download goes to a port where nothing listens.
        for (const char *proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ftp_proxy", "all_proxy", "ALL_PROXY"})
            qputenv(proxy, "http://127.0.0.1:9");
        qunsetenv("no_proxy");
        qunsetenv("NO_PROXY");
        app = base + QStringLiteral("/files/app");
    }
    QString TempFolder() const { return base + QStringLiteral("/runtime/formrun"); }
    QStringList Entries(const QString &folder) const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
};


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Sandbox box;
    FuzzApplication("fuzz_form_load");

    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<Package> package = Package::FromBytes(bytes);
    std::optional<TProject> project;
    if (package) {
        project = ParseProjectText(package->ProjectText(), CodePage::Current());
        const bool web = std::any_of(project->ItemTable.begin(), project->ItemTable.end(), [](const TItem &item) {
            return item.ItemType == ItemWebBrowser || item.ItemType == ItemFlash;
        });
        if (web)
            return 0;
    }
    {
        QFile file(box.app);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(), "the package file");
    }

    {
        TForm2 form2;
        // No action runs: this is the load, not the application.
        TProgramForm form(&form2, TProgramForm::Context{box.app, [](const TAction &) {}});
        const auto &stopped = form.LoadStoppedAt();
        if (!package) {
            FUZZ_CHECK(stopped && stopped->Line == 0 && !stopped->Reason.isEmpty(), "no package: the load stops before any line");
        } else if (project->Failure) {
            if (!stopped || stopped->Line != project->Failure->Line) {
                std::fprintf(stderr, "loader: line %d; form: %s\n", project->Failure->Line,
                             stopped ? qPrintable(QString::number(stopped->Line) + u' ' + stopped->Reason) : "whole");
                FUZZ_CHECK(false, "the form stops where the loader stops");
            }
        } else if (stopped && (stopped->Line != 0 || stopped->Reason.isEmpty())) {
            // Past a whole text only the file section can stop the load, before any line.
            std::fprintf(stderr, "form stopped at line %d: %s\n", stopped->Line, qPrintable(stopped->Reason));
            FUZZ_CHECK(false, "a whole project text stops the form only in its file section");
        }
        form.close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    const QStringList top = box.Entries(box.base);
    FUZZ_CHECK(std::all_of(top.begin(), top.end(), [](const QString &n) { return n == u"runtime" || n == u"home" || n == u"files" || n == u"wine"; }),
               "nothing is written beside the private folders");
    const QStringList runtime = box.Entries(box.base + QStringLiteral("/runtime"));
    FUZZ_CHECK(runtime.isEmpty() || runtime == QStringList{QStringLiteral("formrun")}, "the runtime folder holds the temporary folder only");
    FUZZ_CHECK(box.Entries(box.base + QStringLiteral("/files")) == QStringList{QStringLiteral("app")}, "nothing is written beside the package");
    // Extracted files stay in the temporary folder; they go before the next input.
    for (const QString &file : box.Entries(box.TempFolder()))
        QFile::remove(box.TempFolder() + u'/' + file);
    return 0;
}
