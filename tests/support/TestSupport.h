#pragma once

#include "project/ProjectText.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace formrun::test {

// A private runtime folder for the test's lifetime: XDG_RUNTIME_DIR points into a fresh
// temporary folder, so the engine's temp folder is $dir/formrun.
class ScopedRuntimeDir {
public:
    ScopedRuntimeDir();
    ~ScopedRuntimeDir();
    QString Path() const { return dir_.path(); }
    // The user's temp folder inside it, ending with "/": the package copy lives there.
    QString TempFolder() const { return dir_.path() + QStringLiteral("/formrun/"); }
    // This process's own engine folder inside that, ending with "/": extracted files live there.
    QString EngineFolder() const;
    // Names of the files in the user's temp folder and in this process's engine folder, sorted.
    QStringList TempFiles() const;

private:
    QTemporaryDir dir_;
    QByteArray saved_;
    bool hadSaved_;
};

// The project text for a JSON project (fields left out take their defaults).
QByteArray ProjectTextFromJson(const QByteArray &json);

// The project read back from project text bytes, in windows-1252.
TProject Parse(const QByteArray &text);

// A small valid ICO file.
QByteArray IconBytes();
// A PNG of the given size and colour.
QByteArray PngBytes(int width, int height, quint32 rgb);

// The package (text, file section, trailer) for a JSON project or project text. Every
// file the project names is looked up in ASSETS by its file-name part; the icon defaults
// to IconBytes() when the project names "icon.ico" or nothing, so most tests name nothing.
QByteArray PackageFor(const QByteArray &projectJsonOrText, const QMap<QString, QByteArray> &assets = {},
                      const std::optional<QByteArray> &player = std::nullopt);

// Writes CONTENT to PATH (creating folders); returns PATH.
QString WriteFile(const QString &path, const QByteArray &content);
QByteArray ReadFile(const QString &path);

} // namespace formrun::test
