#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtDBus/qtdbusglobal.h>

class ConnectorClient;
class PushEndpoints;
class RegistrationTable;

// What a registration does, whatever the revision asked: checks the app's
// names, hands out its endpoint after the answer, or refuses with the reason
// given on the command line.
class DistributorService
{
public:
    DistributorService(RegistrationTable &registrations, const PushEndpoints &endpoints, ConnectorClient &connectors,
                       QString refusal);

    // Empty when registered, else why not.
    QString registerApp(const QString &serviceName, const QString &token, const QString &description);
    void unregisterToken(const QString &token);

private:
    RegistrationTable &m_registrations;
    const PushEndpoints &m_endpoints;
    ConnectorClient &m_connectors;
    QString m_refusal;
    QObject m_context; // runs the deliveries after the answer
};

// org.unifiedpush.Distributor1, exported at /org/unifiedpush/Distributor.
// The slot names are the interface's method names, hence the capitals.
class Distributor1Interface : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.unifiedpush.Distributor1")

public:
    explicit Distributor1Interface(DistributorService &service, QObject *parent = nullptr)
        : QObject(parent), m_service(service)
    {}

    static inline const QString newEndpoint = QStringLiteral("NEW_ENDPOINT");
    static inline const QString registrationFailed = QStringLiteral("REGISTRATION_FAILED");

public slots:
    // Returns the result; the reason goes out as the second string.
    Q_SCRIPTABLE QString Register(const QString &serviceName, const QString &token, const QString &description,
                                  QString &registrationResultReason);
    Q_SCRIPTABLE Q_NOREPLY void Unregister(const QString &token);

private:
    DistributorService &m_service;
};

// org.unifiedpush.Distributor2: every method takes and returns a{sv}.
class Distributor2Interface : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.unifiedpush.Distributor2")

public:
    explicit Distributor2Interface(DistributorService &service, QObject *parent = nullptr)
        : QObject(parent), m_service(service)
    {}

    static inline const QString registrationSucceeded = QStringLiteral("REGISTRATION_SUCCEEDED");
    static inline const QString registrationFailed = QStringLiteral("REGISTRATION_FAILED");

public slots:
    // {"service", "token", "description"?, "vapid"?} → {"success", "reason"?}
    Q_SCRIPTABLE QVariantMap Register(const QVariantMap &args);
    // {"token"}
    Q_SCRIPTABLE QVariantMap Unregister(const QVariantMap &args);

private:
    DistributorService &m_service;
};
