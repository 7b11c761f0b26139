#include "permissions.h"

#include "base/app_log.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// How each answer is stored: the key, and the values for yes and no (the
// location's are the platform's authorization numbers, the notifications'
// are words). Anything else there is no answer.
struct StoredAnswer
{
    QString key;
    QString allowed;
    QString refused;
    QString logName;
};

const StoredAnswer &locationAnswer()
{
    static const StoredAnswer answer{u"geolocation/authorization"_s, u"4"_s, u"2"_s, u"ubicacion"_s};
    return answer;
}

const StoredAnswer &notificationsAnswer()
{
    static const StoredAnswer answer{u"push/authorization"_s, u"authorized"_s, u"denied"_s, u"notificaciones"_s};
    return answer;
}

PermissionState read(const StoredAnswer &answer)
{
    const QString stored = QSettings().value(answer.key).toString();
    if (stored == answer.allowed)
        return PermissionState::Allowed;
    if (stored == answer.refused)
        return PermissionState::Refused;
    return PermissionState::NotDecided;
}

// How a state is named: in the log, and the "lang" key of what the sheet
// says.
struct StateWords
{
    QString logName;
    QString langKey;
};

StateWords wordsFor(PermissionState state)
{
    switch (state) {
    case PermissionState::Allowed:
        return {u"permitido"_s, u"permission_state_allowed"_s};
    case PermissionState::Refused:
        return {u"no permitido"_s, u"permission_state_refused"_s};
    case PermissionState::NotDecided:
        break;
    }
    return {u"sin decidir"_s, u"permission_state_undecided"_s};
}

void write(const StoredAnswer &answer, PermissionState state)
{
    QSettings settings;
    // The settings file holds a number and the same digits as text alike.
    if (state == PermissionState::NotDecided)
        settings.remove(answer.key);
    else
        settings.setValue(answer.key, state == PermissionState::Allowed ? answer.allowed : answer.refused);
    mtLog(u"PERMISO "_s + answer.logName + u": "_s + wordsFor(state).logName);
}

} // namespace

Permissions &Permissions::instance()
{
    static auto *permissions = new Permissions;
    return *permissions;
}

PermissionState Permissions::location()
{
    return read(locationAnswer());
}

void Permissions::setLocation(PermissionState state)
{
    write(locationAnswer(), state);
    emit instance().changed();
}

PermissionState Permissions::notifications()
{
    return read(notificationsAnswer());
}

void Permissions::setNotifications(PermissionState state)
{
    write(notificationsAnswer(), state);
    emit instance().changed();
}

void Permissions::reset()
{
    setLocation(PermissionState::NotDecided);
    setNotifications(PermissionState::NotDecided);
}

void Permissions::openSheet()
{
    if (m_sheetOpen)
        return;
    m_sheetOpen = true;
    emit sheetOpenChanged();
}

void Permissions::closeSheet()
{
    if (!m_sheetOpen)
        return;
    m_sheetOpen = false;
    emit sheetOpenChanged();
}

void Permissions::setLocationAllowed(bool allowed)
{
    if (const PermissionState wanted = allowed ? PermissionState::Allowed : PermissionState::Refused;
        location() != wanted)
        setLocation(wanted);
}

void Permissions::setNotificationsAllowed(bool allowed)
{
    if (const PermissionState wanted = allowed ? PermissionState::Allowed : PermissionState::Refused;
        notifications() != wanted)
        setNotifications(wanted);
}

QString Permissions::stateKey(PermissionState state)
{
    return wordsFor(state).langKey;
}

} // namespace ordalis
