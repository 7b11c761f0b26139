#include "push/push_notification.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ordalis {

PresentationOptions presentationOptions(const QVariantMap &userInfo)
{
    const auto wants = [&userInfo](const QString &key) {
        const QVariant value = userInfo.value(key);
        const QString text = value.typeId() == QMetaType::QString ? value.toString() : u"1"_s;
        return text == u"1";
    };
    return {wants(u"mt_fg_banner"_s), wants(u"mt_fg_sonido"_s), wants(u"mt_fg_badge"_s)};
}

QString authorizationStatusName(NotificationAuthorization status)
{
    switch (status) {
    case NotificationAuthorization::Authorized:
    case NotificationAuthorization::Provisional:
        return u"authorized"_s;
    case NotificationAuthorization::Denied:
        return u"denied"_s;
    case NotificationAuthorization::NotDetermined:
        break;
    }
    return u"notDetermined"_s;
}

QString deviceTokenText(const QByteArray &token)
{
    return QString::fromLatin1(token.toHex());
}

std::optional<PushNotification> parsePushMessage(const QByteArray &message, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(message, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(u"no es JSON: "_s + parseError.errorString());
    if (!document.isObject())
        return fail(u"no es un objeto JSON"_s);
    const QJsonObject object = document.object();
    const QJsonValue title = object.value(u"title"_s);
    const QJsonValue body = object.value(u"body"_s);
    if (!title.isString() || !body.isString())
        return fail(u"faltan \"title\" o \"body\" de texto"_s);
    PushNotification notification;
    notification.title = title.toString();
    notification.body = body.toString();
    const QJsonValue badge = object.value(u"badge"_s);
    if (badge.isDouble() && badge.toDouble() >= 0 && badge.toDouble() <= 1e9)
        notification.badge = qint64(badge.toDouble());
    notification.userInfo = object.toVariantMap();
    return notification;
}

} // namespace ordalis
