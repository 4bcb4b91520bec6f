#pragma once

// A private X server (Xvfb) for tests that need what only a real window system does:
// full-screen and stay-on-top windows, native window ids, the screen's real geometry.

#include <QProcess>
#include <QSize>
#include <QString>

namespace formrun::test {

class VirtualDisplay {
public:
    // Starts Xvfb on a free display number with one screen of SIZE at DPI dots per inch.
    explicit VirtualDisplay(QSize size = {1024, 768}, int dpi = 96) {
        xvfb_.setProgram(QStringLiteral("Xvfb"));
        // -displayfd: the server picks a free number and writes it to standard output.
        xvfb_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()),
                            QStringLiteral("-dpi"), QString::number(dpi), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-noreset")});
        xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb_.start();
        if (!xvfb_.waitForStarted(10000))
            return;
        QByteArray number;
        while (!number.contains('\n') && xvfb_.waitForReadyRead(10000))
            number += xvfb_.readAllStandardOutput();
        number = number.trimmed();
        if (!number.isEmpty())
            name_ = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~VirtualDisplay() {
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(5000))
            xvfb_.kill();
        xvfb_.waitForFinished(5000);
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // ":N", or empty when the server did not start.
    const QString &Name() const { return name_; }
    QString Error() const { return QString::fromLocal8Bit(const_cast<QProcess &>(xvfb_).readAllStandardError()); }

private:
    QProcess xvfb_;
    QString name_;
};

} // namespace formrun::test
