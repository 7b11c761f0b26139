#pragma once

#include "push/push_notification.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace ordalis {

// The platform's notification centre: the user's permission, and showing,
// sounding and counting notifications.
class NotificationCenter
{
public:
    virtual ~NotificationCenter() = default;

    // Asks the user unless they have decided already; answers with whether
    // notifications are allowed, and an error text when asking failed.
    virtual void requestAuthorization(std::function<void(bool granted, const QString &error)> answer) = 0;
    virtual NotificationAuthorization authorizationStatus() const = 0;
    // Shows the notification as the options say (nothing when not allowed).
    virtual void present(const PushNotification &notification, PresentationOptions options) = 0;

    // The user opened a notification shown by this run: its payload.
    std::function<void(const QVariantMap &userInfo)> opened;
    // The user clicked one of the app's notifications (of this run or not):
    // the window comes back, with the server's activation token if any.
    std::function<void(const QByteArray &activationToken)> clicked;
};

// The platform's push service: registration gives a device token; messages
// sent to that token arrive here.
class PushService
{
public:
    virtual ~PushService() = default;

    virtual void registerForRemoteNotifications() = 0;
    // True once after the registration stopped working (the push service
    // dropped it, or went away) and has not been made again since.
    virtual bool registrationLostSinceAsked() = 0;

    std::function<void(const QByteArray &deviceToken)> registered;
    std::function<void(const QString &reason)> registrationFailed;
    // The desktop has no push service to register with (besides the
    // failure's reason).
    std::function<void()> serviceMissing;
    std::function<void(const QByteArray &message)> messageReceived;
};

} // namespace ordalis
