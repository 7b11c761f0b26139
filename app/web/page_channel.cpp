#include "page_channel.h"

#include "web_view_adapter.h"

namespace ordalis {

PageChannel::PageChannel(const QString &name, WebViewAdapter *adapter)
    : QObject(adapter), m_name(name), m_adapter(adapter)
{}

void PageChannel::postMessage(const QString &text)
{
    m_adapter->channelMessage(m_name, text);
}

void PageChannel::refuseOversized(double length)
{
    m_adapter->channelMessageOversized(m_name, qsizetype(qBound(0.0, length, 1e15)));
}

} // namespace ordalis
