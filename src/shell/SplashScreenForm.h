#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace formrun {

class TTimer;

// The splash screen: a borderless, stay-on-top window with a picture over its whole
// client area and a timer that is off until a splash is shown.
class TSplashScreenForm : public QWidget {
    Q_OBJECT
public:
    // What the splash reads from the runtime form when it is created.
    struct Settings {
        bool UseSplash = false;
        int SplashSeconds = 0;
        QString PicturePath;       // the extracted splash picture
        QWidget *RuntimeForm = nullptr;
        QPoint SavedPosition;      // where the runtime form stood before it was moved away
        std::function<void()> AfterClose; // runs once the runtime form is back
    };

    explicit TSplashScreenForm(QWidget *parent = nullptr);

    QLabel *Image1() const { return image1_; }
    TTimer *Timer1() const { return timer1_; }
    int Counter() const { return counter_; }

    // With UseSplash on: shows the splash centred on the screen and starts counting.
    void FormCreate(Settings settings);
    // One second has passed; on the tick that reaches SplashSeconds the splash closes and
    // the runtime form comes back.
    void Timer1Timer();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();

    QLabel *image1_;
    TTimer *timer1_;
    Settings settings_;
    int counter_ = 0;
};

} // namespace formrun
