#include "connector_client.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QVariantMap>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcConnector, "ordalis.devdistributor.connector")

ConnectorClient::ConnectorClient(QDBusConnection bus, int revision) : m_bus(std::move(bus)), m_revision(revision)
{}

QDBusMessage ConnectorClient::connectorCall(const QString &serviceName, const QString &method) const
{
    return QDBusMessage::createMethodCall(serviceName, u"/org/unifiedpush/Connector"_s,
                                          u"org.unifiedpush.Connector%1"_s.arg(m_revision), method);
}

void ConnectorClient::newEndpoint(const QString &serviceName, const QString &token, const QString &endpoint)
{
    QDBusMessage call = connectorCall(serviceName, u"NewEndpoint"_s);
    if (m_revision == 2)
        call << QVariantMap{{u"token"_s, token}, {u"endpoint"_s, endpoint}};
    else
        call << token << endpoint;
    send(std::move(call));
}

void ConnectorClient::message(const QString &serviceName, const QString &token, const QByteArray &message,
                              const QString &messageId)
{
    QDBusMessage call = connectorCall(serviceName, u"Message"_s);
    // The bytes as they came, whatever the revision.
    if (m_revision == 1) {
        call << token << message << messageId;
        send(std::move(call));
        return;
    }
    // Revision 2 answers with the message's id once the app has it: the
    // acknowledgement. Anything else means the app did not take it.
    call << QVariantMap{{u"token"_s, token}, {u"message"_s, message}, {u"id"_s, messageId}};
    call.setAutoStartService(true);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), &m_context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &m_context,
                     [messageId, serviceName](QDBusPendingCallWatcher *done) {
                         done->deleteLater();
                         const QDBusPendingReply<QVariantMap> reply = *done;
                         if (reply.isError()) {
                             qCInfo(lcConnector, "message %s not acknowledged by %s: %s", qUtf8Printable(messageId),
                                    qUtf8Printable(serviceName), qUtf8Printable(reply.error().name()));
                         } else if (reply.value().value(u"id"_s).toString() == messageId) {
                             qCInfo(lcConnector, "message %s acknowledged by %s", qUtf8Printable(messageId),
                                    qUtf8Printable(serviceName));
                         } else {
                             qCInfo(lcConnector, "message %s answered without its id by %s", qUtf8Printable(messageId),
                                    qUtf8Printable(serviceName));
                         }
                     });
}

void ConnectorClient::unregistered(const QString &serviceName, const QString &token)
{
    QDBusMessage call = connectorCall(serviceName, u"Unregistered"_s);
    if (m_revision == 2)
        call << QVariantMap{{u"token"_s, token}};
    else
        call << token;
    send(std::move(call));
}

void ConnectorClient::send(QDBusMessage call)
{
    call.setAutoStartService(true);
    // send() marks a method call as wanting no reply.
    if (!m_bus.send(call)) {
        qCWarning(lcConnector, "%s to %s not sent: %s", qUtf8Printable(call.member()), qUtf8Printable(call.service()),
                  qUtf8Printable(m_bus.lastError().message()));
    }
}
