#include "permissions.h"

#include "app_log.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// The location's answer, stored as the platform's authorization number.
const QString kLocationKey = u"geolocation/authorization"_s;
constexpr int kLocationRefused = 2;
constexpr int kLocationAllowed = 4;
// The notifications' answer, stored as a word.
const QString kNotificationsKey = u"push/authorization"_s;

QString stateName(PermissionState state)
{
    switch (state) {
    case PermissionState::Allowed:
        return u"permitido"_s;
    case PermissionState::Refused:
        return u"no permitido"_s;
    case PermissionState::NotDecided:
        break;
    }
    return u"sin decidir"_s;
}

} // namespace

Permissions &Permissions::instance()
{
    static auto *permissions = new Permissions;
    return *permissions;
}

PermissionState Permissions::location()
{
    switch (QSettings().value(kLocationKey, 0).toInt()) {
    case kLocationAllowed:
        return PermissionState::Allowed;
    case kLocationRefused:
        return PermissionState::Refused;
    default:
        return PermissionState::NotDecided;
    }
}

void Permissions::setLocation(PermissionState state)
{
    QSettings settings;
    if (state == PermissionState::NotDecided)
        settings.remove(kLocationKey);
    else
        settings.setValue(kLocationKey, state == PermissionState::Allowed ? kLocationAllowed : kLocationRefused);
    mtLog(u"PERMISO ubicacion: "_s + stateName(state));
    emit instance().changed();
}

PermissionState Permissions::notifications()
{
    const QString stored = QSettings().value(kNotificationsKey).toString();
    if (stored == "authorized"_L1)
        return PermissionState::Allowed;
    if (stored == "denied"_L1)
        return PermissionState::Refused;
    return PermissionState::NotDecided;
}

void Permissions::setNotifications(PermissionState state)
{
    QSettings settings;
    if (state == PermissionState::NotDecided)
        settings.remove(kNotificationsKey);
    else
        settings.setValue(kNotificationsKey, state == PermissionState::Allowed ? u"authorized"_s : u"denied"_s);
    mtLog(u"PERMISO notificaciones: "_s + stateName(state));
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
    if (allowed != locationAllowed() || location() == PermissionState::NotDecided)
        setLocation(allowed ? PermissionState::Allowed : PermissionState::Refused);
}

void Permissions::setNotificationsAllowed(bool allowed)
{
    if (allowed != notificationsAllowed() || notifications() == PermissionState::NotDecided)
        setNotifications(allowed ? PermissionState::Allowed : PermissionState::Refused);
}

QString Permissions::stateKey(PermissionState state)
{
    switch (state) {
    case PermissionState::Allowed:
        return u"permission_state_allowed"_s;
    case PermissionState::Refused:
        return u"permission_state_refused"_s;
    case PermissionState::NotDecided:
        break;
    }
    return u"permission_state_undecided"_s;
}

} // namespace ordalis
