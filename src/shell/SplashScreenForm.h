#pragma once

#include <QWidget>

class QLabel;

namespace formrun {

class TTimer;

// The splash screen: a borderless, stay-on-top window with a picture over its whole
// client area and a timer that is off until a splash is shown.
class TSplashScreenForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashScreenForm(QWidget *parent = nullptr);

    QLabel *Image1() const { return image1_; }
    TTimer *Timer1() const { return timer1_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *image1_;
    TTimer *timer1_;
};

} // namespace formrun
