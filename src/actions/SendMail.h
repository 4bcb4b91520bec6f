#pragma once

// The mail action in two steps: reading the request from the action, which resolves every
// value and checks what would change the protocol's structure, and the SMTP exchange that
// sends it.

#include "project/Records.h"
#include "values/Transfers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace formrun {

struct ActionContext;
struct PathMacroFolders;
struct ValueEnvironment;
class ItemValueReader;

// One address as the envelope and the headers carry it.
struct MailAddress {
    QString Shown;       // as the author wrote it, for the header; empty for the null sender
    QByteArray Envelope; // what stands between "<" and ">", or the whole entry
};

struct MailRequest {
    QByteArray Host; // as a URL's host: an IPv6 address in brackets
    int32_t Port = 0;
    QString User;    // empty: no login
    QString Password;
    MailAddress Sender;
    std::vector<MailAddress> Recipients; // at least one
    QString Subject;
    QString Body;
    // The attachments' paths as resolved; a path that names no file is left out when sent.
    QStringList Attachments;
    bool StartTls = false;
};

// The request ACTION describes: recipients, sender, subject, user, password, server and port
// from groups a, b, c, e, f, d and g, resolved in that order; the body from Param13 with its
// placeholders filled; the attachments from the value source list in Param15b, each parsed
// into group a of ACTION (the executor's copy) and resolved with path macros; STARTTLS when
// Param13b is exactly "0". A port, server name or address that cannot be sent ends the
// action (ActionFailure) once everything is resolved.
MailRequest ReadMailRequest(TAction &action, ValueEnvironment &values, const PathMacroFolders &folders,
                            ItemValueReader &items);

// Sends REQUEST over SMTP; a mail that is not sent ends the action, saying the server and
// why, never the user name or password.
void SendMailRequest(const MailRequest &request, const TransferLimits &limits = {});

// The action: reads the request, then sends it while the window waits.
void SendMail(ActionContext &context, TAction &action);

} // namespace formrun
