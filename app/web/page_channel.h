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

    // document, origin, shownAt: the sending document, as the channel's own
    // script world in it sees it (an identity of its own, its origin, when
    // it was last shown).
    Q_INVOKABLE void postMessage(const QString &text, double document, const QString &origin, double shownAt);
    // The page's side refused a message of length code units as too long
    // for this channel, before sending it.
    Q_INVOKABLE void refuseOversized(double length, double document, const QString &origin, double shownAt);
    // The page's side refused count messages of a document that may not
    // use the channel (another origin's, or one on its way out), before
    // sending them: only how many there were crosses.
    Q_INVOKABLE void refused(double count, double document, const QString &origin, double shownAt);

private:
    Channel m_channel;
    WebViewAdapter *m_adapter;
};

} // namespace ordalis
