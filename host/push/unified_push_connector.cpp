#include "push/unified_push_connector.h"

#include "location/geo_log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>
#include <QSettings>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
constexpr auto kTokenKey = "push/connectorToken"_L1;
constexpr auto kDistributorPath = "/org/unifiedpush/Distributor"_L1;
constexpr auto kDistributorInterface = "org.unifiedpush.Distributor1"_L1;
} // namespace

UnifiedPushConnector::UnifiedPushConnector(QDBusConnection bus, QString serviceName, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_serviceName(std::move(serviceName))
{}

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
    return m_bus.registerObject(kObjectPath.toString(), this, QDBusConnection::ExportScriptableSlots);
}

void UnifiedPushConnector::fail(const QString &reason)
{
    if (registrationFailed)
        registrationFailed(reason);
}

void UnifiedPushConnector::registerForRemoteNotifications()
{
    if (!m_bus.isConnected()) {
        fail(u"no hay bus de sesion D-Bus"_s);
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
    QDBusMessage call =
        QDBusMessage::createMethodCall(distributor, kDistributorPath, kDistributorInterface, u"Register"_s);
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

bool UnifiedPushConnector::fromOurDistributor(const QString &token) const
{
    if (!calledFromDBus())
        return false;
    if (token != connectionToken())
        return false;
    const QString sender = message().service();
    if (!m_distributorOwner.isEmpty())
        return sender == m_distributorOwner;
    // A message that started the app comes before this run registered: any
    // distributor on the bus may deliver it.
    const QStringList names = m_bus.interface()->registeredServiceNames().value();
    return std::any_of(names.cbegin(), names.cend(), [this, &sender](const QString &name) {
        return name.startsWith(kDistributorPrefix) && m_bus.interface()->serviceOwner(name).value() == sender;
    });
}

void UnifiedPushConnector::NewEndpoint(const QString &token, const QString &endpoint)
{
    if (!fromOurDistributor(token)) {
        mtGeoLog(u"push: NewEndpoint ignorado (remitente o token desconocido)"_s);
        return;
    }
    const QUrl url(endpoint, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http")) {
        fail(u"el distribuidor dio una direccion que no es http(s)"_s);
        return;
    }
    if (registered)
        registered(endpoint.toUtf8());
}

void UnifiedPushConnector::Message(const QString &token, const QByteArray &message, const QString &messageIdentifier)
{
    Q_UNUSED(messageIdentifier);
    if (!fromOurDistributor(token)) {
        mtGeoLog(u"push: mensaje ignorado (remitente o token desconocido)"_s);
        return;
    }
    if (message.size() > kMaxMessageBytes) {
        mtGeoLog(u"push: mensaje descartado (%1 bytes, limite %2)"_s.arg(message.size()).arg(kMaxMessageBytes));
        return;
    }
    if (messageReceived)
        messageReceived(message);
}

void UnifiedPushConnector::Unregistered(const QString &token)
{
    if (!fromOurDistributor(token))
        return;
    mtGeoLog(u"push: el distribuidor dio de baja el registro"_s);
}

} // namespace ordalis
