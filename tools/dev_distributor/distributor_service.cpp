#include "distributor_service.h"

#include "connector_client.h"
#include "push_endpoints.h"
#include "registration_table.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDistributor, "ordalis.devdistributor.bus")

namespace {

// A well-known bus name (two or more dot-separated elements, none starting
// with a digit) or a unique one (":1.42"); anything else cannot be called.
bool isBusName(const QString &name)
{
    static const QRegularExpression wellKnown(u"^[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+$"_s);
    static const QRegularExpression unique(u"^:[A-Za-z0-9_-]+(\\.[A-Za-z0-9_-]+)+$"_s);
    return name.size() <= 255 && (wellKnown.match(name).hasMatch() || unique.match(name).hasMatch());
}

// The description comes from another program: keep it to one printable line.
QString printable(QString text)
{
    text.truncate(80);
    for (QChar &c : text) {
        if (!c.isPrint())
            c = u'?';
    }
    return text;
}

} // namespace

DistributorService::DistributorService(RegistrationTable &registrations, const PushEndpoints &endpoints,
                                       ConnectorClient &connectors, QString refusal)
    : m_registrations(registrations), m_endpoints(endpoints), m_connectors(connectors), m_refusal(std::move(refusal))
{}

QString DistributorService::registerApp(const QString &serviceName, const QString &token, const QString &description)
{
    QString refused;
    if (serviceName.isEmpty() || token.isEmpty())
        refused = u"serviceName and token must not be empty"_s;
    else if (!isBusName(serviceName))
        refused = u"serviceName is not a bus name"_s;
    else
        refused = m_refusal;
    if (!refused.isEmpty()) {
        qCInfo(lcDistributor, "Register refused: %s", qUtf8Printable(refused));
        return refused;
    }
    const QString endpoint = m_endpoints.endpointUrl(m_registrations.idFor(serviceName, token));
    qCInfo(lcDistributor, "Register %s (%s)", qUtf8Printable(serviceName), qUtf8Printable(printable(description)));
    // The connector learns its endpoint only after it has our answer.
    QTimer::singleShot(0, &m_context, [this, serviceName, token, endpoint] {
        m_connectors.newEndpoint(serviceName, token, endpoint);
    });
    return {};
}

void DistributorService::unregisterToken(const QString &token)
{
    const qsizetype forgotten = m_registrations.forgetToken(token);
    qCInfo(lcDistributor, "Unregister: %lld registration(s) forgotten", qlonglong(forgotten));
}

QString Distributor1Interface::Register(const QString &serviceName, const QString &token, const QString &description,
                                        QString &registrationResultReason)
{
    registrationResultReason = m_service.registerApp(serviceName, token, description);
    return registrationResultReason.isEmpty() ? newEndpoint : registrationFailed;
}

void Distributor1Interface::Unregister(const QString &token)
{
    m_service.unregisterToken(token);
}

QVariantMap Distributor2Interface::Register(const QVariantMap &args)
{
    const QString reason = m_service.registerApp(args.value(u"service"_s).toString(), args.value(u"token"_s).toString(),
                                                 args.value(u"description"_s).toString());
    if (reason.isEmpty())
        return {{u"success"_s, registrationSucceeded}};
    return {{u"success"_s, registrationFailed}, {u"reason"_s, reason}};
}

QVariantMap Distributor2Interface::Unregister(const QVariantMap &args)
{
    m_service.unregisterToken(args.value(u"token"_s).toString());
    return {};
}
