#include "http_cookies.h"

#include <QDateTime>
#include <QNetworkCookie>

namespace HttpCookies {

QHash<QByteArray, QByteArray> parseCookieHeader(const QByteArray &header)
{
    QHash<QByteArray, QByteArray> cookies;
    for (const QByteArray &part : header.split(';')) {
        const QByteArray pair = part.trimmed();
        const qsizetype eq = pair.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray name = pair.left(eq).trimmed();
        if (!cookies.contains(name))
            cookies.insert(name, pair.mid(eq + 1).trimmed());
    }
    return cookies;
}

QByteArray setCookie(const QByteArray &name, const QByteArray &value, int maxAgeSeconds, Visibility visibility)
{
    QNetworkCookie cookie(name, value);
    cookie.setPath(QStringLiteral("/"));
    cookie.setHttpOnly(visibility == Visibility::HttpOnly);
    cookie.setSameSitePolicy(QNetworkCookie::SameSite::Lax);
    // An expiry date is what QNetworkCookie can write; a date in the past
    // deletes the cookie.
    cookie.setExpirationDate(maxAgeSeconds > 0 ? QDateTime::currentDateTimeUtc().addSecs(maxAgeSeconds)
                                               : QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    return cookie.toRawForm(QNetworkCookie::Full);
}

} // namespace HttpCookies
