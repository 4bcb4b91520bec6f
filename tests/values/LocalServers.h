#pragma once

#include "support/PythonServer.h"

// Real peers on 127.0.0.1 for the transfer tests, each on a free port, started by the
// constructor and stopped by the destructor.

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace formrun::test {

// A small HTTP/1.1 server: every request gets the reply of its path, then the connection
// closes. Requests are recorded as received (request line and headers).
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders;   // "Location: /x\r\n"
        bool stallAfterBody = false; // keep the connection open, sending nothing more
        int declaredLength = -1;     // a Content-Length other than the body's own
        int trickleMs = 0;           // send the body one byte at a time, this far apart
    };

    LocalHttpServer();
    ~LocalHttpServer();

    void Route(const QByteArray &path, Reply reply);
    int Port() const { return port_; }
    QString Url(const QByteArray &path) const;
    std::vector<QByteArray> Requests() const;

private:
    void Serve();
    void Answer(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<QByteArray, Reply> routes_;
    std::vector<QByteArray> requests_;
    std::thread thread_;
};

// pyftpdlib, run by the system's Python, serving ROOT to one user with full rights.
class LocalFtpServer {
public:
    LocalFtpServer(const QString &root, const QString &user, const QString &password);
    bool Running() const { return server_.Port() > 0; }
    int Port() const { return server_.Port(); }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(server_.Port()); }
    QByteArray Log() { return server_.Log(); }

private:
    PythonServer server_;
};

// A loopback port that refuses connections: bound for the rest of the process, never
// listened on.
int ClosedPort();

} // namespace formrun::test
