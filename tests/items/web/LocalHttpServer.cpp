/*
 * Serves test responses over HTTP on a loopback port the system picks. Each accepted socket routes
 * readyRead to Answer, which waits for a complete request head, counts it per path, then either
 * leaves a held path unanswered or writes one response and closes. Serve, ServeMade, ServeDownload
 * and Hold fill the tables Answer reads.
 */
#include "LocalHttpServer.h"

namespace formrun::test {

LocalHttpServer::LocalHttpServer() {
    // Port 0 asks for any free port; Url reads it back through serverPort.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString LocalHttpServer::Url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void LocalHttpServer::Serve(const QString &path, const QByteArray &html) {
    pages_.insert(path, [html](int) { return html; });
}

void LocalHttpServer::ServeMade(const QString &path, std::function<QByteArray(int)> make) {
    pages_.insert(path, std::move(make));
}

void LocalHttpServer::ServeDownload(const QString &path, const QByteArray &bytes, const QString &name) {
    pages_.insert(path, [bytes](int) { return bytes; });
    downloads_.insert(path, "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" +
                                name.toUtf8() + "\"\r\n");
}

void LocalHttpServer::Hold(const QString &path) { held_.insert(path, true); }

void LocalHttpServer::Answer(QTcpSocket *socket) {
    // Returns until the blank line ending the headers has arrived; the next readyRead retries.
    if (!socket->peek(64 * 1024).contains("\r\n\r\n"))
        return;
    const QByteArray head = socket->readAll();
    // Stops further calls, so each connection gets one answer.
    QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
    const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
    // "GET /a.html HTTP/1.1" splits into three parts; any other request line counts under an empty
    // path.
    const QString path = parts.size() == 3 ? QString::fromLatin1(parts[1]) : QString();
    // The first request to a path gives 1, which ServeMade's function receives.
    const int count = ++requests_[path];

    if (held_.contains(path)) {
        // The socket stays open; heldClosed_ rises when the client closes it.
        QObject::connect(socket, &QTcpSocket::disconnected, [this] { ++heldClosed_; });
        return;
    }
    QByteArray status = "200 OK";
    QByteArray body;
    if (const auto page = pages_.constFind(path); page != pages_.constEnd())
        body = (*page)(count);
    else
        status = "404 Not Found";
    const QByteArray type = downloads_.value(path, "Content-Type: text/html; charset=utf-8\r\n");
    socket->write("HTTP/1.1 " + status + "\r\n" + type + "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

} // namespace formrun::test
