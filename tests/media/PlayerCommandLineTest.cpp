/*
 * Tests the pieces that launch and read the external player without running it. A location text is
 * split into arguments the way a command line would split it, then placed after the fixed options
 * and an end-of-options marker, with an optional start time before it. The player's output is cut
 * into lines across reads, and its status lines give a playback position. A reader drains a pipe
 * on its own, and a file is accepted as the player only when it is a program of this machine.
 */
#include "values/ValuesTestSupport.h"

#include "media/PlayerCommandLine.h"
#include "media/PlayerOutput.h"
#include "platform/NativeExecutable.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace formrun::test {
namespace {

// One split case: a name that becomes the test's suffix, the location text, and the arguments it
// must give.
struct SplitCase {
    const char *name;
    QString tail;
    QStringList expected;
};

class SplitSources : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitSources, AsTheCommandLineSplitsIt) { EXPECT_EQ(SplitMediaSource(GetParam().tail), GetParam().expected); }

// Quotes only group and are dropped: "a\"b c\"d" keeps the blank inside the quotes and joins the
// pieces into "ab cd". A pair of quotes gives one empty argument, while an empty text gives none.
INSTANTIATE_TEST_SUITE_P(
    Tails, SplitSources,
    testing::Values(SplitCase{"Plain", "/m/a.avi", {"/m/a.avi"}},
                    SplitCase{"QuotedBlank", "\"/m/my clip.avi\"", {"/m/my clip.avi"}},
                    SplitCase{"DvdPhrase", "-dvd-device \"/media/my dvd\" dvd://", {"-dvd-device", "/media/my dvd", "dvd://"}},
                    SplitCase{"QuoteInsideAWord", "a\"b c\"d", {"ab cd"}},
                    SplitCase{"EmptyQuotes", "\"\"", {""}},
                    SplitCase{"Empty", "", {}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

TEST(PlayerArguments, OptionsInOrderThenWhatToPlayAfterTheEndOfOptions) {
    // The fixed options, in order; the "-wid" value is the window id passed as the first argument.
    const QStringList options{"-slave",    "-vo",       "gl,x11",   "-zoom",     "-identify",    "-wid",  "4194305",
                              "-colorkey", "0x010101",  "-osdlevel", "0",        "-nokeepaspect", "-framedrop",
                              "-autosync", "100",       "-vf",      "screenshot", "-ao",         "pulse,alsa,null",
                              "-autoq",    "10",        "-vf-add",  "pp"};
    // The quoted location with a blank becomes a single argument after "--", its quotes removed.
    EXPECT_EQ(PlayerArguments(4194305, QStringLiteral("\"/m/my clip.avi\"")), options + QStringList({"--", "/m/my clip.avi"}));
    // The device phrase keeps its option; the disc is named after the end of the options.
    EXPECT_EQ(PlayerArguments(4194305, QStringLiteral("-dvd-device /media/dvd dvd://")),
              options + QStringList({"-dvd-device", "/media/dvd", "--", "dvd://"}));
    // A location that looks like an option is only ever a name to play.
    EXPECT_EQ(PlayerArguments(4194305, QStringLiteral("-dumpstream -dumpfile /home/u/.profile")).mid(options.size()),
              (QStringList{"--", "-dumpstream", "-dumpfile", "/home/u/.profile"}));
}

// The start time is written with two decimals (12.345 gives "12.35") and goes before "--", so the
// player reads it as an option.
TEST(PlayerArguments, AMovedPlaybackStartsWhereItWasBeforeWhatToPlay) {
    const QStringList arguments = PlayerArguments(7, QStringList{"/m/a.avi"}, 12.345);
    EXPECT_EQ(arguments.mid(arguments.size() - 4), (QStringList{"-ss", "12.35", "--", "/m/a.avi"}));
    // A start time of 0 adds no "-ss" at all.
    EXPECT_FALSE(PlayerArguments(7, QStringList{"/m/a.avi"}, 0).contains("-ss")) << "a new playback starts at its start";
}

struct StatusCase {
    const char *name;
    QByteArray line;
    std::optional<double> seconds;
};

class StatusLines : public testing::TestWithParam<StatusCase> {};

// When a line has both sound and picture times, the picture's wins (3.4 and 3.2 give 3.2). A line
// with neither "A:" nor "V:" at its start gives no position.
TEST_P(StatusLines, GiveThePosition) { EXPECT_EQ(PlayerOutputReader::StatusPosition(GetParam().line), GetParam().seconds); }

INSTANTIATE_TEST_SUITE_P(
    Lines, StatusLines,
    testing::Values(StatusCase{"SoundAndPicture", "A:   3.4 V:   3.2 A-V:  0.200 ct:  0.000  80/ 80  5%  1%  0.1% 0 0", 3.2},
                    StatusCase{"PictureAlone", "V:  12.0   300/300  2%  1%  0.0% 0 0", 12.0},
                    StatusCase{"SoundAlone", "A:   1.5 (01.4) of 3.0 (03.0)  0.3%", 1.5},
                    StatusCase{"VideoOutputLine", "VO: [gl] 320x240 => 320x240 Planar YV12", std::nullopt},
                    StatusCase{"Identification", "ID_VIDEO_WIDTH=320", std::nullopt},
                    StatusCase{"Starting", "Starting playback...", std::nullopt}),
    [](const testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

// The first read ends inside "A:   0.1 V:", which is carried and completed by the second. The "\r"
// after the empty text that "\r\n" closes yields no empty line.
TEST(PlayerOutputLines, SplitOnBothLineEndsWithPartialLinesCarried) {
    QStringList lines;
    const auto collect = [&](const QByteArray &line) { lines << QString::fromLatin1(line); };
    QByteArray carry;
    PlayerOutputReader::SplitLines(carry, "Playing a.avi.\nA:   0.1 V:", collect);
    PlayerOutputReader::SplitLines(carry, "  0.1\rA:   0.2 V:   0.2\r", collect);
    PlayerOutputReader::SplitLines(carry, "\r\nStarting playback...\n", collect);
    EXPECT_EQ(lines, (QStringList{"Playing a.avi.", "A:   0.1 V:  0.1", "A:   0.2 V:   0.2", "Starting playback..."}));
    EXPECT_TRUE(carry.isEmpty());

    lines.clear();
    // 5000 bytes with no line end are discarded, so "tail" arrives alone and is not glued to them.
    PlayerOutputReader::SplitLines(carry, QByteArray(5000, 'x'), collect);
    PlayerOutputReader::SplitLines(carry, "tail\n", collect);
    EXPECT_EQ(lines, QStringList{"tail"}) << "an endless partial line is dropped, not kept growing";
}

// 200 lines of 1000 bytes are far more than a pipe buffer holds, so every write below succeeds
// only while the reader drains the pipe on its own.
TEST(PlayerOutputReader, ReadsUntilThePlayerClosesItsEnd) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::atomic<int> count{0};
    {
        PlayerOutputReader reader(fds[0], [&](const QByteArray &) { ++count; });
        // More than a pipe holds: the writer would block if nobody read.
        const QByteArray line(1000, 'y');
        for (int i = 0; i < 200; ++i) {
            ASSERT_EQ(::write(fds[1], line.constData(), line.size()), line.size());
            ASSERT_EQ(::write(fds[1], "\n", 1), 1);
        }
        ::close(fds[1]);
        // Polls for up to 5 seconds in 10 ms steps before the reader goes out of scope.
        for (int waited = 0; count.load() < 200 && waited < 5000; waited += 10)
            ::usleep(10000);
    }
    EXPECT_EQ(count.load(), 200);
}

TEST(PlayerOutputReader, StopsWhileThePlayerStillHoldsItsEnd) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    { PlayerOutputReader reader(fds[0], {}); } // must not wait for an end that never comes
    // The reader has closed its end: the player's next write finds no reader.
    std::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, a write with no reader returns -1 and sets EPIPE instead of ending the
    // test process.
    EXPECT_EQ(::write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);
}

// The running test binary and FORMRUN_BINARY pass. A file with another header, a shell script and
// a missing path all fail, even though the script could be run.
TEST(NativeExecutable, OnlyProgramsOfThisMachine) {
    QTemporaryDir dir;
    EXPECT_TRUE(IsNativeExecutable(QStringLiteral("/proc/self/exe")));
    EXPECT_TRUE(IsNativeExecutable(QStringLiteral(FORMRUN_BINARY)));
    EXPECT_FALSE(IsNativeExecutable(WriteFile(dir.filePath("player.exe"), QByteArray("MZ\x90\0", 4) + QByteArray(200, '\0'))));
    EXPECT_FALSE(IsNativeExecutable(WriteFile(dir.filePath("player.sh"), "#!/bin/sh\nexit 0\n")));
    EXPECT_FALSE(IsNativeExecutable(dir.filePath("missing")));
    // An ELF file for another machine: the machine field differs.
    QFile own(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    // The first 64 bytes of this very program, so only the altered byte differs from a file that
    // passes.
    QByteArray head = own.read(64);
    head[18] = static_cast<char>(head[18] ^ 0x7f);
    EXPECT_FALSE(IsNativeExecutable(WriteFile(dir.filePath("foreign"), head)));
}

} // namespace
} // namespace formrun::test
