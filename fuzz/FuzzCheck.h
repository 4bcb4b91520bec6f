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
#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <QWidget>
#include <QString>

// The platform's own style, with its standard icons made once: every menu bar and calendar
// asks for them anew, and each time the style decodes their pictures again, which cost the
// widget targets a tenth of their time. The icons are the style's own.
class FuzzStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const override {
        if (option)
            return QProxyStyle::standardIcon(icon, option, widget);
        // Icons differ at most by the direction of the widget asking.
        const bool rightToLeft = widget ? widget->isRightToLeft() : QGuiApplication::isRightToLeft();
        const int key = int(icon) * 2 + (rightToLeft ? 1 : 0);
        auto made = icons_.constFind(key);
        if (made == icons_.constEnd())
            made = icons_.insert(key, QProxyStyle::standardIcon(icon, option, widget));
        return *made;
    }

private:
    mutable QHash<int, QIcon> icons_;
};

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
        made->setStyle(new FuzzStyle);
        return made;
    }();
    return *application;
}
#endif
