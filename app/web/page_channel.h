#pragma once

#include <QObject>
#include <QString>

namespace ordalis {

class WebViewAdapter;

// One named message channel as a page sees it: window.<NAME>.postMessage().
class PageChannel : public QObject
{
    Q_OBJECT

public:
    PageChannel(const QString &name, WebViewAdapter *adapter);

    const QString &name() const { return m_name; }

    Q_INVOKABLE void postMessage(const QString &text);
    // The page's side refused a message of length code units as too long
    // for this channel, before sending it.
    Q_INVOKABLE void refuseOversized(double length);

private:
    QString m_name;
    WebViewAdapter *m_adapter;
};

} // namespace ordalis
