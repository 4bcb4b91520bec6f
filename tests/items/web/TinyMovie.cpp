#include "TinyMovie.h"

#include <QtEndian>

namespace formrun::test {

namespace {

// Bits written most significant first, as the movie format packs its rectangles.
class BitWriter {
public:
    void Write(quint32 value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used_ % 8 == 0)
                bytes_.append('\0');
            if (value >> i & 1)
                bytes_[bytes_.size() - 1] = static_cast<char>(bytes_.back() | (0x80 >> (used_ % 8)));
            ++used_;
        }
    }
    QByteArray Bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    int used_ = 0;
};

QByteArray Le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A tag header in the short form (bodies below 63 bytes) or the long one.
QByteArray Tag(int code, const QByteArray &body) {
    if (body.size() < 0x3f)
        return Le16(static_cast<quint16>(code << 6 | body.size())) + body;
    QByteArray length(4, '\0');
    qToLittleEndian(static_cast<quint32>(body.size()), length.data());
    return Le16(static_cast<quint16>(code << 6 | 0x3f)) + length + body;
}

QByteArray Action(quint8 code, const QByteArray &payload) {
    return QByteArray(1, static_cast<char>(code)) + Le16(static_cast<quint16>(payload.size())) + payload;
}

QByteArray PushString(const QByteArray &text) { return Action(0x96, QByteArray(1, '\0') + text + '\0'); }

} // namespace

QByteArray GetUrlAction(const QByteArray &url, const QByteArray &target) {
    return Action(0x83, url + '\0' + target + '\0');
}

QByteArray LoadVariablesAction(const QByteArray &url) {
    // GetURL2 with its "load variables" flag, the address and target from the stack.
    return PushString(url) + PushString("_root") + Action(0x9a, QByteArray(1, '\x01'));
}

// A one-frame uncompressed movie of WIDTH x HEIGHT pixels whose only content is its
// background colour.
QByteArray TinyMovie(QRgb background, int width, int height, const QByteArray &doAction) {
    BitWriter frame;
    const int bits = 16; // enough for any size in twips used here, sign bit included
    frame.Write(bits, 5);
    for (int v : {0, width * 20, 0, height * 20})
        frame.Write(static_cast<quint32>(v), bits);
    QByteArray body = frame.Bytes();
    body += Le16(12 << 8); // 12 frames per second, 8.8 fixed point
    body += Le16(1);       // one frame
    body += Le16(9 << 6 | 3); // SetBackgroundColor, 3 bytes
    body += static_cast<char>(qRed(background));
    body += static_cast<char>(qGreen(background));
    body += static_cast<char>(qBlue(background));
    if (!doAction.isEmpty())
        body += Tag(12, doAction + '\0'); // DoAction, ended by ActionEnd
    body += Le16(1 << 6); // ShowFrame
    body += Le16(0);      // End
    QByteArray movie = "FWS";
    movie += static_cast<char>(10);
    QByteArray length(4, '\0');
    qToLittleEndian(static_cast<quint32>(8 + body.size()), length.data());
    return movie + length + body;
}

} // namespace formrun::test
