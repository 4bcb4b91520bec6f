#pragma once

#include "support/PythonServer.h"

// A real SMTP server on 127.0.0.1 for the mail tests: aiosmtpd run by the system's Python,
// with STARTTLS required and a login when asked, on a free port, started by the constructor
// and stopped by the destructor. What it accepts is read back parsed.

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

namespace formrun::test {

// A self-signed certificate made for this run (the key never leaves the temporary folder).
struct TestCertificate {
    QString CertFile;
    QString KeyFile;
};
// A certificate for the names in SUBJECTALTNAME ("IP:127.0.0.1", "DNS:other.example")
// written into FOLDER; none when openssl cannot make one.
std::optional<TestCertificate> MakeCertificate(const QString &folder, const QString &name,
                                               const QString &subjectAltName);

struct ReceivedMail {
    QString MailFrom;
    QStringList Recipients;
    QString Login;  // empty: no login
    bool Tls = false;
    std::vector<std::pair<QString, QString>> Headers; // in the order sent
    QString Subject;  // decoded
    QString Body;     // decoded
    QString BodyType; // the body part's content type
    std::vector<std::pair<QString, QByteArray>> Attachments; // file name and content, in order

    QStringList HeaderNames() const;
};

class LocalSmtpServer {
public:
    struct Options {
        std::optional<TestCertificate> StartTls; // STARTTLS offered and required before anything
        QString User;                           // a login is required when not empty
        QString Password;
    };

    explicit LocalSmtpServer(const Options &options = {});

    bool Running() const { return server_.Port() > 0; }
    int Port() const { return server_.Port(); }
    // The messages accepted so far, in order.
    std::vector<ReceivedMail> Messages() const;
    QByteArray Log() { return server_.Log(); }

private:
    QTemporaryDir out_; // made before the server that writes into it
    PythonServer server_;
};

} // namespace formrun::test
