#include "connector_client.h"

#include <QDBusMessage>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcConnector, "ordalis.devdistributor.connector")

namespace {

QDBusMessage connectorCall(const QString &serviceName, const QString &method)
{
    return QDBusMessage::createMethodCall(serviceName, u"/org/unifiedpush/Connector"_s, u"org.unifiedpush.Connector1"_s,
                                          method);
}

} // namespace

ConnectorClient::ConnectorClient(QDBusConnection bus) : m_bus(std::move(bus))
{}

void ConnectorClient::newEndpoint(const QString &serviceName, const QString &token, const QString &endpoint)
{
    QDBusMessage call = connectorCall(serviceName, u"NewEndpoint"_s);
    call << token << endpoint;
    send(std::move(call));
}

void ConnectorClient::message(const QString &serviceName, const QString &token, const QByteArray &message,
                              const QString &messageId)
{
    QDBusMessage call = connectorCall(serviceName, u"Message"_s);
    call << token << message << messageId;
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
