#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>

namespace formrun {

// A small HTTP server on 127.0.0.1 and a random port that hands the flash player its page,
// its script and wasm files and the movies, because the player refuses to run from local
// files. Every address carries a random secret first segment, so other local users cannot
// read the movies through it. GET and HEAD only; one request per connection.
class LoopbackServer : public QObject {
public:
    explicit LoopbackServer(QObject *parent = nullptr);

    bool IsListening() const { return server_.isListening(); }
    // "http://127.0.0.1:PORT/SECRET/", the base of every address served.
    QString BaseUrl() const;

    // Serves BYTES as TYPE at BaseUrl() + PATH until removed.
    void Publish(const QString &path, const QByteArray &bytes, const QByteArray &type);
    void Remove(const QString &path);
    // Serves every file below FOLDER at BaseUrl() + PREFIX + its relative path.
    void PublishFolder(const QString &prefix, const QString &folder);

private:
    struct Entry {
        QByteArray Bytes;
        QByteArray Type;
    };
    void Accept();
    void Answer(class QTcpSocket *socket, const QByteArray &method, const QByteArray &target);

    QTcpServer server_;
    QString secret_;
    QHash<QString, Entry> entries_;
    QHash<QString, QString> folders_;
};

// The content type by the file name's extension, as the player's loader expects it.
QByteArray ContentTypeFor(const QString &fileName);

} // namespace formrun
