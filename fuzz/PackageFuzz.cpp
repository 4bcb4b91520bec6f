// The package container on hostile bytes: the trailer is located, the file section walked
// to its end, and every present entry extracted under a suffix taken from the input (the
// project text's lines, read as the builder's paths are). Extraction goes to a sink in
// memory that refuses what the file system would refuse (a taken name, a name longer than
// the file system allows): the disk itself is the private-file tests' concern, and writing
// every entry would hold the target far below the speed fuzzing to depth needs. Whatever
// the suffix, each file must be named directly inside the folder and hold exactly the
// entry's bytes.

#include "FuzzCheck.h"

#include "project/PackageContainer.h"
#include "platform/CodePage.h"

#include <QFile>
#include <QMap>

#include <cerrno>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using namespace formrun;

// Files "created" by extraction, by path.
class MemorySink {
public:
    int Create(const QString &path, std::string_view data) {
        if (QFile::encodeName(path.mid(path.lastIndexOf(u'/') + 1)).size() > 255)
            return ENAMETOOLONG;
        if (files_.contains(path))
            return EEXIST;
        files_.insert(path, QByteArray(data.data(), static_cast<qsizetype>(data.size())));
        return 0;
    }
    const QMap<QString, QByteArray> &Files() const { return files_; }
    void Clear() { files_.clear(); }

private:
    QMap<QString, QByteArray> files_;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QString folder = QStringLiteral("/formrun-fuzz/extract/");
    static MemorySink sink;
    sink.Clear();
    const auto create = [](const QString &path, std::string_view bytes) { return sink.Create(path, bytes); };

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
            const QString suffix = suffixes[index % suffixes.size()];
            const QString path = ExtractEmbeddedFile(folder, suffix, entry.Data, create);
            // A suffix the file system refuses (too long, say) leaves no file: allowed.
            if (!path.isEmpty()) {
                const QString name = path.mid(folder.size());
                FUZZ_CHECK(path.startsWith(folder) && !name.contains(u'/') && !name.contains(QChar(0)),
                           "the file is named directly inside the folder");
                FUZZ_CHECK(name.endsWith(FittingFileNamePart(SafeFileNamePart(suffix), 255 - 8)),
                           "the name ends with the suffix made safe and short enough");
                FUZZ_CHECK(sink.Files().value(path) == QByteArray(entry.Data.data(), static_cast<qsizetype>(entry.Data.size())),
                           "the file holds the entry's bytes");
                ++extracted;
            }
            FUZZ_CHECK(sink.Files().size() == extracted, "no file is written under another name");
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
