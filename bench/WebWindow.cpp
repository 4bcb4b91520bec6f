// web_window X Y WIDTH HEIGHT ADDRESS: the least a Qt program does to show a web page in a
// window of its own. One QWebEngineView at X, Y of WIDTH x HEIGHT that opens ADDRESS (as a
// user types it, like the engine's browser item), and the event loop until it is ended.
// The yardstick of the engine's start-up with one browser item.

#include <QApplication>
#include <QQuickWindow>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char *argv[]) {
    // Chromium refuses to run as root with its sandbox on; the engine switches it off the
    // same way for root only.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Composed in software, as the engine composes its pages: both sides do the same work.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: web_window X Y WIDTH HEIGHT ADDRESS\n");
        return 2;
    }
    QWebEngineView view;
    view.setGeometry(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[5])));
    view.show();
    return app.exec();
}
