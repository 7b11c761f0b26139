#include "accept_language_interceptor.h"

#include <algorithm>

namespace ordalis {

namespace {
// Fragments never reach the network, so they cannot take part in the match.
QUrl requestKey(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

// A load that was refused or replaced must not leave its header waiting for
// some later navigation to the same address.
constexpr int kPendingLifetimeMs = 15000;
} // namespace

void AcceptLanguageInterceptor::expect(const QUrl &url, const QByteArray &acceptLanguage)
{
    m_pending.push_back({requestKey(url), acceptLanguage, QDeadlineTimer(kPendingLifetimeMs)});
}

std::optional<QByteArray> AcceptLanguageInterceptor::take(const QUrl &url)
{
    std::erase_if(m_pending, [](const Pending &p) { return p.expiry.hasExpired(); });
    const QUrl key = requestKey(url);
    const auto it = std::find_if(m_pending.begin(), m_pending.end(), [&](const Pending &p) { return p.url == key; });
    if (it == m_pending.end())
        return std::nullopt;
    QByteArray value = it->value;
    m_pending.erase(it);
    return value;
}

void AcceptLanguageInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    if (const auto value = take(info.requestUrl()))
        info.setHttpHeader("Accept-Language", *value);
}

} // namespace ordalis
