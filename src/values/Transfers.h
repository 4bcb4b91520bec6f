#pragma once

// The two network transfers that actions need: a web address fetched into a file, and one
// file sent to an FTP server. Both block until done and report nothing to the caller.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace formrun {

// How long a transfer may wait for a peer that has gone quiet, so that a dead server
// cannot hold the window forever.
struct TransferLimits {
    int ConnectSeconds = 30;
    // A transfer slower than LowSpeedBytes a second over StallSeconds is given up: no real
    // connection is that slow for a minute, and a peer that trickles a few bytes a second
    // cannot hold the program for ever.
    int StallSeconds = 60;
    long LowSpeedBytes = 1024;
    // A download ends once it has this many bytes (0: no such cap), and what it has is kept:
    // a web value is text for an item, and a page that never ends must not fill the disk.
    int64_t MaxBytes = 0;
    // A download stops before it leaves less than this much free space on the target's
    // file system, and fails.
    int64_t KeepFreeBytes = 16 * 1024 * 1024;
    // Set by the program to stop the transfer (its window is closing); checked at least once
    // a second. Null: nothing stops it but its own end.
    const std::atomic<bool> *Cancel = nullptr;
};

// A transfer's work, given the flag that asks it to stop.
using TransferWork = std::function<void(const std::atomic<bool> &cancel)>;
// Runs a transfer's work while the program waits for it (the window stays alive meanwhile).
using TransferRunner = std::function<void(const TransferWork &work)>;

// Runs WORK through RUNNER, or on this thread when there is none.
void RunTransfer(const TransferRunner &runner, const TransferWork &work);

// Sets LIMITS on the libcurl handle CURL: the connect bound, the low-speed bound, and the
// stop on LIMITS.Cancel. Signals are left alone: libcurl runs on threads here.
void ApplyTransferLimits(void *curl, const TransferLimits &limits);

// What a web value source reads of a page at most: 64 MiB.
inline constexpr int64_t WebValueMaxBytes = 64 * 1024 * 1024;

// Fetches ADDRESS (http, https or ftp; the proxy of the usual environment variables;
// certificates verified) and writes the body to FILE byte for byte, whatever the reply's
// status: an error page is written like any other page. The body goes into a temporary file
// beside FILE, which replaces FILE only when the transfer succeeded (or reached
// LIMITS.MaxBytes): on any failure (an address refused, a redirect loop, a body shorter than
// announced, a full disk, a stall) FILE stays as it was, or absent. A FILE that is a folder,
// a FIFO or a device is refused without being opened. AGENTNAME is sent as the user agent.
void DownloadUrlToFile(const QString &address, const QString &file, const QString &agentName,
                       const TransferLimits &limits = {});

// Sends LOCALFILE to the FTP server SERVER ("host", or "host:port"; port 21 otherwise) in
// passive binary mode, logged in with USERNAME and PASSWORD as given (anonymous when the
// user name is empty, as the default login was). The change to REMOTEFOLDER is tried and
// its failure ignored, so the file then lands in the login folder; it is stored there
// under REMOTENAME. A local file that cannot be read sends nothing.
void FtpUploadFile(const QString &server, const QString &userName, const QString &password,
                   const QString &localFile, const QString &remoteFolder, const QString &remoteName,
                   const TransferLimits &limits = {});

} // namespace formrun
