#pragma once

// A small HTTP server on 127.0.0.1 and a free port for the browser tests: fixed pages,
// pages made per request, and addresses that never answer.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace formrun::test {

class LocalHttpServer {
public:
    LocalHttpServer();

    // "http://127.0.0.1:PORT" + PATH.
    QString Url(const QString &path) const;

    void Serve(const QString &path, const QByteArray &html);
    // The page is made anew for each request; the argument counts the requests, from 1.
    void ServeMade(const QString &path, std::function<QByteArray(int)> make);
    // BYTES as a download: the response asks the browser to save them as NAME.
    void ServeDownload(const QString &path, const QByteArray &bytes, const QString &name);
    // Requests for PATH are accepted and never answered.
    void Hold(const QString &path);

    int Requests(const QString &path) const { return requests_.value(path); }
    // Connections of held requests that the client has closed.
    int HeldClosed() const { return heldClosed_; }

private:
    void Answer(QTcpSocket *socket);

    QTcpServer server_;
    QHash<QString, std::function<QByteArray(int)>> pages_;
    QHash<QString, bool> held_;
    QHash<QString, QByteArray> downloads_; // path: the extra header
    QHash<QString, int> requests_;
    int heldClosed_ = 0;
};

} // namespace formrun::test
