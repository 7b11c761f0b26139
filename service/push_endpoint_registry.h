#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// The endpoint a device token stands for: the token is the endpoint address
// as UTF-8, hex-encoded. Only http(s) addresses on this machine count, since
// the service posts to them and must not be turned against other hosts.
std::optional<QUrl> localEndpointFromToken(QStringView token);

// The push endpoints the app uploaded, the latest one per phone number.
class PushEndpointRegistry
{
public:
    void remember(const QString &telefono, const QUrl &endpoint);
    void forget(const QString &telefono);
    void clear();

    // The most recently uploaded endpoint still remembered.
    std::optional<QUrl> latest() const;

private:
    struct Entry
    {
        QString telefono;
        QUrl endpoint;
    };
    QList<Entry> m_entries; // oldest first
};
