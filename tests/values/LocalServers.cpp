#include "LocalServers.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace formrun::test {

namespace {

// Binding to port 0 makes the kernel choose a free port, which getsockname reads back. On failure
// this returns -1 and leaves *port unchanged.
int BoundLoopbackSocket(int *port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    *port = ntohs(address.sin_port);
    return fd;
}

// Loops because send may accept only part of the buffer. MSG_NOSIGNAL turns a closed peer into an
// error return instead of SIGPIPE. On any error the rest of the bytes are dropped silently.
void SendAll(int fd, const QByteArray &bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

// Any status not listed gets the reason "Status", for example "HTTP/1.1 500 Status".
const char *ReasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer() {
    listener_ = BoundLoopbackSocket(&port_);
    // The thread is only started once listen succeeds, which is why the destructor checks
    // joinable.
    if (listener_ >= 0 && listen(listener_, 16) == 0)
        thread_ = std::thread([this] { Serve(); });
}

// The order matters. The stop flag is set first, and shutdown makes the blocked accept return an
// error so Serve exits. The join happens before close, so the socket number cannot be reused while
// the thread still uses it.
LocalHttpServer::~LocalHttpServer() {
    stopping_ = true;
    if (listener_ >= 0)
        shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable())
        thread_.join();
    if (listener_ >= 0)
        close(listener_);
}

// A later Route for the same path replaces the earlier reply. The lock is needed because the
// server thread may be reading the table at the same time.
void LocalHttpServer::Route(const QByteArray &path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
}

QString LocalHttpServer::Url(const QByteArray &path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromLatin1(path));
}

std::vector<QByteArray> LocalHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Clients are served one at a time, so a stalled or trickling reply delays the next connection.
// Any accept failure ends the thread.
void LocalHttpServer::Serve() {
    while (!stopping_) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        Answer(client);
        close(client);
    }
}

// Only the head is read, up to the blank line. Any request body is ignored.
void LocalHttpServer::Answer(int client) {
    QByteArray request;
    char buffer[4096];
    while (!request.contains("\r\n\r\n")) {
        const ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, n);
    }
    const QByteArray head = request.left(request.indexOf("\r\n\r\n"));
    // "GET /path HTTP/1.1", or an absolute address when asked through a proxy.
    QByteArray target = head.left(head.indexOf("\r\n")).split(' ').value(1);
    if (target.startsWith("http://"))
        target = target.mid(target.indexOf('/', 7));

    Reply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(head);
        const auto it = routes_.find(target);
        // An unknown path gets a 404 whose body names the path, for example "no route /x".
        reply = it != routes_.end() ? it->second : Reply{404, "no route " + target};
    }
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + ReasonOf(reply.status) + "\r\n";
    // A stalled reply omits Content-Length, so the client cannot tell that the body has ended.
    // declaredLength can announce a length that differs from the real body.
    if (!reply.stallAfterBody)
        answer += "Content-Length: " +
                  QByteArray::number(reply.declaredLength >= 0 ? reply.declaredLength : reply.body.size()) + "\r\n";
    answer += reply.extraHeaders + "Connection: close\r\n\r\n";
    // The trickle branch returns before the stall handling.
    if (reply.trickleMs > 0) {
        SendAll(client, answer);
        // Byte by byte until the client hangs up (or the server stops).
        for (qsizetype i = 0; i < reply.body.size() && !stopping_; ++i) {
            if (send(client, reply.body.constData() + i, 1, MSG_NOSIGNAL) != 1)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.trickleMs));
        }
        return;
    }
    answer += reply.body;
    SendAll(client, answer);
    if (reply.stallAfterBody) {
        // Quiet until the client gives up (or the server stops), never longer than 20 s.
        pollfd peer{client, POLLIN, 0};
        // Polls 200 times at 100 ms each, and returns early once the client's socket reads as
        // closed.
        for (int waited = 0; waited < 200 && !stopping_; ++waited) {
            if (poll(&peer, 1, 100) > 0 && recv(client, buffer, sizeof buffer, 0) <= 0)
                return;
        }
    }
}

namespace {

// The server prints its port once it listens.
const char *FtpServerScript = R"(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
root, user, password = sys.argv[1:4]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
FTPHandler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), FTPHandler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";

} // namespace

// PythonServer gets "-c", the script, then root, user and password, which the script reads as
// sys.argv[1:4].
LocalFtpServer::LocalFtpServer(const QString &root, const QString &user, const QString &password)
    : server_({QStringLiteral("-c"), QString::fromLatin1(FtpServerScript), root, user, password}) {}

int ClosedPort() {
    // Bound and never listened on, the port refuses connections; held until the process
    // ends, it cannot be taken by another program (a freed port can, at any moment).
    int port = 0;
    // The socket is discarded without closing. If binding fails, the port stays 0.
    BoundLoopbackSocket(&port);
    return port;
}

} // namespace formrun::test
