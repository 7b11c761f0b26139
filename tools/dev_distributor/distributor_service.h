#pragma once

#include <QObject>
#include <QString>
#include <QtDBus/qtdbusglobal.h>

class ConnectorClient;
class PushEndpoints;
class RegistrationTable;

// org.unifiedpush.Distributor1, exported at /org/unifiedpush/Distributor.
// The slot names are the interface's method names, hence the capitals.
class DistributorService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.unifiedpush.Distributor1")

public:
    DistributorService(RegistrationTable &registrations, const PushEndpoints &endpoints, ConnectorClient &connectors,
                       QObject *parent = nullptr);

    static inline const QString newEndpoint = QStringLiteral("NEW_ENDPOINT");
    static inline const QString registrationFailed = QStringLiteral("REGISTRATION_FAILED");

public slots:
    // Returns the result; the reason goes out as the second string.
    Q_SCRIPTABLE QString Register(const QString &serviceName, const QString &token, const QString &description,
                                  QString &registrationResultReason);
    Q_SCRIPTABLE Q_NOREPLY void Unregister(const QString &token);

private:
    RegistrationTable &m_registrations;
    const PushEndpoints &m_endpoints;
    ConnectorClient &m_connectors;
};
