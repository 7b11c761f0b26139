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

// The registrations the distributor knows, by endpoint id. In memory, and
// in a state file when one is given: a restart with the same file keeps
// them, as a real distributor does across an update or a new session.
class RegistrationTable
{
public:
    // Keeps the table in `file` from now on, starting from what it holds;
    // false with a reason in `error` when it cannot be read.
    bool useStateFile(const QString &file, QString *error);
    // The port the endpoints were on (0: none kept), so that a restart keeps
    // the endpoints' addresses too.
    quint16 keptPort() const { return m_port; }
    void keepPort(quint16 port);

    // The id of the pair's endpoint; a new random one the first time.
    QString idFor(const QString &serviceName, const QString &token);
    std::optional<Registration> find(const QString &id) const;
    // Forgets every registration under `token`; how many there were.
    qsizetype forgetToken(const QString &token);
    // Every registration gets a new endpoint id, and the old ones answer
    // 404 from now on: what a push server does when it moves its endpoints.
    // Nobody is told; a connector learns its new endpoint when it registers.
    qsizetype rotateAll();

    // 32 lower-case hex digits.
    static bool looksLikeId(QStringView text);

private:
    static QString randomId();
    void save() const;

    QHash<QString, Registration> m_byId;
    QString m_stateFile;
    quint16 m_port = 0;
};
