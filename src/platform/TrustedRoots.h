#pragma once

// The certificate roots every TLS connection of the engine trusts (downloads, web values,
// pictures fetched by address, mail): those the system trusts, plus those of the PEM file
// that FORMRUN_CA_FILE names, so that one setting serves every connection.

#include <curl/curl.h>

#include <QByteArray>
#include <QString>

namespace formrun {

class TrustedRoots {
public:
    // Gives CURL the roots to verify its peer with. With FORMRUN_CA_FILE set but naming no
    // readable certificate, returns false and says why in REASON: the connection must not
    // be made then, rather than be made with roots other than those asked for. The bundle
    // lives in this object, which must outlive the transfer.
    bool ApplyTo(CURL *curl, QString *reason);

private:
    QByteArray bundle_;
    curl_blob blob_{};
};

} // namespace formrun
