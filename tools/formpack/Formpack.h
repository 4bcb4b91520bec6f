#pragma once

// The work of `formpack`: building, unpacking, dumping and checking packages. Every
// function reports its first error as one line naming the file and the line, the JSON path
// or the entry.

#include "project/ProjectText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace formrun {

class CodePage;

// A project read from a project text or its JSON form.
struct ProjectSource {
    QByteArray Text;   // the project text bytes that go into the package
    TProject Project;  // what the loader reads from them
    QString Name;      // the file it came from, for messages
    bool FromJson = false;
};

// Reads PATH: JSON when it holds a JSON object, else a project text. A project text must
// load whole ("PATH:LINE: reason"); a JSON project must be exactly the JSON form, and every
// mistake is named by its JSON path ("PATH: items[2].X: not a 32-bit integer"), a text the
// code page cannot hold included.
std::optional<ProjectSource> ReadProjectSource(const QString &path, const CodePage &codePage, QString *error);
// The same from bytes; NAME is used in messages.
std::optional<ProjectSource> ProjectSourceFromBytes(const QByteArray &bytes, const QString &name,
                                                    const CodePage &codePage, QString *error);

// The whole package (project text, file section, trailer) for SOURCE, every named file
// taken from ASSETS by its file-name part: the icon from "icon.ico" when the project names
// none; the player from PLAYER, else from "mplayer.exe" in ASSETS, when the project has a
// media item (absent when neither is there). Refused when the engine would not load the
// package whole: an icon that is neither an icon nor a picture, a background colour that
// names no colour.
std::optional<QByteArray> BuildPackage(const ProjectSource &source, const QString &assets, const QString &player,
                                       QString *error, QStringList *notes = nullptr);

struct BuildOptions {
    QString Project;
    QString Assets;  // default: the project's folder
    QString Engine;  // default: the formrun beside formpack
    QString Player;  // default: mplayer.exe in the assets folder
    QString Output;
};
// NOTES gets what the author should know that is no error (a media item without a player).
bool BuildCommand(const BuildOptions &options, const CodePage &codePage, QString *error, QStringList *notes = nullptr);

// Writes project.txt exactly as stored and every embedded file into DIR (made when
// missing), each under the file-name part of its path. A file whose name is missing,
// unusable or taken by another file with other bytes is written under a name of its own,
// and NOTES says which and why. Every file is created new: a name that exists in DIR, even
// as a link, is never written through, and on any error everything written is removed again.
bool UnpackCommand(const QString &file, const QString &dir, const CodePage &codePage, QString *error,
                   QStringList *notes = nullptr);

// The loader's view of FILE (a file with a package at its end, a project text or its JSON
// form) as JSON.
std::optional<QByteArray> DumpCommand(const QString &file, const CodePage &codePage, QString *error);

struct CheckOptions {
    // With a project: the folder its files come from, checked as build takes them.
    QString Assets;
};

// What check says about a file: a line each, "FILE: WHERE: error: reason" or "...: warning:
// ...". A stop of loading comes alone, as "FILE: line N: reason" or "FILE: file section:
// ...", and counts as an error.
struct CheckReport {
    QStringList Lines;
    int Errors = 0;
    int Warnings = 0;
    // The project as read, when FILE is a project (not a package) that loads: what build
    // packs, so that a caller that builds after the check reads it once.
    std::optional<ProjectSource> Source;
};

// The engine's own verdict on FILE (it loads whole, its file section holds every file the
// project names and nothing more; with ASSETS, a project's files are there as build wants
// them), then, when it loads, the project check: every reference that names nothing and
// every record the engine would not make, each named by its JSON path (a JSON project) or
// by its line and path (a project text or a package).
std::optional<CheckReport> CheckCommand(const QString &file, const CodePage &codePage, const CheckOptions &options,
                                        QString *error);

} // namespace formrun
