// The code page that formpack records between the engine copy and the package, read back by
// the same reads that find the package.

#include "project/CodePageRecord.h"
#include "project/PackageContainer.h"

#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace formrun {
namespace {

std::string_view View(const QByteArray &bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

TEST(CodePageRecord, RecordsNamesIconvTakesAndRefusesOthers) {
    const struct {
        const char *name;
        bool recorded;
    } cases[] = {
        {"windows-1250", true},
        {"CP932", true},
        {"ISO_8859-2:1987", true},
        {"a", true},
        {"abcdefghijklmnopqrstuvwxyz01234", true},   // 31 bytes: the field keeps a NUL after it
        {"abcdefghijklmnopqrstuvwxyz012345", false}, // 32 bytes: no room for the end
        {"", false},
        {"windows 1250", false},
        {"../etc/passwd", false},
        {"windows-1250\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray record = ComposeCodePageRecord(QString::fromLatin1(c.name));
        if (!c.recorded) {
            EXPECT_TRUE(record.isEmpty());
            continue;
        }
        ASSERT_EQ(record.size(), CodePageRecordSize);
        EXPECT_EQ(RecordedCodePage(View("engine bytes" + record)), QString::fromLatin1(c.name));
    }
    // A name outside Latin-1 cannot be spelt in the record at all.
    EXPECT_TRUE(ComposeCodePageRecord(QStringLiteral("windows-125Ł")).isEmpty());
}

TEST(CodePageRecord, BytesThatOnlyLookLikeARecordAreNone) {
    const QByteArray good = ComposeCodePageRecord(QStringLiteral("windows-1250"));
    ASSERT_EQ(good.size(), CodePageRecordSize);
    QByteArray noMark = good;
    noMark[CodePageRecordSize - 1] = 'X';
    QByteArray noName = good;
    noName.fill('\0', 32);
    QByteArray noEnd = good;
    noEnd.replace(0, 32, QByteArray(32, 'w'));
    QByteArray afterTheEnd = good;
    afterTheEnd[20] = 'x'; // a byte after the name's end: not padding
    QByteArray badByte = good;
    badByte[3] = '/';
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"an engine's last bytes", QByteArray(4096, '\x7f')},
        {"too few bytes", good.right(CodePageRecordSize - 1)},
        {"the mark changed", noMark},
        {"an empty name", noName},
        {"a name that fills the field", noEnd},
        {"a byte after the name", afterTheEnd},
        {"a byte no name holds", badByte},
        {"a record that does not end right before the package", good + "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordedCodePage(View(c.bytes)), QString()) << c.what;
}

// The engine finds the record with the package it reads, from a file and from bytes; the
// builder's own executables carry none.
TEST(CodePageRecord, ThePackageReaderFindsItRightBeforeThePackage) {
    test::ScopedRuntimeDir runtime;
    const QByteArray package = ComposePackage("text\r\n", QByteArray());
    const QByteArray engine(5000, '\x7f');
    const QByteArray record = ComposeCodePageRecord(QStringLiteral("windows-1250"));
    const struct {
        const char *what;
        QByteArray file;
        QString recorded;
    } cases[] = {
        {"built by formpack", engine + record + package, QStringLiteral("windows-1250")},
        {"built by the builder", engine + package, QString()},
        {"a record with bytes between it and the package", engine + record + "pad" + package, QString()},
        {"a package at the very start of its file", package, QString()},
        {"a record alone before the package", record + package, QStringLiteral("windows-1250")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = test::WriteFile(runtime.Path() + QStringLiteral("/app"), c.file);
        QString error;
        const auto read = Package::Read(path, &error);
        ASSERT_TRUE(read) << error.toStdString();
        EXPECT_EQ(read->RecordedCodePage(), c.recorded);
        EXPECT_EQ(read->Bytes(), package); // the package itself is what the builder's format holds
        EXPECT_EQ(ReadRecordedCodePage(path), c.recorded);
        const auto fromBytes = Package::FromBytes(c.file);
        ASSERT_TRUE(fromBytes);
        EXPECT_EQ(fromBytes->RecordedCodePage(), c.recorded);
    }
}

// Where no package is, there is no record, and nothing waits.
TEST(CodePageRecord, NoPackageNoRecord) {
    test::ScopedRuntimeDir runtime;
    const QString record = test::WriteFile(runtime.Path() + QStringLiteral("/record-only"),
                                           ComposeCodePageRecord(QStringLiteral("windows-1250")));
    EXPECT_EQ(ReadRecordedCodePage(record), QString());
    EXPECT_EQ(ReadRecordedCodePage(runtime.Path() + QStringLiteral("/missing")), QString());
    EXPECT_EQ(ReadRecordedCodePage(runtime.Path()), QString());
    const QString fifo = runtime.Path() + QStringLiteral("/fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(ReadRecordedCodePage(fifo), QString());
}

} // namespace
} // namespace formrun
