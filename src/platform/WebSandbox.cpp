/*
 * Sets QTWEBENGINE_DISABLE_SANDBOX=1 only when the effective user is root and the variable is
 * empty.
 */
#include "platform/WebSandbox.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace formrun {

void DisableWebSandboxForRoot() {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace formrun
