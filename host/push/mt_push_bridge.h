#pragma once

#include "push/notification_center.h"
#include "push/notification_pace.h"

#include "platform/method_channel.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace ordalis {

// The native half of push: owns the "ordalis/push" channel once the app's
// root view exists, answers the app side's permission and status calls,
// hands over device tokens and opened notifications, and decides how a
// message is presented.
class MtPushBridge : public QObject
{
    Q_OBJECT

public:
    static constexpr int kUltimoIntento = 20;
    static constexpr int kPausaEntreIntentosMs = 500;

    // inFront: whether the app is the one the user works with right now.
    MtPushBridge(NotificationCenter &center, PushService &push, std::function<bool()> inFront,
                 QObject *parent = nullptr);

    // One attempt of the channel search: up to 21 (0 to 20), 500 ms apart.
    void mtPushConfigurar(int intento);
    bool hasChannel() const { return m_channel.has_value(); }
    // A run without the app's views (started for a push message): tokens go
    // here instead of waiting for a channel that may never come.
    void setTokenHandlerWithoutChannel(std::function<void(const QString &token)> handler);

    // The platform's reports.
    void didRegisterForRemoteNotifications(const QByteArray &deviceToken);
    void didFailToRegisterForRemoteNotifications(const QString &reason);
    // The desktop has no push service: notifications the user has just
    // allowed cannot arrive, and tellUserNoPushService says so.
    void didFindNoPushService();
    std::function<void()> tellUserNoPushService;
    PresentationOptions willPresent(const PushNotification &notification) const;
    void didReceive(const QVariantMap &userInfo);
    // A push message arrived: shown as a notification, or dropped with a log
    // line when it is not one.
    void messageReceived(const QByteArray &message);

private:
    void handleCall(const MethodCall &call, const ReplyHandler &reply);

    NotificationCenter &m_center;
    PushService &m_push;
    std::function<bool()> m_inFront;
    NotificationPace m_pace;
    std::optional<MethodChannel> m_channel;
    std::optional<QString> m_tapBeforeChannel;
    // The latest token that came before the channel: the service must have
    // the subscription of this run.
    std::optional<QString> m_tokenBeforeChannel;
    std::function<void(const QString &)> m_tokenWithoutChannel;
    // The user has just allowed notifications: their registration follows.
    bool m_userJustAllowed = false;
};

// Copies the notification sound into the app's data directory once; a file
// already there is never replaced.
void mtPushCopiarSonido(const QString &resource, const QString &dataDirectory);

// Where the installed notification sound lies.
QString mtPushSoundFile(const QString &dataDirectory);

} // namespace ordalis
