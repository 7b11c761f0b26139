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

} // namespace ordalis
