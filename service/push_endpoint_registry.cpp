#include "push_endpoint_registry.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Far longer than any endpoint address; keeps junk from being decoded at all.
constexpr qsizetype maxTokenLength = 4096;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

std::optional<QUrl> localEndpointFromToken(QStringView token)
{
    if (token.isEmpty() || token.size() % 2 != 0 || token.size() > maxTokenLength)
        return std::nullopt;
    if (!std::all_of(token.begin(), token.end(), isHexDigit))
        return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(token.toLatin1());

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString address = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;

    const QUrl url(address, QUrl::StrictMode);
    const bool web = url.scheme() == u"http"_s || url.scheme() == u"https"_s;
    const bool local = url.host() == u"127.0.0.1"_s || url.host() == u"localhost"_s;
    if (!url.isValid() || !web || !local || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

void PushEndpointRegistry::remember(const QString &telefono, const QUrl &endpoint)
{
    forget(telefono);
    m_entries.append({telefono, endpoint});
}

void PushEndpointRegistry::forget(const QString &telefono)
{
    m_entries.removeIf([&telefono](const Entry &entry) { return entry.telefono == telefono; });
}

void PushEndpointRegistry::clear()
{
    m_entries.clear();
}

std::optional<QUrl> PushEndpointRegistry::latest() const
{
    if (m_entries.isEmpty())
        return std::nullopt;
    return m_entries.constLast().endpoint;
}
