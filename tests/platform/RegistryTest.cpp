/*
 * Checks string lookups in the registry files of a Wine prefix and the registry value source built
 * on them. The fixture writes user.reg, with keys under the current user, and system.reg, with
 * machine keys and CRLF line ends, into a ScopedWinePrefix before each test. Lookup cases cover
 * escapes, hex-encoded strings, continuation lines, names compared without case, and types other
 * than strings, which read as no value. Source cases show how the group decides whether a leading
 * root name in the location is honoured.
 */
#include "values/ValuesTestSupport.h"

#include "platform/Registry.h"
#include "support/TestSupport.h"
#include "values/ValueSources.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace formrun::test {
namespace {

// Registry files as Wine writes them.
const QByteArray UserReg = QByteArray(
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Formrun\\\\Test] 1700000000\n"
    "#time=1da0000000000000\n"
    "\"Plain\"=\"say \\\"hi\\\" C:\\\\dir\"\n"
    "\"Expand\"=str(2):\"%USERPROFILE%\\\\docs\"\n"
    "\"Number\"=dword:0000002a\n"
    "\"Binary\"=hex:01,02\n"
    "\"Multi\"=str(7):\"a\\0b\\0\"\n"
    "\"Escapes\"=\"tab\\tnew\\nline \\x00e9t\\xe9! \\101\"\n"
    "\"HexString\"=hex(2):25,00,41,00,25,00,00,00\n"
    "\"Continued\"=hex(1):68,00,69,00,\\\n"
    "  21,00,00,00\n"
    "\"Utf8\"=\"caf\xc3\xa9\"\n"
    "\"With \\\"quote\\\"\"=\"quoted name\"\n"
    "\"Digits\"=\"42\"\n"
    "@=\"default value\"\n"
    "\n"
    "[Software\\\\Formrun\\\\Test\\\\Sub] 1700000000\n"
    "\"Plain\"=\"in sub\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\\\Software\\\\X] 1700000000\n"
    "\"V\"=\"a key of HKCU with an odd name\"\n");

// CRLF line ends here check that the parser accepts them; the ".txt" key under Software\Classes is
// what the ClassesRoot lookup reads.
const QByteArray SystemReg = QByteArray(
    "WINE REGISTRY Version 2\r\n"
    ";; All keys relative to \\\\Machine\r\n"
    "\r\n"
    "[Software\\\\Classes\\\\.txt] 1700000000\r\n"
    "@=\"txtfile\"\r\n"
    "\r\n"
    "[Software\\\\X] 1700000000\r\n"
    "\"V\"=\"machine\"\r\n");

class Registry : public testing::Test {
protected:
    // Both files exist before any test body runs.
    Registry() {
        WriteFile(wine_.File(QStringLiteral("user.reg")), UserReg);
        WriteFile(wine_.File(QStringLiteral("system.reg")), SystemReg);
    }
    ScopedWinePrefix wine_;
};

struct LookupCase {
    const char *name;
    RegistryRoot root;
    QString key;
    QString value;
    // nullopt when there is no string value by that name.
    std::optional<QString> expected;
};

class RegistryLookup : public Registry, public testing::WithParamInterface<LookupCase> {};

TEST_P(RegistryLookup, ReadsStringValues) {
    const LookupCase &c = GetParam();
    EXPECT_EQ(ReadRegistryString(c.root, c.key, c.value), c.expected);
}

// Key names carry single backslashes here but doubled ones in the files, so the file escapes must
// be undone before matching.
const QString TestKey = QStringLiteral("Software\\Formrun\\Test");
constexpr auto HKCU = RegistryRoot::CurrentUser;
constexpr auto HKLM = RegistryRoot::LocalMachine;
const std::optional<QString> None;

// NumberIsNoString, BinaryIsNoString and MultiStringIsNoString show that only plain and expandable
// strings are returned; KeyIsNoPrefixMatch shows that a parent key does not hold its subkey's
// values; Users and CurrentConfig find nothing even where the same key exists for the machine.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryLookup,
    testing::Values(
        LookupCase{"Plain", HKCU, TestKey, "Plain", QString("say \"hi\" C:\\dir")},
        LookupCase{"NamesIgnoreCase", HKCU, "SOFTWARE\\formrun\\test", "PLAIN", QString("say \"hi\" C:\\dir")},
        LookupCase{"ExpandableUnexpanded", HKCU, TestKey, "Expand", QString("%USERPROFILE%\\docs")},
        LookupCase{"NumberIsNoString", HKCU, TestKey, "Number", None},
        LookupCase{"BinaryIsNoString", HKCU, TestKey, "Binary", None},
        LookupCase{"MultiStringIsNoString", HKCU, TestKey, "Multi", None},
        LookupCase{"Escapes", HKCU, TestKey, "Escapes", QString::fromUtf8("tab\tnew\nline \u00e9t\u00e9! A")},
        LookupCase{"ExpandableAsBytes", HKCU, TestKey, "HexString", QString("%A%")},
        LookupCase{"ContinuationLine", HKCU, TestKey, "Continued", QString("hi!")},
        LookupCase{"Utf8", HKCU, TestKey, "Utf8", QString::fromUtf8("caf\u00e9")},
        LookupCase{"QuotedName", HKCU, TestKey, "With \"quote\"", QString("quoted name")},
        LookupCase{"DefaultValue", HKCU, TestKey, "", QString("default value")},
        LookupCase{"ValueOfSubKey", HKCU, TestKey + "\\Sub", "Plain", QString("in sub")},
        LookupCase{"MissingValue", HKCU, TestKey, "Nothing", None},
        LookupCase{"MissingKey", HKCU, "Software\\Nothing", "Plain", None},
        LookupCase{"KeyIsNoPrefixMatch", HKCU, "Software\\Formrun", "Plain", None},
        LookupCase{"LocalMachine", HKLM, "Software\\X", "V", QString("machine")},
        LookupCase{"ClassesRoot", RegistryRoot::ClassesRoot, ".txt", "", QString("txtfile")},
        LookupCase{"UsersHoldNothing", RegistryRoot::Users, "Software\\X", "V", None},
        LookupCase{"CurrentConfigHoldsNothing", RegistryRoot::CurrentConfig, "Software\\X", "V", None}),
    [](const testing::TestParamInfo<LookupCase> &info) { return std::string(info.param.name); });

TEST(RegistryWithoutPrefix, ReadsNothing) {
    ScopedWinePrefix wine;
    // No files were written in this prefix, so nothing is found.
    EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Software"), QStringLiteral("x")), None);
}

// A FIFO where the user's registry file belongs is refused at once, never waited on.
TEST(RegistryWithoutPrefix, AFifoForTheRegistryFileIsRefusedWithoutWaiting) {
    ScopedWinePrefix wine;
    ASSERT_EQ(mkfifo(QFile::encodeName(wine.File(QStringLiteral("user.reg"))).constData(), 0600), 0);
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, QStringLiteral("Software"), QStringLiteral("x")), None);
    // Under five seconds shows the FIFO was refused, not opened and waited on.
    EXPECT_LT(took.elapsed(), 5000);
}

// Only the full upper-case HKEY_ names are accepted.
TEST(RegistryRoots, NamesCompareExactly) {
    EXPECT_EQ(RegistryRootByName(QStringLiteral("HKEY_LOCAL_MACHINE")), RegistryRoot::LocalMachine);
    EXPECT_EQ(RegistryRootByName(QStringLiteral("HKEY_DYN_DATA")), RegistryRoot::DynData);
    EXPECT_EQ(RegistryRootByName(QStringLiteral("hkey_local_machine")), std::nullopt);
    EXPECT_EQ(RegistryRootByName(QStringLiteral("HKLM")), std::nullopt);
}

struct LocationCase {
    const char *name;
    int group;
    QString location;
    QString expected;
};

class RegistrySource : public Registry, public testing::WithParamInterface<LocationCase> {
protected:
    FakeItems items_;
    // items_ is declared first, so it exists when env_ takes its address.
    ValueEnvironment env_{&items_};
};

TEST_P(RegistrySource, ReadsTheLocation) {
    const LocationCase &c = GetParam();
    // The location is the key, then "||||", then the value name.
    const Source source{.kind = SourceRegistry, .location = c.location};
    EXPECT_EQ(ResolveText(source.In(c.group), c.group, env_), c.expected);
}

// GroupA honours a leading root name; other groups read the whole path under the current user, so
// HKEY_LOCAL_MACHINE\Software\X matches the oddly named key in user.reg, and a HKEY_CURRENT_USER
// path in group 6 finds nothing. In GroupA an unknown root reads under the user, while a
// lower-case root is not recognised and finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistrySource,
    testing::Values(
        LocationCase{"GroupARootName", GroupA, "HKEY_LOCAL_MACHINE\\Software\\X||||V", "machine"},
        LocationCase{"OtherGroupsOpenTheWholePathUnderTheUser", GroupB, "HKEY_LOCAL_MACHINE\\Software\\X||||V",
                     "a key of HKCU with an odd name"},
        LocationCase{"OtherGroupsHaveNoRoot", 6, "HKEY_CURRENT_USER\\Software\\Formrun\\Test||||Plain", ""},
        LocationCase{"OtherGroupsUnderTheUser", 3, "Software\\Formrun\\Test||||Digits", "42"},
        LocationCase{"GroupAUnknownRootIsTheUser", GroupA, "HKEY_NOPE\\Software\\Formrun\\Test||||Digits", "42"},
        LocationCase{"GroupARootNameIsExact", GroupA, "hkey_local_machine\\Software\\X||||V", ""},
        LocationCase{"GroupAClassesRoot", GroupA, "HKEY_CLASSES_ROOT\\.txt||||", "txtfile"},
        LocationCase{"ValueNameAfterFirstSeparator", GroupB, "Software\\Formrun\\Test||||With \"quote\"",
                     "quoted name"},
        LocationCase{"NoSeparatorReadsNothing", GroupA, "HKEY_CURRENT_USER\\Software\\Formrun\\Test\\Plain", ""},
        LocationCase{"NumberGivesEmptyText", GroupA, "HKEY_CURRENT_USER\\Software\\Formrun\\Test||||Number", ""}),
    [](const testing::TestParamInfo<LocationCase> &info) { return std::string(info.param.name); });

TEST_F(Registry, FailedLookupStillGetsPrefixAndSuffix) {
    FakeItems items;
    ValueEnvironment env{&items};
    const Source source{.kind = SourceRegistry, .location = "Software\\Formrun\\Test||||Number", .prefix = "P",
                        .suffix = "S", .prefixOff = 0, .suffixOff = 0};
    // The DWORD gives no text, yet prefix P and suffix S still wrap the empty result: "PS".
    EXPECT_EQ(ResolveText(source.In(GroupB), GroupB, env), "PS");
}

TEST_F(Registry, IntegerResolversReadUnderTheUserWithoutRoot) {
    FakeItems items;
    ValueEnvironment env{&items};
    const Source plain{.kind = SourceRegistry, .location = "Software\\Formrun\\Test||||Digits"};
    EXPECT_EQ(ResolveInteger(plain.In(GroupA), GroupA, env), 42);
    const Source rooted{.kind = SourceRegistry, .location = "HKEY_CURRENT_USER\\Software\\Formrun\\Test||||Digits"};
    // Integer lookups take no root name, so the rooted path finds nothing and gives 0, as the
    // DWORD does.
    EXPECT_EQ(ResolveInteger(rooted.In(GroupA), GroupA, env), 0);
    const Source dword{.kind = SourceRegistry, .location = "Software\\Formrun\\Test||||Number"};
    EXPECT_EQ(ResolveInteger(dword.In(GroupB), GroupB, env), 0);
}

} // namespace
} // namespace formrun::test
