// values_download_fetch URL FILE: one DownloadUrlToFile, as the engine runs it, in a
// process of its own so that its peak memory can be read from outside.

#include "values/Transfers.h"

#include <QString>

int main(int argc, char *argv[]) {
    if (argc != 3)
        return 2;
    formrun::DownloadUrlToFile(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                               QStringLiteral("values_download_fetch"));
    return 0;
}
