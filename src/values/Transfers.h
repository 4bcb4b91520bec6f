#pragma once

// The two network transfers that actions need: a web address fetched into a file, and one
// file sent to an FTP server. Both block until done and report nothing to the caller.

#include <QString>

namespace formrun {

// How long a transfer may wait for a peer that has gone quiet, so that a dead server
// cannot hold the window forever.
struct TransferLimits {
    int ConnectSeconds = 30;
    // A transfer slower than one byte a second over this long is given up.
    int StallSeconds = 60;
};

// Fetches ADDRESS (http, https or ftp; the proxy of the usual environment variables;
// certificates verified) and writes the body to FILE byte for byte, whatever the reply's
// status: an error page is written like any other page. FILE is created, or emptied, even
// when nothing can be fetched; in a folder that does not exist nothing is written. The
// body streams through a small buffer. AGENTNAME is sent as the user agent.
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
