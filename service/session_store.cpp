/*
 * Keeps sessions in a hash keyed by a random hex id. A lookup hands out a copy, so bookings change
 * only through the methods that take an id, and these return false for an unknown one.
 */
#include "session_store.h"

#include <QRandomGenerator>

#include <algorithm>

QByteArray SessionStore::randomHexId(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (char &byte : raw)
        byte = static_cast<char>(random->bounded(256));
    return raw.toHex();
}

QByteArray SessionStore::create(Session session)
{
    QByteArray id;
    // 16 bytes give 32 hex characters. An id already in use is drawn again, since insert would
    // overwrite that session.
    do {
        id = randomHexId(16);
    } while (m_sessions.contains(id));
    m_sessions.insert(id, std::move(session));
    return id;
}

std::optional<Session> SessionStore::find(const QByteArray &id) const
{
    const auto it = m_sessions.constFind(id);
    if (it == m_sessions.constEnd())
        return std::nullopt;
    return *it;
}

bool SessionStore::remove(const QByteArray &id)
{
    return m_sessions.remove(id);
}

bool SessionStore::addBooking(const QByteArray &id, Booking booking)
{
    const auto it = m_sessions.find(id);
    if (it == m_sessions.end())
        return false;
    it->turnos.append(std::move(booking));
    return true;
}

bool SessionStore::cancelBooking(const QByteArray &id, qsizetype index)
{
    const auto it = m_sessions.find(id);
    // Removal shifts later bookings down, so an index fits only the list it was read from.
    if (it == m_sessions.end() || index < 0 || index >= it->turnos.size())
        return false;
    it->turnos.removeAt(index);
    return true;
}

bool SessionStore::isAvatarInUse(const QString &avatarId) const
{
    if (avatarId.isEmpty())
        return false;
    return std::any_of(m_sessions.cbegin(), m_sessions.cend(),
                       [&](const Session &s) { return s.avatarId == avatarId; });
}
