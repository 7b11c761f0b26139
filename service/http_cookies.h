#pragma once

#include <QByteArray>
#include <QHash>

namespace HttpCookies {

// "a=1; b=2" -> {a: 1, b: 2}; the first of repeated names wins.
QHash<QByteArray, QByteArray> parseCookieHeader(const QByteArray &header);

enum class Visibility { PageScript, HttpOnly };

// A Set-Cookie value with Path=/ and SameSite=Lax; maxAgeSeconds 0 deletes
// the cookie in the browser.
QByteArray setCookie(const QByteArray &name, const QByteArray &value, int maxAgeSeconds, Visibility visibility);

} // namespace HttpCookies
