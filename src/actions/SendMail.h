#pragma once

#include "project/Records.h"

namespace formrun {

struct ActionContext;

// Sends one mail over SMTP as the action's groups describe it: recipients, sender, subject,
// server, user, password and port from groups a to g, the body from Param13 with its
// placeholders filled, attachments from the value source list in Param15b, STARTTLS when
// Param13b is exactly "0".
void SendMail(ActionContext &context, TAction &action);

} // namespace formrun
