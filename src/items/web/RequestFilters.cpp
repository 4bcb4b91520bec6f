/*
 * Two request interceptors decide for each request whether to block it. LocalPageFilter tightens
 * only pages opened from files, using the helpers above it, while LoopbackOnlyFilter confines
 * everything except data and blob addresses to one base address.
 */
#include "items/web/RequestFilters.h"

#include <QUrl>
#include <QWebEngineUrlRequestInfo>

namespace formrun {

namespace {

// Schemes whose content never comes from another machine.
bool StaysLocal(const QUrl &url) {
    static const QStringList local = {QStringLiteral("file"), QStringLiteral("data"), QStringLiteral("blob"),
                                      QStringLiteral("about"), QStringLiteral("qrc")};
    return local.contains(url.scheme().toLower());
}

bool FromFile(const QWebEngineUrlRequestInfo &info) {
    return info.firstPartyUrl().scheme() == QLatin1String("file") || info.initiator().scheme() == QLatin1String("file");
}

// What a page shows as part of itself, which its scripts cannot read as text.
bool ShownPart(QWebEngineUrlRequestInfo::ResourceType type) {
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return true;
    default:
        return false;
    }
}

bool InFolderOf(const QUrl &file, const QUrl &page) {
    const QString folder = QUrl(page).adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment).path();
    const QString path = file.adjusted(QUrl::NormalizePathSegments).path();
    return !folder.isEmpty() && path.startsWith(folder);
}

} // namespace

void LocalPageFilter::interceptRequest(QWebEngineUrlRequestInfo &info) {
    // Main-frame loads always pass, so following a link stays possible; requests not tied to a
    // file page are left alone.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame || !FromFile(info))
        return;
    const QUrl url = info.requestUrl();
    if (!StaysLocal(url))
        info.block(true);
    else if (url.scheme() == QLatin1String("file") &&
             !(ShownPart(info.resourceType()) && InFolderOf(url, info.firstPartyUrl())))
        info.block(true);
}

void LoopbackOnlyFilter::interceptRequest(QWebEngineUrlRequestInfo &info) {
    const QUrl url = info.requestUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return;
    if (!url.toString().startsWith(base_))
        info.block(true);
}

} // namespace formrun
