#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <thread>

namespace formrun {

// Reads everything the player prints, on a thread of its own, and drops it, so that the
// player never blocks on a full pipe whatever the main thread is doing. Lines end at "\n"
// or "\r" (the player redraws its status line with "\r"); each complete line is handed to
// the observer on the reader thread, and a partial one is carried over to the next read.
class PlayerOutputReader {
public:
    // Takes over FD, the read end of the player's output pipe.
    PlayerOutputReader(int fd, std::function<void(const QByteArray &)> lineObserver);
    // Stops the thread if the player has not closed its end yet, waits for it and closes
    // the pipe.
    ~PlayerOutputReader();
    PlayerOutputReader(const PlayerOutputReader &) = delete;
    PlayerOutputReader &operator=(const PlayerOutputReader &) = delete;

    // Splits CHUNK into lines on "\n" and "\r", keeping a partial line in CARRY; empty
    // lines are skipped, and a partial line longer than 4096 bytes is dropped.
    static void SplitLines(QByteArray &carry, const QByteArray &chunk,
                           const std::function<void(const QByteArray &)> &line);

    // The playback position in seconds that one of the player's status lines shows
    // ("A:   1.2 V:   1.2 A-V: ..." or "V:   1.2 ..." for a video without sound, "A:   1.2
    // ..." for sound alone); none for any other line.
    static std::optional<double> StatusPosition(const QByteArray &line);

private:
    void Run();

    int fd_;
    int wake_[2] = {-1, -1};
    std::function<void(const QByteArray &)> lineObserver_;
    std::thread thread_;
};

} // namespace formrun
