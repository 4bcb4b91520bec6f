// Media source resolution on hostile locations, over a small folder tree made once per
// process: files with every media extension, DVD and video CD structures, names with
// blanks and quotes, links, a Wine prefix whose drives lead into the tree. The input is
// the location; one that starts with a delimiter is taken inside the tree, a relative one
// against the tree (the current folder while it runs), and one that climbs out with ".."
// is passed over, so that nothing outside the tree is ever looked at. Then:
// - quoting adds one pair of quotes exactly when the text holds a blank, and undoes;
// - the extension index is that of the name's last extension, in any letter case;
// - the result is the location itself (quoted when it holds a blank), a DVD device phrase
//   naming a folder of the tree that holds a VIDEO_TS folder and lies on the location's
//   path, or the one playable file of a folder at or below the location's folder;
// - a location naming a file comes back as given, and a folder with a trailing delimiter
//   resolves like the folder;
// - a folder of the tree yields as many playable files as it was made with;
// - nothing in the tree is created, changed or removed.

#include "FuzzCheck.h"

#include "media/URL.h"
#include "platform/WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace formrun;

// A folder of the tree, its files, and how many of them are playable.
struct TreeFolder {
    const char *path;
    std::vector<const char *> files;
    int playable;
};

std::vector<TreeFolder> TreeFolders() {
    std::vector<TreeFolder> folders = {
        {"one", {"clip.avi", "readme.txt", "cover.jpg"}, 1},
        {"two", {"a.mp3", "B.MKV", "notes"}, 2},
        {"empty", {}, 0},
        {"none", {"notes.txt", "dot.", "long.mpegmpeg", "mp3"}, 0},
        {"none/sub", {"inner.avi"}, 1},
        {"with blank", {"my clip.wmv", "read me.txt"}, 1},
        {"quote\"d", {"it's \"x\".flv", "cover.jpg"}, 1},
        {"hidden", {".clip.ogg", ".profile"}, 1},
        {"dvd", {}, 0},
        {"dvd/VIDEO_TS", {"VIDEO_TS.IFO", "VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_0.IFO"}, 2},
        {"dvd one", {}, 0},
        {"dvd one/VIDEO_TS", {"VIDEO_TS.IFO", "VTS_01_1.VOB"}, 1},
        {"lower dvd", {"menu.txt"}, 0},
        {"lower dvd/video_ts", {"video_ts.ifo", "vts_01_1.vob", "vts_01_2.vob"}, 2},
        {"vcd", {}, 0},
        {"vcd/MPEGAV", {"AVSEQ01.DAT"}, 1},
        {"vcd/SEGMENT", {"ITEM0001.MPG", "ITEM0002.MPG"}, 2},
        {"svcd", {}, 0},
        {"svcd/MPEG2", {"AVSEQ01.MPG"}, 1},
        {"nested", {}, 0},
        {"nested/MPEGAV", {"a.dat", "b.dat"}, 2},
        {"nested/MPEGAV/MPEG2", {"c.mpg"}, 1},
        {"drive_c", {"autoexec.bat"}, 0},
        {"drive_c/Movies", {"film.avi"}, 1},
        {"drive_c/Program Files", {}, 0},
        {"wine", {}, 0},
        {"wine/dosdevices", {}, 0},
        {"links", {}, 0},
    };
    // One file for each extension, and again in capitals.
    static std::vector<std::string> names;
    if (names.empty()) {
        for (const char *extension : MediaExtensions) {
            names.push_back(std::string("file.") + extension);
            std::string upper = std::string("FILE.") + extension;
            for (char &c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            names.push_back(upper);
        }
    }
    TreeFolder ext{"ext", {}, static_cast<int>(names.size())};
    for (const std::string &name : names)
        ext.files.push_back(name.c_str());
    folders.push_back(ext);
    return folders;
}

struct Tree {
    QTemporaryDir dir;
    QString root;
    QHash<QString, int> playable; // by canonical path
    int watch = -1;

    Tree() {
        FUZZ_CHECK(dir.isValid(), "a temporary folder");
        root = QDir(dir.path()).canonicalPath();
        QDir top(root);
        for (const TreeFolder &folder : TreeFolders()) {
            FUZZ_CHECK(top.mkpath(QString::fromUtf8(folder.path)), "a folder of the tree");
            for (const char *file : folder.files) {
                QFile f(root + u'/' + QString::fromUtf8(folder.path) + u'/' + QString::fromUtf8(file));
                FUZZ_CHECK(f.open(QIODevice::WriteOnly) && f.write("media") == 5, "a file of the tree");
            }
        }
        // Links: to a playable file, to nothing, to a folder; the Wine prefix's drives.
        const auto link = [&](const char *target, const char *name) {
            FUZZ_CHECK(::symlink(target, QFile::encodeName(root + u'/' + QString::fromUtf8(name)).constData()) == 0,
                       "a link of the tree");
        };
        link("../one/clip.avi", "links/clip-link.avi");
        link("../one", "links/folder.avi");
        link("../../drive_c", "wine/dosdevices/c:");
        link("../../dvd", "wine/dosdevices/d:");
        link("../../vcd", "wine/dosdevices/e:");
        // A folder whose only playable entry is a link to it, and one with a link to nothing.
        top.mkpath(QStringLiteral("linked"));
        link("../one/clip.avi", "linked/only.avi");
        top.mkpath(QStringLiteral("dangling"));
        link("nowhere.avi", "dangling/gone.avi");
        link("../one/clip.avi", "dangling/clip.avi");
        qputenv("WINEPREFIX", QFile::encodeName(root + QStringLiteral("/wine")));

        for (const TreeFolder &folder : TreeFolders())
            playable.insert(root + u'/' + QString::fromUtf8(folder.path), folder.playable);
        playable.insert(root + QStringLiteral("/linked"), 1);
        playable.insert(root + QStringLiteral("/dangling"), 1);
        playable.insert(root + QStringLiteral("/links"), 1);
        playable.insert(root, 0);

        // Every change under the tree shows up here.
        watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        FUZZ_CHECK(watch >= 0, "a watch on the tree");
        for (auto it = playable.cbegin(); it != playable.cend(); ++it) {
            constexpr uint32_t changes = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
            FUZZ_CHECK(::inotify_add_watch(watch, QFile::encodeName(it.key()).constData(), changes) >= 0,
                       "a watch on a folder of the tree");
        }
    }
    bool Inside(const QString &canonical) const { return canonical == root || canonical.startsWith(root + u'/'); }
    bool Unchanged() const {
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        return n < 0 && errno == EAGAIN;
    }
};

QString Unquote(const QString &text) { return text.contains(u' ') ? text.mid(1, text.size() - 2) : text; }

// The index by the rule written out: the last component's text after its last ".",
// ASCII letters lower-cased, compared whole (every table entry is shorter than 7).
int ReferenceIndex(const QString &name) {
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString last = name.mid(slash + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    if (dot < 0)
        return 0;
    QString extension = last.mid(dot + 1);
    for (QChar &c : extension) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    for (size_t i = 0; i < MediaExtensions.size(); ++i) {
        if (extension == QLatin1String(MediaExtensions[i]))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

QString Canonical(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

// PATH's folder: the path up to its last delimiter; "." for a bare name.
QString FolderOf(const QString &path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

void Fail(const QString &given, const QString &result, const char *what) {
    std::fprintf(stderr, "location: \"%s\"\nresult:   \"%s\"\n", qPrintable(given), qPrintable(result));
    FUZZ_CHECK(false, what);
}

// Every folder of the tree yields as many playable files as it was made with.
void CheckTreeFolders(const Tree &tree) {
    for (auto it = tree.playable.cbegin(); it != tree.playable.cend(); ++it) {
        const QString first = FindPlayableFile(it.key(), false);
        const QString only = FindPlayableFile(it.key() + u'/', true);
        FUZZ_CHECK(first.isEmpty() == (it.value() == 0), qPrintable(QStringLiteral("a playable file is found in ") + it.key()));
        FUZZ_CHECK(only.isEmpty() == (it.value() != 1), qPrintable(QStringLiteral("the only playable file is found in ") + it.key()));
        if (it.value() == 1)
            FUZZ_CHECK(only == first, "the first playable file is the only one");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Tree tree;
    static const bool checked = (CheckTreeFolders(tree), true);
    (void)checked;

    QString given = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (given.startsWith(u'/') || given.startsWith(u'\\'))
        given.prepend(tree.root);
    const QString local = IsWindowsPath(given) ? LocalFilePath(given) : given;
    if (local.split(u'/').contains(QStringLiteral("..")) || local.contains(QChar(0)))
        return 0; // out of the tree, or a name no file system holds

    // Quoting and the extension table, on the location as given.
    const QString quoted = QuoteIfSpaced(given);
    FUZZ_CHECK(quoted.contains(u' ') == given.contains(u' ') && Unquote(quoted) == given, "quoting undoes");
    FUZZ_CHECK(quoted == given || quoted == u'"' + given + u'"', "quoting adds one pair of quotes");
    const int index = MediaExtensionIndex(given);
    if (index != ReferenceIndex(given))
        Fail(given, QString::number(index), "the extension index is that of the last extension");

    const QString caller = QDir::currentPath();
    QDir::setCurrent(tree.root);
    struct Back {
        QString path;
        ~Back() { QDir::setCurrent(path); }
    } back{caller};

    const QString result = ResolveMediaSource(given);
    FUZZ_CHECK(result.isEmpty() == given.isEmpty(), "only an empty location resolves to nothing");
    const QString named = local.isEmpty() ? given : local;
    const QString itself = QuoteIfSpaced(named);
    // What the location names once an .IFO file stands for its folder.
    const bool ifo = named.endsWith(u".ifo", Qt::CaseInsensitive);
    const QString effective = ifo ? FolderOf(named) : named;
    const QString place = Canonical(effective.endsWith(u'/') && effective.size() > 1 ? effective.chopped(1) : effective);
    if (result == itself) {
        // the location as it stands
    } else if (result.startsWith(u"-dvd-device ") && result.endsWith(u" dvd://")) {
        const QString device = Unquote(result.mid(12, result.size() - 12 - 7));
        const QString folder = Canonical(device);
        if (folder.isEmpty() || !tree.Inside(folder) || !QFileInfo(folder).isDir())
            Fail(given, result, "the DVD device is a folder of the tree");
        if (!place.startsWith(folder))
            Fail(given, result, "the DVD device lies on the location's path");
        if (!QDir(folder).entryList(QDir::Dirs).contains(QStringLiteral("VIDEO_TS"), Qt::CaseInsensitive))
            Fail(given, result, "the DVD device holds a VIDEO_TS folder");
    } else {
        const QString file = Unquote(result);
        const QString canonical = Canonical(file);
        if (canonical.isEmpty() || !tree.Inside(canonical) || !QFileInfo(file).isFile())
            Fail(given, result, "a resolved file is a file of the tree");
        if (MediaExtensionIndex(file) == 0)
            Fail(given, result, "a resolved file is playable");
        if (Canonical(FindPlayableFile(FolderOf(file), true)) != canonical)
            Fail(given, result, "a resolved file is the only playable file of its folder");
        const QString folder = Canonical(FolderOf(file));
        if (place.isEmpty() || !(folder.startsWith(FolderOf(place)) || place.startsWith(folder)))
            Fail(given, result, "a resolved file lies near the location");
    }

    const QFileInfo info(named);
    if (info.isFile() && !ifo && result != itself)
        Fail(given, result, "a file comes back as given");
    if (!info.exists() && !ifo && result != itself)
        Fail(given, result, "a location naming nothing comes back as given");
    if (info.isDir() && !named.endsWith(u'/') && !named.endsWith(u'\\') && result != itself) {
        const QString slashed = ResolveMediaSource(given + u'/');
        if (slashed != result)
            Fail(given + u'/', slashed, "a trailing delimiter resolves like the folder");
    }
    if (!place.isEmpty() && tree.playable.contains(place)) {
        const int count = tree.playable.value(place);
        const bool unique = size % 2 == 0;
        const QString found = FindPlayableFile(effective, unique);
        if (found.isEmpty() != (unique ? count != 1 : count == 0))
            Fail(effective, found, "a folder of the tree yields as many playable files as it holds");
    }
    FUZZ_CHECK(tree.Unchanged(), "nothing in the tree is created, changed or removed");
    return 0;
}
