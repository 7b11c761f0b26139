#include "page_channel.h"

#include "navigation_policy.h"
#include "web_view_adapter.h"

#include <cmath>

namespace ordalis {

PageChannel::PageChannel(Channel channel, WebViewAdapter *adapter)
    : QObject(adapter), m_channel(channel), m_adapter(adapter)
{}

namespace {

DocumentRef sendingDocument(double document, const QString &origin, double shownAt)
{
    DocumentRef ref;
    ref.origin = origin;
    ref.documentId = std::isfinite(document) && document > 0 ? quint64(qMin(document, 9007199254740992.0)) : 0;
    ref.shownAt = std::isfinite(shownAt) ? shownAt : 0;
    return ref;
}

} // namespace

void PageChannel::postMessage(const QString &text, double document, const QString &origin, double shownAt)
{
    m_adapter->channelMessage(m_channel, text, sendingDocument(document, origin, shownAt));
}

void PageChannel::refuseOversized(double length, double document, const QString &origin, double shownAt)
{
    m_adapter->channelMessageOversized(m_channel, qsizetype(qBound(0.0, length, 1e15)),
                                       sendingDocument(document, origin, shownAt));
}

void PageChannel::refused(double count, double document, const QString &origin, double shownAt)
{
    const int times = std::isfinite(count) ? int(qBound(1.0, count, 1e9)) : 1;
    m_adapter->channelMessagesRefused(m_channel, times, sendingDocument(document, origin, shownAt));
}

} // namespace ordalis
