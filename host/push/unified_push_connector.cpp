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
constexpr auto kDistributorPath = "/org/unifiedpush/Distributor"_L1;
constexpr auto kDistributor1Interface = "org.unifiedpush.Distributor1"_L1;
constexpr auto kDistributor2Interface = "org.unifiedpush.Distributor2"_L1;
constexpr int kRegisterAgainAfterS = 60;
} // namespace

UnifiedPushConnector::UnifiedPushConnector(QDBusConnection bus, QString serviceName, QString keysFile, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_serviceName(std::move(serviceName)), m_keysFile(std::move(keysFile))
{
    new Connector2Adaptor(this);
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
    if (!m_keys)
        m_keys = PushSubscriptionKeys::loadOrCreate(m_keysFile);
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
        fail(u"ningun distribuidor UnifiedPush en el bus de sesion"_s);
        return;
    }
    std::sort(distributors.begin(), distributors.end());
    const QString distributor = distributors.constFirst();
    // Its unique name is known before it can answer: its NewEndpoint call may
    // come right after the reply.
    m_distributorOwner = m_bus.interface()->serviceOwner(distributor).value();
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

bool UnifiedPushConnector::fromOurDistributor(const QString &sender, const QString &token) const
{
    if (sender.isEmpty() || token != connectionToken())
        return false;
    if (!m_distributorOwner.isEmpty())
        return sender == m_distributorOwner;
    // A message that started the app comes before this run registered: any
    // distributor on the bus may deliver it.
    const QStringList names = m_bus.interface()->registeredServiceNames().value();
    return std::any_of(names.cbegin(), names.cend(), [this, &sender](const QString &name) {
        return name.startsWith(kDistributorPrefix) && m_bus.interface()->serviceOwner(name).value() == sender;
    });
}

void UnifiedPushConnector::deliverNewEndpoint(const QString &sender, const QString &token, const QString &endpoint)
{
    if (!fromOurDistributor(sender, token)) {
        mtGeoLog(u"push: NewEndpoint ignorado (remitente o token desconocido)"_s);
        return;
    }
    const QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        fail(u"el distribuidor dio una direccion que no es http(s)"_s);
        return;
    }
    const PushSubscriptionKeys *subscriptionKeys = keys();
    if (!subscriptionKeys) {
        fail(u"no se pudieron crear ni guardar las claves del push"_s);
        return;
    }
    if (registered)
        registered(subscriptionKeys->subscriptionJson(endpoint));
}

void UnifiedPushConnector::deliverMessage(const QString &sender, const QString &token, const QByteArray &message)
{
    if (!fromOurDistributor(sender, token)) {
        mtGeoLog(u"push: mensaje ignorado (remitente o token desconocido)"_s);
        return;
    }
    if (message.size() > kMaxMessageBytes) {
        mtGeoLog(u"push: mensaje descartado (%1 bytes, limite %2)"_s.arg(message.size()).arg(kMaxMessageBytes));
        return;
    }
    // Only an encrypted message is taken: in the clear, anyone on its way
    // could have read or written it.
    const PushSubscriptionKeys *subscriptionKeys = keys();
    if (!subscriptionKeys) {
        mtGeoLog(u"push: mensaje descartado (sin claves del push)"_s);
        return;
    }
    const webpush::Decrypted opened = subscriptionKeys->decrypt(message);
    if (!opened.plaintext) {
        mtGeoLog(u"push: mensaje descartado (cifrado: "_s + webpush::describe(opened.error) + u")"_s);
        return;
    }
    if (messageReceived)
        messageReceived(*opened.plaintext);
}

void UnifiedPushConnector::deliverUnregistered(const QString &sender, const QString &token)
{
    if (!fromOurDistributor(sender, token))
        return;
    if (m_registerAgainPlanned)
        return;
    // As the protocol asks of an app that wants to stay registered; later,
    // so that a distributor that keeps refusing is not asked in a loop.
    m_registerAgainPlanned = true;
    mtGeoLog(u"push: el distribuidor dio de baja el registro; nuevo registro en %1 s"_s.arg(kRegisterAgainAfterS));
    QTimer::singleShot(std::chrono::seconds(kRegisterAgainAfterS), this, [this] {
        if (m_registerAgainPlanned)
            registerForRemoteNotifications();
    });
}

QString UnifiedPushConnector::caller() const
{
    return calledFromDBus() ? message().service() : QString();
}

void UnifiedPushConnector::NewEndpoint(const QString &token, const QString &endpoint)
{
    deliverNewEndpoint(caller(), token, endpoint);
}

void UnifiedPushConnector::Message(const QString &token, const QByteArray &bytes, const QString &messageIdentifier)
{
    Q_UNUSED(messageIdentifier);
    deliverMessage(caller(), token, bytes);
}

void UnifiedPushConnector::Unregistered(const QString &token)
{
    deliverUnregistered(caller(), token);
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
    m_connector->deliverMessage(m_connector->caller(), args.value(u"token"_s).toString(), bytes);
    if (args.contains(u"id"_s))
        return {{u"id"_s, args.value(u"id"_s).toString()}};
    return {};
}

void Connector2Adaptor::NewEndpoint(const QVariantMap &args)
{
    m_connector->deliverNewEndpoint(m_connector->caller(), args.value(u"token"_s).toString(),
                                    args.value(u"endpoint"_s).toString());
}

void Connector2Adaptor::Unregistered(const QVariantMap &args)
{
    m_connector->deliverUnregistered(m_connector->caller(), args.value(u"token"_s).toString());
}

} // namespace ordalis
