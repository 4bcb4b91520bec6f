#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace formrun {

// What the command line chose. None of it changes what a package does: it picks where the
// package comes from and adds diagnostics.
struct EngineOptions {
    QString PackageFile;   // the file whose end holds the package
    bool FileGiven = false; // PackageFile is the command line's FILE, not formrun's own executable
    QString CodePage;      // empty: the default
    bool Diagnose = false;
    QString Screenshot;    // PNG to write once the form is up, then close
    QString Inspect;       // JSON to write once the form is up, then close
    int SettleMs = 0;
    QString InstallFile;   // --install: put FILE into the desktop menu instead of running it
    QString UninstallFile; // --uninstall: take it out again
    QString WatchFile;     // --watch: a project text or its JSON form, shown and made again on each change
    QString Assets;        // --assets: the folder with the files the watched project names
};

struct ParsedCommandLine {
    std::optional<EngineOptions> Options; // set when the engine is to run
    QString Output;                      // text for stdout (--help, --version)
    QString Error;                       // text for stderr; the exit code is then 2
};

ParsedCommandLine ParseCommandLine(const QStringList &arguments, const QString &ownExecutable);

} // namespace formrun
