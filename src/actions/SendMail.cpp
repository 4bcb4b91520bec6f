// Placeholder until the mail action lands.
#include "actions/SendMail.h"
#include "actions/ActionContext.h"
namespace formrun {
void SendMail(ActionContext &, TAction &) { throw ActionFailure("mail is not available yet"); }
}
