#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusMessage;

// Calls an app's org.unifiedpush.Connector1 or, for revision 2,
// org.unifiedpush.Connector2 (one a{sv} argument). A closed app is started
// by the bus. The calls are one-way, except a revision 2 Message, whose
// answer (the acknowledgement, or an error) is logged.
class ConnectorClient
{
public:
    ConnectorClient(QDBusConnection bus, int revision);

    void newEndpoint(const QString &serviceName, const QString &token, const QString &endpoint);
    void message(const QString &serviceName, const QString &token, const QByteArray &message, const QString &messageId);
    void unregistered(const QString &serviceName, const QString &token);

private:
    void send(QDBusMessage call);

    QDBusMessage connectorCall(const QString &serviceName, const QString &method) const;

    QDBusConnection m_bus;
    int m_revision;
    QObject m_context; // the answers waited for die with the client
};
