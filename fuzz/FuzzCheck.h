#pragma once

// The fuzz targets' own assertions. They stay on in every build (the replayers are built
// with NDEBUG like the rest), print what broke and abort, which both libFuzzer and CTest
// report as a failure.

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                           \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "%s:%d: check failed: %s: %s\n", __FILE__, __LINE__, #condition, \
                         static_cast<const char *>(what));                                    \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#include <QString>

#include "app/SharedIconStyle.h"

// The one application of a target that runs widgets: offscreen, made at the first input
// and kept for the process (making one per input would cost more than the input itself),
// with Qt's own warnings (no tray offscreen, sizes the platform ignores) kept quiet; a
// fatal message still aborts, which libFuzzer reports.
inline QApplication &FuzzApplication(const char *name) {
    static QApplication *application = [name] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            if (type == QtFatalMsg) {
                std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
                std::abort();
            }
        });
        static int argc = 1;
        static char program[64];
        std::snprintf(program, sizeof program, "%s", name);
        static char *argv[] = {program, nullptr};
        auto *made = new QApplication(argc, argv);
        made->setQuitOnLastWindowClosed(false);
        made->setStyle(new formrun::SharedIconStyle); // as the engine's own
        return made;
    }();
    return *application;
}
#endif
