// Downloads, FTP uploads and mail in real formrun processes, against servers on 127.0.0.1.

#include "ActionsRun.h"

#include "actions/mail/LocalSmtpServer.h"
#include "actions/mail/MailTestSupport.h"
#include "values/LocalServers.h"

namespace formrun::test {
namespace {

using NetworkActions = EngineActions;

// DownloadFile writes the body of an address to a file; UploadFile sends a file from the
// user's documents folder into a folder of the FTP server.
TEST_F(NetworkActions, DownloadAndUpload) {
    LocalHttpServer web;
    web.Route("/data.bin", {200, QByteArray("downloaded\0bytes\r\n", 18)});
    WriteFile(Home() + QStringLiteral("/Documents/upload.txt"), "uploaded bytes\r\n");
    const QString ftpRoot = root_.filePath(QStringLiteral("ftp"));
    QDir().mkpath(ftpRoot + QStringLiteral("/incoming"));
    LocalFtpServer ftp(ftpRoot, QStringLiteral("uploader"), QStringLiteral("ftp-pass"));
    ASSERT_TRUE(ftp.Running());

    const QString app =
        App("{}", {Act(ActionId::DownloadFile, {web.Url("/data.bin"), Files("downloaded.bin")}),
                   Act(ActionId::UploadFile, {ftp.Address(), QStringLiteral("uploader"), QStringLiteral("ftp-pass"),
                            QStringLiteral("[my documents]\\upload.txt"), QStringLiteral("incoming"),
                            QStringLiteral("stored.txt")})});
    const ProgramRun run = RunApp(app);
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    EXPECT_EQ(ReadFile(Files("downloaded.bin")), QByteArray("downloaded\0bytes\r\n", 18));
    EXPECT_EQ(ReadFile(ftpRoot + QStringLiteral("/incoming/stored.txt")), QByteArray("uploaded bytes\r\n"));
}

// The mail action as a packed project holds it: recipients from a text field, the body's
// placeholder filled, attachments from a value source list with one of them named by an
// item and one missing, STARTTLS and a login against a certificate trusted through
// FORMRUN_CA_FILE. With --diagnose, a failed login is told without any password.
TEST_F(NetworkActions, MailWithStartTlsAndLogin) {
    const auto certificate = MakeCertificate(root_.path(), QStringLiteral("smtp"), QStringLiteral("IP:127.0.0.1"));
    ASSERT_TRUE(certificate.has_value());
    LocalSmtpServer server({certificate, QStringLiteral("mailer"), QStringLiteral("s3cret-pw")});
    ASSERT_TRUE(server.Running());
    extraEnv.insert(QStringLiteral("FORMRUN_CA_FILE"), certificate->CertFile);
    WriteFile(Files("first.txt"), "first");
    WriteFile(Files("second.txt"), "second");

    MailFields fields;
    fields.From = QStringLiteral("Ann <ann@example.org>");
    fields.Subject = QString::fromUtf8("Grüße – 5 €");
    fields.User = QStringLiteral("mailer");
    fields.Password = QStringLiteral("s3cret-pw");
    fields.Port = QString::number(server.Port());
    fields.Body = QStringLiteral("Hello [[text field 2]]<<<<>>>>bye");
    fields.Tls = QStringLiteral("0");
    fields.Attachments = SourceText(0, Files("first.txt")) + SourceText(0, Files("missing.txt")) +
                         SourceText(1, QStringLiteral("AttachmentField"));
    TAction mail = MailAction(fields);
    Source(mail, 0, 1, QStringLiteral("ToField"));
    fields.Password = QStringLiteral("not-the-pw");
    fields.Attachments.clear();
    const TAction wrongPassword = MailAction(fields);

    const QByteArray items = QStringLiteral(R"({"items": [
        {"ItemType": 10, "Name": "ToField", "Caption": "bob@example.org, carol@example.org"},
        {"ItemType": 10, "Name": "NameField", "Caption": "Bob", "Y": 30},
        {"ItemType": 10, "Name": "AttachmentField", "Caption": "%1", "Y": 60}]})")
                                 .arg(Files("second.txt"))
                                 .toUtf8();
    const ProgramRun run = RunApp(App(items, {mail, wrongPassword}), {QStringLiteral("--diagnose")});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();

    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u) << run.Err.constData() << server.Log().constData();
    const ReceivedMail &received = messages[0];
    EXPECT_TRUE(received.Tls);
    EXPECT_EQ(received.Login, u"mailer");
    EXPECT_EQ(received.MailFrom, u"ann@example.org");
    EXPECT_EQ(received.Recipients, QStringList({"bob@example.org", "carol@example.org"}));
    EXPECT_EQ(received.Subject, QString::fromUtf8("Grüße – 5 €"));
    EXPECT_EQ(QString(received.Body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), u"Hello Bob\nbye");
    ASSERT_EQ(received.Attachments.size(), 2u);
    EXPECT_EQ(received.Attachments[0], std::make_pair(QStringLiteral("first.txt"), QByteArray("first")));
    EXPECT_EQ(received.Attachments[1], std::make_pair(QStringLiteral("second.txt"), QByteArray("second")));

    EXPECT_TRUE(run.Err.contains("SendMail (ActionID 17) ended")) << run.Err.constData();
    EXPECT_FALSE(run.Err.contains("s3cret-pw")) << run.Err.constData();
    EXPECT_FALSE(run.Err.contains("not-the-pw")) << run.Err.constData();
}

// Without TLS: a port that is no number ends that action alone, before anything connects,
// and the actions after it run; any switch but "0" sends in plain text.
TEST_F(NetworkActions, MailWithoutTlsAndABadPort) {
    LocalSmtpServer server;
    ASSERT_TRUE(server.Running());
    MailFields bad;
    bad.Port = QStringLiteral("twenty-five");
    bad.Subject = QStringLiteral("bad port");
    MailFields good;
    good.Port = QString::number(server.Port());
    good.Subject = QStringLiteral("plain");
    good.Tls = QString();
    TAction marker = Act(ActionId::WriteTextFile, {Files("after.txt")});
    marker.Text(0, 13) = QStringLiteral("ran");

    const ProgramRun run = RunApp(App("{}", {MailAction(bad), marker, MailAction(good)}));
    ASSERT_TRUE(run.ExitedWith(0)) << run.Err.constData();
    EXPECT_EQ(ReadFile(Files("after.txt")), QByteArray("ran\r\n"));
    const auto messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u) << server.Log().constData();
    EXPECT_EQ(messages[0].Subject, u"plain");
    EXPECT_FALSE(messages[0].Tls);
    EXPECT_TRUE(messages[0].Login.isEmpty());
}

} // namespace
} // namespace formrun::test
