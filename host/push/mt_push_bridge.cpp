#include "push/mt_push_bridge.h"

#include "location/geo_log.h"
#include "push/app_push.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QWindow>

#include <utility>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr auto kVistaDeLaApp = "MyApp"_L1;
constexpr auto kSonido = "smartnotif2.wav"_L1;

// The app's root view, by the name it gives itself.
bool isAppRoot(const QObject *object)
{
    return object->objectName() == u"myApp";
}

QQuickItem *appRootIn(QWindow *window)
{
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick)
        return nullptr;
    // The window's own items are its children in QObject terms too.
    const auto items = quick->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        if (isAppRoot(item))
            return item;
    }
    return nullptr;
}

QString describe(QWindow *window, bool holdsTheApp)
{
    const QString kind = QString::fromLatin1(window->metaObject()->className());
    return u"\""_s + kind + (holdsTheApp ? u"(MyApp)"_s : u"(sin vista de la app)"_s) + u"\""_s;
}

} // namespace

MtPushBridge::MtPushBridge(NotificationCenter &center, PushService &push, std::function<bool()> inFront,
                           QObject *parent)
    : QObject(parent), m_center(center), m_push(push), m_inFront(std::move(inFront)),
      m_pace([&center](const PushNotification &notification, PresentationOptions options) {
          center.present(notification, options);
      })
{}

void MtPushBridge::mtPushConfigurar(int intento)
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    // Each window is searched once: for the log line and for the channel.
    QStringList descriptions;
    bool appFound = false;
    for (QWindow *window : windows) {
        const bool holdsTheApp = appRootIn(window) != nullptr;
        appFound = appFound || holdsTheApp;
        descriptions << describe(window, holdsTheApp);
    }
    mtGeoLog(u"push: configurar intento %1 ventanas=%2 vcs=[%3]"_s.arg(intento)
                 .arg(windows.size())
                 .arg(descriptions.join(u", ")));
    if (m_channel)
        return;
    if (appFound) {
        m_channel.emplace(kPushChannelName.toString(), MethodMessenger::Side::Host);
        QPointer<MtPushBridge> self(this);
        m_channel->setMethodCallHandler([self](const MethodCall &call, const ReplyHandler &reply) {
            if (self)
                self->handleCall(call, reply);
            else
                reply(MethodReply::notImplemented());
        });
        mtGeoLog(u"push: canal listo (intento %1)"_s.arg(intento));
        if (m_tokenBeforeChannel)
            m_channel->invokeMethod(u"onToken"_s, *std::exchange(m_tokenBeforeChannel, std::nullopt));
        if (m_tapBeforeChannel)
            m_channel->invokeMethod(u"onNotificationTap"_s, *std::exchange(m_tapBeforeChannel, std::nullopt));
        return;
    }
    if (intento >= kUltimoIntento) {
        mtGeoLog(u"push: no encontre "_s + kVistaDeLaApp);
        return;
    }
    QTimer::singleShot(kPausaEntreIntentosMs, this, [this, intento] { mtPushConfigurar(intento + 1); });
}

void MtPushBridge::handleCall(const MethodCall &call, const ReplyHandler &reply)
{
    mtGeoLog(u"push: llamada "_s + call.method);
    if (call.method == u"requestPermission") {
        QPointer<MtPushBridge> self(this);
        m_center.requestAuthorization([self, reply](bool granted, const QString &error) {
            mtGeoLog(u"push: permiso granted="_s + (granted ? u"true"_s : u"false"_s) + u" err="_s
                     + (error.isEmpty() ? u"nil"_s : error));
            if (granted && self) {
                self->m_userJustAllowed = true;
                self->m_push.registerForRemoteNotifications();
            }
            reply(MethodReply::success(granted));
        });
        return;
    }
    if (call.method == u"checkPushStatus") {
        // A registration that stopped working is reported like a refusal,
        // once: the service then stops sending to an address that is dead.
        if (m_center.authorizationStatus() == NotificationAuthorization::Authorized
            && m_push.registrationLostSinceAsked()) {
            mtGeoLog(u"push: registro perdido; se informa al servicio"_s);
            reply(MethodReply::success(authorizationStatusName(NotificationAuthorization::Denied)));
            return;
        }
        reply(MethodReply::success(authorizationStatusName(m_center.authorizationStatus())));
        return;
    }
    reply(MethodReply::notImplemented());
}

void MtPushBridge::didRegisterForRemoteNotifications(const QByteArray &deviceToken)
{
    // The token is an address anyone could send to: never written down here.
    mtGeoLog(u"APNs token ok"_s);
    m_userJustAllowed = false;
    const QString token = deviceTokenText(deviceToken);
    if (m_channel)
        m_channel->invokeMethod(u"onToken"_s, token);
    else if (m_tokenWithoutChannel)
        m_tokenWithoutChannel(token);
    else
        m_tokenBeforeChannel = token;
}

void MtPushBridge::setTokenHandlerWithoutChannel(std::function<void(const QString &)> handler)
{
    m_tokenWithoutChannel = std::move(handler);
}

void MtPushBridge::didFailToRegisterForRemoteNotifications(const QString &reason)
{
    mtGeoLog(u"APNs registro fallo: "_s + reason);
}

void MtPushBridge::didFindNoPushService()
{
    if (!std::exchange(m_userJustAllowed, false))
        return;
    mtGeoLog(u"push: notificaciones permitidas sin distribuidor en el escritorio; se avisa al usuario"_s);
    if (tellUserNoPushService)
        tellUserNoPushService();
}

PresentationOptions MtPushBridge::willPresent(const PushNotification &notification) const
{
    return presentationOptions(notification.userInfo);
}

void MtPushBridge::didReceive(const QVariantMap &userInfo)
{
    const QVariant url = userInfo.value(u"mt_url"_s);
    if (url.typeId() != QMetaType::QString)
        return;
    if (m_channel) {
        m_channel->invokeMethod(u"onNotificationTap"_s, url.toString());
        return;
    }
    // A click that started the app comes before its window: the link waits
    // for the channel (the latest click wins).
    mtGeoLog(u"push: notificacion abierta antes del canal; espera al canal"_s);
    m_tapBeforeChannel = url.toString();
}

void MtPushBridge::messageReceived(const QByteArray &message)
{
    QString error;
    const std::optional<PushNotification> notification = parsePushMessage(message, &error);
    if (!notification) {
        mtGeoLog(u"push: mensaje descartado ("_s + error + u")"_s);
        return;
    }
    const bool inFront = m_inFront && m_inFront();
    m_pace.present(*notification, inFront ? willPresent(*notification) : PresentationOptions::all());
}

QString mtPushSoundFile(const QString &dataDirectory)
{
    return QDir(dataDirectory).filePath(u"Sounds/"_s + kSonido);
}

void mtPushCopiarSonido(const QString &resource, const QString &dataDirectory)
{
    if (!QFile::exists(resource) || dataDirectory.isEmpty())
        return;
    const QString folder = QDir(dataDirectory).filePath(u"Sounds"_s);
    if (!QDir().mkpath(folder)) {
        mtGeoLog(u"push: sonido error no se pudo crear "_s + folder);
        return;
    }
    const QString target = mtPushSoundFile(dataDirectory);
    if (!QFileInfo::exists(target)) {
        QFile source(resource);
        if (!source.copy(target)) {
            mtGeoLog(u"push: sonido error "_s + source.errorString());
            return;
        }
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    mtGeoLog(u"push: sonido listo en Library/Sounds"_s);
}

} // namespace ordalis
