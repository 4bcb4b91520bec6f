#include "items/web/FlashView.h"

#include "items/web/FlashStage.h"
#include "items/web/LoopbackServer.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QtEndian>

namespace formrun {

namespace {

// Why BYTES cannot be a movie, or empty when they may be one. What passes here may still
// be refused by the player (a damaged body, say); that comes back as the player's error.
QString MovieProblem(const QByteArray &bytes) {
    if (bytes.size() < 8)
        return QStringLiteral("%1 bytes are too few for a movie header").arg(bytes.size());
    const QByteArray signature = bytes.left(3);
    if (signature != "FWS" && signature != "CWS" && signature != "ZWS")
        return QStringLiteral("not a flash movie (it starts with %1)").arg(QString::fromLatin1(bytes.left(4).toHex()));
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + 4);
    if (length < 8)
        return QStringLiteral("the header gives a length of %1 bytes").arg(length);
    if (signature == "FWS" && quint32(bytes.size()) < length)
        return QStringLiteral("truncated: %1 of %2 bytes").arg(bytes.size()).arg(length);
    // The body is one zlib stream; Qt unpacks it when told its size in front. A header that
    // claims more than any real movie holds is not unpacked here: the player judges it.
    constexpr quint32 MaxCheckedLength = 64 * 1024 * 1024;
    if (signature == "CWS" && length <= MaxCheckedLength) {
        QByteArray packed(4, '\0');
        qToBigEndian<quint32>(length - 8, packed.data());
        packed += bytes.mid(8);
        if (qUncompress(packed).size() != qsizetype(length - 8))
            return QStringLiteral("the compressed body is damaged or truncated");
    }
    return QString();
}

} // namespace

FlashView::FlashView(QWidget *parent, FlashStage *stage, LoopbackServer *server, int id)
    : QWidget(parent), stage_(stage), server_(server), id_(id) {
    setContextMenuPolicy(Qt::NoContextMenu);
    stage->Add(this);
}

FlashView::~FlashView() {
    if (!moviePath_.isEmpty())
        server_->Remove(moviePath_);
    if (stage_)
        stage_->Remove(this);
}

void FlashView::PageLoaded(bool ok) {
    if (!ok) {
        if (!moviePath_.isEmpty())
            SetError(QStringLiteral("%1: the player's page did not load").arg(movie_));
        return;
    }
    if (!moviePath_.isEmpty())
        StartMovie();
}

void FlashView::SetStateListener(std::function<void(const QString &)> listener) { listener_ = std::move(listener); }

void FlashView::LoadMovie(int layer, const QString &path) {
    // The engine loads into layer 0 only; movies stacked on higher layers are not played.
    if (layer != 0)
        return;
    movie_ = path;
    if (!moviePath_.isEmpty())
        server_->Remove(moviePath_);
    moviePath_.clear();
    ++serial_;
    if (stage_ && stage_->Ready())
        stage_->Run(QStringLiteral("formrunUnload(%1)").arg(id_));
    // An address the author named is fetched here, as a file is read: the movie is then
    // the player's as any other. (The movie's own requests are another matter.)
    const QUrl address(path);
    if (address.scheme() == u"http" || address.scheme() == u"https") {
        if (!network_) {
            network_ = new QNetworkAccessManager(this);
            network_->setTransferTimeout(30000);
        }
        SetState(QStringLiteral("loading"));
        QNetworkReply *reply = network_->get(QNetworkRequest(address));
        const int serial = serial_;
        connect(reply, &QNetworkReply::finished, this, [this, reply, serial, path] {
            reply->deleteLater();
            if (serial != serial_) // a later movie took its place
                return;
            if (reply->error() != QNetworkReply::NoError)
                return SetError(QStringLiteral("cannot fetch %1: %2").arg(path, reply->errorString()));
            TakeMovie(reply->readAll());
        });
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SetError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // The bytes are kept now: the caller deletes the file as soon as this returns.
    TakeMovie(file.readAll());
}

void FlashView::TakeMovie(const QByteArray &bytes) {
    if (const QString problem = MovieProblem(bytes); !problem.isEmpty())
        return SetError(QStringLiteral("%1: %2").arg(movie_, problem));
    moviePath_ = QStringLiteral("movie/%1-%2.swf").arg(id_).arg(serial_);
    server_->Publish(moviePath_, bytes, ContentTypeFor(moviePath_));
    SetState(QStringLiteral("loading"));
    if (stage_ && stage_->Ready())
        StartMovie();
}

void FlashView::Play() {
    if (stage_ && stage_->Ready())
        stage_->Run(QStringLiteral("formrunPlay(%1)").arg(id_));
}

void FlashView::StartMovie() {
    // The movie starts playing by itself once loaded; an explicit Play() before that is
    // thereby already honoured.
    stage_->Run(QStringLiteral("formrunLoad(%1, %2, \"%3\")")
                    .arg(id_)
                    .arg(serial_)
                    .arg(server_->BaseUrl() + moviePath_));
}

void FlashView::PlayerMessage(const QString &message) {
    const qsizetype colon = message.indexOf(QLatin1Char(':'));
    if (colon < 0 || message.left(colon).toInt() != serial_)
        return;
    const QString state = message.mid(colon + 1);
    if (state.startsWith(QLatin1String("error")))
        SetError(QStringLiteral("%1: the player refused it: %2").arg(movie_, state.mid(6)));
    else
        SetState(state);
}

void FlashView::SetError(const QString &reason) {
    error_ = reason;
    if (state_ == QLatin1String("error") && listener_)
        listener_(state_); // a new reason for a second failure in a row
    SetState(QStringLiteral("error"));
}

void FlashView::SetState(const QString &state) {
    if (state != QLatin1String("error"))
        error_.clear();
    if (state == state_)
        return;
    state_ = state;
    if (listener_)
        listener_(state_);
}

} // namespace formrun
