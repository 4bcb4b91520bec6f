#pragma once

// The work of `formpack`: building, unpacking, dumping and checking packages. Every
// function reports its first error as one line naming the file, line or entry.

#include "project/ProjectText.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace formrun {

class CodePage;

// A project read from a project text or its JSON form.
struct ProjectSource {
    QByteArray Text;   // the project text bytes that go into the package
    TProject Project;  // what the loader reads from them
};

// Reads PATH: JSON when it holds a JSON object, else a project text.
std::optional<ProjectSource> ReadProjectSource(const QString &path, const CodePage &codePage, QString *error);
// The same from bytes; NAME is used in messages.
std::optional<ProjectSource> ProjectSourceFromBytes(const QByteArray &bytes, const QString &name,
                                                    const CodePage &codePage, QString *error);

// The whole package (project text, file section, trailer) for SOURCE, every named file
// taken from ASSETS by its file-name part; the player entry from PLAYER when the project
// has a media item (absent when PLAYER is empty).
std::optional<QByteArray> BuildPackage(const ProjectSource &source, const QString &assets, const QString &player,
                                       QString *error);

struct BuildOptions {
    QString Project;
    QString Assets;  // default: the project's folder
    QString Engine;  // default: the formrun beside formpack
    QString Player;
    QString Output;
};
bool BuildCommand(const BuildOptions &options, const CodePage &codePage, QString *error);

// Writes project.txt exactly as stored and every embedded file under its safe name into DIR.
bool UnpackCommand(const QString &file, const QString &dir, const CodePage &codePage, QString *error);

// The loader's view of FILE (a file with a package at its end, or a project text) as JSON.
std::optional<QByteArray> DumpCommand(const QString &file, const CodePage &codePage, QString *error);

// Empty when the whole project text loads and every named file is present; else the
// first problem: "line N: reason" or "file section: ...".
std::optional<QString> CheckCommand(const QString &file, const CodePage &codePage, QString *error);

} // namespace formrun
