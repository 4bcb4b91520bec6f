#pragma once

// Projects, asset folders and package readers shared by the formpack tests.

#include "Formpack.h"
#include "project/PackageContainer.h"
#include "platform/CodePage.h"
#include "support/ProcessRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QProcessEnvironment>
#include <QStringList>

#include <optional>
#include <utility>

namespace formrun::test {

// Runs formpack with ARGUMENTS; FORMRUN_CODEPAGE is unset and the locale is C (so the code
// page is windows-1252) unless ENV sets them.
inline ProgramRun Formpack(const QStringList &arguments, const QMap<QString, QString> &env = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("FORMRUN_CODEPAGE"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (auto it = env.begin(); it != env.end(); ++it)
        environment.insert(it.key(), it.value());
    return RunProgram(QStringLiteral(FORMPACK_BINARY), arguments, environment);
}

// Everything below DIR, links included and never followed: each relative path with "file:"
// and its bytes, "link:" and its target, or "folder".
inline QMap<QString, QByteArray> TreeOf(const QString &dir) {
    QMap<QString, QByteArray> tree;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(dir).relativeFilePath(path);
        if (info.isSymLink())
            tree.insert(relative, "link:" + QFile::encodeName(info.symLinkTarget()));
        else if (info.isDir())
            tree.insert(relative, "folder");
        else
            tree.insert(relative, "file:" + ReadFile(path));
    }
    return tree;
}

// A project that names a file for every kind of entry, with items out of entry order so
// that the section's order (images, then flash items, then image buttons) shows.
inline QByteArray EveryEntryProjectJson() {
    return R"({
      "header": {"Title": "Every entry", "Icon": "C:\\art\\app.ico", "BGType": 1,
                 "BGImage": "C:\\art\\back.png", "SplashPath": "D:splash.jpg", "UseSplash": true},
      "items": [
        {"ItemType": 2, "Name": "PicA", "Location": "C:\\art\\a.png"},
        {"ItemType": 17, "Name": "Movie", "Location": "C:\\movies\\intro.swf"},
        {"ItemType": 18, "Name": "Go", "MouseOffLocation": "C:\\b\\off.png",
         "MouseOnLocation": "C:\\b\\on.png", "MouseDownLocation": "C:\\b\\down.png"},
        {"ItemType": 2, "Name": "PicB", "Location": "E:b.png"},
        {"ItemType": 16, "Name": "Video", "Location": "C:\\v\\clip.avi"},
        {"ItemType": 1, "Name": "Ok", "Caption": "OK", "Location": "C:\\not\\an\\entry.png"}
      ]
    })";
}

// The asset file names of EveryEntryProjectJson in section order (the player last).
inline QStringList EveryEntryFileNames() {
    return {QStringLiteral("app.ico"),  QStringLiteral("back.png"), QStringLiteral("splash.jpg"),
            QStringLiteral("a.png"),    QStringLiteral("b.png"),    QStringLiteral("intro.swf"),
            QStringLiteral("off.png"),  QStringLiteral("on.png"),   QStringLiteral("down.png")};
}

// Distinct contents per asset, so that an entry in the wrong place shows; an icon is a real
// icon, since build refuses a package whose icon the engine cannot load.
inline QByteArray AssetContent(const QString &name) {
    return name.endsWith(QLatin1String(".ico")) ? IconBytes() : "content of " + name.toUtf8();
}

inline void WriteAssets(const QString &dir, const QStringList &names) {
    for (const QString &name : names)
        WriteFile(QDir(dir).filePath(name), AssetContent(name));
}

// Every entry of the package at the end of FILE: absent (nullopt) or its bytes. TRUNCATED
// and TRAILING say whether the section ended inside an entry or left bytes over.
struct SectionEntries {
    QList<std::optional<QByteArray>> Entries;
    bool Truncated = false;
    size_t Trailing = 0;
};

inline std::optional<SectionEntries> ReadSection(const QString &file, int expectedEntries) {
    const auto package = Package::Read(file);
    if (!package)
        return std::nullopt;
    SectionEntries result;
    FileSectionReader reader(package->FileSection());
    for (int i = 0; i < expectedEntries; ++i) {
        const FileEntry entry = reader.Next();
        if (entry.Present)
            result.Entries.append(QByteArray(entry.Data.data(), static_cast<qsizetype>(entry.Data.size())));
        else
            result.Entries.append(std::nullopt);
    }
    result.Truncated = reader.Truncated();
    result.Trailing = package->FileSection().size() - reader.Position();
    return result;
}

inline QByteArray ProjectTextOf(const QString &file) {
    const auto package = Package::Read(file);
    if (!package)
        return QByteArray();
    const std::string_view text = package->ProjectText();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// A line of the project text replaced (1-based), the rest kept byte for byte.
inline QByteArray WithLine(const QByteArray &text, int line, const QByteArray &replacement) {
    QList<QByteArray> lines = text.split('\n');
    lines[line - 1] = replacement + '\r';
    return lines.join('\n');
}

// The first COUNT lines of the project text.
inline QByteArray FirstLines(const QByteArray &text, int count) {
    const QList<QByteArray> lines = text.split('\n');
    return lines.mid(0, count).join('\n') + '\n';
}

} // namespace formrun::test
