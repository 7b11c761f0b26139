#pragma once

#include <QHash>
#include <QString>

#include <optional>

// One app's registration: where its messages go and the token it gave.
struct Registration
{
    QString serviceName;
    QString token;
};

// The registrations the distributor knows, by endpoint id. In memory only:
// a restart hands out new endpoints.
class RegistrationTable
{
public:
    // The id of the pair's endpoint; a new random one the first time.
    QString idFor(const QString &serviceName, const QString &token);
    std::optional<Registration> find(const QString &id) const;
    // Forgets every registration under `token`; how many there were.
    qsizetype forgetToken(const QString &token);

    // 32 lower-case hex digits.
    static bool looksLikeId(QStringView text);

private:
    static QString randomId();

    QHash<QString, Registration> m_byId;
};
