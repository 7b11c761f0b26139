/*
 * Turns an uploaded device token into a subscription the service may post to, and keeps the
 * accepted ones in upload order. Decoding runs the cheap text checks first, then hex, JSON,
 * endpoint and keys, and gives nullopt as soon as a check fails. The registry holds one entry per
 * phone, the newest at the end of its list.
 */
#include "push_subscription_registry.h"

#include "web_push_crypto.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Far longer than any subscription; keeps junk from being decoded at all.
constexpr qsizetype maxTokenLength = 8192;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::optional<QUrl> localEndpoint(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    const bool web = url.scheme() == u"http"_s || url.scheme() == u"https"_s;
    // Whole hosts are compared, so 127.0.0.1.example.com does not pass for 127.0.0.1.
    const bool local = url.host() == u"127.0.0.1"_s || url.host() == u"localhost"_s;
    if (!url.isValid() || !web || !local || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<PushSubscription> subscriptionFromToken(QStringView token)
{
    if (token.isEmpty() || token.size() % 2 != 0 || token.size() > maxTokenLength)
        return std::nullopt;
    // fromHex() skips characters that are not hex digits, so without this check a token with junk
    // in it would still decode.
    if (!std::all_of(token.begin(), token.end(), isHexDigit))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromHex(token.toLatin1()));
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject subscription = document.object();
    const QJsonObject keys = subscription.value(u"keys"_s).toObject();
    const std::optional<QUrl> endpoint = localEndpoint(subscription.value(u"endpoint"_s).toString());
    const auto p256dh = ordalis::webpush::fromBase64Url(keys.value(u"p256dh"_s).toString().toLatin1());
    const auto auth = ordalis::webpush::fromBase64Url(keys.value(u"auth"_s).toString().toLatin1());
    if (!endpoint || !p256dh || !auth || auth->size() != ordalis::webpush::kAuthSecretBytes
        || !ordalis::webpush::isValidPublicKey(*p256dh))
        return std::nullopt;
    return PushSubscription{*endpoint, *p256dh, *auth};
}

void PushSubscriptionRegistry::remember(const QString &telefono, const PushSubscription &subscription)
{
    // Removing the old entry first keeps one per phone and moves a repeated upload to the end,
    // where latest() looks.
    forget(telefono);
    m_entries.append({telefono, subscription});
}

void PushSubscriptionRegistry::forget(const QString &telefono)
{
    m_entries.removeIf([&telefono](const Entry &entry) { return entry.telefono == telefono; });
}

void PushSubscriptionRegistry::clear()
{
    m_entries.clear();
}

std::optional<PushSubscription> PushSubscriptionRegistry::latest() const
{
    if (m_entries.isEmpty())
        return std::nullopt;
    return m_entries.constLast().subscription;
}
