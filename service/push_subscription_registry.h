#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

// A Web Push subscription: where to post, and the keys the messages are
// encrypted to.
struct PushSubscription
{
    QUrl endpoint;
    QByteArray p256dh; // the subscriber's P-256 public key, 65 bytes
    QByteArray auth;   // its auth secret, 16 bytes
};

// The subscription a device token stands for: the token is the standard
// subscription JSON ({"endpoint", "keys": {"p256dh", "auth"}}, keys in
// base64url) as UTF-8, hex-encoded. Only http(s) endpoints on this machine
// count, since the service posts to them and must not be turned against
// other hosts, and only keys a message can be encrypted to.
std::optional<PushSubscription> subscriptionFromToken(QStringView token);

// The subscriptions the app uploaded, the latest one per phone number.
class PushSubscriptionRegistry
{
public:
    void remember(const QString &telefono, const PushSubscription &subscription);
    void forget(const QString &telefono);
    void clear();

    // The most recently uploaded subscription still remembered.
    std::optional<PushSubscription> latest() const;

private:
    struct Entry
    {
        QString telefono;
        PushSubscription subscription;
    };
    QList<Entry> m_entries; // oldest first
};
