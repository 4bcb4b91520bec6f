#include "platform/TrustedRoots.h"

#include "platform/CurlLibrary.h"

#include <QFile>

namespace formrun {

namespace {

// Debian's bundle of the roots the system trusts, where curl does not say its own.
constexpr const char *SystemRootsFile = "/etc/ssl/certs/ca-certificates.crt";

bool HoldsPemCertificate(const QByteArray &text) { return text.contains("-----BEGIN CERTIFICATE-----"); }

} // namespace

bool TrustedRoots::ApplyTo(CURL *curl, QString *reason) {
    SetCurlOption(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    SetCurlOption(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const QString extraFile = qEnvironmentVariable("FORMRUN_CA_FILE");
    if (extraFile.isEmpty())
        return true;

    QFile extra(extraFile);
    const QByteArray extraRoots = extra.open(QIODevice::ReadOnly) ? extra.readAll() : QByteArray();
    if (!HoldsPemCertificate(extraRoots)) {
        *reason = QStringLiteral("no certificate can be read from FORMRUN_CA_FILE");
        return false;
    }
    // Given as a blob, the roots replace the bundle curl would read: the system's go in too.
    const char *defaultBundle = nullptr;
    if (Curl()->EasyGetinfo(curl, CURLINFO_CAINFO, &defaultBundle) != CURLE_OK || !defaultBundle || !*defaultBundle)
        defaultBundle = SystemRootsFile;
    QFile system(QFile::decodeName(defaultBundle));
    bundle_ = system.open(QIODevice::ReadOnly) ? system.readAll() : QByteArray();
    if (!bundle_.isEmpty() && !bundle_.endsWith('\n'))
        bundle_ += '\n';
    bundle_ += extraRoots;
    blob_.data = bundle_.data();
    blob_.len = static_cast<size_t>(bundle_.size());
    blob_.flags = CURL_BLOB_NOCOPY; // the bundle outlives the transfer
    SetCurlOption(curl, CURLOPT_CAINFO_BLOB, &blob_);
    return true;
}

} // namespace formrun
