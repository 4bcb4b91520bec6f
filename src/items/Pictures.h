#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

namespace formrun {

// Fills BITMAP from the picture file at PATH, the decoder chosen by the file name's
// extension alone (lower-cased): ".bmp", ".jpg", ".png" or ".gif". Any other extension
// (".jpeg" included) leaves BITMAP unchanged, and so does a file that cannot be read or
// decoded. The result is a 24-bit picture: transparent and half-transparent pixels are
// blended over white, and an animated GIF keeps its first frame.
void LoadPictureFile(QImage &bitmap, const QString &path);

// Whether a picture of PICTURE device pixels drawn over AREA device pixels is enlarged a
// whole number of times each way (once included): each of its pixels then becomes a block
// of whole device pixels and is drawn without smoothing, so a design's one-pixel lines and
// checkers stay crisp on a screen scaled by 2. Any other scale is smoothed.
bool ScalesByWholeTimes(QSize picture, QSize area);

// The image control: its picture stretched over the whole control, smoothed only where it is
// not enlarged a whole number of times (ScalesByWholeTimes).
class TPicture : public QLabel {
    Q_OBJECT
public:
    explicit TPicture(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The image button's control: a picture that, unlike the control library's, takes the focus
// by Tab, so that a user without a mouse reaches it. Focused, it draws a focus mark; Space
// and Enter press it, as assistive technology's press action does (Press).
class TImageButton : public TPicture {
    Q_OBJECT
public:
    explicit TImageButton(QWidget *parent = nullptr);

    // A press from the keyboard or assistive technology: one click, as the mouse's.
    void Press();

Q_SIGNALS:
    void Pressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace formrun
