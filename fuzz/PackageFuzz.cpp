// The package container on hostile bytes: the trailer is located, the file section walked
// to its end, and every present entry extracted into a private folder under a suffix taken
// from the input (the project text's lines, read as the builder's paths are). Whatever the
// suffix, each file must land inside that folder, hold exactly the entry's bytes, and
// nothing may appear beside the folder.

#include "FuzzCheck.h"

#include "project/PackageContainer.h"
#include "platform/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using namespace formrun;

// ROOT holds one folder, "extract/", which is where every file must go.
struct Sandbox {
    QTemporaryDir root;
    QString folder;

    Sandbox() {
        FUZZ_CHECK(root.isValid(), "a temporary folder");
        QDir(root.path()).mkdir(QStringLiteral("extract"));
        folder = QDir(root.path()).canonicalPath() + QStringLiteral("/extract/");
    }

    bool OnlyTheFolder() const {
        const QStringList names = QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        return names == QStringList{QStringLiteral("extract")};
    }
    bool FolderEmpty() const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    }
};

// Suffixes from the input: each line of the project text, decoded as the engine decodes
// the builder's paths, and once more as UTF-8 so that any character can turn up.
std::vector<QString> Suffixes(std::string_view text) {
    static const auto page = CodePage::Open(QStringLiteral("windows-1252"));
    std::vector<QString> suffixes;
    size_t start = 0;
    while (start <= text.size() && suffixes.size() < 64) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        suffixes.push_back(page->Decode(line.data(), static_cast<qsizetype>(line.size())));
        suffixes.push_back(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        start = end + 1;
    }
    return suffixes;
}

QByteArray ReadBack(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Sandbox sandbox;
    // Extraction touches the file system: a few entries per input is enough to try the
    // suffixes, while the walk itself goes through the whole section.
    constexpr int MaxExtracted = 16;

    QString error;
    const auto package = Package::FromBytes(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), &error);
    if (!package) {
        FUZZ_CHECK(!error.isEmpty(), "a refusal says why");
        return 0;
    }
    const PackageLayout &layout = package->Layout();
    FUZZ_CHECK(layout.TextSize >= 0 && layout.FileSectionSize >= 0, "sizes are not negative");
    FUZZ_CHECK(layout.TextSize + layout.FileSectionSize + 8 == package->Bytes().size(), "text, section and trailer fill the package");
    FUZZ_CHECK(static_cast<size_t>(package->Bytes().size()) <= size, "the package lies within the input");

    const std::string_view section = package->FileSection();
    const std::vector<QString> suffixes = Suffixes(package->ProjectText());
    FileSectionReader reader(section);
    size_t previous = 0;
    int extracted = 0;
    for (size_t index = 0;; ++index) {
        const FileEntry entry = reader.Next();
        FUZZ_CHECK(reader.Position() >= previous && reader.Position() <= section.size(), "the walk moves forward inside the section");
        if (entry.Present) {
            FUZZ_CHECK(entry.Data.empty() || (entry.Data.data() >= section.data() &&
                                              entry.Data.data() + entry.Data.size() <= section.data() + section.size()),
                       "an entry lies within the section");
        }
        if (entry.Present && extracted < MaxExtracted) {
            ++extracted;
            const QString suffix = suffixes[index % suffixes.size()];
            const QString path = ExtractEmbeddedFile(sandbox.folder, suffix, entry.Data);
            // A suffix the file system refuses (too long, say) leaves no file: allowed.
            if (!path.isEmpty()) {
                const QFileInfo info(path);
                FUZZ_CHECK(path.startsWith(sandbox.folder) && !path.mid(sandbox.folder.size()).contains(u'/'),
                           "the file is named directly inside the folder");
                FUZZ_CHECK(info.exists() && !info.isSymLink() && info.canonicalPath() + u'/' == sandbox.folder,
                           "the file lies inside the folder");
                FUZZ_CHECK(ReadBack(path) == QByteArray(entry.Data.data(), static_cast<qsizetype>(entry.Data.size())),
                           "the file holds the entry's bytes");
                FUZZ_CHECK(QFile::remove(path), "the file can be removed again");
            }
            FUZZ_CHECK(sandbox.OnlyTheFolder(), "nothing is written beside the folder");
            FUZZ_CHECK(sandbox.FolderEmpty(), "no file is written under another name");
        }
        // Past the end every entry is absent and the position stays put.
        if (reader.Position() == section.size() || reader.Truncated()) {
            const size_t end = reader.Position();
            FUZZ_CHECK(!reader.Next().Present && reader.Position() == end, "nothing follows the end");
            break;
        }
        FUZZ_CHECK(reader.Position() > previous, "every entry takes bytes");
        previous = reader.Position();
    }
    return 0;
}
