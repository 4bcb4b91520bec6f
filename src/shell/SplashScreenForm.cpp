#include "shell/SplashScreenForm.h"

#include "shell/TTimer.h"

#include <QLabel>

namespace formrun {

TSplashScreenForm::TSplashScreenForm(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), image1_(new QLabel(this)),
      timer1_(new TTimer(this)) {
    setObjectName(QStringLiteral("SplashScreenForm"));
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setScaledContents(true);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->SetEnabled(false);
}

void TSplashScreenForm::resizeEvent(QResizeEvent *) { image1_->setGeometry(rect()); }

} // namespace formrun
