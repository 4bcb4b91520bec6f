#include "shell/Form2.h"

#include "shell/TTimer.h"

#include <QApplication>
#include <QCloseEvent>

namespace formrun {

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint), timer1_(new TTimer(this)) {
    setObjectName(QStringLiteral("Form2"));
    resize(463, 240);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->SetInterval(1000);
    connect(timer1_, &TTimer::OnTimer, this, &TForm2::Timer1Timer);
}

void TForm2::SetWidth(int width) {
    width_ = width;
    if (width > 0)
        resize(width, height());
    else
        hide();
}

void TForm2::Timer1Timer() {
    timer1_->SetEnabled(false);
    if (!shapedMode_)
        hide();
}

void TForm2::closeEvent(QCloseEvent *event) {
    event->accept();
    // As the main form, closing it ends the message loop and with it the process. Queued,
    // because a form closed by its own show actions closes before the loop has started,
    // when a direct quit would be lost and the hidden program would run on.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace formrun
