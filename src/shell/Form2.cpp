#include "shell/Form2.h"

#include "shell/PremultiplyAlpha.h"
#include "shell/ShapedRegion.h"
#include "shell/TTimer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QImageReader>
#include <QPainter>

namespace formrun {

// A tool window: the skin is part of the application, not a task-bar entry of its own.
TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), timer1_(new TTimer(this)) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    resize(463, 240);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->SetInterval(1000);
    connect(timer1_, &TTimer::OnTimer, this, &TForm2::Timer1Timer);
}

TForm2::~TForm2() {
    if (modalLoop_)
        modalLoop_->quit();
}

void TForm2::SetWidth(int width) {
    resize(std::max(width, 0), height());
    if (width <= 0)
        hide();
}

void TForm2::Timer1Timer() {
    timer1_->SetEnabled(false);
    if (!shapedMode_)
        hide();
}

namespace {

// The picture as a premultiplied 32-bit skin, or null: a file that is not a readable PNG
// with an alpha channel gives no skin.
QImage LoadSkin(const QString &pngFileName) {
    QImageReader reader(pngFileName, "PNG");
    QImage picture = reader.read();
    if (picture.isNull() || !picture.hasAlphaChannel())
        return QImage();
    PremultiplyAlpha(picture);
    return picture;
}

} // namespace

void TForm2::Execute(const QString &pngFileName, QWidget *runtimeForm) {
    // A translucent window is chosen when its native window is made: before it first shows.
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    skin_ = LoadSkin(pngFileName);
    Q_EMIT SkinLoaded(pngFileName);
    if (!skin_.isNull()) {
        resize(skin_.size());
        // The skin is only where its pixels show: clicks on its transparent parts reach what
        // shows through, and without a compositor the outline also keeps those parts from
        // being painted black.
        setMask(OpaqueRegion(skin_));
    }
    show();
    if (!runtimeForm)
        return;

    runtimeForm->setWindowFlags(runtimeForm->windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    runtimeForm->setWindowModality(Qt::ApplicationModal);
    runtimeForm->show();
    runtimeForm->raise();
    runtimeForm->activateWindow();
    // The runtime form runs modally until it closes; closing it closes this window, which
    // ends the loop.
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec();
}

void TForm2::paintEvent(QPaintEvent *event) {
    if (!testAttribute(Qt::WA_TranslucentBackground))
        return QWidget::paintEvent(event);
    QPainter painter(this);
    // The skin's pixels replace the window's, alpha included: where the picture is
    // transparent the desktop shows through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (!skin_.isNull())
        painter.drawImage(0, 0, skin_);
}

void TForm2::closeEvent(QCloseEvent *event) {
    event->accept();
    if (modalLoop_)
        modalLoop_->quit();
    // As the main form, closing it ends the message loop and with it the process. Queued,
    // because a form closed by its own show actions closes before the loop has started,
    // when a direct quit would be lost and the hidden program would run on.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace formrun
