// uiloader_window FORM.ui PNG [FONT...]: Qt's own way of building a window from data at run
// time. Registers the font files FONT (the fonts the form names, as a program shipping its
// own fonts does), loads the Designer form with QUiLoader (pictures and the icon named relative to the
// form's folder), puts the actions marked "trayEntry" into a tray icon's menu (what a
// hand-written main() does for the part Designer cannot draw), shows the window, waits for
// its client area's first painted frame, grabs the client area into PNG in the next turn of
// the event loop (as `formrun --screenshot` and generated_window do), closes and exits.
// Exits 1 when the form does not load or the picture cannot be written.

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMainWindow>
#include <QMenu>
#include <QSaveFile>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUiLoader>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace {

class AfterFirstPaint : public QObject {
public:
    explicit AfterFirstPaint(std::function<void()> then) : then_(std::move(then)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint && then_)
            QTimer::singleShot(0, this, std::exchange(then_, nullptr));
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: uiloader_window FORM.ui PNG [FONT...]\n");
        return 2;
    }
    for (int i = 3; i < argc; ++i)
        QFontDatabase::addApplicationFont(QString::fromLocal8Bit(argv[i]));
    const QString formPath = QString::fromLocal8Bit(argv[1]);
    QFile form(formPath);
    if (!form.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "uiloader_window: cannot read %s\n", argv[1]);
        return 1;
    }
    // The form holds Qt's own widgets only, so no Designer plugin is loaded. Left to its
    // defaults the loader's constructor loads every plugin of Qt's designer folder, the web
    // view's among them, which starts WebEngine and costs some 200 ms and 30 MB that
    // formrun, which loads its web module only for a browser item, never pays for this
    // form: the constructor sees no library path, and the paths come back at once for the
    // icon's decoder.
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    QUiLoader loader;
    QCoreApplication::setLibraryPaths(libraryPaths);
    loader.setWorkingDirectory(QFileInfo(formPath).absoluteDir());
    std::unique_ptr<QWidget> loaded(loader.load(&form));
    auto *window = qobject_cast<QMainWindow *>(loaded.get());
    if (!window || !window->centralWidget()) {
        std::fprintf(stderr, "uiloader_window: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    QApplication::setWindowIcon(window->windowIcon());

    auto *popup = new QMenu(window);
    for (QAction *action : window->findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        if (action->property("trayEntry").toBool())
            popup->addAction(action);
    }
    if (!popup->isEmpty()) {
        auto *tray = new QSystemTrayIcon(window);
        tray->setContextMenu(popup);
        tray->setIcon(window->windowIcon());
    }

    QWidget *client = window->centralWidget();
    int exitCode = 0;
    AfterFirstPaint grabber([&] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QSaveFile file(QString::fromLocal8Bit(argv[2]));
        if (!client->grab().toImage().save(&buffer, "PNG") || !file.open(QIODevice::WriteOnly) ||
            file.write(png) != png.size() || !file.commit())
            exitCode = 1;
        window->close();
        app.quit();
    });
    client->installEventFilter(&grabber);
    window->show();
    app.exec();
    return exitCode;
}
