#pragma once

#include "push/notification_center.h"
#include "push/push_subscription_keys.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace ordalis {

// The push service of a Linux desktop: the app is a UnifiedPush connector
// on the session bus. A distributor (any service named
// "org.unifiedpush.Distributor.*") hands out an endpoint URL, which is the
// device token, and forwards what is posted to it as Message calls.
// Both revisions of the D-Bus protocol: org.unifiedpush.Distributor2 where
// the distributor offers it (every argument an a{sv}), else Distributor1;
// the connector answers Connector2 (through Connector2Adaptor) and
// Connector1 alike.
// Messages are Web Push encrypted (RFC 8291) to the subscription's keys:
// the device token is the subscription JSON with the endpoint and those
// keys, and a message that does not decrypt is dropped.
class UnifiedPushConnector : public QObject, public PushService, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.unifiedpush.Connector1")

public:
    static constexpr QStringView kObjectPath = u"/org/unifiedpush/Connector";
    static constexpr QStringView kDistributorPrefix = u"org.unifiedpush.Distributor.";
    // Larger messages are not push messages (push services take 4 KiB).
    static constexpr qsizetype kMaxMessageBytes = 4096;

    // serviceName: the bus name the app owns, given to the distributor;
    // keysFile: where the subscription's keys are kept.
    UnifiedPushConnector(QDBusConnection bus, QString serviceName,
                         QString keysFile = PushSubscriptionKeys::defaultFile(), QObject *parent = nullptr);

    // Exports the connector; false when the bus is missing or refuses.
    bool exportOnBus();
    void registerForRemoteNotifications() override;

    // The connection's token: random, made once and kept.
    static QString connectionToken();

    // The bus name of the D-Bus call being answered (the context is the
    // object's, also for its adaptor's calls); empty outside one.
    QString caller() const;
    // What either revision's calls carry, from the bus name `sender`.
    void deliverMessage(const QString &sender, const QString &token, const QByteArray &message);
    void deliverNewEndpoint(const QString &sender, const QString &token, const QString &endpoint);
    void deliverUnregistered(const QString &sender, const QString &token);

public slots:
    Q_SCRIPTABLE Q_NOREPLY void Message(const QString &token, const QByteArray &bytes,
                                        const QString &messageIdentifier);
    Q_SCRIPTABLE Q_NOREPLY void NewEndpoint(const QString &token, const QString &endpoint);
    Q_SCRIPTABLE Q_NOREPLY void Unregistered(const QString &token);

private:
    void fail(const QString &reason);
    // Loaded, or made, on first use.
    const PushSubscriptionKeys *keys();
    void registerWithRevision1(const QString &distributor);
    // Only the distributor registered with may call, and only for this app's
    // connection.
    bool fromOurDistributor(const QString &sender, const QString &token) const;

    QDBusConnection m_bus;
    QString m_serviceName;
    QString m_keysFile;
    std::optional<PushSubscriptionKeys> m_keys;
    QString m_distributorOwner; // unique bus name of the distributor in use
    bool m_registerAgainPlanned = false;
};

// org.unifiedpush.Connector2 on the connector's object: the same calls with
// one a{sv} argument each.
class Connector2Adaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.unifiedpush.Connector2")

public:
    explicit Connector2Adaptor(UnifiedPushConnector *connector);

public slots:
    // {"token", "message", "id"?} → {"id"?}
    QVariantMap Message(const QVariantMap &args);
    // {"token", "endpoint"}
    void NewEndpoint(const QVariantMap &args);
    // {"token"}
    void Unregistered(const QVariantMap &args);

private:
    UnifiedPushConnector *m_connector;
};

} // namespace ordalis
