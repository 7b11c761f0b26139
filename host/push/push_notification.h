#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace ordalis {

// A push message as the notification centre shows it.
struct PushNotification
{
    QString title;
    QString body;
    std::optional<qint64> badge; // the launcher count it sets, if any
    QVariantMap userInfo;        // the message's other keys ("mt_url", "mt_fg_*" ...)
};

// How a notification is presented while the app is in front.
struct PresentationOptions
{
    bool banner = false;
    bool sound = false;
    bool badge = false;

    static PresentationOptions all() { return {true, true, true}; }
    friend bool operator==(const PresentationOptions &, const PresentationOptions &) = default;
};

// The notification permission as the notification centre keeps it.
enum class NotificationAuthorization { NotDetermined, Denied, Authorized, Provisional };

// The options a payload asks for in front: "mt_fg_banner", "mt_fg_sonido"
// and "mt_fg_badge" equal to the string "1"; a missing key or a value that
// is not a string counts as "1".
PresentationOptions presentationOptions(const QVariantMap &userInfo);

// "authorized" (also for provisional), "denied" or "notDetermined".
QString authorizationStatusName(NotificationAuthorization status);

// Each byte as two lower-case hex digits, no separators.
QString deviceTokenText(const QByteArray &token);

// A push message: a JSON object with a string "title" and "body", an
// optional numeric "badge", and any other keys. The reason in error when it
// is not one.
std::optional<PushNotification> parsePushMessage(const QByteArray &message, QString *error = nullptr);

} // namespace ordalis
Q_DECLARE_METATYPE(ordalis::PresentationOptions)
