#include "push/unified_push_connector.h"

#include "location/geo_log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
constexpr auto kTokenKey = "push/connectorToken"_L1;
// The distributor of the last registration: a message that starts the app
// comes before this run has registered.
constexpr auto kDistributorKey = "push/distributor"_L1;
constexpr auto kDistributorPath = "/org/unifiedpush/Distributor"_L1;
constexpr auto kDistributor1Interface = "org.unifiedpush.Distributor1"_L1;
constexpr auto kDistributor2Interface = "org.unifiedpush.Distributor2"_L1;
constexpr int kRegisterAgainAfterS = 60;
} // namespace

UnifiedPushConnector::UnifiedPushConnector(QDBusConnection bus, QString serviceName, QString keysFile, QString seenFile,
                                           QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_serviceName(std::move(serviceName)), m_keysFile(std::move(keysFile)),
      m_seen(std::move(seenFile))
{
    new Connector2Adaptor(this);
    if (!m_bus.isConnected())
        return;
    // Watched from the start: the bus tells the distributor's leaving and
    // coming back before anything the new owner sends.
    m_distributors.setConnection(m_bus);
    m_distributors.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_distributors.setWatchedServices({kDistributorPrefix.chopped(1).toString() + u'*'});
    connect(&m_distributors, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &UnifiedPushConnector::distributorOwnerChanged);
}

QString UnifiedPushConnector::connectionToken()
{
    QSettings settings;
    QString token = settings.value(kTokenKey).toString();
    if (token.isEmpty()) {
        quint32 words[8];
        QRandomGenerator::system()->fillRange(words);
        token = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
        settings.setValue(kTokenKey, token);
    }
    return token;
}

bool UnifiedPushConnector::exportOnBus()
{
    if (!m_bus.isConnected())
        return false;
    return m_bus.registerObject(kObjectPath.toString(), this,
                                QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAdaptors);
}

void UnifiedPushConnector::fail(const QString &reason)
{
    if (registrationFailed)
        registrationFailed(reason);
}

const PushSubscriptionKeys *UnifiedPushConnector::keys()
{
    if (m_keys)
        return &*m_keys;
    // A connection token means this app subscribed before: new keys then
    // replace lost ones, and what the service holds is dead.
    const bool subscribedBefore = QSettings().contains(kTokenKey);
    bool madeNew = false;
    m_keys = PushSubscriptionKeys::loadOrCreate(m_keysFile, &madeNew);
    if (m_keys && madeNew && subscribedBefore)
        mtGeoLog(u"push: la suscripcion anterior ya no sirve (claves nuevas); se envia la nueva con el registro"_s);
    return m_keys ? &*m_keys : nullptr;
}

void UnifiedPushConnector::registerForRemoteNotifications()
{
    m_registerAgainPlanned = false;
    if (!m_bus.isConnected()) {
        fail(u"no hay bus de sesion D-Bus"_s);
        return;
    }
    // Without keys nothing sent to the subscription could be read.
    if (!keys()) {
        fail(u"no se pudieron crear ni guardar las claves del push"_s);
        return;
    }
    const QDBusReply<QStringList> names = m_bus.interface()->registeredServiceNames();
    QStringList distributors;
    for (const QString &name : names.value()) {
        if (name.startsWith(kDistributorPrefix))
            distributors << name;
    }
    if (distributors.isEmpty()) {
        // One that comes later is registered with then.
        m_waitingForADistributor = true;
        fail(u"ningun distribuidor UnifiedPush en el bus de sesion"_s);
        if (serviceMissing)
            serviceMissing();
        return;
    }
    m_waitingForADistributor = false;
    std::sort(distributors.begin(), distributors.end());
    // The one registered with before, while it is there: its endpoint is
    // the one the service has.
    const QString previous =
        m_distributorName.isEmpty() ? QSettings().value(kDistributorKey).toString() : m_distributorName;
    registerWith(distributors.contains(previous) ? previous : distributors.constFirst());
}

void UnifiedPushConnector::registerWith(const QString &distributor)
{
    m_distributorName = distributor;
    // Its owner is known before it can answer: its NewEndpoint call may
    // come right after the reply.
    m_distributorOwner = m_bus.interface()->serviceOwner(distributor).value();
    QSettings().setValue(kDistributorKey, distributor);
    // Revision 2 first; a distributor that does not know it says so.
    QDBusMessage call =
        QDBusMessage::createMethodCall(distributor, kDistributorPath, kDistributor2Interface, u"Register"_s);
    call << QVariantMap{
        {u"service"_s, m_serviceName}, {u"token"_s, connectionToken()}, {u"description"_s, u"Ordalis"_s}};
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, distributor](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *done;
        if (reply.isError()) {
            const auto type = reply.error().type();
            if (type == QDBusError::UnknownMethod || type == QDBusError::UnknownInterface
                || type == QDBusError::UnknownObject) {
                registerWithRevision1(distributor);
                return;
            }
            fail(distributor + u": "_s + reply.error().message());
            return;
        }
        const QVariantMap answer = reply.value();
        if (answer.value(u"success"_s).toString() != "REGISTRATION_SUCCEEDED"_L1) {
            const QString reason = answer.value(u"reason"_s).toString();
            fail(distributor + u" rechazo el registro"_s + (reason.isEmpty() ? QString() : u": "_s + reason));
        }
    });
}

void UnifiedPushConnector::registerWithRevision1(const QString &distributor)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(distributor, kDistributorPath, kDistributor1Interface, u"Register"_s);
    call << m_serviceName << connectionToken() << u"Ordalis"_s;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, distributor](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<QString, QString> reply = *done;
        if (reply.isError()) {
            fail(distributor + u": "_s + reply.error().message());
            return;
        }
        if (reply.argumentAt<0>() != u"NEW_ENDPOINT") {
            const QString reason = reply.argumentAt<1>();
            fail(distributor + u" rechazo el registro"_s + (reason.isEmpty() ? QString() : u": "_s + reason));
        }
    });
}

void UnifiedPushConnector::distributorOwnerChanged(const QString &name, const QString &oldOwner,
                                                   const QString &newOwner)
{
    Q_UNUSED(oldOwner);
    if (!name.startsWith(kDistributorPrefix))
        return;
    if (name == m_distributorName) {
        m_distributorOwner = newOwner;
        if (newOwner.isEmpty()) {
            registrationLost(u"el distribuidor "_s + name + u" se fue del bus; nuevo registro cuando vuelva"_s);
            return;
        }
        // Back (or another program took the name over): whatever it kept,
        // the registration is made again and its endpoint handed over.
        mtGeoLog(u"push: el distribuidor "_s + name + u" volvio al bus; nuevo registro"_s);
        registerWith(name);
        return;
    }
    if (m_waitingForADistributor && !newOwner.isEmpty()) {
        mtGeoLog(u"push: distribuidor nuevo en el bus: "_s + name + u"; registro"_s);
        registerForRemoteNotifications();
    }
}

void UnifiedPushConnector::registrationLost(const QString &why)
{
    if (!m_lost)
        mtGeoLog(u"push: "_s + why);
    m_lost = true;
}

bool UnifiedPushConnector::registrationLostSinceAsked()
{
    if (!m_lost || m_lostReported)
        return false;
    m_lostReported = true;
    return true;
}

bool UnifiedPushConnector::fromOurDistributor(const QString &sender, const QString &token)
{
    if (sender.isEmpty() || token != connectionToken())
        return false;
    if (!m_distributorName.isEmpty())
        return sender == m_distributorOwner;
    // Not registered yet in this run (a message that started the app): the
    // distributor of the last registration, or any when there was none.
    const QString previous = QSettings().value(kDistributorKey).toString();
    if (!previous.isEmpty())
        return m_bus.interface()->serviceOwner(previous).value() == sender;
    const QStringList names = m_bus.interface()->registeredServiceNames().value();
    return std::any_of(names.cbegin(), names.cend(), [this, &sender](const QString &name) {
        return name.startsWith(kDistributorPrefix) && m_bus.interface()->serviceOwner(name).value() == sender;
    });
}

UnifiedPushConnector::Delivery UnifiedPushConnector::deliverNewEndpoint(const QString &sender, const QString &token,
                                                                        const QString &endpoint)
{
    if (!fromOurDistributor(sender, token)) {
        mtGeoLog(u"push: NewEndpoint ignorado (remitente o token desconocido)"_s);
        return Delivery::Refused;
    }
    const QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        fail(u"el distribuidor dio una direccion que no es http(s)"_s);
        return Delivery::Taken;
    }
    const PushSubscriptionKeys *subscriptionKeys = keys();
    if (!subscriptionKeys) {
        fail(u"no se pudieron crear ni guardar las claves del push"_s);
        return Delivery::Taken;
    }
    m_lost = false;
    m_lostReported = false;
    if (registered)
        registered(subscriptionKeys->subscriptionJson(endpoint));
    return Delivery::Taken;
}

UnifiedPushConnector::Delivery UnifiedPushConnector::deliverMessage(const QString &sender, const QString &token,
                                                                    const QByteArray &message, const QString &messageId)
{
    if (!fromOurDistributor(sender, token)) {
        mtGeoLog(u"push: mensaje ignorado (remitente o token desconocido)"_s);
        return Delivery::Refused;
    }
    if (m_seen.seenBefore(messageId, message)) {
        mtGeoLog(u"push: mensaje repetido, ya recibido (id "_s + messageId.left(64) + u")"_s);
        return Delivery::Taken;
    }
    if (message.size() > kMaxMessageBytes) {
        mtGeoLog(u"push: mensaje descartado (%1 bytes, limite %2)"_s.arg(message.size()).arg(kMaxMessageBytes));
        return Delivery::Taken;
    }
    // Only an encrypted message is taken: in the clear, anyone on its way
    // could have read or written it.
    const PushSubscriptionKeys *subscriptionKeys = keys();
    if (!subscriptionKeys) {
        mtGeoLog(u"push: mensaje descartado (sin claves del push)"_s);
        return Delivery::Taken;
    }
    const webpush::Decrypted opened = subscriptionKeys->decrypt(message);
    if (!opened.plaintext) {
        mtGeoLog(u"push: mensaje descartado (cifrado: "_s + webpush::describe(opened.error) + u")"_s);
        return Delivery::Taken;
    }
    if (messageReceived)
        messageReceived(*opened.plaintext);
    return Delivery::Taken;
}

UnifiedPushConnector::Delivery UnifiedPushConnector::deliverUnregistered(const QString &sender, const QString &token)
{
    if (!fromOurDistributor(sender, token))
        return Delivery::Refused;
    registrationLost(u"el distribuidor dio de baja el registro; nuevo registro en %1 s"_s.arg(kRegisterAgainAfterS));
    if (m_registerAgainPlanned)
        return Delivery::Taken;
    // As the protocol asks of an app that wants to stay registered; later,
    // so that a distributor that keeps refusing is not asked in a loop.
    m_registerAgainPlanned = true;
    QTimer::singleShot(std::chrono::seconds(kRegisterAgainAfterS), this, [this] {
        if (m_registerAgainPlanned)
            registerForRemoteNotifications();
    });
    return Delivery::Taken;
}

QString UnifiedPushConnector::caller() const
{
    return calledFromDBus() ? message().service() : QString();
}

void UnifiedPushConnector::refuseCall()
{
    if (calledFromDBus() && message().isReplyRequired())
        sendErrorReply(kNotRegistered.toString(), u"not a registration of this app with its distributor"_s);
}

void UnifiedPushConnector::NewEndpoint(const QString &token, const QString &endpoint)
{
    if (deliverNewEndpoint(caller(), token, endpoint) == Delivery::Refused)
        refuseCall();
}

void UnifiedPushConnector::Message(const QString &token, const QByteArray &bytes, const QString &messageIdentifier)
{
    if (deliverMessage(caller(), token, bytes, messageIdentifier) == Delivery::Refused)
        refuseCall();
}

void UnifiedPushConnector::Unregistered(const QString &token)
{
    if (deliverUnregistered(caller(), token) == Delivery::Refused)
        refuseCall();
}

Connector2Adaptor::Connector2Adaptor(UnifiedPushConnector *connector)
    : QDBusAbstractAdaptor(connector), m_connector(connector)
{}

QVariantMap Connector2Adaptor::Message(const QVariantMap &args)
{
    // The bytes as posted; a distributor that sends them as a string gets
    // the same treatment.
    const QVariant body = args.value(u"message"_s);
    const QByteArray bytes = body.typeId() == QMetaType::QByteArray ? body.toByteArray() : body.toString().toUtf8();
    const QString id = args.value(u"id"_s).toString();
    const auto delivery =
        m_connector->deliverMessage(m_connector->caller(), args.value(u"token"_s).toString(), bytes, id);
    // Never the acknowledgement for a message not taken: the distributor
    // keeps it for the registration it belongs to.
    if (delivery == UnifiedPushConnector::Delivery::Refused) {
        m_connector->refuseCall();
        return {};
    }
    if (args.contains(u"id"_s))
        return {{u"id"_s, id}};
    return {};
}

void Connector2Adaptor::NewEndpoint(const QVariantMap &args)
{
    if (m_connector->deliverNewEndpoint(m_connector->caller(), args.value(u"token"_s).toString(),
                                        args.value(u"endpoint"_s).toString())
        == UnifiedPushConnector::Delivery::Refused)
        m_connector->refuseCall();
}

void Connector2Adaptor::Unregistered(const QVariantMap &args)
{
    if (m_connector->deliverUnregistered(m_connector->caller(), args.value(u"token"_s).toString())
        == UnifiedPushConnector::Delivery::Refused)
        m_connector->refuseCall();
}

} // namespace ordalis
