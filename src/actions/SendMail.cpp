// The mail action on libcurl's SMTP client. Every value an author's text can reach (a text
// box's contents, a downloaded page) is kept out of the protocol's structure: addresses
// that hold control characters are refused, the subject cannot start a header of its
// own, and the password goes nowhere but to the server.

#include "actions/SendMail.h"

#include "actions/ActionContext.h"
#include "platform/Diagnostics.h"
#include "project/Conversions.h"
#include "platform/CurlLibrary.h"
#include "platform/TrustedRoots.h"
#include "platform/WindowsPath.h"
#include "values/PathMacros.h"
#include "values/Placeholders.h"
#include "values/ValueSources.h"
#include "values/Transfers.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <memory>

namespace formrun {

namespace {

// Longest run of UTF-8 bytes in one encoded-word: 45 bytes give 60 base64 characters,
// which with "=?UTF-8?B?" and "?=" stay within the 75 an encoded-word may have.
constexpr qsizetype EncodedWordBytes = 45;
constexpr long ResponseSeconds = 60;

void Append(CurlSlist &list, const QByteArray &line) {
    curl_slist *grown = Curl()->SlistAppend(list.get(), line.constData());
    if (!grown)
        throw ActionFailure("out of memory");
    list.release();
    list.reset(grown);
}

bool HasControlCharacter(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    }
    return false;
}

// The address of one list entry: what stands between "<" and ">" when there are brackets
// ("Ann <ann@example.org>"), else the whole entry.
QString EnvelopeAddress(const QString &entry) {
    const qsizetype open = entry.lastIndexOf(u'<');
    const qsizetype close = entry.lastIndexOf(u'>');
    if (open >= 0 && close > open)
        return entry.mid(open + 1, close - open - 1).trimmed();
    return entry;
}

// A line break or other control character in an address would end the protocol command it
// sits in and start another one.
std::optional<MailAddress> ReadAddress(const QString &text) {
    const QString shown = text.trimmed();
    if (shown.isEmpty() || HasControlCharacter(shown))
        return std::nullopt;
    const QString envelope = EnvelopeAddress(shown);
    if (envelope.isEmpty() || envelope.contains(u'<') || envelope.contains(u'>') || envelope.contains(u' '))
        return std::nullopt;
    return MailAddress{shown, envelope.toUtf8()};
}

// Several recipients separated by commas; empty entries between commas are no recipient.
std::vector<MailAddress> ReadRecipients(const QString &text) {
    std::vector<MailAddress> list;
    for (const QString &entry : text.split(u',')) {
        if (entry.trimmed().isEmpty())
            continue;
        const auto address = ReadAddress(entry);
        if (!address)
            throw ActionFailure("a recipient address holds a control character or is not an address");
        list.push_back(*address);
    }
    if (list.empty())
        throw ActionFailure("no recipient");
    return list;
}

// A header value with every run of line breaks and other control characters made one
// blank: a subject typed into a text box cannot add headers of its own.
QString OneLine(const QString &text) {
    QString line;
    line.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
        if (control && !inRun)
            line += u' ';
        else if (!control)
            line += c;
        inRun = control;
    }
    return line;
}

// The subject as a header value: plain ASCII as it is, anything else as UTF-8 encoded-words,
// each whole characters only, folded one to a line.
QByteArray SubjectHeaderValue(const QString &subject) {
    const QString line = OneLine(subject);
    bool plain = !line.contains(QStringLiteral("=?"));
    for (const QChar c : line)
        plain = plain && c.unicode() < 0x80;
    if (plain)
        return line.toLatin1();
    QByteArray value;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!value.isEmpty())
            value += "\r\n ";
        value += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < line.size();) {
        // A surrogate pair is one character and stays in one encoded-word.
        const qsizetype length = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray bytes = line.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > EncodedWordBytes)
            flush();
        chunk += bytes;
        i += length;
    }
    flush();
    return value;
}

// The server name as a URL's host: a name or an IPv4 address as it is, an IPv6 address in
// brackets; none when the text is no host name (a "/", "@" or blank would change the
// address curl connects to).
std::optional<QByteArray> UrlHost(const QString &host) {
    if (host.isEmpty() || HasControlCharacter(host))
        return std::nullopt;
    QString bare = host;
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.mid(1, bare.size() - 2);
    QUrl check;
    check.setHost(bare, QUrl::StrictMode);
    if (!check.isValid() || check.host().isEmpty())
        return std::nullopt;
    const QByteArray encoded = check.host(QUrl::FullyEncoded).toUtf8();
    return encoded.contains(':') ? '[' + encoded + ']' : encoded;
}

// The name this client greets the server with: the machine's name when it is a plain host
// name, else "localhost".
QByteArray ClientName() {
    const QString name = QSysInfo::machineHostName();
    const auto host = UrlHost(name);
    if (!host || host->contains('[') || host->contains('%'))
        return "localhost";
    return *host;
}

// The list entries of Param15b, each one value source parsed into group a and resolved,
// in order, all of them.
QStringList AttachmentPaths(TAction &action, ValueEnvironment &values, const PathMacroFolders &folders) {
    QStringList paths;
    QString list = action.Text(GroupB, 15);
    while (!list.isEmpty()) {
        ParseValueSourceText(list, action);
        paths << ExpandPathMacros(ResolveText(action, GroupA, values), folders);
    }
    return paths;
}

// The one way a mail ends unsent once the request is read.
[[noreturn]] void NotSent(const MailRequest &request, const QString &reason) {
    throw ActionFailure(QStringLiteral("mail to %1:%2 not sent: %3")
                            .arg(QString::fromUtf8(request.Host))
                            .arg(request.Port)
                            .arg(reason)
                            .toStdString());
}

} // namespace

MailRequest ReadMailRequest(TAction &action, ValueEnvironment &values, const PathMacroFolders &folders,
                            ItemValueReader &items) {
    enum : int { Recipients = 0, Sender = 1, Subject = 2, Host = 3, User = 4, Password = 5, Port = 6 };
    auto text = [&](int group) { return ResolveText(action, group, values); };
    const QString recipientsText = text(Recipients);
    const QString sender = text(Sender);
    MailRequest request;
    request.Subject = text(Subject);
    request.User = text(User);
    request.Password = text(Password);
    const QString host = text(Host);
    const QString portText = text(Port);

    request.Body = action.Text(GroupA, 13);
    ExpandPlaceholders(request.Body, items);

    request.Attachments = AttachmentPaths(action, values, folders);
    request.StartTls = action.Text(GroupB, 13) == u"0";

    const std::optional<int32_t> port = TextToInteger(portText);
    if (!port)
        throw ActionFailure("the mail server's port is not a number");
    if (*port < 1 || *port > 65535)
        throw ActionFailure("the mail server's port is out of range");
    request.Port = *port;
    const auto urlHost = UrlHost(host);
    if (!urlHost)
        throw ActionFailure("the mail server's name is not a host name");
    request.Host = *urlHost;
    // An empty sender goes as the null sender ("MAIL FROM:<>").
    const auto from = sender.trimmed().isEmpty() ? std::optional<MailAddress>(MailAddress{}) : ReadAddress(sender);
    if (!from)
        throw ActionFailure("the sender address holds a control character or is not an address");
    request.Sender = *from;
    request.Recipients = ReadRecipients(recipientsText);
    return request;
}

void SendMailRequest(const MailRequest &request, const TransferLimits &limits) {
    const CurlEasy curl = NewCurlEasy();
    if (!curl)
        NotSent(request, QStringLiteral("no SMTP client"));
    CURL *c = curl.get();

    const QByteArray url =
        "smtp://" + request.Host + ':' + QByteArray::number(request.Port) + '/' + ClientName();
    SetCurlOption(c, CURLOPT_URL, url.constData());
    SetCurlOption(c, CURLOPT_PROTOCOLS_STR, "smtp");
    SetCurlOption(c, CURLOPT_PROXY, ""); // direct, never through a proxy
    // "0" asks for STARTTLS before the login, and a server that cannot do it gets nothing;
    // any other switch keeps the whole exchange plain.
    SetCurlOption(c, CURLOPT_USE_SSL, static_cast<long>(request.StartTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    // FORMRUN_CA_FILE adds roots to those the system trusts, as for every TLS connection.
    TrustedRoots roots;
    QString rootsProblem;
    if (request.StartTls && !roots.ApplyTo(c, &rootsProblem))
        NotSent(request, rootsProblem);

    const QByteArray userBytes = request.User.toUtf8();
    const QByteArray passwordBytes = request.Password.toUtf8();
    if (!request.User.isEmpty()) {
        SetCurlOption(c, CURLOPT_USERNAME, userBytes.constData());
        SetCurlOption(c, CURLOPT_PASSWORD, passwordBytes.constData());
        // The author chose a plain exchange: the login is sent as it is, and that is said.
        if (!request.StartTls)
            Diagnose(QStringLiteral("mail to %1:%2: the login goes without TLS, readable on the way")
                         .arg(QString::fromUtf8(request.Host))
                         .arg(request.Port));
    }

    SetCurlOption(c, CURLOPT_MAIL_FROM, request.Sender.Envelope.constData());
    CurlSlist envelopeRecipients;
    QStringList shownRecipients;
    for (const MailAddress &to : request.Recipients) {
        Append(envelopeRecipients, to.Envelope);
        shownRecipients << to.Shown;
    }
    SetCurlOption(c, CURLOPT_MAIL_RCPT, envelopeRecipients.get());

    CurlSlist headers;
    Append(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    if (!request.Sender.Shown.isEmpty())
        Append(headers, "From: " + request.Sender.Shown.toUtf8());
    Append(headers, "To: " + shownRecipients.join(QStringLiteral(", ")).toUtf8());
    Append(headers, "Subject: " + SubjectHeaderValue(request.Subject));
    SetCurlOption(c, CURLOPT_HTTPHEADER, headers.get());

    // The body as UTF-8 in quoted-printable: every character arrives, and no line of it can
    // be mistaken for the end of the message.
    const CurlMime mime(Curl()->MimeInit(c));
    const QByteArray bodyBytes = request.Body.toUtf8();
    curl_mimepart *text = Curl()->MimeAddpart(mime.get());
    Curl()->MimeData(text, bodyBytes.constData(), static_cast<size_t>(bodyBytes.size()));
    Curl()->MimeType(text, "text/plain; charset=UTF-8");
    Curl()->MimeEncoder(text, "quoted-printable");
    for (const QString &path : request.Attachments) {
        const QString local = LocalFilePath(path);
        if (local.isEmpty() || !QFileInfo(local).isFile()) {
            // A missing attachment is left out; the message still goes.
            Diagnose(QStringLiteral("mail: no attachment %1, left out").arg(path));
            continue;
        }
        curl_mimepart *part = Curl()->MimeAddpart(mime.get());
        if (Curl()->MimeFiledata(part, QFile::encodeName(local).constData()) != CURLE_OK)
            throw ActionFailure("an attachment cannot be read");
        Curl()->MimeType(part, "application/octet-stream");
        Curl()->MimeEncoder(part, "base64");
    }
    SetCurlOption(c, CURLOPT_MIMEPOST, mime.get());

    ApplyTransferLimits(c, limits);
    SetCurlOption(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, ResponseSeconds);

    char error[CURL_ERROR_SIZE] = {};
    SetCurlOption(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode result = Curl()->EasyPerform(c);
    if (result != CURLE_OK) {
        // Said without the user name or password: the server and what went wrong.
        NotSent(request, error[0] ? QString::fromUtf8(error) : QString::fromUtf8(Curl()->EasyStrerror(result)));
    }
}

void SendMail(ActionContext &context, TAction &action) {
    const MailRequest request = ReadMailRequest(action, context.Values, context.Folders, context.Items);
    context.Form.RunWhileWaiting([&request](const std::atomic<bool> &cancel) {
        SendMailRequest(request, TransferLimits{.Cancel = &cancel});
    });
}

} // namespace formrun
