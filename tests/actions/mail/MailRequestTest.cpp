// Reading the mail request from the action: every value resolved in its order, checked
// before anything reaches a server. No server is involved.

#include "MailTestSupport.h"

#include "actions/ActionContext.h"
#include "actions/SendMail.h"
#include "values/ValuesTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace formrun::test {
namespace {

// Fixture shared by every mail test. `Read` turns a set of fields into a request. The fake items
// answer item values and ordinals, and the folders expand path macros.
class MailRequestReading : public testing::Test {
protected:
    // `MailAction` copies each field into its group as a literal, and any field a case leaves
    // unset keeps its `MailFields` default. The default Port is empty, which is refused, so each
    // passing case sets a port. The action is a local copy, so changes that `ReadMailRequest`
    // makes to it do not last.
    MailRequest Read(const MailFields &fields) {
        TAction action = MailAction(fields);
        return ReadMailRequest(action, values, folders, items);
    }

    // Declared before `values`, so it is constructed before `values` takes its address.
    FakeItems items;
    ValueEnvironment values{&items};
    // With this setting, "[program folder]" expands to "/opt/app/", as the attachment test below
    // expects.
    PathMacroFolders folders{QStringLiteral("/opt/app/program")};
};

TEST_F(MailRequestReading, LiteralFieldsBecomeTheRequest) {
    // The first entry answers "[[text field 1]]" in the body below.
    items.ordinals[ItemValueKind::TextField] = {QStringLiteral("Ann")};
    const MailRequest request = Read({.To = QStringLiteral("Bob <bob@example.org>, , carl@example.org"),
                                      .From = QStringLiteral(" Ann <ann@example.org> "),
                                      .Subject = QStringLiteral("Report"),
                                      .Host = QStringLiteral("::1"),
                                      .User = QStringLiteral("ann"),
                                      .Password = QStringLiteral("secret"),
                                      .Port = QStringLiteral("2525"),
                                      .Body = QStringLiteral("Hi [[text field 1]]"),
                                      .Tls = QStringLiteral("0")});
    // A bare IPv6 literal gets square brackets.
    EXPECT_EQ(request.Host, "[::1]");
    EXPECT_EQ(request.Port, 2525);
    EXPECT_EQ(request.User, QStringLiteral("ann"));
    EXPECT_EQ(request.Password, QStringLiteral("secret"));
    // Shown keeps the display name with the surrounding blanks trimmed. Envelope is only the
    // address between the angle brackets.
    EXPECT_EQ(request.Sender.Shown, QStringLiteral("Ann <ann@example.org>"));
    EXPECT_EQ(request.Sender.Envelope, "ann@example.org");
    // The blank piece between the two commas is dropped, so three pieces give two recipients.
    ASSERT_EQ(request.Recipients.size(), 2u);
    EXPECT_EQ(request.Recipients[0].Shown, QStringLiteral("Bob <bob@example.org>"));
    EXPECT_EQ(request.Recipients[0].Envelope, "bob@example.org");
    EXPECT_EQ(request.Recipients[1].Envelope, "carl@example.org");
    EXPECT_EQ(request.Subject, QStringLiteral("Report"));
    EXPECT_EQ(request.Body, QStringLiteral("Hi Ann"));
    EXPECT_TRUE(request.Attachments.isEmpty());
    // A Tls text of "0" turns StartTls on. The default "1" turns it off.
    EXPECT_TRUE(request.StartTls);
}

TEST_F(MailRequestReading, EmptySenderIsTheNullSender) {
    // A blank sender does not fail: both forms come out empty. Port is set because an empty port
    // is refused.
    const MailRequest request = Read({.From = QStringLiteral("  "), .Port = QStringLiteral("25")});
    EXPECT_TRUE(request.Sender.Shown.isEmpty());
    EXPECT_TRUE(request.Sender.Envelope.isEmpty());
}

// Each case has its test name, the Tls text, and the StartTls value expected for it.
struct TlsCase {
    const char *name;
    const char *value;
    bool startTls;
};

class MailTlsSwitch : public MailRequestReading, public testing::WithParamInterface<TlsCase> {};

// No trimming or numeric parsing is done: only the exact text "0" matches.
TEST_P(MailTlsSwitch, OnlyExactlyZeroAsksForStartTls) {
    EXPECT_EQ(Read({.Port = QStringLiteral("25"), .Tls = QString::fromUtf8(GetParam().value)}).StartTls,
              GetParam().startTls);
}

INSTANTIATE_TEST_SUITE_P(Mail, MailTlsSwitch,
                         testing::Values(TlsCase{"Zero", "0", true}, TlsCase{"Empty", "", false},
                                         TlsCase{"One", "1", false}, TlsCase{"ZeroWithBlank", "0 ", false},
                                         TlsCase{"DoubleZero", "00", false}),
                         [](const testing::TestParamInfo<TlsCase> &info) { return std::string(info.param.name); });

// Whatever would change the protocol's structure, or is no address of a server, ends the
// action before any connection.
struct RefusedCase {
    // Each case starts from the valid defaults, changes one field, and sets Port "25" so that only
    // that one change can cause the refusal.
    const char *name;
    MailFields fields;
};

class MailRefused : public MailRequestReading, public testing::WithParamInterface<RefusedCase> {};

// The reader throws `ActionFailure` instead of returning a request.
TEST_P(MailRefused, EndsTheAction) { EXPECT_THROW(Read(GetParam().fields), ActionFailure); }

// Port must be all digits within 1..65535. Host must be non-empty, with no '/' or '@'. The sender
// must have no CR/LF and no blank inside the address. At least one recipient must be non-blank,
// with no control characters and nothing after its closing bracket.
INSTANTIATE_TEST_SUITE_P(
    Mail, MailRefused,
    testing::Values(RefusedCase{"PortNoNumber", {.Port = "25a"}},
                    RefusedCase{"PortEmpty", {.Port = ""}},
                    RefusedCase{"PortZero", {.Port = "0"}},
                    RefusedCase{"PortAboveRange", {.Port = "65536"}},
                    RefusedCase{"HostEmpty", {.Host = "", .Port = "25"}},
                    RefusedCase{"HostWithPath", {.Host = "mail.example.org/evil", .Port = "25"}},
                    RefusedCase{"HostWithUser", {.Host = "user@mail.example.org", .Port = "25"}},
                    RefusedCase{"SenderLineBreak", {.From = "ann@example.org\r\nRCPT TO:<x@y>", .Port = "25"}},
                    RefusedCase{"SenderWithBlank", {.From = "ann @example.org", .Port = "25"}},
                    RefusedCase{"NoRecipient", {.To = " , ,", .Port = "25"}},
                    RefusedCase{"RecipientControlCharacter", {.To = "bob@example.org,\x01x@y", .Port = "25"}},
                    RefusedCase{"RecipientBracketsInside", {.To = "Bob <bob@example.org> x>", .Port = "25"}}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

// Both ends of the range are accepted, to match PortZero and PortAboveRange being refused.
TEST_F(MailRequestReading, PortTakesTheRangeEnds) {
    EXPECT_EQ(Read({.Port = QStringLiteral("1")}).Port, 1);
    EXPECT_EQ(Read({.Port = QStringLiteral("65535")}).Port, 65535);
}

// The attachment list's value sources go through group a of the action's copy, one after
// the other, each with path macros; paths of missing files stay in the request.
TEST_F(MailRequestReading, AttachmentsInOrderWithMacros) {
    items.values["PathField"] = QStringLiteral("/data/from-item.txt");
    // Three value sources in a row: a literal with a folder macro, an item value, and a literal
    // path whose file does not exist.
    TAction action = MailAction({.Port = QStringLiteral("25"),
                                 .Attachments = SourceText(SourceLiteral, QStringLiteral("[program folder]a.txt")) +
                                                SourceText(SourceItemValue, QStringLiteral("PathField")) +
                                                SourceText(SourceLiteral, QStringLiteral("/missing/c.bin"))});
    // Saved before reading, to show afterward that reading overwrote group a.
    const QString recipients = action.Text(GroupA, 1);
    // Called directly instead of through `Read`, so the overwrite stays visible on `action`.
    const MailRequest request = ReadMailRequest(action, values, folders, items);
    EXPECT_EQ(request.Attachments, (QStringList{QStringLiteral("/opt/app/a.txt"), QStringLiteral("/data/from-item.txt"),
                                                QStringLiteral("/missing/c.bin")}));
    // Group a of the copy holds the last attachment's source now, not the recipients.
    EXPECT_NE(action.Text(GroupA, 1), recipients);
    // The recipients were still resolved from the original group a, so they are read before the
    // attachments.
    EXPECT_EQ(request.Recipients.at(0).Envelope, "bob@example.org");
}

// Recipients, sender, subject, user, password, server, port: each resolution can download or
// read a file, so their order shows.
TEST_F(MailRequestReading, GroupsResolvedInTheirOrder) {
    TAction action = MailAction({});
    const char *const names[] = {"To", "From", "Subject", "Host", "User", "Password", "Port"};
    // Groups 0..6 each become item-value sources named after their role. Each item answers "x", so
    // every lookup is recorded.
    for (int group = 0; group < 7; ++group) {
        action.Text(group, 1) = QString::fromLatin1(names[group]);
        action.Number(group, 2) = SourceItemValue;
        items.values[names[group]] = QStringLiteral("x");
    }
    // To, Host and Port get values that pass the checks, so the read completes and the full lookup
    // order is recorded.
    items.values["To"] = QStringLiteral("bob@example.org");
    items.values["Host"] = QStringLiteral("127.0.0.1");
    items.values["Port"] = QStringLiteral("25");
    ReadMailRequest(action, values, folders, items);
    // User and Password are asked before Host even though Host is group 3. The order is not group
    // order.
    EXPECT_EQ(items.namesAsked, (std::vector<QString>{"To", "From", "Subject", "User", "Password", "Host", "Port"}));
}

} // namespace
} // namespace formrun::test
