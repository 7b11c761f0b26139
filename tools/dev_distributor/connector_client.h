#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QString>

class QDBusMessage;

// Calls an app's org.unifiedpush.Connector1. The calls are one-way: a
// connector never answers them, and a closed app is started by the bus.
class ConnectorClient
{
public:
    explicit ConnectorClient(QDBusConnection bus);

    void newEndpoint(const QString &serviceName, const QString &token, const QString &endpoint);
    void message(const QString &serviceName, const QString &token, const QByteArray &message, const QString &messageId);

private:
    void send(QDBusMessage call);

    QDBusConnection m_bus;
};
