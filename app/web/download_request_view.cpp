// The engine's QML download request reads its view through the engine's
// client of the page without checking it (Qt 6.4), and the engine leaves
// that client null when it found no page for the download: reading "view"
// then crashes. Whether there is a client is only in the request's private
// part, so this file alone takes the engine's private header (Debian's
// qt6-webengine-private-dev); the package depends on the very engine ABI it
// was built against, which that layout belongs to.
#include "download_request_view.h"

#include <QObject>
#include <QVariant>
#include <QWebEngineDownloadRequest>

// The engine's private global header would define this, and pull in Qt's
// core private headers for nothing else the request's private part needs.
#ifndef Q_WEBENGINECORE_PRIVATE_EXPORT
#define Q_WEBENGINECORE_PRIVATE_EXPORT Q_WEBENGINECORE_EXPORT
#endif
#include <QtWebEngineCore/private/qwebenginedownloadrequest_p.h>

namespace ordalis {

namespace {

// The request's private part is a protected member; a pointer to it is
// what a derived class may take.
struct DownloadRequestInternals : QWebEngineDownloadRequest
{
    static constexpr auto privatePart = &DownloadRequestInternals::d_ptr;
};

} // namespace

QObject *downloadRequestView(const QWebEngineDownloadRequest *request)
{
    if (!request || !(request->*DownloadRequestInternals::privatePart)->adapterClient)
        return nullptr;
    return request->property("view").value<QObject *>();
}

} // namespace ordalis
