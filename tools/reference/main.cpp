// formrun-reference: prints the authors' reference, made from the engine's own tables.

#include "Reference.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    // Any argument prints the usage text. "--help" or "-h" sends it to stdout and exits 0;
    // anything else sends it to stderr and exits 2.
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fputs("Usage: formrun-reference\n"
                   "Print the authors' reference (item kinds, event slots, actions, conditions, value sources,\n"
                   "path macros) as Markdown, made from the engine's own tables.\n",
                   help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const QByteArray text = formrun::ReferenceText().toUtf8();
    // Exits 1 when fwrite writes fewer bytes than the UTF-8 text holds, e.g. on a closed pipe.
    return std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout) == static_cast<size_t>(text.size())
               ? 0
               : 1;
}
