#pragma once

#include "platform/web_view_commands.h"

#include <QObject>
#include <QString>

namespace ordalis {

class WebViewAdapter;

// One named message channel as a page sees it: window.<NAME>.postMessage().
class PageChannel : public QObject
{
    Q_OBJECT

public:
    PageChannel(Channel channel, WebViewAdapter *adapter);

    Channel channel() const { return m_channel; }

    Q_INVOKABLE void postMessage(const QString &text);
    // The page's side refused a message of length code units as too long
    // for this channel, before sending it.
    Q_INVOKABLE void refuseOversized(double length);

private:
    Channel m_channel;
    WebViewAdapter *m_adapter;
};

} // namespace ordalis
