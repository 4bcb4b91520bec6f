/*
 * Builds and parses the 48-byte record that sits just before a package: the name's bytes, NUL
 * padding up to 32 bytes, then the 16-byte mark. ComposeCodePageRecord writes the record.
 * RecordedCodePage checks a run of bytes against the same layout. ReadRecordedCodePage finds where
 * the package starts from the file's last 8 bytes and passes the 48 bytes in front of it to
 * RecordedCodePage. Both directions use IsNameByte and NameSize, so any name Compose accepts reads
 * back unchanged.
 */
#include "project/CodePageRecord.h"

#include "platform/PrivateFiles.h"
#include "project/PackageContainer.h"

namespace formrun {

namespace {

constexpr std::string_view Mark = "formrun-codepage";
// 48 - 16 = 32 bytes for the name and its padding.
constexpr int NameSize = CodePageRecordSize - static_cast<int>(Mark.size());
static_assert(Mark.size() == 16);

// Code page names as iconv takes them: letters, digits and a few separators. A record is
// read before anything else, so nothing else may reach the code page's name.
bool IsNameByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == ':' || c == '+';
}

} // namespace

QByteArray ComposeCodePageRecord(const QString &name) {
    const QByteArray bytes = name.toLatin1();
    // The name may be at most 31 bytes, so at least one NUL always follows it; RecordedCodePage
    // rejects a name field that has no NUL. A name whose length changes in the conversion is also
    // refused.
    if (bytes.isEmpty() || bytes.size() >= NameSize || name.size() != bytes.size())
        return QByteArray();
    for (char c : bytes) {
        if (!IsNameByte(c))
            return QByteArray();
    }
    QByteArray record = bytes;
    // Example: "UTF-8" gives 5 name bytes, 27 NULs and the 16-byte mark, 48 bytes in all.
    record.append(NameSize - bytes.size(), '\0');
    record.append(Mark.data(), static_cast<qsizetype>(Mark.size()));
    return record;
}

QString RecordedCodePage(std::string_view before) {
    if (before.size() < static_cast<size_t>(CodePageRecordSize))
        return QString();
    // Only the last 48 bytes count, so BEFORE may carry other bytes ahead of the record.
    const std::string_view record = before.substr(before.size() - CodePageRecordSize);
    if (record.substr(NameSize) != Mark)
        return QString();
    const std::string_view field = record.substr(0, NameSize);
    const size_t end = field.find('\0');
    // 0 means an empty name; npos means 32 name bytes with no NUL, which Compose never writes.
    if (end == 0 || end == std::string_view::npos)
        return QString();
    // After the name only padding: anything else is not a record this system wrote.
    if (field.find_first_not_of('\0', end) != std::string_view::npos)
        return QString();
    for (size_t i = 0; i < end; ++i) {
        if (!IsNameByte(field[i]))
            return QString();
    }
    return QString::fromLatin1(field.data(), static_cast<qsizetype>(end));
}

QString ReadRecordedCodePage(const QString &path) {
    const FileDescriptor file = OpenRegularFileForReading(path);
    if (!file.IsOpen())
        return QString();
    const int64_t size = FileSizeOf(file.Get());
    // A file under 8 bytes has no trailer to read and yields an empty result.
    const auto tail = size >= 8 ? ReadExactlyAt(file.Get(), size - 8, 8) : std::nullopt;
    const auto layout = tail ? LocatePackage(size, std::string_view(tail->constData(), 8)) : std::nullopt;
    // A package that starts less than 48 bytes into the file leaves no room for a record in front
    // of it.
    if (!layout || layout->PackageStart < CodePageRecordSize)
        return QString();
    const auto before = ReadExactlyAt(file.Get(), layout->PackageStart - CodePageRecordSize, CodePageRecordSize);
    return before ? RecordedCodePage(std::string_view(before->constData(), CodePageRecordSize)) : QString();
}

} // namespace formrun
