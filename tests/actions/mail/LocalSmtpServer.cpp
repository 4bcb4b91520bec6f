/*
 * Supports the mail tests with a local SMTP server. MakeCertificate runs openssl to write a
 * self-signed certificate and key. LocalSmtpServer starts the smtp_server.py script through
 * PythonServer, giving it a temporary output folder and its options as command-line arguments.
 * Messages reads back the message-*.json files that the script writes into that folder and turns
 * each one into a ReceivedMail.
 */
#include "LocalSmtpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace formrun::test {

// Writes folder/name.crt and folder/name.key. The key is a prime256v1 EC key stored without a
// passphrase, and the certificate is valid for one day, with CN set to the name and the given
// subjectAltName.
std::optional<TestCertificate> MakeCertificate(const QString &folder, const QString &name,
                                               const QString &subjectAltName) {
    TestCertificate made{folder + u'/' + name + QStringLiteral(".crt"), folder + u'/' + name + QStringLiteral(".key")};
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + subjectAltName,
                   QStringLiteral("-keyout"), made.KeyFile, QStringLiteral("-out"), made.CertFile});
    // waitForFinished also returns false when openssl cannot be started. A missing openssl, a
    // 30-second timeout, a crash or a nonzero exit code therefore all give nullopt.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return std::nullopt;
    return made;
}

// Returns the names in the order they were sent, and keeps duplicates.
QStringList ReceivedMail::HeaderNames() const {
    QStringList names;
    for (const auto &header : Headers)
        names << header.first;
    return names;
}

namespace {

// The arguments are the script path, taken from the FORMRUN_MAIL_TEST_DIR build macro, and then
// the output folder. --cert and --key are added only with StartTls. --user and --password are
// added only when User is not empty.
QStringList ServerArguments(const QString &out, const LocalSmtpServer::Options &options) {
    QStringList arguments{QStringLiteral(FORMRUN_MAIL_TEST_DIR "/smtp_server.py"), out};
    if (options.StartTls)
        arguments << QStringLiteral("--cert") << options.StartTls->CertFile << QStringLiteral("--key")
                  << options.StartTls->KeyFile;
    if (!options.User.isEmpty())
        arguments << QStringLiteral("--user") << options.User << QStringLiteral("--password") << options.Password;
    return arguments;
}

} // namespace

// out_ is declared before server_, so it is built first, and its path already exists when the
// server's arguments are made.
LocalSmtpServer::LocalSmtpServer(const Options &options) : server_(ServerArguments(out_.path(), options)) {}

std::vector<ReceivedMail> LocalSmtpServer::Messages() const {
    std::vector<ReceivedMail> messages;
    // QDir::Name sorts the files by name, which gives the order of the returned messages.
    QStringList files = QDir(out_.path()).entryList({QStringLiteral("message-*.json")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        QFile in(out_.filePath(file));
        // The result of open is not checked. A file that cannot be read or parsed still adds an
        // entry whose fields are all empty.
        in.open(QIODevice::ReadOnly);
        const QJsonObject record = QJsonDocument::fromJson(in.readAll()).object();
        ReceivedMail mail;
        mail.MailFrom = record.value(QStringLiteral("mail_from")).toString();
        for (const QJsonValue &to : record.value(QStringLiteral("rcpt_tos")).toArray())
            mail.Recipients << to.toString();
        mail.Login = record.value(QStringLiteral("login")).toString();
        mail.Tls = record.value(QStringLiteral("tls")).toBool();
        for (const QJsonValue &header : record.value(QStringLiteral("headers")).toArray())
            mail.Headers.emplace_back(header[0].toString(), header[1].toString());
        mail.Subject = record.value(QStringLiteral("subject")).toString();
        mail.Body = record.value(QStringLiteral("body")).toString();
        mail.BodyType = record.value(QStringLiteral("body_type")).toString();
        for (const QJsonValue &part : record.value(QStringLiteral("attachments")).toArray())
            mail.Attachments.emplace_back(part[QStringLiteral("name")].toString(),
                                          QByteArray::fromBase64(part[QStringLiteral("data")].toString().toLatin1()));
        messages.push_back(std::move(mail));
    }
    return messages;
}

} // namespace formrun::test
