#pragma once

#include <QWidget>

namespace formrun {

class TTimer;

// The skin window. Created first, it is the application's main form: when it closes, the
// message loop ends and the process exits. With shaped mode off it gets width 0 and never
// shows as a window of its own.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

    // The form's width as the control library sees it; 0 means "never shown".
    int Width() const { return width_; }
    void SetWidth(int width);
    bool ShapedMode() const { return shapedMode_; }
    void SetShapedMode(bool on) { shapedMode_ = on; }

    TTimer *Timer1() const { return timer1_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1Timer();

    TTimer *timer1_;
    int width_ = 463;
    bool shapedMode_ = false;
};

} // namespace formrun
