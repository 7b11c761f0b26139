#pragma once

#include "base/qml_singleton.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace ordalis {

enum class PermissionState { NotDecided, Allowed, Refused };

// The user's answer to a question of the app's; Dismissed (closed without
// one: Esc, a click outside, its close button) leaves it undecided.
enum class PermissionAnswer { Allowed, Refused, Dismissed };

// What the user lets the app do: use the location and show notifications.
// Kept in the settings under the keys and values the app has always
// written; the questions decide them, the "Permisos" sheet shows and
// changes them, and `ordalis --reset-permissions` undecides both.
class Permissions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetOpenChanged)
    Q_PROPERTY(bool locationAllowed READ locationAllowed WRITE setLocationAllowed NOTIFY changed)
    Q_PROPERTY(bool notificationsAllowed READ notificationsAllowed WRITE setNotificationsAllowed NOTIFY changed)
    // The "lang" keys of what each one is now.
    Q_PROPERTY(QString locationStateKey READ locationStateKey NOTIFY changed)
    Q_PROPERTY(QString notificationsStateKey READ notificationsStateKey NOTIFY changed)

public:
    static Permissions &instance();
    static Permissions *create(QQmlEngine *, QJSEngine *) { return keptQmlSingleton(instance()); }

    static PermissionState location();
    static void setLocation(PermissionState state);
    static PermissionState notifications();
    static void setNotifications(PermissionState state);
    // Both undecided: the next request asks again.
    static void reset();

    bool sheetOpen() const { return m_sheetOpen; }
    Q_INVOKABLE void openSheet();
    Q_INVOKABLE void closeSheet();

    bool locationAllowed() const { return location() == PermissionState::Allowed; }
    // The user's own switch: on allows, off refuses.
    void setLocationAllowed(bool allowed);
    bool notificationsAllowed() const { return notifications() == PermissionState::Allowed; }
    void setNotificationsAllowed(bool allowed);
    QString locationStateKey() const { return stateKey(location()); }
    QString notificationsStateKey() const { return stateKey(notifications()); }

signals:
    void changed();
    void sheetOpenChanged();

private:
    explicit Permissions(QObject *parent = nullptr) : QObject(parent) {}

    static QString stateKey(PermissionState state);

    bool m_sheetOpen = false;
};

} // namespace ordalis
