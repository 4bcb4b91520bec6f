/*
 * Serves in-memory entries and the files of published folders over HTTP on the loopback interface.
 * The constructor makes the secret and starts listening. Accept waits on each new connection until
 * the request head is whole, then Answer picks the reply and Reply writes it and closes. Publish,
 * Remove and PublishFolder fill the two tables Answer looks in: exact entries first, then folders
 * by prefix.
 */
#include "items/web/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrl>

namespace formrun {

namespace {

// A request head larger than this is not one the player sends.
constexpr qsizetype MaxRequestHead = 16 * 1024;

QByteArray StatusLine(int code) {
    switch (code) {
    case 200: return "HTTP/1.1 200 OK";
    case 400: return "HTTP/1.1 400 Bad Request";
    case 404: return "HTTP/1.1 404 Not Found";
    default: return "HTTP/1.1 405 Method Not Allowed";
    }
}

// The player's own files never change while the process runs, so a second player reuses
// them; published entries (movies) may be replaced under the same name.
void Reply(QTcpSocket *socket, int code, const QByteArray &type, const QByteArray &body, bool withBody,
           bool cacheable = false) {
    // The head always carries the body's real length, even for HEAD, where withBody is false and
    // only the head is written.
    QByteArray head = StatusLine(code) + "\r\n";
    head += "Content-Type: " + type + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += cacheable ? "Cache-Control: max-age=86400\r\n" : "Cache-Control: no-store\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (withBody)
        socket->write(body);
    // Closing after each reply keeps to one request per connection; the disconnected signal then
    // deletes the socket.
    socket->disconnectFromHost();
}

} // namespace

QByteArray ContentTypeFor(const QString &fileName) {
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("js"), "text/javascript"},
        {QStringLiteral("wasm"), "application/wasm"},
        {QStringLiteral("map"), "application/json"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("swf"), "application/x-shockwave-flash"},
    };
    // Only the last suffix counts, lowercased: "a.tar.SWF" gives the flash type, and any other
    // suffix or none gives octet-stream.
    return types.value(QFileInfo(fileName).suffix().toLower(), "application/octet-stream");
}

LoopbackServer::LoopbackServer(QObject *parent) : QObject(parent) {
    QRandomGenerator *random = QRandomGenerator::system();
    // Four random 32-bit values, each as eight hex digits with leading zeros, make a secret of 32
    // characters.
    for (int i = 0; i < 4; ++i)
        secret_ += QString::number(random->generate(), 16).rightJustified(8, QLatin1Char('0'));
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackServer::Accept);
    // Port 0 lets the system choose a free port, and BaseUrl reads it back; if listening fails,
    // IsListening reports false.
    server_.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackServer::BaseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/%2/").arg(server_.serverPort()).arg(secret_);
}

void LoopbackServer::Publish(const QString &path, const QByteArray &bytes, const QByteArray &type) {
    entries_.insert(path, Entry{bytes, type});
}

void LoopbackServer::Remove(const QString &path) { entries_.remove(path); }

void LoopbackServer::PublishFolder(const QString &prefix, const QString &folder) {
    folders_.insert(prefix, QDir(folder).absolutePath());
}

void LoopbackServer::Accept() {
    while (QTcpSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // The head may come in pieces: answer once it is whole.
            const QByteArray seen = socket->peek(MaxRequestHead + 1);
            const qsizetype end = seen.indexOf("\r\n\r\n");
            if (end < 0) {
                if (seen.size() > MaxRequestHead)
                    Reply(socket, 400, "text/plain", {}, false);
                return;
            }
            const QByteArray head = socket->read(end + 4);
            // Only the head is read and the handler removed, so later bytes on the connection are
            // never looked at.
            disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
            // The request line must split on spaces into exactly three parts, as in "GET /x
            // HTTP/1.1"; anything else gets a 400.
            const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
            if (parts.size() != 3)
                Reply(socket, 400, "text/plain", {}, false);
            else
                Answer(socket, parts[0], parts[1]);
        });
    }
}

void LoopbackServer::Answer(QTcpSocket *socket, const QByteArray &method, const QByteArray &target) {
    const bool withBody = method == "GET";
    if (!withBody && method != "HEAD")
        return Reply(socket, 405, "text/plain", {}, false);

    // The query is dropped and percent-decoding done before any check, so an encoded ".." is
    // refused like a plain one; /SECRET/x/a.js?v=1 becomes x/a.js once the prefix is stripped.
    QString path = QUrl::fromPercentEncoding(target.split('?').first());
    const QString prefix = QLatin1Char('/') + secret_ + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return Reply(socket, 404, "text/plain", {}, withBody);
    path = path.mid(prefix.size());

    const auto entry = entries_.constFind(path);
    if (entry != entries_.constEnd())
        return Reply(socket, 200, entry->Type, entry->Bytes, withBody);

    // The first folder whose prefix matches decides: a refused name or a file that won't open ends
    // the search with a 404, and no other folder is tried.
    for (auto folder = folders_.constBegin(); folder != folders_.constEnd(); ++folder) {
        if (!path.startsWith(folder.key()))
            continue;
        const QString relative = path.mid(folder.key().size());
        // Only plain names inside the folder: no way up and out of it.
        if (relative.isEmpty() || relative.contains(QLatin1String("..")) || relative.startsWith(QLatin1Char('/')))
            break;
        QFile file(folder.value() + QLatin1Char('/') + relative);
        if (file.open(QIODevice::ReadOnly))
            return Reply(socket, 200, ContentTypeFor(relative), file.readAll(), withBody, true);
        break;
    }
    Reply(socket, 404, "text/plain", {}, withBody);
}

} // namespace formrun
