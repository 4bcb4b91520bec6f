#include "ValuesTestSupport.h"

#include "platform/CodePage.h"
#include "support/TestSupport.h"
#include "values/TextFiles.h"
#include "values/ValueSources.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>

namespace formrun::test {
namespace {

struct CutCase {
    const char *name;
    QString text;
    Source source;
    QString expected;
};

class Cutting : public testing::TestWithParam<CutCase> {};

TEST_P(Cutting, CutsBetweenMarkers) {
    const CutCase &c = GetParam();
    EXPECT_EQ(CutText(c.text, c.source.Group()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ValueSources, Cutting,
    testing::Values(
        CutCase{"BothMarkers", "abc[x]def", {.start = "[", .end = "]", .useStart = 1, .useEnd = 1}, "x"},
        CutCase{"StartMarkerAbsent", "abc[x]def", {.start = "#", .end = "]", .useStart = 1, .useEnd = 1}, "abc[x"},
        CutCase{"EndMarkerAbsent", "abc[x]def", {.start = "[", .end = "%", .useStart = 1, .useEnd = 1}, "x]def"},
        CutCase{"EndMarkerOnlyBeforeStart", "a]b[c", {.start = "[", .end = "]", .useStart = 1, .useEnd = 1}, "c"},
        CutCase{"SameMarkerTwice", "a|b|c", {.start = "|", .end = "|", .useStart = 1, .useEnd = 1}, "b"},
        CutCase{"AdjacentMarkers", "a[]b", {.start = "[", .end = "]", .useStart = 1, .useEnd = 1}, ""},
        CutCase{"LongMarkers", "x<b>bold</b>y", {.start = "<b>", .end = "</b>", .useStart = 1, .useEnd = 1}, "bold"},
        CutCase{"MarkersCaseSensitive", "Total: 5", {.start = "total: ", .useStart = 1}, "Total: 5"},
        CutCase{"StartSwitchOff", "abc[x]def", {.start = "[", .end = "]", .useStart = 0, .useEnd = 1}, "abc[x"},
        CutCase{"EndSwitchOff", "abc[x]def", {.start = "[", .end = "]", .useStart = 1, .useEnd = 0}, "x]def"},
        CutCase{"EmptyMarkers", "abc", {.useStart = 1, .useEnd = 1}, "abc"},
        CutCase{"CutSwitchOffKeepsWhole", "abc[x]def", {.start = "[", .end = "]", .cut = 1, .useStart = 1, .useEnd = 1}, "abc[x]def"},
        CutCase{"StartMarkerAtEnd", "abc[", {.start = "[", .useStart = 1}, ""},
        CutCase{"EmptyText", "", {.start = "[", .end = "]", .useStart = 1, .useEnd = 1}, ""}),
    [](const testing::TestParamInfo<CutCase> &info) { return std::string(info.param.name); });

struct WrapCase {
    const char *name;
    QString value;
    Source source;
    QString expected;
};

class PrefixSuffix : public testing::TestWithParam<WrapCase> {};

TEST_P(PrefixSuffix, WrapsInOrder) {
    const WrapCase &c = GetParam();
    const TParamGroup g = c.source.Group();
    EXPECT_EQ(ApplySuffix(ApplyPrefix(c.value, g), g), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ValueSources, PrefixSuffix,
    testing::Values(
        WrapCase{"Both", "x", {.prefix = "(", .suffix = ")", .prefixOff = 0, .suffixOff = 0}, "(x)"},
        WrapCase{"EmptyValueGetsBoth", "", {.prefix = "P", .suffix = "S", .prefixOff = 0, .suffixOff = 0}, "PS"},
        WrapCase{"PrefixOnly", "x", {.prefix = "P", .suffix = "S", .prefixOff = 0, .suffixOff = 1}, "Px"},
        WrapCase{"SuffixOnly", "x", {.prefix = "P", .suffix = "S", .prefixOff = 7, .suffixOff = 0}, "xS"},
        WrapCase{"NeitherWhenSwitchesNonZero", "x", {.prefix = "P", .suffix = "S", .prefixOff = -1, .suffixOff = 1}, "x"}),
    [](const testing::TestParamInfo<WrapCase> &info) { return std::string(info.param.name); });

// A text file in a folder of its own, and the environment the resolvers see.
class ResolveFixture : public testing::Test {
protected:
    QString FileWith(const QByteArray &content, const QString &name = QStringLiteral("value.txt")) {
        return WriteFile(dir_.filePath(name), content);
    }
    QString Missing() const { return dir_.filePath(QStringLiteral("missing.txt")); }

    QTemporaryDir dir_;
    ScopedRuntimeDir runtime_;
    FakeItems items_;
    ValueEnvironment env_{&items_};
};

TEST_F(ResolveFixture, LiteralIgnoresEverythingElse) {
    const Source source{.kind = SourceLiteral, .item = "as is", .location = FileWith("file"), .start = "a",
                        .end = "s", .prefix = "P", .suffix = "S", .useStart = 1, .useEnd = 1,
                        .prefixOff = 0, .suffixOff = 0, .fromItem = 1};
    for (int group = 0; group < ParamGroupCount; ++group)
        EXPECT_EQ(ResolveText(source.In(group), group, env_), "as is") << "group " << group;
}

TEST_F(ResolveFixture, ItemValueWithoutCuttingOrWrapping) {
    items_.values["Field1"] = "a[b]c";
    const Source source{.kind = SourceItemValue, .item = "Field1", .start = "[", .end = "]",
                        .prefix = "P", .useStart = 1, .useEnd = 1, .prefixOff = 0};
    EXPECT_EQ(ResolveText(source.In(GroupA), GroupA, env_), "a[b]c");
    EXPECT_EQ(ResolveText(source.In(3), 3, env_), "a[b]c");
    const Source unknown{.kind = SourceItemValue, .item = "Nothing"};
    EXPECT_EQ(ResolveText(unknown.In(GroupB), GroupB, env_), "");
}

TEST_F(ResolveFixture, ProgramFormIsTheCaptionInGroupAOnly) {
    items_.caption = "My Program";
    items_.values["programform"] = "an item";
    const Source form{.kind = SourceItemValue, .item = "ProgramForm"};
    EXPECT_EQ(ResolveText(form.In(GroupA), GroupA, env_), "My Program");
    EXPECT_EQ(ResolveText(form.In(GroupB), GroupB, env_), "");
    // The name compares exactly: another spelling is an item's name.
    const Source lower{.kind = SourceItemValue, .item = "programform"};
    EXPECT_EQ(ResolveText(lower.In(GroupA), GroupA, env_), "an item");
}

TEST_F(ResolveFixture, UnknownKindsGiveNothing) {
    for (const int32_t kind : {5, -1, 100}) {
        const Source source{.kind = kind, .item = "x", .prefix = "P", .suffix = "S", .prefixOff = 0, .suffixOff = 0};
        EXPECT_EQ(ResolveText(source.In(2), 2, env_), "") << kind;
        EXPECT_EQ(ResolveInteger(Source{.kind = kind, .item = "5"}.In(GroupA), GroupA, env_), 0) << kind;
    }
}

TEST_F(ResolveFixture, TextFileIsCutThenWrapped) {
    const Source source{.kind = SourceTextFile, .location = FileWith("abc[x]def"), .start = "[", .end = "]",
                        .prefix = "(", .suffix = ")", .useStart = 1, .useEnd = 1, .prefixOff = 0, .suffixOff = 0};
    for (int group = 0; group < ParamGroupCount; ++group)
        EXPECT_EQ(ResolveText(source.In(group), group, env_), "(x)") << "group " << group;
}

TEST_F(ResolveFixture, MissingFileGivesPrefixAndSuffixAlone) {
    const Source source{.kind = SourceTextFile, .location = Missing(), .prefix = "P", .suffix = "S",
                        .prefixOff = 0, .suffixOff = 0};
    EXPECT_EQ(ResolveText(source.In(GroupA), GroupA, env_), "PS");
}

// Files and fetched pages are decoded in the environment's code page, not the process's.
TEST_F(ResolveFixture, FetchedTextIsReadInTheEnvironmentsCodePage) {
    const auto cyrillic = CodePage::Open(QStringLiteral("windows-1251"));
    ASSERT_TRUE(cyrillic);
    env_.TextCodePage = cyrillic.get();
    env_.Download = [](const QString &, const QString &file) { WriteFile(file, "\xc0\xe1"); };
    const QString expected = QString::fromUtf8("\u0410\u0431");
    const Source file{.kind = SourceTextFile, .location = FileWith("\xc0\xe1")};
    const Source web{.kind = SourceWebAddress, .location = "http://127.0.0.1:1/page"};
    for (int group : {GroupA, GroupB}) {
        EXPECT_EQ(ResolveText(file.In(group), group, env_), expected) << "file, group " << group;
        EXPECT_EQ(ResolveText(web.In(group), group, env_), expected) << "web, group " << group;
    }
}

TEST_F(ResolveFixture, FilePathFromAnItemIsNamedInField3ForGroupAAndField1Otherwise) {
    items_.values["PathA"] = FileWith("from a", "a.txt");
    items_.values["PathB"] = FileWith("from b", "b.txt");
    const Source source{.kind = SourceTextFile, .item = "PathB", .location = "PathA", .fromItem = 1};
    EXPECT_EQ(ResolveText(source.In(GroupA), GroupA, env_), "from a");
    EXPECT_EQ(ResolveText(source.In(GroupB), GroupB, env_), "from b");
    EXPECT_EQ(ResolveInteger(Source{.kind = SourceTextFile, .item = "Num", .location = "PathA", .fromItem = 1}.In(GroupA),
                             GroupA, env_),
              0);
    items_.values["Num"] = FileWith("77", "n.txt");
    EXPECT_EQ(ResolveInteger(Source{.kind = SourceTextFile, .item = "Num", .location = "PathA", .fromItem = 1}.In(GroupA),
                             GroupA, env_),
              77);
}

TEST_F(ResolveFixture, WebAddressGoesThroughATemporaryFileThatIsDeleted) {
    std::vector<QString> files;
    env_.Download = [&](const QString &address, const QString &file) {
        files.push_back(file);
        WriteFile(file, "got " + address.toUtf8() + "\r\n!");
    };
    uint32_t next = 41;
    env_.RandomNumber = [&] { return next++; };
    const Source source{.kind = SourceWebAddress, .location = "http://host/page"};

    EXPECT_EQ(ResolveText(source.In(GroupA), GroupA, env_), "got http://host/page!");
    EXPECT_EQ(ResolveText(source.In(GroupA), GroupA, env_), "got http://host/page!");
    EXPECT_EQ(ResolveText(source.In(4), 4, env_), "got http://host/page!");
    EXPECT_EQ(ResolveInteger(source.In(GroupB), GroupB, env_), 0);

    const QString folder = runtime_.EngineFolder();
    const std::vector<QString> expected{folder + "41temptavofile.txt", folder + "42temptavofile.txt",
                                        folder + "temptavofile.txt", folder + "temptavofile.txt"};
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(runtime_.TempFiles().isEmpty()) << runtime_.TempFiles().join(u',').toStdString();
}

struct IntegerCase {
    const char *name;
    QByteArray file; // the fetched text of a kind 2 source; unused for kind 0
    Source source;
    int32_t expected;
};

class IntegerResolution : public ResolveFixture, public testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerResolution, SetsTheResultFromEachStepThatGivesAnInteger) {
    IntegerCase c = GetParam();
    if (c.source.kind == SourceTextFile)
        c.source.location = FileWith(c.file);
    EXPECT_EQ(ResolveInteger(c.source.In(GroupA), GroupA, env_), c.expected);
    EXPECT_EQ(ResolveInteger(c.source.In(GroupB), GroupB, env_), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ValueSources, IntegerResolution,
    testing::Values(
        IntegerCase{"LiteralLeadingBlank", "", {.kind = SourceLiteral, .item = " 17"}, 17},
        IntegerCase{"LiteralTrailingBlank", "", {.kind = SourceLiteral, .item = "17 "}, 0},
        IntegerCase{"LiteralHex", "", {.kind = SourceLiteral, .item = "$1F"}, 31},
        IntegerCase{"LiteralNegative", "", {.kind = SourceLiteral, .item = "-2147483648"}, INT32_MIN},
        IntegerCase{"LiteralOutOfRange", "", {.kind = SourceLiteral, .item = "2147483648"}, 0},
        IntegerCase{"LiteralIgnoresPrefix", "", {.kind = SourceLiteral, .item = "5", .prefix = "1", .prefixOff = 0}, 5},
        IntegerCase{"CutBetweenMarkers", "Total: 42 EUR",
                    {.kind = SourceTextFile, .start = "Total: ", .end = " EUR", .useStart = 1, .useEnd = 1}, 42},
        IntegerCase{"SuffixSpoilsLeavesEarlier", "42", {.kind = SourceTextFile, .suffix = " kg", .suffixOff = 0}, 42},
        IntegerCase{"NothingConverts", "abc", {.kind = SourceTextFile, .cut = 1}, 0},
        IntegerCase{"CutToNumber", "12", {.kind = SourceTextFile, .start = "1", .useStart = 1}, 2},
        IntegerCase{"CutToEmptyKeepsFetched", "12", {.kind = SourceTextFile, .start = "12", .useStart = 1}, 12},
        IntegerCase{"PrefixMakesNegative", "5", {.kind = SourceTextFile, .prefix = "-", .prefixOff = 0}, -5},
        IntegerCase{"SuffixExtendsNumber", "5", {.kind = SourceTextFile, .suffix = "0", .suffixOff = 0}, 50},
        IntegerCase{"LinesJoined", "1\r\n2\n3", {.kind = SourceTextFile}, 123}),
    [](const testing::TestParamInfo<IntegerCase> &info) { return std::string(info.param.name); });

TEST_F(ResolveFixture, IntegerOfAnItemIsItsNumber) {
    items_.numbers["Spin"] = -12;
    items_.values["Spin"] = "99";
    EXPECT_EQ(ResolveInteger(Source{.kind = SourceItemValue, .item = "Spin"}.In(GroupA), GroupA, env_), -12);
    EXPECT_EQ(ResolveInteger(Source{.kind = SourceItemValue, .item = "None"}.In(GroupB), GroupB, env_), 0);
}

struct FileCase {
    const char *name;
    QByteArray bytes;
    QString expected;
};

class TextFileReading : public testing::TestWithParam<FileCase> {};

TEST_P(TextFileReading, JoinsLinesInTheCodePage) {
    QTemporaryDir dir;
    const QString path = WriteFile(dir.filePath(QStringLiteral("t.txt")), GetParam().bytes);
    EXPECT_EQ(ReadTextFile(path, CodePage::Default()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ValueSources, TextFileReading,
    testing::Values(FileCase{"CrLfAndLf", "one\r\ntwo\nthree", "onetwothree"},
                    FileCase{"TrailingBreak", "one\r\n", "one"},
                    FileCase{"LoneCrIsText", "a\rb", "a\rb"},
                    FileCase{"EmptyLines", "\n\r\n\nx", "x"},
                    FileCase{"Empty", "", ""},
                    FileCase{"EightBitCodePage", "\x80 caf\xe9", QString::fromUtf8("\u20ac caf\u00e9")},
                    // A byte-order mark is unambiguous: it wins over the code page.
                    FileCase{"Utf8Mark", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n\xE2\x82\xAC", QString::fromUtf8("caf\u00e9\u20ac")},
                    FileCase{"Utf16LittleEndianMark", QByteArray("\xFF\xFE" "c\0\xE9\0\r\0\n\0\xAC\x20\r\0x\0", 16),
                             QString::fromUtf8("c\u00e9\u20ac\rx")},
                    FileCase{"Utf16BigEndianMark", QByteArray("\xFE\xFF" "\0c\0\n\x20\xAC", 8), QString::fromUtf8("c\u20ac")},
                    // Without a mark, bytes that look like UTF-8 are the code page's.
                    FileCase{"NoMarkNoGuess", "caf\xC3\xA9", QString::fromUtf8("caf\u00c3\u00a9")}),
    [](const testing::TestParamInfo<FileCase> &info) { return std::string(info.param.name); });

TEST(TextFileReading, UnreadableGivesEmptyText) {
    QTemporaryDir dir;
    EXPECT_EQ(ReadTextFile(dir.filePath(QStringLiteral("none.txt")), CodePage::Default()), "");
    EXPECT_EQ(ReadTextFile(dir.path(), CodePage::Default()), ""); // a folder
    EXPECT_EQ(ReadTextFile(QString(), CodePage::Default()), "");
    // A FIFO gives empty text at once: nothing waits for a writer that never comes.
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(ReadTextFile(fifo, CodePage::Default()), "");
    EXPECT_LT(took.elapsed(), 5000);
}

} // namespace
} // namespace formrun::test
