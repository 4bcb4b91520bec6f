#pragma once

// A test server written in Python, run with the system's own interpreter (Debian's Python
// packages belong to it), that prints the port it listens on as its first line.

#include <QProcess>
#include <QStringList>

namespace formrun::test {

class PythonServer {
public:
    explicit PythonServer(const QStringList &arguments) {
        process_.start(QStringLiteral("/usr/bin/python3"), arguments);
        if (!process_.waitForStarted(10000))
            return;
        for (int tries = 0; tries < 20 && !process_.canReadLine() && process_.state() == QProcess::Running; ++tries)
            process_.waitForReadyRead(1000);
        port_ = process_.readLine().trimmed().toInt();
    }
    ~PythonServer() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    PythonServer(const PythonServer &) = delete;
    PythonServer &operator=(const PythonServer &) = delete;

    // 0 when the server did not come up.
    int Port() const { return port_; }
    QByteArray Log() { return process_.readAllStandardError(); }

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace formrun::test
