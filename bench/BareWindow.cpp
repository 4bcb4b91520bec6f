// The yardstick for the engine's start-up: the least a Qt program does to put a window up.
// It shows an empty QWidget of the runtime form's default size, grabs it once the event
// loop is idle (as `formrun --inspect` waits for the form) and exits.

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(629, 442);
    window.setWindowTitle(QStringLiteral("bare window"));
    window.show();
    int exitCode = 0;
    QTimer::singleShot(0, &window, [&] {
        if (window.grab().isNull())
            exitCode = 1;
        window.close();
        app.quit();
    });
    app.exec();
    return exitCode;
}
