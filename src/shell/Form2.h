#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QEventLoop;

namespace formrun {

class TTimer;

// The skin window. Created first, it is the application's main form: when it closes, the
// message loop ends and the process exits. With shaped mode off it gets width 0 and never
// shows as a window of its own; with shaped mode on it is the translucent picture behind
// the runtime form, which floats over it cut down to its items.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;

    // The form's width as the control library sees it; 0 means "never shown".
    int Width() const { return width(); }
    void SetWidth(int width);
    bool ShapedMode() const { return shapedMode_; }
    void SetShapedMode(bool on) { shapedMode_ = on; }

    TTimer *Timer1() const { return timer1_; }

    // Shows the PNG file PNGFILENAME, premultiplied, as a frameless translucent window of
    // the picture's size where the skin window stands, then shows RUNTIMEFORM borderless,
    // stay-on-top and modal. Returns when the runtime form has closed (the skin window
    // closes with it). A picture that is not a PNG with alpha leaves the skin empty; the
    // rest goes on.
    void Execute(const QString &pngFileName, QWidget *runtimeForm);

    // The premultiplied picture the skin shows; null when there is none.
    const QImage &Skin() const { return skin_; }

    void Timer1Timer();

Q_SIGNALS:
    // Execute has read its picture (or failed to): the file may go now.
    void SkinLoaded(const QString &pngFileName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TTimer *timer1_;
    bool shapedMode_ = false;
    QImage skin_;
    QPointer<QEventLoop> modalLoop_;
};

} // namespace formrun
