// The yardstick for the engine's start-up: the least a Qt program does to put a window up.
// It shows an empty QWidget of the runtime form's default size, waits for its first frame
// to be painted (a window is shown once it has drawn itself, as formrun's form has when
// `formrun --inspect` or `--screenshot` looks at it), grabs it in the next turn of the event
// loop and exits.

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    int exitCode = 0;

protected:
    void paintEvent(QPaintEvent *event) override {
        QWidget::paintEvent(event);
        if (grabQueued_)
            return;
        grabQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            if (grab().isNull())
                exitCode = 1;
            close();
            QApplication::quit();
        });
    }

private:
    bool grabQueued_ = false;
};

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(629, 442);
    window.setWindowTitle(QStringLiteral("bare window"));
    window.show();
    app.exec();
    return window.exitCode;
}
