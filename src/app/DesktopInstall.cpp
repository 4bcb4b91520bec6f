/*
 * Adds a packaged application to the user's desktop menu and takes it out again.
 * InstallIntoDesktop reads the package, takes the window title from its project text and the icon
 * from the first entry of its file section, writes one PNG for each icon theme size it has, and
 * writes the desktop entry last. The entry records the package file's path, and OwnEntry compares
 * that path before anything is overwritten or removed. Because of this check, an entry written for
 * another package under the same application id is left untouched by both install and uninstall.
 */
#include "app/DesktopInstall.h"

#include "platform/CodePage.h"
#include "platform/DesktopEntry.h"
#include "project/PackageContainer.h"
#include "project/ProjectText.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

#include <map>

namespace formrun {

namespace {

// The sizes of the icon theme's folders that the icon is written into.
constexpr int IconSizes[] = {16, 22, 24, 32, 48, 64, 96, 128, 256};

// The writable generic data folder as Qt reports it; every path below is built under it, so
// install and uninstall reach the same files.
QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

QString EntryPath(const QString &appId) { return DataHome() + QStringLiteral("/applications/") + appId + QStringLiteral(".desktop"); }

// For size 48 this gives ".../icons/hicolor/48x48/apps/APPID.png".
QString IconPath(const QString &appId, int size) {
    return DataHome() + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size) + appId + QStringLiteral(".png");
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
// short write leaves any earlier file as it was.
bool WriteWhole(const QString &path, const QByteArray &bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The icon's pictures by size: each square picture of a theme size as it is, and the
// largest picture scaled to the theme size nearest below it when none of its sizes fits.
std::map<int, QImage> IconPictures(const QByteArray &iconBytes) {
    // A copy, because QBuffer needs a non-const byte array to read from.
    QByteArray bytes = iconBytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is forced to ICO. The do/while reads the first picture even when there is no next
    // one, and stops once jumpToNextImage says there is none.
    QImageReader reader(&buffer, "ICO");
    std::vector<QImage> pictures;
    do {
        const QImage image = reader.read();
        if (!image.isNull())
            pictures.push_back(image);
    } while (reader.jumpToNextImage());
    // When no ICO frame could be read, Qt guesses the format from the bytes, so a PNG or BMP icon
    // still gives one picture.
    if (pictures.empty()) {
        const QImage image = QImage::fromData(iconBytes);
        if (!image.isNull())
            pictures.push_back(image);
    }
    std::map<int, QImage> bySize;
    const QImage *largest = nullptr;
    for (const QImage &image : pictures) {
        // Area decides the largest; the pointer stays valid because the vector is not changed
        // after the loop above.
        if (!largest || image.width() * image.height() > largest->width() * largest->height())
            largest = &image;
        if (image.width() != image.height())
            continue;
        for (int size : IconSizes) {
            // Two pictures of the same size keep the one with more bits per pixel, for example a
            // 32-bit 32x32 over an 8-bit one.
            if (image.width() == size && (!bySize.count(size) || image.depth() > bySize[size].depth()))
                bySize[size] = image;
        }
    }
    // Example: with no square theme size, a 40x30 largest picture takes 32, the biggest size not
    // above 40, and is scaled into a 32x32 box as 32x24. Anything under 16 pixels is scaled up to
    // 16.
    if (bySize.empty() && largest) {
        int size = IconSizes[0];
        for (int s : IconSizes) {
            if (s <= std::max(largest->width(), largest->height()))
                size = s;
        }
        bySize[size] = largest->scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return bySize;
}

DesktopInstallResult Failed(const QString &message) { return {false, message}; }

// The entry of APPID when it was written for PACKAGEFILE; empty otherwise.
bool OwnEntry(const QString &appId, const QString &packageFile, QString *why) {
    // A missing or unreadable entry counts as not installed, so uninstall fails with that message.
    QFile file(EntryPath(appId));
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("%1 is not installed (no %2)").arg(packageFile, EntryPath(appId));
        return false;
    }
    // The recorded path must match the package path exactly, character for character.
    const QString recorded = DesktopEntryValue(QString::fromUtf8(file.readAll()), QLatin1String(PackageFileKey));
    if (recorded != packageFile) {
        *why = QStringLiteral("%1 belongs to another file (%2); left alone").arg(EntryPath(appId), recorded);
        return false;
    }
    return true;
}

} // namespace

DesktopInstallResult InstallIntoDesktop(const QString &packageFile, const QString &engine) {
    QString error;
    const std::optional<Package> package = Package::Read(packageFile, &error);
    if (!package)
        return Failed(QStringLiteral("%1: %2").arg(packageFile, error));
    // The project text is parsed with the current code page only to get the window title.
    const TProject project = ParseProjectText(package->ProjectText(), CodePage::Current());
    FileSectionReader section(package->FileSection());
    // When the package's first file-section entry is absent (Present false), no icon pictures are
    // made and the entry names no icon.
    const FileEntry icon = section.Next();
    const QString appId = DesktopAppId(packageFile);

    QString why;
    // Only an existing entry is checked, so a first install goes ahead. One owned by another
    // package stops the install before any file is touched.
    if (QFileInfo::exists(EntryPath(appId)) && !OwnEntry(appId, packageFile, &why))
        return Failed(why);

    std::map<int, QImage> pictures;
    if (icon.Present)
        pictures = IconPictures(QByteArray(icon.Data.data(), qsizetype(icon.Data.size())));
    // Pictures of an earlier install at sizes this icon no longer has go first.
    for (int size : IconSizes)
        QFile::remove(IconPath(appId, size));
    for (const auto &[size, image] : pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Each picture is encoded as PNG in memory; the first one that cannot be encoded or
        // written ends the install with its path.
        if (!image.save(&buffer, "PNG") || !WriteWhole(IconPath(appId, size), png))
            return Failed(QStringLiteral("cannot write the icon %1").arg(IconPath(appId, size)));
    }

    DesktopEntry entry;
    entry.Name = project.Header.Title;
    // An application that carries its own package starts by itself.
    const bool itself = QFileInfo(engine).canonicalFilePath() == QFileInfo(packageFile).canonicalFilePath();
    entry.Command = itself ? QStringList{packageFile} : QStringList{engine, packageFile};
    // The icon is named by the application id, which is also the name of the PNG files, and only
    // when at least one picture was written.
    entry.Icon = pictures.empty() ? QString() : appId;
    entry.WmClass = appId;
    entry.PackageFile = packageFile;
    const QString text = DesktopEntryText(entry);
    // An empty text from DesktopEntryText is reported as a package path holding a line break, and
    // no entry is written.
    if (text.isEmpty())
        return Failed(QStringLiteral("%1: a desktop entry cannot start a file whose path holds a line break").arg(packageFile));
    if (!WriteWhole(EntryPath(appId), text.toUtf8()))
        return Failed(QStringLiteral("cannot write %1").arg(EntryPath(appId)));
    return {true, QStringLiteral("installed %1\n").arg(EntryPath(appId))};
}

DesktopInstallResult UninstallFromDesktop(const QString &packageFile) {
    const QString appId = DesktopAppId(packageFile);
    QString why;
    if (!OwnEntry(appId, packageFile, &why))
        return Failed(why);
    // A failure to remove an icon is not reported; only the entry's own removal decides the
    // result.
    for (int size : IconSizes)
        QFile::remove(IconPath(appId, size));
    if (!QFile::remove(EntryPath(appId)))
        return Failed(QStringLiteral("cannot remove %1").arg(EntryPath(appId)));
    return {true, QStringLiteral("removed %1\n").arg(EntryPath(appId))};
}

} // namespace formrun
