#include "shell/SplashScreenForm.h"

#include "items/Pictures.h"
#include "shell/TTimer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace formrun {

// A tool window, like the skin: the application's one task-bar entry is the runtime form.
TSplashScreenForm::TSplashScreenForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), image1_(new TPicture(this)),
      timer1_(new TTimer(this)) {
    setObjectName(QStringLiteral("SplashScreenForm"));
    setWindowTitle(QStringLiteral("SplashScreenForm"));
    resize(681, 378);
    image1_->setObjectName(QStringLiteral("Image1"));
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->SetEnabled(false);
    connect(timer1_, &TTimer::OnTimer, this, &TSplashScreenForm::Timer1Timer);
}

void TSplashScreenForm::FormCreate(Settings settings) {
    settings_ = std::move(settings);
    if (!settings_.UseSplash)
        return;
    // Minimising and restoring the application around the splash, as the desktop it was
    // designed for does, undo each other here: the splash simply shows on top.
    FormShow();
    show();
    raise();
    activateWindow();
}

void TSplashScreenForm::FormShow() {
    counter_ = 0;
    // A picture that does not load leaves a splash of no size at the screen's centre.
    QImage bitmap;
    LoadPictureFile(bitmap, settings_.PicturePath);
    resize(bitmap.size());
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->geometry().size() : QSize();
    move(area.width() / 2 - width() / 2, area.height() / 2 - height() / 2);
    image1_->setPixmap(QPixmap::fromImage(bitmap));
    timer1_->SetEnabled(true);
}

void TSplashScreenForm::Timer1Timer() {
    ++counter_;
    // A count below one would never be reached: such a splash closes on its first tick.
    if (counter_ != settings_.SplashSeconds && settings_.SplashSeconds >= 1)
        return;
    timer1_->SetEnabled(false);
    close();
    if (QWidget *form = settings_.RuntimeForm) {
        form->move(form->x(), settings_.SavedPosition.y());
        form->move(settings_.SavedPosition.x(), form->y());
        form->raise();
        form->activateWindow();
    }
    if (settings_.AfterClose)
        settings_.AfterClose();
}

void TSplashScreenForm::resizeEvent(QResizeEvent *) { image1_->setGeometry(rect()); }

} // namespace formrun
