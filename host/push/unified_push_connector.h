#pragma once

#include "push/notification_center.h"
#include "push/push_subscription_keys.h"
#include "push/seen_push_messages.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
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
//
// The registration belongs to the distributor's well-known name, not to the
// connection that answered it: whoever owns that name now is the
// distributor, and when it leaves the bus and comes back (an update, a
// crash, a new session) the connector registers again.
class UnifiedPushConnector : public QObject, public PushService, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.unifiedpush.Connector1")

public:
    static constexpr QStringView kObjectPath = u"/org/unifiedpush/Connector";
    static constexpr QStringView kDistributorPrefix = u"org.unifiedpush.Distributor.";
    // Larger messages are not push messages (push services take 4 KiB).
    static constexpr qsizetype kMaxMessageBytes = 4096;
    // The answer to a call that is not this app's registration's: the
    // distributor keeps what it sent.
    static constexpr QStringView kNotRegistered = u"app.ordalis.Ordalis.Error.NotRegistered";

    // What became of a delivery.
    enum class Delivery {
        Taken,   // read, shown, dropped or known already: acknowledged
        Refused, // not from the distributor, or not for this registration
    };

    // serviceName: the bus name the app owns, given to the distributor;
    // keysFile: where the subscription's keys are kept; seenFile: the
    // messages taken lately.
    UnifiedPushConnector(QDBusConnection bus, QString serviceName,
                         QString keysFile = PushSubscriptionKeys::defaultFile(),
                         QString seenFile = SeenPushMessages::defaultFile(), QObject *parent = nullptr);

    // Exports the connector; false when the bus is missing or refuses.
    bool exportOnBus();
    void registerForRemoteNotifications() override;
    bool registrationLostSinceAsked() override;

    // The connection's token: random, made once and kept.
    static QString connectionToken();

    // The bus name of the D-Bus call being answered (the context is the
    // object's, also for its adaptor's calls); empty outside one.
    QString caller() const;
    // What either revision's calls carry, from the bus name `sender`.
    Delivery deliverMessage(const QString &sender, const QString &token, const QByteArray &message,
                            const QString &messageId);
    Delivery deliverNewEndpoint(const QString &sender, const QString &token, const QString &endpoint);
    Delivery deliverUnregistered(const QString &sender, const QString &token);
    // Answers the D-Bus call being handled with kNotRegistered, when its
    // caller waits for an answer.
    void refuseCall();

public slots:
    Q_SCRIPTABLE void Message(const QString &token, const QByteArray &bytes, const QString &messageIdentifier);
    Q_SCRIPTABLE void NewEndpoint(const QString &token, const QString &endpoint);
    Q_SCRIPTABLE void Unregistered(const QString &token);

private:
    void fail(const QString &reason);
    // Loaded, or made, on first use.
    const PushSubscriptionKeys *keys();
    void registerWith(const QString &distributor);
    void registerWithRevision1(const QString &distributor);
    void distributorOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);
    // The registration no longer works; said once, and at the next status
    // check.
    void registrationLost(const QString &why);
    // Only the distributor registered with may call, and only for this app's
    // connection.
    bool fromOurDistributor(const QString &sender, const QString &token);

    QDBusConnection m_bus;
    QString m_serviceName;
    QString m_keysFile;
    std::optional<PushSubscriptionKeys> m_keys;
    SeenPushMessages m_seen;
    // Every distributor's name, for the one in use leaving and coming back,
    // and for one that appears when there was none.
    QDBusServiceWatcher m_distributors;
    QString m_distributorName;  // the well-known name registered with
    QString m_distributorOwner; // its owner now; empty while it is away
    bool m_waitingForADistributor = false;
    bool m_registerAgainPlanned = false;
    bool m_lost = false;         // no working registration since it was lost
    bool m_lostReported = false; // and the status check has said so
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
    // {"token", "message", "id"?} → {"id"?}: the id is the acknowledgement,
    // given only for a message taken.
    QVariantMap Message(const QVariantMap &args);
    // {"token", "endpoint"}
    void NewEndpoint(const QVariantMap &args);
    // {"token"}
    void Unregistered(const QVariantMap &args);

private:
    UnifiedPushConnector *m_connector;
};

} // namespace ordalis
