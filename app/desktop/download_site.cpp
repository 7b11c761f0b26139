/*
 * Tells the service's own downloads from other sites' by comparing origins, and builds the host
 * text for the latter.
 */
#include "download_site.h"

#include "base/service_config.h"

using namespace Qt::StringLiterals;

namespace ordalis {

DownloadSite downloadSiteOf(const QUrl &url)
{
    // A blob: address holds its maker's address as its path.
    const QUrl source = url.scheme() == "blob"_L1 ? QUrl(url.path()) : url;
    if (!isWebAddress(source) || source.host().isEmpty())
        return {true, QString()};
    if (originOf(source) == mtServiceOrigin())
        return {};
    QString host = source.host(QUrl::FullyEncoded);
    if (source.port() != -1)
        host += u':' + QString::number(source.port());
    return {true, host};
}

} // namespace ordalis
