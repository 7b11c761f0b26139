#pragma once

#include "push/notification_center.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>

namespace ordalis {

// The push service of a Linux desktop: the app is a UnifiedPush connector
// on the session bus. A distributor (any service named
// "org.unifiedpush.Distributor.*") hands out an endpoint URL, which is the
// device token, and forwards what is posted to it as Message calls.
class UnifiedPushConnector : public QObject, public PushService, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.unifiedpush.Connector1")

public:
    static constexpr QStringView kObjectPath = u"/org/unifiedpush/Connector";
    static constexpr QStringView kDistributorPrefix = u"org.unifiedpush.Distributor.";
    // Larger messages are not push messages (Web Push allows 4 KiB).
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;

    // serviceName: the bus name the app owns, given to the distributor.
    UnifiedPushConnector(QDBusConnection bus, QString serviceName, QObject *parent = nullptr);

    // Exports the connector; false when the bus is missing or refuses.
    bool exportOnBus();
    void registerForRemoteNotifications() override;

    // The connection's token: random, made once and kept.
    static QString connectionToken();

public slots:
    Q_SCRIPTABLE Q_NOREPLY void Message(const QString &token, const QByteArray &message,
                                        const QString &messageIdentifier);
    Q_SCRIPTABLE Q_NOREPLY void NewEndpoint(const QString &token, const QString &endpoint);
    Q_SCRIPTABLE Q_NOREPLY void Unregistered(const QString &token);

private:
    void fail(const QString &reason);
    // Only the distributor registered with may call, and only for this app's
    // connection.
    bool fromOurDistributor(const QString &token) const;

    QDBusConnection m_bus;
    QString m_serviceName;
    QString m_distributorOwner; // unique bus name of the distributor in use
};

} // namespace ordalis
