#pragma once

// What this process writes to stderr while a piece of code runs, for tests that check the
// reason --diagnose gives for a refusal.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace formrun::test {

template <typename Body>
QByteArray StderrOf(Body body) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("stderr.txt")));
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    std::FILE *capture = std::fopen(path.constData(), "w");
    dup2(fileno(capture), fileno(stderr));
    body();
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::fclose(capture);
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace formrun::test
