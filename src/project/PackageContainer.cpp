/*
 * Reads, builds and unpacks the package that sits at the end of an executable. LocatePackage turns
 * the last 8 bytes into a PackageLayout; Package::Read (from a file) and Package::FromBytes (from
 * memory) use that layout to keep the package bytes and the code page record found just before
 * them. FileSectionReader walks the file section's size-prefixed entries, and ExtractEmbeddedFile
 * writes an entry's bytes to a new, randomly numbered file. ComposePackage and AppendFileEntry
 * write the same layout that the readers parse, every number being 32-bit little-endian.
 */
#include "project/PackageContainer.h"

#include "platform/PrivateFiles.h"
#include "project/CodePageRecord.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

namespace formrun {

namespace {

// Builds the value from P[3] down to P[0], so P[0] is the lowest byte: bytes 01 02 00 00 give 513,
// and FF FF FF FF gives -1 after the cast. P must have at least 4 readable bytes.
int32_t ReadInt32(const char *p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<int32_t>(v);
}

// The inverse of ReadInt32, low byte first: -1 becomes four 0xFF bytes, 304 becomes 30 01 00 00.
void AppendInt32(QByteArray &out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    out.append(bytes, 4);
}

// A project text never holds a NUL byte: trailer numbers that point at bytes holding one
// (the last byte of an application cut off, say) describe no package.
bool HoldsProjectText(const QByteArray &package, const PackageLayout &layout) {
    // Scans only the first TextSize bytes, so PACKAGE must begin at the project text: the
    // package's own bytes, not the whole file.
    return std::memchr(package.constData(), '\0', static_cast<size_t>(layout.TextSize)) == nullptr;
}

} // namespace

// Example: SIZE 1000, B 100 and L 304 give PackageStart 1000 - 304 - 4 = 692 and TextSize 304 -
// 100 - 4 = 200; 692 + 200 + 100 + 8 = 1000. The checks keep B and T non-negative and the package
// inside the file.
std::optional<PackageLayout> LocatePackage(int64_t size, std::string_view tail) {
    if (size < 8 || tail.size() != 8)
        return std::nullopt;
    // Held as 64-bit so b + 4 and l + 4 cannot overflow; a negative L always fails l < b + 4,
    // since b is already known to be at least 0.
    const int64_t b = ReadInt32(tail.data());
    const int64_t l = ReadInt32(tail.data() + 4);
    if (b < 0 || l < b + 4 || l + 4 > size)
        return std::nullopt;
    PackageLayout layout;
    layout.FileSize = size;
    layout.PackageStart = size - l - 4;
    layout.FileSectionSize = b;
    layout.TextSize = l - b - 4;
    return layout;
}

std::optional<Package> Package::Read(const QString &path, QString *error) {
    auto fail = [&](const QString &why) -> std::optional<Package> {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return std::nullopt;
    };
    // Never waits: a FIFO or a device is refused at once, as is a folder.
    QString why;
    const FileDescriptor file = OpenRegularFileForReading(path, &why);
    if (!file.IsOpen())
        return fail(why);
    const int64_t size = FileSizeOf(file.Get());
    if (size < 0)
        return fail(QStringLiteral("its size cannot be told"));
    // A file shorter than 8 bytes, or a failed read of its tail, ends in the same "no package"
    // message as bad trailer numbers.
    const auto tail = size >= 8 ? ReadExactlyAt(file.Get(), size - 8, 8) : std::nullopt;
    const auto layout = tail ? LocatePackage(size, std::string_view(tail->constData(), 8)) : std::nullopt;
    if (!layout)
        return fail(QStringLiteral("no package at the end of the file"));
    // Reads from PackageStart to the end of the file, so bytes_ holds the trailer too; ProjectText
    // and FileSection are views into these bytes and live as long as the Package.
    const auto bytes = ReadExactlyAt(file.Get(), layout->PackageStart, size - layout->PackageStart);
    if (!bytes)
        return fail(QStringLiteral("the package could not be read whole"));
    if (!HoldsProjectText(*bytes, *layout))
        return fail(QStringLiteral("no package at the end of the file"));
    Package package;
    package.bytes_ = *bytes;
    package.layout_ = *layout;
    package.layout_.FileSize = size;
    // The code page is looked for only when a whole record fits before the package; a failed read
    // leaves it empty and the package is still returned.
    if (layout->PackageStart >= CodePageRecordSize) {
        const auto before = ReadExactlyAt(file.Get(), layout->PackageStart - CodePageRecordSize, CodePageRecordSize);
        if (before)
            package.recordedCodePage_ = formrun::RecordedCodePage(std::string_view(before->constData(), CodePageRecordSize));
    }
    return package;
}

// BYTES may hold a whole executable. All bytes before the package go to RecordedCodePage, and the
// layout is then rebased so PackageStart is 0 and FileSize is the package's own size, matching
// bytes_.
std::optional<Package> Package::FromBytes(QByteArray bytes, QString *error) {
    const int64_t size = bytes.size();
    const auto layout = size >= 8 ? LocatePackage(size, std::string_view(bytes.constData() + size - 8, 8))
                                  : std::nullopt;
    // Copies from PackageStart to the end, trailer included, as Read does.
    QByteArray packageBytes = layout ? bytes.mid(layout->PackageStart) : QByteArray();
    if (!layout || !HoldsProjectText(packageBytes, *layout)) {
        if (error)
            *error = QStringLiteral("no package in these bytes");
        return std::nullopt;
    }
    Package package;
    if (layout->PackageStart > 0)
        package.recordedCodePage_ = formrun::RecordedCodePage(std::string_view(bytes.constData(), static_cast<size_t>(layout->PackageStart)));
    package.bytes_ = std::move(packageBytes);
    package.layout_ = *layout;
    package.layout_.FileSize = package.bytes_.size();
    package.layout_.PackageStart = 0;
    return package;
}

// FOLDER is joined to the name by plain concatenation, so it must end with a separator; an empty
// folder means there is nowhere to write and yields an empty path.
QString Package::WritePackageCopy(const QString &folder) const {
    if (folder.isEmpty())
        return QString();
    // Replaced, not rewritten in place: a reader sees the old copy or the new one, never
    // half of one. The copy is rewritten at every start and needs no sync to the disk.
    const QString path = folder + QStringLiteral("pmf.tavo");
    if (!ReplaceFileAtomically(path, std::string_view(bytes_.constData(), static_cast<size_t>(bytes_.size()))))
        return QString();
    return path;
}

// Opens the file again and reads only the file section; a file whose size has changed since LAYOUT
// was taken is refused, because its offsets would no longer point at the section.
std::optional<QByteArray> ReadFileSection(const QString &path, const PackageLayout &layout) {
    const FileDescriptor file = OpenRegularFileForReading(path);
    if (!file.IsOpen() || FileSizeOf(file.Get()) != layout.FileSize)
        return std::nullopt;
    return ReadExactlyAt(file.Get(), layout.PackageStart + layout.TextSize, layout.FileSectionSize);
}

// With 1 to 3 bytes left, the section is marked truncated; at exactly the end it is not, so a
// well-formed section ends untruncated. Once truncated, every later call returns absent. Example:
// 10 bytes in the section and a size of 20 give the 6 bytes after the size, Present, and
// truncated.
FileEntry FileSectionReader::Next() {
    if (truncated_ || section_.size() - pos_ < 4) {
        if (pos_ < section_.size())
            truncated_ = true;
        return {};
    }
    const int32_t size = ReadInt32(section_.data() + pos_);
    pos_ += 4;
    // Absent, but the 4 bytes have been consumed, so the next call reads the following entry.
    if (size == -1)
        return {};
    FileEntry entry;
    entry.Present = true;
    if (size < 0)
        return entry; // a negative size other than -1 writes an empty file and reads nothing
    const size_t left = section_.size() - pos_;
    if (static_cast<size_t>(size) > left) {
        entry.Data = section_.substr(pos_, left);
        pos_ = section_.size();
        truncated_ = true;
        return entry;
    }
    entry.Data = section_.substr(pos_, static_cast<size_t>(size));
    pos_ += static_cast<size_t>(size);
    return entry;
}

// The cut is the last of the three separators; with none, lastIndexOf gives -1 and mid(0) keeps
// the whole text. "C:\media\song.mp3" gives "song.mp3", and "a/b:c" gives "c".
QString SafeFileNamePart(const QString &builderPath) {
    QString name = builderPath;
    const qsizetype cut = std::max({name.lastIndexOf(u'\\'), name.lastIndexOf(u':'), name.lastIndexOf(u'/')});
    name = name.mid(cut + 1);
    name.remove(QChar(0));
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    return name;
}

QString FittingFileNamePart(const QString &name, qsizetype maxBytes) {
    if (QFile::encodeName(name).size() <= maxBytes)
        return name;
    // The extension tells the decoders and the player what the file holds: it stays, and
    // the name before it gives way, whole characters at a time.
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only a dot after the first character starts an extension, and only when the extension, dot
    // included, is at most 16 characters; a leading-dot name such as ".profile" is all stem.
    QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    if (QFile::encodeName(extension).size() > maxBytes)
        extension.clear();
    QString stem = name.left(name.size() - extension.size());
    // Example where the encoding is UTF-8: MAXBYTES 247 and 200 "é" plus ".mp3" (404 bytes) leave
    // room 243, so the stem is cut to 121 characters (242 bytes), 246 bytes in all.
    const qsizetype room = maxBytes - QFile::encodeName(extension).size();
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > room)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem + extension;
}

QString ExtractEmbeddedFile(const QString &folder, const QString &suffix, std::string_view data,
                            const ExtractionSink &create) {
    if (folder.isEmpty())
        return QString();
    // The random number in front takes up to 8 bytes of the file system's 255.
    const QString safeSuffix = FittingFileNamePart(SafeFileNamePart(suffix), 255 - 8);
    // Only EEXIST draws a new number; any other error ends at once with an empty path, and 100
    // clashes in a row end the same way.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // bounded(100000000) yields 0 to 99999999, at most the 8 digits reserved above; there are
        // no leading zeros, so names differ in length.
        const QString path = folder + QString::number(QRandomGenerator::global()->bounded(100000000)) + safeSuffix;
        const int error = create(path, data);
        if (error == EEXIST)
            continue;
        return error == 0 ? path : QString();
    }
    return QString();
}

QString ExtractEmbeddedFile(const QString &folder, const QString &suffix, std::string_view data) {
    // The default sink; EIO stands in when a failed creation leaves errno at 0, so a failure is
    // never reported as 0, which means success.
    return ExtractEmbeddedFile(folder, suffix, data, [](const QString &path, std::string_view bytes) {
        const FileDescriptor file = CreatePrivateFile(path);
        if (!file.IsOpen())
            return errno != 0 ? errno : EIO;
        WriteWhole(file.Get(), bytes); // a failed write leaves the file as far as it got
        return 0;
    });
}

// Example: 200 bytes of text and 100 of file section give a trailer of 100 then 304, a 308-byte
// package, which LocatePackage reads back with PackageStart 0.
QByteArray ComposePackage(const QByteArray &projectText, const QByteArray &fileSection) {
    QByteArray package;
    package.reserve(projectText.size() + fileSection.size() + 8);
    package += projectText;
    package += fileSection;
    AppendInt32(package, static_cast<int32_t>(fileSection.size()));
    AppendInt32(package, static_cast<int32_t>(projectText.size() + fileSection.size() + 4));
    return package;
}

// An absent entry is -1 with no bytes; a present but empty one is size 0, which FileSectionReader
// returns as Present with empty Data, so the two stay distinct.
void AppendFileEntry(QByteArray &section, const std::optional<QByteArray> &data) {
    if (!data) {
        AppendInt32(section, -1);
        return;
    }
    AppendInt32(section, static_cast<int32_t>(data->size()));
    section += *data;
}

} // namespace formrun
