#pragma once

// The project package appended to an executable:
//
//   project text (T bytes) | file section (B bytes) | B (4 bytes) | L = T + B + 4 (4 bytes)
//
// all numbers 32-bit signed little-endian. The file section holds entries of a 4-byte size
// (-1: absent) followed by that many bytes.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace formrun {

struct PackageLayout {
    int64_t FileSize = 0;         // S, the whole file
    int64_t PackageStart = 0;     // S - L - 4
    int64_t TextSize = 0;         // T
    int64_t FileSectionSize = 0;  // B
};

// Reads the trailer of a file of SIZE bytes whose last 8 bytes are TAIL. Empty when the
// numbers describe no package that fits in the file. Package::Read and FromBytes then also
// refuse a project text that holds a NUL byte, which no project text does: numbers that
// point there (an application with its last byte cut off) describe no package either.
std::optional<PackageLayout> LocatePackage(int64_t size, std::string_view tail);

// A package read once from the end of its file.
class Package {
public:
    // Reads the package at the end of PATH, a regular file; a FIFO, device or folder is
    // refused at once and never waited on. On failure returns null and says why in ERROR,
    // as "PATH: reason": the file's own error, "is a folder, not a file", "is not a regular
    // file" or "no package at the end of the file".
    static std::optional<Package> Read(const QString &path, QString *error = nullptr);
    // A package held in memory (the whole package, trailer included).
    static std::optional<Package> FromBytes(QByteArray bytes, QString *error = nullptr);

    const QByteArray &Bytes() const { return bytes_; }
    const PackageLayout &Layout() const { return layout_; }
    // The code page that formpack recorded right before the package (CodePageRecord.h);
    // empty when there is none, as in the builder's own executables.
    const QString &RecordedCodePage() const { return recordedCodePage_; }
    std::string_view ProjectText() const { return {bytes_.constData(), static_cast<size_t>(layout_.TextSize)}; }
    std::string_view FileSection() const {
        return {bytes_.constData() + layout_.TextSize, static_cast<size_t>(layout_.FileSectionSize)};
    }

    // Writes the whole package as "pmf.tavo" into FOLDER, atomically: a reader never sees
    // a half-written copy. Returns the path, empty on failure.
    QString WritePackageCopy(const QString &folder) const;

private:
    QByteArray bytes_;
    PackageLayout layout_;
    QString recordedCodePage_;
};

// The file section of the package that LAYOUT describes, read again from PATH; none when
// the file can no longer be read or no longer has the size it had.
std::optional<QByteArray> ReadFileSection(const QString &path, const PackageLayout &layout);

// One entry of the file section: absent (size -1, or lost behind a truncation) or bytes.
struct FileEntry {
    bool Present = false;
    std::string_view Data;
};

// Walks the file section entry by entry. An entry whose size reaches past the end of the
// section is cut to the bytes present, and every later entry is absent.
class FileSectionReader {
public:
    explicit FileSectionReader(std::string_view section) : section_(section) {}
    FileEntry Next();
    bool Truncated() const { return truncated_; }
    size_t Position() const { return pos_; }

private:
    std::string_view section_;
    size_t pos_ = 0;
    bool truncated_ = false;
};

// The safe file-name part of a path written on the builder's machine: the text after its
// last "\" or ":", and then after its last "/", with NUL characters dropped; never "." or "..".
QString SafeFileNamePart(const QString &builderPath);

// NAME cut to at most MAXBYTES bytes in the file system's encoding, keeping its extension: a
// name the builder took (200 characters of accented letters) may be longer in bytes than a
// file name here may be.
QString FittingFileNamePart(const QString &name, qsizetype maxBytes);

// Writes DATA into FOLDER as a new file named by a random number below 100000000 and
// SUFFIX (made safe with SafeFileNamePart). The file is created exclusively, so an existing
// file is never overwritten: a clash draws a new number. Returns the path, empty when the
// file could not be created; a failed write leaves the file as far as it got.
QString ExtractEmbeddedFile(const QString &folder, const QString &suffix, std::string_view data);

// Where extraction puts a file: CREATE makes PATH exclusively with DATA and returns 0, or
// the errno of its failure (EEXIST draws a new number). The engine's sink is the disk;
// checks of the names alone use one in memory.
using ExtractionSink = std::function<int(const QString &path, std::string_view data)>;
QString ExtractEmbeddedFile(const QString &folder, const QString &suffix, std::string_view data,
                            const ExtractionSink &create);

// Appends the package trailer to PROJECT TEXT + FILE SECTION.
QByteArray ComposePackage(const QByteArray &projectText, const QByteArray &fileSection);
// Appends one file entry (DATA, or -1 when absent) to SECTION.
void AppendFileEntry(QByteArray &section, const std::optional<QByteArray> &data);

} // namespace formrun
