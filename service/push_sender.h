#pragma once

#include "push_subscription_registry.h"
#include "web_push_crypto.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Posts push messages to an app's subscription as a Web Push application
// server does: the JSON encrypted to the subscription's keys (RFC 8291,
// "aes128gcm") and the request signed with the service's VAPID key
// (RFC 8292), which is made once and kept in `vapidKeyFile`.
class PushSender : public QObject
{
    Q_OBJECT

public:
    explicit PushSender(QString vapidKeyFile, QObject *parent = nullptr);
    ~PushSender() override;

    // `done` runs once, later, with true when the endpoint answered 2xx.
    void post(const PushSubscription &subscription, const QByteArray &json, std::function<void(bool delivered)> done);

    // The service's VAPID key in its data folder.
    static QString defaultVapidKeyFile();

    static constexpr int timeoutMs = 5000;
    static constexpr int timeToLiveS = 24 * 3600;

private:
    const ordalis::webpush::EcKeyPair *vapidKey();

    QNetworkAccessManager m_network;
    QString m_vapidKeyFile;
    std::optional<ordalis::webpush::EcKeyPair> m_vapidKey;
};
