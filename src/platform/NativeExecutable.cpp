#include "platform/NativeExecutable.h"

#include <QFile>

namespace formrun {

namespace {

// The identifying bytes of an ELF header: magic, class, byte order (e_ident[0..5]) and the
// machine (e_machine, bytes 18 and 19). Empty when the file is no ELF file.
QByteArray ElfIdentity(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray head = file.read(20);
    if (head.size() < 20 || !head.startsWith("\x7f" "ELF"))
        return QByteArray();
    return head.left(6) + head.mid(18, 2);
}

} // namespace

bool IsNativeExecutable(const QString &path) {
    static const QByteArray own = ElfIdentity(QStringLiteral("/proc/self/exe"));
    const QByteArray identity = ElfIdentity(path);
    return !identity.isEmpty() && identity == own;
}

} // namespace formrun
