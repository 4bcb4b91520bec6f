#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

namespace formrun {

// Requests of the browser item's pages. A page opened from a file shows the pictures, style
// sheets, scripts and fonts of its own folder (and the folders below it), and nothing else
// local: no script request (fetch, XMLHttpRequest), frame, object or worker reaches a
// file, so no script reads one. It reaches nothing on the network by itself either: no
// script request, picture, frame or beacon of it leaves the machine, so what it holds
// cannot be handed to a server behind the user's back. Following a link out of the page
// (the whole page then becomes the new one) stays possible. Pages from the network are
// left as they are; the web engine already keeps them away from files.
class LocalPageFilter final : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};

// Requests of the flash players' pages: only addresses below BASE (the in-process server)
// and the page's own in-memory data are allowed; a movie reaches nothing else, whatever
// it asks for.
class LoopbackOnlyFilter final : public QWebEngineUrlRequestInterceptor {
public:
    LoopbackOnlyFilter(const QString &base, QObject *parent) : QWebEngineUrlRequestInterceptor(parent), base_(base) {}
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QString base_;
};

} // namespace formrun
