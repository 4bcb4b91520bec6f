/*
 * Drains the player's output pipe on a worker thread. The constructor opens a wake pipe and starts
 * Run, which polls the output and wake pipes and feeds each chunk it reads through SplitLines to
 * the line observer. Run ends on end of file, on a read error or on a wake byte. The destructor
 * writes that byte, joins the thread and closes every descriptor. StatusPosition parses one such
 * line on its own.
 */
#include "media/PlayerOutput.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace formrun {

namespace {

constexpr qsizetype MaxCarriedLine = 4096;

} // namespace

PlayerOutputReader::PlayerOutputReader(int fd, std::function<void(const QByteArray &)> lineObserver)
    : fd_(fd), lineObserver_(std::move(lineObserver)) {
    // Without a wake pipe, Run polls the output alone, so the destructor's join waits until the
    // player closes its end.
    if (::pipe2(wake_, O_CLOEXEC) != 0)
        wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { Run(); });
}

PlayerOutputReader::~PlayerOutputReader() {
    if (wake_[1] >= 0) {
        const char byte = 1;
        while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    thread_.join();
    for (int fd : {fd_, wake_[0], wake_[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

std::optional<double> PlayerOutputReader::StatusPosition(const QByteArray &line) {
    // The picture's time when the line has one, else the sound's; a key counts only at the
    // start of the line or after a blank ("A-V:" is the drift, not a time).
    for (const char *key : {"V:", "A:"}) {
        qsizetype at = line.indexOf(key);
        // Matches glued to a preceding character are skipped, so the "V:" inside "A-V:" is passed
        // over.
        while (at > 0 && line[at - 1] != ' ')
            at = line.indexOf(key, at + 1);
        if (at < 0 || (key[0] == 'A' && at != 0))
            continue;
        // For example, "A:   1.2 V:   1.3 A-V: 0.1" gives 1.3: "V:" at 9 counts because the line
        // starts with "A:", and the number ends at the next blank.
        if (key[0] == 'V' && at > 0 && !line.startsWith("A:"))
            continue;
        const QByteArray rest = line.mid(at + 2).trimmed();
        bool ok = false;
        const double seconds = rest.left(rest.indexOf(' ')).toDouble(&ok);
        if (ok && seconds >= 0)
            return seconds;
    }
    return std::nullopt;
}

void PlayerOutputReader::SplitLines(QByteArray &carry, const QByteArray &chunk,
                                    const std::function<void(const QByteArray &)> &line) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < chunk.size(); ++i) {
        if (chunk[i] != '\n' && chunk[i] != '\r')
            continue;
        // "\r\n" leaves an empty line between the two marks, and the isEmpty check skips it.
        carry += chunk.mid(start, i - start);
        if (!carry.isEmpty() && line)
            line(carry);
        carry.clear();
        start = i + 1;
    }
    carry += chunk.mid(start);
    if (carry.size() > MaxCarriedLine)
        carry.clear();
}

void PlayerOutputReader::Run() {
    QByteArray carry;
    char buffer[1024];
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        const int ready = ::poll(fds, wake_[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // A wake byte is checked before pending output, so a busy player does not delay the
        // destructor's stop.
        if (wake_[0] >= 0 && (fds[1].revents & POLLIN))
            return;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return; // the player has closed its end: it has gone
            SplitLines(carry, QByteArray::fromRawData(buffer, n), lineObserver_);
        }
    }
}

} // namespace formrun
