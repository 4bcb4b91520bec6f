#include "media/PlayerCommandLine.h"

#include "project/Conversions.h"

namespace formrun {

QStringList SplitMediaSource(const QString &mediaSource) {
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool started = false; // "" is an argument of its own, even though empty
    for (const QChar c : mediaSource) {
        if (c == u'"') {
            inQuotes = !inQuotes;
            started = true;
        } else if (c == u' ' && !inQuotes) {
            if (started)
                arguments << current;
            current.clear();
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    return arguments;
}

QStringList PlayerArguments(unsigned long long window, const QString &mediaSource) {
    return PlayerArguments(window, SplitMediaSource(mediaSource));
}

QStringList PlayerArguments(unsigned long long window, QStringList source, double start) {
    QStringList arguments{
        // Slave mode: commands come one per line on standard input.
        QStringLiteral("-slave"),
        // The picture goes into the panel's X11 window: OpenGL, else plain X11 scaled to it.
        QStringLiteral("-vo"), QStringLiteral("gl,x11"), QStringLiteral("-zoom"),
        QStringLiteral("-identify"),
        QStringLiteral("-wid"), QString::number(window),
        // The colour key is the media panel's own background colour.
        QStringLiteral("-colorkey"), QStringLiteral("0x%1").arg(ColorToRgb(MediaColorKey), 6, 16, QLatin1Char('0')), QStringLiteral("-osdlevel"), QStringLiteral("0"),
        QStringLiteral("-nokeepaspect"), QStringLiteral("-framedrop"), QStringLiteral("-autosync"), QStringLiteral("100"),
        QStringLiteral("-vf"), QStringLiteral("screenshot"),
        // The system's sound, else none: a machine without sound still plays the picture.
        QStringLiteral("-ao"), QStringLiteral("pulse,alsa,null"),
        QStringLiteral("-autoq"), QStringLiteral("10"), QStringLiteral("-vf-add"), QStringLiteral("pp"),
    };
    if (start > 0)
        arguments << QStringLiteral("-ss") << QString::number(start, 'f', 2);
    if (source.size() == 3 && source[0] == u"-dvd-device") {
        arguments << source[0] << source[1];
        source = source.mid(2);
    }
    arguments << QStringLiteral("--") << source;
    return arguments;
}

} // namespace formrun
