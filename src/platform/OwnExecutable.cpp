/*
 * Resolves /proc/self/exe to the running program's path, falling back to the link's own name.
 */
#include "platform/OwnExecutable.h"

#include <QFile>

namespace formrun {

QString OwnExecutable() {
    const QString running = QStringLiteral("/proc/self/exe");
    const QString target = QFile::symLinkTarget(running);
    return target.isEmpty() ? running : target;
}

} // namespace formrun
