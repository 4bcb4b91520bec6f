#include "media/URL.h"

#include "media/PlayerCommandLine.h"

#include "platform/WindowsPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace formrun {

namespace {

bool IsDelimiter(QChar c) { return c == u'/' || c == u'\\'; }

// The last path component of NAME, whichever delimiter it uses.
QString LastComponent(const QString &name) {
    qsizetype i = name.size();
    while (i > 0 && !IsDelimiter(name[i - 1]))
        --i;
    return name.mid(i);
}

// PATH without its last component (and the delimiter before it); "." for a bare name.
QString ParentOf(const QString &path) {
    qsizetype i = path.size();
    while (i > 0 && !IsDelimiter(path[i - 1]))
        --i;
    if (i == 0)
        return QStringLiteral(".");
    if (i > 1)
        --i; // keep "/" itself as the root's parent
    return path.left(i);
}

QString AsciiLower(QString text) {
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

QString AsciiUpper(QString text) {
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return text;
}

// The extension of NAME's last component with its dot; empty when it has none.
QString ExtensionWithDot(const QString &name) {
    const QString last = LastComponent(name);
    const qsizetype dot = last.lastIndexOf(u'.');
    return dot < 0 ? QString() : last.mid(dot);
}

bool IsFolder(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// The sub-folder NAME of FOLDER. Discs name their folders in capitals, but a disc mounted
// without its extensions may show them in lower case: the exact name is tried first, then
// any letter case, as the disc's own file system would find it.
QString SubFolder(const QString &folder, const QString &name) {
    const QString exact = folder + u'/' + name;
    if (IsFolder(exact))
        return exact;
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return it.filePath();
    }
    return QString();
}

} // namespace

QString QuoteIfSpaced(const QString &text) {
    if (!text.contains(u' '))
        return text;
    return u'"' + text + u'"';
}

int MediaExtensionIndex(const QString &name) {
    const QString withDot = ExtensionWithDot(name);
    if (withDot.isEmpty())
        return 0;
    const QString extension = AsciiLower(withDot.mid(1)).left(7);
    const auto it = std::find_if(MediaExtensions.begin(), MediaExtensions.end(),
                                 [&](const char *entry) { return extension == QLatin1String(entry); });
    return it == MediaExtensions.end() ? 0 : static_cast<int>(it - MediaExtensions.begin()) + 1;
}

QString FindPlayableFile(const QString &folder, bool unique) {
    QString base = folder;
    if (base.isEmpty() || !IsDelimiter(base.back()))
        base += u'/';
    QString found;
    // Files only (links to files count), hidden and system files too, unsorted: the order
    // the file system lists them in. A link to nothing is listed as a system file, but it
    // is no file to play.
    QDirIterator it(base, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (MediaExtensionIndex(name) == 0)
            continue;
        if (const QFileInfo info = it.fileInfo(); info.isSymLink() && !info.exists())
            continue;
        if (!unique)
            return base + name;
        if (!found.isEmpty())
            return QString();
        found = base + name;
    }
    return found;
}

namespace {

// The tail and the player's arguments for one location, worked out together so that both
// name the same thing.
MediaSourceResolution Resolve(const QString &given) {
    // What the engine did not find on disk is a command-line tail: its words are split as a
    // command line splits them.
    const auto asGiven = [](const QString &tail) { return MediaSourceResolution{tail, SplitMediaSource(tail)}; };
    // What it found on disk is one argument, absolute: the player runs in a folder of its own.
    const auto found = [](const QString &tail, const QString &path) {
        return MediaSourceResolution{tail, {QFileInfo(path).absoluteFilePath()}};
    };

    QString location = given;
    if (IsWindowsPath(location)) {
        location = LocalFilePath(location);
        if (location.isEmpty()) // a drive this machine does not have: the player is told as given
            return asGiven(QuoteIfSpaced(given));
    }
    const QString named = location;
    const QString result = QuoteIfSpaced(location);

    if (AsciiUpper(ExtensionWithDot(location)) == u".IFO")
        location = ParentOf(location);
    if (!location.isEmpty() && QFileInfo(location).isFile())
        return found(result, location);

    if (location.size() > 1 && IsDelimiter(location.back()))
        location.chop(1);
    if (!IsFolder(location))
        return asGiven(result);

    QString file = FindPlayableFile(location, true);
    if (!file.isEmpty())
        return found(QuoteIfSpaced(file), file);

    if (AsciiUpper(LastComponent(location)) == u"VIDEO_TS")
        location = ParentOf(location);
    if (!SubFolder(location, QStringLiteral("VIDEO_TS")).isEmpty())
        return {QStringLiteral("-dvd-device ") + QuoteIfSpaced(location) + QStringLiteral(" dvd://"),
                {QStringLiteral("-dvd-device"), QFileInfo(location).absoluteFilePath(), QStringLiteral("dvd://")}};

    if (const QString mpegav = SubFolder(location, QStringLiteral("MPEGAV")); !mpegav.isEmpty())
        location = mpegav;
    if (const QString mpeg2 = SubFolder(location, QStringLiteral("MPEG2")); !mpeg2.isEmpty())
        location = mpeg2;
    file = FindPlayableFile(location, true);
    if (!file.isEmpty())
        return found(QuoteIfSpaced(file), file);
    return QFileInfo::exists(named) ? found(result, named) : asGiven(result);
}

} // namespace

QString ResolveMediaSource(const QString &location) { return Resolve(location).Tail; }

MediaSourceResolution ResolveMediaLocation(const QString &location) { return Resolve(location); }

} // namespace formrun
