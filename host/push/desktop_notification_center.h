#pragma once

#include "desktop/permissions.h"
#include "launch/app_id.h"
#include "push/notification_center.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace ordalis {

// The notification centre of a Linux desktop: notifications through
// org.freedesktop.Notifications, the launcher count through the launcher
// entry signal, and the user's permission as the app's own question, asked
// once and remembered.
class DesktopNotificationCenter : public QObject, public NotificationCenter
{
    Q_OBJECT

public:
    // Shows the question and calls back with the user's answer.
    using Prompt = std::function<void(std::function<void(PermissionAnswer)>)>;
    // Plays a sound file without showing anything.
    using SoundPlayer = std::function<void(const QString &file)>;

    // icon: what the server shows as the app's icon (a theme name or a
    // file URL; the app id's theme name when empty).
    DesktopNotificationCenter(QDBusConnection bus, Prompt prompt, QString soundFile, SoundPlayer playSound,
                              QString icon = {}, QObject *parent = nullptr);

    void requestAuthorization(std::function<void(bool granted, const QString &error)> answer) override;
    NotificationAuthorization authorizationStatus() const override;
    void present(const PushNotification &notification, PresentationOptions options) override;

    // The launcher count last sent (tests).
    qint64 badgeCount() const { return m_badgeCount; }
    // The user has seen what the launcher count counted.
    void clearBadge();
    // Notifications of this run that the server still shows, and whose
    // click only this run can take.
    bool hasNotificationsOnScreen() const { return !m_shown.isEmpty(); }

signals:
    // A notification was handed to the desktop.
    void notificationShown();

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onActivationToken(uint id, const QString &token);
    void onNotificationClosed(uint id, uint reason);

private:
    void show(const PushNotification &notification, bool withSound);
    void showThroughShell(const PushNotification &notification, bool withSound);
    void setBadge(qint64 count);

    QDBusConnection m_bus;
    Prompt m_prompt;
    QString m_soundFile;
    SoundPlayer m_playSound;
    bool m_asking = false;
    QString m_icon;
    bool m_bodyMarkup = true;         // the server reads the body as markup
    bool m_serverPlaysSounds = false; // until it says so, the app plays them
    std::vector<std::function<void(bool, const QString &)>> m_waiting;
    QHash<uint, QVariantMap> m_shown; // payloads of the notifications still on screen
    // The token the server handed over with the latest click, for the
    // compositor to let the window take the focus.
    std::pair<uint, QByteArray> m_activationToken;
    qint64 m_badgeCount = 0;
    quint64 m_shellNotifications = 0; // ids of this run's shell notifications
};

// Plays a sound file as the app's event sound (libcanberra), when the
// desktop has a sound system.
void playSoundFile(const QString &file);

// The app's icon for a notification: its name when the hicolor icon theme
// of the data folders has it (the installed app), else the file URL of a
// copy of `resource` in the data directory (made once).
QString notificationIcon(const QString &resource, const QString &dataDirectory);

} // namespace ordalis
