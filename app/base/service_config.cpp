/*
 * Keeps the service origin in one function-local string, which starts as the build's value and
 * changes only once setServiceOrigin() has passed all its checks.
 */
#include "service_config.h"

#include "ordalis_build_config.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
QString &currentOrigin()
{
    static QString origin = QString::fromUtf8(ORDALIS_SERVICE_ORIGIN);
    return origin;
}
} // namespace

QString mtServiceOrigin()
{
    return currentOrigin();
}

QString mtChatLinkHost()
{
    return QString::fromUtf8(ORDALIS_CHAT_LINK_HOST);
}

QString originOf(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return {};
    // Scheme, host and port are what remains, so a port such as 8443 is kept.
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

bool isWebAddress(const QUrl &url)
{
    return url.scheme() == "http"_L1 || url.scheme() == "https"_L1;
}

bool setServiceOrigin(const QString &origin)
{
    const QUrl url(origin, QUrl::StrictMode);
    if (!isWebAddress(url))
        return false;
    const QString normalised = originOf(url);
    if (normalised.isEmpty())
        return false;
    // A lone slash adds nothing to an origin and passes; a longer path is refused, not cut off.
    const QString path = url.path();
    if (!path.isEmpty() && path != "/"_L1)
        return false;
    if (url.hasQuery() || url.hasFragment())
        return false;
    currentOrigin() = normalised;
    return true;
}

} // namespace ordalis
