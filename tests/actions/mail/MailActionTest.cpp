// The mail action against a real SMTP server on 127.0.0.1, driven through the action
// executor on an offscreen form.

#include "LocalSmtpServer.h"
#include "MailTestSupport.h"

#include "actions/ActionExecutor.h"
#include "platform/Diagnostics.h"
#include "app/ProgramForm.h"
#include "shell/Form2.h"
#include "support/StderrCapture.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace formrun::test {
namespace {

// A subject long enough for several encoded-words, with a character outside the basic
// plane and text that looks like an encoded-word itself.
const QString LongSubject = QString::fromUtf8("Grüße aus Köln – 日本語のテキスト 😀 =?UTF-8?Q?x?= ").repeated(3);

class SendMailAction : public testing::Test {
protected:
    SendMailAction() {
        SetDiagnosticsEnabled(true); // a failed case says why on stderr
        const QString app = WriteFile(runtime.Path() + QStringLiteral("/app"),
                                      QByteArray("ENGINE") + PackageFor(R"({"items": [
                                          {"ItemType": 10, "Name": "NameField", "Caption": "Ann"},
                                          {"ItemType": 10, "Name": "ExtraField"}]})"));
        form = std::make_unique<TProgramForm>(&form2, TProgramForm::Context{app, [](const TAction &) {}});
        executor = std::make_unique<TActionExecutor>(*form);
    }
    ~SendMailAction() override {
        qunsetenv("FORMRUN_CA_FILE");
        SetDiagnosticsEnabled(false);
    }

    // A certificate for 127.0.0.1, trusted through FORMRUN_CA_FILE when TRUSTED.
    TestCertificate Certificate(const QString &altName = QStringLiteral("IP:127.0.0.1"), bool trusted = true) {
        const auto made = MakeCertificate(keys.path(), QStringLiteral("server%1").arg(++certificates), altName);
        EXPECT_TRUE(made.has_value()) << "openssl could not make a certificate";
        if (made && trusted)
            qputenv("FORMRUN_CA_FILE", QFile::encodeName(made->CertFile));
        return made.value_or(TestCertificate{});
    }

    QString Attachment(const QString &name, const QByteArray &content) {
        return WriteFile(files.filePath(name), content);
    }

    void Send(const MailFields &fields) { executor->ExecuteAction(MailAction(fields)); }

    ScopedRuntimeDir runtime;
    QTemporaryDir keys;
    QTemporaryDir files;
    int certificates = 0;
    TForm2 form2;
    std::unique_ptr<TProgramForm> form;
    std::unique_ptr<TActionExecutor> executor;
};

QByteArray AllBytes() {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// STARTTLS, login, two recipients, a subject and body beyond ASCII, placeholders in the
// body, and three attachments of which the second is missing.
TEST_F(SendMailAction, StartTlsWithLoginDeliversTheWholeMessage) {
    LocalSmtpServer server({Certificate(), QStringLiteral("mailer"), QStringLiteral("s3cret")});
    ASSERT_TRUE(server.Running());
    const QString first = Attachment(QStringLiteral("first.txt"), "first file\r\n");
    const QString third = Attachment(QStringLiteral("third.bin"), AllBytes());
    MailFields m;
    m.To = QStringLiteral("bob@example.org, Carol <carol@example.org>");
    m.From = QStringLiteral("Ann <ann@example.org>");
    m.Subject = LongSubject;
    m.User = QStringLiteral("mailer");
    m.Password = QStringLiteral("s3cret");
    m.Port = QString::number(server.Port());
    m.Tls = QStringLiteral("0");
    m.Body = QString::fromUtf8("Dear [[text field 1]],\r\n.\r\nnaïve café ✓ 😀\r\n") + QString(100, u'x') + u'\n';
    m.Attachments = SourceText(0, first) + SourceText(0, files.filePath(QStringLiteral("missing.txt"))) +
                    SourceText(0, third);
    Send(m);

    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u) << server.Log().constData();
    const ReceivedMail &mail = messages[0];
    EXPECT_TRUE(mail.Tls);
    EXPECT_EQ(mail.Login, u"mailer");
    EXPECT_EQ(mail.MailFrom, u"ann@example.org");
    EXPECT_EQ(mail.Recipients, QStringList({"bob@example.org", "carol@example.org"}));
    EXPECT_EQ(mail.Subject, LongSubject);
    EXPECT_TRUE(mail.BodyType.contains(u"charset=\"utf-8\"", Qt::CaseInsensitive) ||
                mail.BodyType.contains(u"charset=utf-8", Qt::CaseInsensitive))
        << mail.BodyType.toStdString();
    QString body = mail.Body;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(body, QString::fromUtf8("Dear Ann,\n.\nnaïve café ✓ 😀\n") + QString(100, u'x') + u'\n');
    ASSERT_EQ(mail.Attachments.size(), 2u);
    EXPECT_EQ(mail.Attachments[0].first, u"first.txt");
    EXPECT_EQ(mail.Attachments[0].second, QByteArray("first file\r\n"));
    EXPECT_EQ(mail.Attachments[1].first, u"third.bin");
    EXPECT_EQ(mail.Attachments[1].second, AllBytes());
}

// Any switch but exactly "0" keeps the exchange plain; with no user name there is no login.
TEST_F(SendMailAction, AnySwitchButZeroSendsWithoutTls) {
    LocalSmtpServer server;
    ASSERT_TRUE(server.Running());
    const QStringList switches{"", "1", "00", " 0", "O"};
    for (const QString &tls : switches) {
        MailFields m;
        m.Port = QString::number(server.Port());
        m.Tls = tls;
        m.Subject = QStringLiteral("switch [%1]").arg(tls);
        Send(m);
    }
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), static_cast<size_t>(switches.size())) << server.Log().constData();
    for (size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(messages[i].Subject.toStdString());
        EXPECT_EQ(messages[i].Subject, QStringLiteral("switch [%1]").arg(switches[i]));
        EXPECT_FALSE(messages[i].Tls);
        EXPECT_TRUE(messages[i].Login.isEmpty());
        EXPECT_TRUE(messages[i].Attachments.empty());
    }
}

// A server that asks for a login gets one without TLS too when the author gave a user name
// and no TLS.
TEST_F(SendMailAction, LogsInWithoutTlsWhenAskedTo) {
    LocalSmtpServer server({std::nullopt, QStringLiteral("plainuser"), QStringLiteral("pw")});
    ASSERT_TRUE(server.Running());
    MailFields m;
    m.Port = QString::number(server.Port());
    m.User = QStringLiteral("plainuser");
    m.Password = QStringLiteral("pw");
    const QByteArray said = StderrOf([&] { Send(m); });
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u) << server.Log().constData();
    EXPECT_EQ(messages[0].Login, u"plainuser");
    EXPECT_FALSE(messages[0].Tls);
    // The author's choice stands, and --diagnose says what it means; never the secret itself.
    EXPECT_TRUE(said.contains("the login goes without TLS")) << said.constData();
    EXPECT_FALSE(said.contains("pw\n") || said.contains("plainuser")) << said.constData();
}

// What must end the action before a message is handed over, and the reason --diagnose
// gives for it.
TEST_F(SendMailAction, NothingIsSentWhenTheExchangeCannotBeTrusted) {
    struct Case {
        const char *what;
        bool startTlsServer;
        QString altName;  // the certificate's names
        bool trusted;     // the certificate named in FORMRUN_CA_FILE
        QString user;
        QString password;
        const char *reason; // in what --diagnose says, letter case ignored
    } cases[] = {
        {"STARTTLS asked of a server without it", false, "IP:127.0.0.1", true, "mailer", "s3cret", "STARTTLS"},
        {"a certificate nobody trusts", true, "IP:127.0.0.1", false, "mailer", "s3cret", "certificate problem"},
        {"a trusted certificate for another name", true, "DNS:other.example", true, "mailer", "s3cret",
         "subject name"},
        {"a wrong password", true, "IP:127.0.0.1", true, "mailer", "wrong", "login denied"},
        {"no user name for a server that wants a login", true, "IP:127.0.0.1", true, "", "", "530"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        qunsetenv("FORMRUN_CA_FILE");
        const TestCertificate certificate = Certificate(c.altName, c.trusted);
        LocalSmtpServer server({c.startTlsServer ? std::optional(certificate) : std::nullopt, QStringLiteral("mailer"),
                                QStringLiteral("s3cret")});
        ASSERT_TRUE(server.Running());
        MailFields m;
        m.Port = QString::number(server.Port());
        m.Tls = QStringLiteral("0");
        m.User = c.user;
        m.Password = c.password;
        const QString said = QString::fromUtf8(StderrOf([&] { Send(m); }));
        EXPECT_TRUE(server.Messages().empty());
        EXPECT_TRUE(said.contains(QLatin1String(c.reason), Qt::CaseInsensitive)) << qPrintable(said);
        EXPECT_FALSE(said.contains(u"s3cret")) << qPrintable(said);
    }
}

// FORMRUN_CA_FILE naming no certificate stops the mail before it connects, and says so.
TEST_F(SendMailAction, ARootsFileWithoutACertificateSendsNothing) {
    LocalSmtpServer server({Certificate(), QStringLiteral("mailer"), QStringLiteral("s3cret")});
    ASSERT_TRUE(server.Running());
    qputenv("FORMRUN_CA_FILE", QFile::encodeName(Attachment(QStringLiteral("roots.pem"), "no certificate here\n")));
    MailFields m;
    m.Port = QString::number(server.Port());
    m.Tls = QStringLiteral("0");
    m.User = QStringLiteral("mailer");
    m.Password = QStringLiteral("s3cret");
    const QByteArray said = StderrOf([&] { Send(m); });
    EXPECT_TRUE(server.Messages().empty());
    EXPECT_TRUE(said.contains("FORMRUN_CA_FILE")) << said.constData();
}

// The port is read as a number before anything connects.
TEST_F(SendMailAction, APortThatIsNoNumberSendsNothing) {
    LocalSmtpServer server;
    ASSERT_TRUE(server.Running());
    const QString port = QString::number(server.Port());
    for (const QString &text : {QStringLiteral(""), QStringLiteral("port"), port + QStringLiteral("x"),
                                QStringLiteral("0"), QStringLiteral("70000")}) {
        MailFields m;
        m.Port = text;
        Send(m);
    }
    EXPECT_TRUE(server.Messages().empty());
    MailFields m;
    m.Port = QStringLiteral(" ") + port; // leading blanks are part of a number
    Send(m);
    EXPECT_EQ(server.Messages().size(), 1u);
}

// Texts from text boxes reach the headers and the envelope: a line break in them must not
// add a header or a recipient.
TEST_F(SendMailAction, LineBreaksCannotAddHeadersOrRecipients) {
    LocalSmtpServer server;
    ASSERT_TRUE(server.Running());
    MailFields m;
    m.Port = QString::number(server.Port());
    m.Subject = QStringLiteral("Hello\r\nBcc: eve@example.org\nX-Injected: yes");
    Send(m);
    auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Subject, u"Hello Bcc: eve@example.org X-Injected: yes");
    EXPECT_FALSE(messages[0].HeaderNames().contains(u"Bcc", Qt::CaseInsensitive));
    EXPECT_FALSE(messages[0].HeaderNames().contains(u"X-Injected", Qt::CaseInsensitive));
    EXPECT_EQ(messages[0].Recipients, QStringList{"bob@example.org"});

    // An address with a line break is no address: nothing goes.
    MailFields to = m;
    to.To = QStringLiteral("bob@example.org\r\nRCPT TO:<eve@example.org>");
    Send(to);
    MailFields from = m;
    from.From = QStringLiteral("ann@example.org>\r\nRCPT TO:<eve@example.org");
    Send(from);
    EXPECT_EQ(server.Messages().size(), 1u);
}

} // namespace
} // namespace formrun::test
