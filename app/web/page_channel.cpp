#include "page_channel.h"

#include "web_view_adapter.h"

namespace ordalis {

PageChannel::PageChannel(Channel channel, WebViewAdapter *adapter)
    : QObject(adapter), m_channel(channel), m_adapter(adapter)
{}

void PageChannel::postMessage(const QString &text)
{
    m_adapter->channelMessage(m_channel, text);
}

void PageChannel::refuseOversized(double length)
{
    m_adapter->channelMessageOversized(m_channel, qsizetype(qBound(0.0, length, 1e15)));
}

} // namespace ordalis
