#pragma once

// Runs one of the real programs and collects what it said, for tests that check a program
// from the outside.

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace formrun::test {

struct ProgramRun {
    bool Started = false;
    bool Finished = false;                 // false: still running after the timeout (then killed)
    QProcess::ExitStatus Status = QProcess::NormalExit;
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;

    bool ExitedWith(int code) const { return Started && Finished && Status == QProcess::NormalExit && ExitCode == code; }
};

// Runs PROGRAM with ARGUMENTS in WORKDIR (when given) with the extra environment ENV,
// waiting up to 120 s: long enough for the largest inputs on a loaded machine, short enough
// to tell a hang. The display is offscreen, or the X server that ENV's DISPLAY names.
inline ProgramRun RunProgram(const QString &program, const QStringList &arguments,
                             const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                             const QString &workDir = QString()) {
    QProcess process;
    QProcessEnvironment environment = env;
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), x11 ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(program, arguments);
    ProgramRun run;
    run.Started = process.waitForStarted(30000);
    if (!run.Started)
        return run;
    run.Finished = process.waitForFinished(120000);
    if (!run.Finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.Status = process.exitStatus();
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// Marks PATH executable by its owner.
inline void MakeExecutable(const QString &path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
}

} // namespace formrun::test
