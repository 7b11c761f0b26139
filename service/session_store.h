#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct Booking
{
    QString negocioSlug;
    QString negocioNombre;
    QString servicio;
    QString cuando; // e.g. "Jueves 10:30"
};

struct Session
{
    QString nombre;
    QString telefono;
    QString avatarId; // empty: the user has no picture, the page shows the initial
    QList<Booking> turnos;
};

// Signed-in users, in memory only: a restart signs everybody out.
class SessionStore
{
public:
    // Stores the session under a new unguessable id and returns that id.
    QByteArray create(Session session);
    std::optional<Session> find(const QByteArray &id) const;
    bool remove(const QByteArray &id);

    bool addBooking(const QByteArray &id, Booking booking);
    bool cancelBooking(const QByteArray &id, qsizetype index);

    // Whether some signed-in user currently shows this picture.
    bool isAvatarInUse(const QString &avatarId) const;

    // Hex text of `bytes` bytes from the system's secure random source.
    static QByteArray randomHexId(int bytes);

private:
    QHash<QByteArray, Session> m_sessions;
};
