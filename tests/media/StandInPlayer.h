#pragma once

// A stand-in for the external player, named by $FORMRUN_PLAYER: a small script that logs
// its arguments, working folder and process id, says that it plays, and logs every command
// line it reads. It quits on "quit" (unless told to ignore it) and ends by itself after
// FORMRUN_STANDIN_SECONDS (default 60), as a player does at the end of its media.

#include "support/TestSupport.h"
#include "values/ValuesTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

#include <csignal>

namespace formrun::test {

class StandInPlayer {
public:
    StandInPlayer() {
        // A folder with a blank: the program is one argument, never split.
        script_ = WriteFile(dir_.filePath(QStringLiteral("stand in/player")), R"SH(#!/bin/bash
log="$FORMRUN_STANDIN_LOG"
{ printf 'ARGS'; printf '\t%s' "$@"; printf '\n'; printf 'CWD\t%s\n' "$PWD"; printf 'PID\t%s\n' "$$"; } >> "$log"
echo "Starting playback..."
end=$((SECONDS + ${FORMRUN_STANDIN_SECONDS:-60}))
while [ $SECONDS -lt $end ]; do
  IFS= read -r -t 0.05 line
  status=$?
  if [ $status -eq 0 ]; then
    printf 'CMD\t%s\n' "$line" >> "$log"
    if [ "$line" = quit ] && [ -n "$FORMRUN_STANDIN_WATCH" ]; then
      printf 'FILES\t%s\n' "$(ls "$FORMRUN_STANDIN_WATCH" | tr '\n' ' ')" >> "$log"
    fi
    if [ "$line" = quit ] && [ -z "$FORMRUN_STANDIN_IGNORE_QUIT" ]; then printf 'EXIT\tquit\n' >> "$log"; exit 0; fi
  elif [ $status -le 128 ]; then
    printf 'EXIT\teof\n' >> "$log"; exit 0
  fi
done
printf 'EXIT\tend\n' >> "$log"
)SH");
        QFile::setPermissions(script_, QFile::permissions(script_) | QFileDevice::ExeOwner);
        log_ = dir_.filePath(QStringLiteral("log"));
        program_ = std::make_unique<ScopedEnv>("FORMRUN_PLAYER", QFile::encodeName(script_));
        logEnv_ = std::make_unique<ScopedEnv>("FORMRUN_STANDIN_LOG", QFile::encodeName(log_));
    }

    const QString &Program() const { return script_; }
    const QString &LogPath() const { return log_; }

    // The log's lines as "KIND\tvalue..." texts.
    QStringList Lines() const {
        QFile file(log_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The values of the lines of one kind, in order.
    QStringList Values(const QString &kind) const {
        QStringList values;
        for (const QString &line : Lines()) {
            if (line.section(u'\t', 0, 0) == kind)
                values << line.section(u'\t', 1);
        }
        return values;
    }
    QStringList Commands() const { return Values(QStringLiteral("CMD")); }
    // The argument lists of every start.
    QList<QStringList> Starts() const {
        QList<QStringList> starts;
        for (const QString &args : Values(QStringLiteral("ARGS")))
            starts << args.split(u'\t');
        return starts;
    }
    // The last started stand-in's process id.
    qint64 LastPid() const {
        const QStringList pids = Values(QStringLiteral("PID"));
        return pids.isEmpty() ? 0 : pids.last().toLongLong();
    }

private:
    QTemporaryDir dir_;
    QString script_;
    QString log_;
    std::unique_ptr<ScopedEnv> program_;
    std::unique_ptr<ScopedEnv> logEnv_;
};

// Runs the event loop until CONDITION holds or MS have passed; the condition's last value.
inline bool WaitUntil(const std::function<bool()> &condition, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// True while process PID exists and has not ended (a zombie has ended).
inline bool ProcessAlive(qint64 pid) {
    if (pid <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() && text[close + 2] != 'Z' && text[close + 2] != 'X';
}

} // namespace formrun::test
