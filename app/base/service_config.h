#pragma once

#include <QString>
#include <QUrl>

namespace ordalis {

// The two built-in settings. The origin can be overridden once at start-up
// (--service-origin) before any page exists.
QString mtServiceOrigin();
QString mtChatLinkHost();

// Normalises and installs the origin; returns false (and changes nothing)
// for anything that is not an absolute http(s) origin.
bool setServiceOrigin(const QString &origin);

// "scheme://host[:port]" of a URL, or an empty string when it has none.
QString originOf(const QUrl &url);

// An http or https address: a web page, not local content, data or a script.
bool isWebAddress(const QUrl &url);

} // namespace ordalis
