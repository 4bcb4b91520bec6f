#include "values/Transfers.h"

#include "platform/Diagnostics.h"
#include "platform/CurlLibrary.h"
#include "platform/FileReplacement.h"
#include "platform/TrustedRoots.h"
#include "platform/WindowsPath.h"

#include <QFile>
#include <QUrl>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace formrun {

namespace {

// The schemes a web address may have: those the original download client opened.
constexpr std::array<const char *, 3> DownloadSchemes{"http", "https", "ftp"};
constexpr int DefaultFtpPort = 21;
constexpr long MaxRedirects = 10;
constexpr long DownloadBufferSize = 256 * 1024;

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Asks libcurl to stop when the program has set the flag.
int StopWhenAsked(void *cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool> *>(cancel)->load() ? 1 : 0;
}

// Where a download's body goes, and why it stopped taking it.
struct DownloadSink {
    FileReplacement &File;
    const TransferLimits &Limits;
    int64_t Written = 0;
    int64_t CheckedFreeAt = -1;
    bool Capped = false;  // MaxBytes reached: the download is complete as far as it goes
    bool DiskLow = false; // the disk would have been left (nearly) full
    bool WriteFailed = false;
};

// Free space is asked for again after every this many bytes.
constexpr int64_t FreeSpaceCheckBytes = 1024 * 1024;

size_t WriteToFile(char *data, size_t size, size_t count, void *userData) {
    auto &sink = *static_cast<DownloadSink *>(userData);
    const size_t offered = size * count;
    size_t bytes = offered;
    if (sink.Limits.MaxBytes > 0 && sink.Written + static_cast<int64_t>(offered) > sink.Limits.MaxBytes) {
        bytes = static_cast<size_t>(sink.Limits.MaxBytes - sink.Written);
        sink.Capped = true;
    }
    if (sink.CheckedFreeAt < 0 || sink.Written - sink.CheckedFreeAt >= FreeSpaceCheckBytes) {
        sink.CheckedFreeAt = sink.Written;
        const int64_t free = FreeBytesOnFileSystemOf(sink.File.Get());
        if (free >= 0 && free - static_cast<int64_t>(bytes) - FreeSpaceCheckBytes < sink.Limits.KeepFreeBytes) {
            sink.DiskLow = true;
            return 0;
        }
    }
    if (!sink.File.Write(std::string_view(data, bytes))) {
        sink.WriteFailed = true;
        return 0;
    }
    sink.Written += static_cast<int64_t>(bytes);
    return bytes; // fewer than offered ends the transfer: the cap is reached
}

bool HasDownloadScheme(const QString &address) {
    const QByteArray scheme = QUrl(address).scheme().toLower().toLatin1();
    for (const char *allowed : DownloadSchemes) {
        if (scheme == allowed)
            return true;
    }
    return false;
}

// An address or server as diagnostics may show it: never with the credentials it may carry.
QString Shown(const QString &address) {
    const QUrl url(address);
    if (address.contains(u"://") && url.isValid())
        return url.toDisplayString(QUrl::RemoveUserInfo);
    return address.mid(address.lastIndexOf(u'@') + 1);
}

bool HasLineBreak(const QString &text) { return text.contains(u'\r') || text.contains(u'\n'); }

// The host and port of "host", "host:port" or "[v6 address]:port"; none when the text
// is not a host name with an optional port.
std::optional<std::pair<QString, int>> FtpHostAndPort(const QString &server) {
    QString host = server;
    QString port;
    if (server.startsWith(u'[')) {
        const qsizetype close = server.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        host = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (!rest.isEmpty() && !rest.startsWith(u':'))
            return std::nullopt;
        port = rest.mid(1);
    } else if (server.count(u':') == 1) {
        host = server.section(u':', 0, 0);
        port = server.section(u':', 1);
    }
    int portNumber = DefaultFtpPort;
    if (!port.isEmpty()) {
        bool ok = false;
        portNumber = port.toInt(&ok);
        if (!ok || portNumber < 1 || portNumber > 65535)
            return std::nullopt;
    }
    QUrl check;
    check.setHost(host, QUrl::StrictMode);
    if (host.isEmpty() || !check.isValid() || check.host().isEmpty())
        return std::nullopt;
    return std::make_pair(check.host(QUrl::FullyEncoded), portNumber);
}

} // namespace

void ApplyTransferLimits(void *handle, const TransferLimits &limits) {
    CURL *curl = handle;
    SetCurlOption(curl, CURLOPT_NOSIGNAL, 1L);
    SetCurlOption(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.ConnectSeconds));
    SetCurlOption(curl, CURLOPT_LOW_SPEED_LIMIT, limits.LowSpeedBytes);
    SetCurlOption(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.StallSeconds));
    if (limits.Cancel) {
        SetCurlOption(curl, CURLOPT_NOPROGRESS, 0L);
        SetCurlOption(curl, CURLOPT_XFERINFOFUNCTION, StopWhenAsked);
        SetCurlOption(curl, CURLOPT_XFERINFODATA, static_cast<const void *>(limits.Cancel));
    }
}

void RunTransfer(const TransferRunner &runner, const TransferWork &work) {
    if (runner) {
        runner(work);
        return;
    }
    const std::atomic<bool> never{false};
    work(never);
}

void DownloadUrlToFile(const QString &address, const QString &file, const QString &agentName,
                       const TransferLimits &limits) {
    if (!HasDownloadScheme(address)) {
        Diagnose(QStringLiteral("download: %1 is not a web address; %2 left as it was").arg(Shown(address), file));
        return;
    }
    FileReplacement target(LocalFilePath(file));
    if (!target.IsOpen()) {
        Diagnose(QStringLiteral("download: cannot write %1: %2").arg(file, target.Error()));
        return;
    }
    const CurlEasy curl = NewCurlEasy();
    if (!curl) {
        Diagnose(QStringLiteral("download of %1 failed: no transfer client").arg(Shown(address)));
        return;
    }

    // An https address, or a redirect to one, is verified against the roots every TLS
    // connection trusts.
    TrustedRoots roots;
    QString rootsProblem;
    if (!roots.ApplyTo(curl.get(), &rootsProblem)) {
        Diagnose(QStringLiteral("download of %1 refused: %2").arg(Shown(address), rootsProblem));
        return;
    }

    const QByteArray url = address.toUtf8();
    const QByteArray agent = agentName.toUtf8();
    char error[CURL_ERROR_SIZE] = {};
    SetCurlOption(curl.get(), CURLOPT_URL, url.constData());
    SetCurlOption(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    SetCurlOption(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    SetCurlOption(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    SetCurlOption(curl.get(), CURLOPT_MAXREDIRS, MaxRedirects);
    SetCurlOption(curl.get(), CURLOPT_USERAGENT, agent.constData());
    // Larger reads than libcurl's 16 KiB: fewer calls and writes for a large body.
    SetCurlOption(curl.get(), CURLOPT_BUFFERSIZE, DownloadBufferSize);
    SetCurlOption(curl.get(), CURLOPT_WRITEFUNCTION, WriteToFile);
    DownloadSink sink{target, limits};
    SetCurlOption(curl.get(), CURLOPT_WRITEDATA, &sink);
    SetCurlOption(curl.get(), CURLOPT_ERRORBUFFER, error);
    ApplyTransferLimits(curl.get(), limits);

    const CURLcode result = Curl()->EasyPerform(curl.get());
    std::optional<QString> failure;
    if (sink.DiskLow)
        failure = QStringLiteral("the disk would have been left full");
    else if (sink.WriteFailed)
        failure = target.Error();
    else if (result != CURLE_OK && !sink.Capped)
        failure = error[0] ? QString::fromUtf8(error) : QString::fromUtf8(Curl()->EasyStrerror(result));
    if (!failure && !target.Commit())
        failure = target.Error();
    if (failure) {
        Diagnose(QStringLiteral("download of %1 into %2 failed: %3; the file is left as it was")
                     .arg(Shown(address), file, *failure));
        return;
    }
    if (sink.Capped)
        Diagnose(QStringLiteral("download of %1 into %2 stopped at %3 bytes").arg(Shown(address), file).arg(sink.Written));
}

void FtpUploadFile(const QString &server, const QString &userName, const QString &password,
                   const QString &localFile, const QString &remoteFolder, const QString &remoteName,
                   const TransferLimits &limits) {
    // Opened without waiting: a FIFO or a device is refused, never read.
    QString why;
    FileDescriptor opened = OpenRegularFileForReading(LocalFilePath(localFile), &why);
    FileHandle source;
    if (opened.IsOpen()) {
        source.reset(::fdopen(opened.Get(), "rb"));
        if (source) // the stream owns the descriptor now
            static_cast<void>(opened.Release());
    }
    struct stat info {};
    if (!source || fstat(fileno(source.get()), &info) != 0) {
        Diagnose(QStringLiteral("FTP upload: cannot read %1: %2").arg(localFile, why.isEmpty() ? QStringLiteral("not readable") : why));
        return;
    }
    const auto hostAndPort = FtpHostAndPort(server);
    if (!hostAndPort) {
        Diagnose(QStringLiteral("FTP upload: %1 is not a server name").arg(Shown(server)));
        return;
    }
    // A line break would end the FTP command and start another one of the sender's choosing.
    if (HasLineBreak(userName) || HasLineBreak(password)) {
        Diagnose(QStringLiteral("FTP upload: the user name or password holds a line break; nothing sent"));
        return;
    }
    const CurlEasy curl = NewCurlEasy();
    if (!curl) {
        Diagnose(QStringLiteral("FTP upload of %1 to %2 failed: no transfer client").arg(localFile, Shown(server)));
        return;
    }

    // The remote name is stored as one path relative to the login folder, without changes
    // of folder of its own, so that only the tolerated change below can move it.
    const QByteArray url = "ftp://" + hostAndPort->first.toUtf8() + ':' + QByteArray::number(hostAndPort->second) +
                           '/' + QUrl::toPercentEncoding(remoteName);
    const QByteArray user = userName.toUtf8();
    const QByteArray pass = password.toUtf8();
    CurlSlist quote;
    if (!remoteFolder.isEmpty() && !HasLineBreak(remoteFolder)) {
        // "*": a failed change of folder does not stop the upload.
        const QByteArray cwd = "*CWD " + remoteFolder.toUtf8();
        quote.reset(Curl()->SlistAppend(nullptr, cwd.constData()));
    }
    char error[CURL_ERROR_SIZE] = {};
    SetCurlOption(curl.get(), CURLOPT_URL, url.constData());
    SetCurlOption(curl.get(), CURLOPT_PROTOCOLS_STR, "ftp");
    SetCurlOption(curl.get(), CURLOPT_PROXY, ""); // direct, never through a proxy
    if (!userName.isEmpty()) {
        SetCurlOption(curl.get(), CURLOPT_USERNAME, user.constData());
        SetCurlOption(curl.get(), CURLOPT_PASSWORD, pass.constData());
    }
    SetCurlOption(curl.get(), CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    SetCurlOption(curl.get(), CURLOPT_QUOTE, quote.get());
    SetCurlOption(curl.get(), CURLOPT_UPLOAD, 1L);
    SetCurlOption(curl.get(), CURLOPT_TRANSFERTEXT, 0L);
    SetCurlOption(curl.get(), CURLOPT_READDATA, source.get());
    SetCurlOffset(curl.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    SetCurlOption(curl.get(), CURLOPT_ERRORBUFFER, error);
    ApplyTransferLimits(curl.get(), limits);

    const CURLcode result = Curl()->EasyPerform(curl.get());
    if (result != CURLE_OK)
        Diagnose(QStringLiteral("FTP upload of %1 to %2 failed: %3").arg(localFile, server, QString::fromUtf8(error)));
}

} // namespace formrun
