#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

class QDBusMessage;

// Calls an app's org.unifiedpush.Connector1 or, for revision 2,
// org.unifiedpush.Connector2 (one a{sv} argument). The calls are one-way: a
// connector's answer is not waited for, and a closed app is started by the
// bus.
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
};
