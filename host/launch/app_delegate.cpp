#include "launch/app_delegate.h"

#include "launch/app_id.h"
#include "launch/application_activation.h"
#include "location/geo_log.h"
#include "location/mt_geo_install.h"
#include "push/app_push.h"
#include "push/desktop_notification_center.h"
#include "push/launcher_count_watch.h"
#include "push/mt_push_bridge.h"
#include "push/push_delivery_notice.h"
#include "push/push_permission_prompt.h"
#include "push/unified_push_connector.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace ordalis {

void forceLightAppearance()
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::AlternateBase, QColor(0xF5, 0xF5, 0xF5));
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::Button, QColor(0xF2, 0xF2, 0xF2));
    light.setColor(QPalette::ButtonText, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0xE3, 0x12, 0x0B));
    light.setColor(QPalette::HighlightedText, Qt::white);
    light.setColor(QPalette::PlaceholderText, QColor(0x8A, 0x8A, 0x8A));
    QGuiApplication::setPalette(light);
}

namespace {

constexpr auto kSoundResource = ":/Ordalis/Host/sounds/smartnotif2.wav"_L1;
constexpr auto kIconResource = ":/Ordalis/Host/icons/128x128/apps/app.ordalis.Ordalis.png"_L1;

bool anyWindowActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void askTheUser(std::function<void(PermissionAnswer)> answer)
{
    PushPermissionPrompt::instance().ask(std::move(answer));
}

} // namespace

AppDelegate::AppDelegate(QDBusConnection bus, std::function<bool()> inFront,
                         std::function<void(const QString &)> playSound)
    : AppDelegate(std::move(bus), std::move(inFront), std::move(playSound), true)
{}

AppDelegate::AppDelegate(WithoutWindowTag, QDBusConnection bus) : AppDelegate(std::move(bus), {}, {}, false)
{}

AppDelegate::AppDelegate(QDBusConnection bus, std::function<bool()> inFront,
                         std::function<void(const QString &)> playSound, bool webViewsMayCome)
    : m_bus(std::move(bus))
{
    // Its web profile starts the web engine's processes: not in a run that
    // may never show a page.
    if (webViewsMayCome)
        mtGeoInstalarSwizzle();
    const QString dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    m_notifications = std::make_unique<DesktopNotificationCenter>(m_bus, &askTheUser, mtPushSoundFile(dataDirectory),
                                                                  playSound ? std::move(playSound) : &playSoundFile,
                                                                  notificationIcon(kIconResource, dataDirectory));
    m_pushService = std::make_unique<UnifiedPushConnector>(m_bus, kAppId.toString());
    m_push = std::make_unique<MtPushBridge>(*m_notifications, *m_pushService,
                                            inFront ? std::move(inFront) : std::function<bool()>(&anyWindowActive));
    m_activation = std::make_unique<ApplicationActivation>(m_bus);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    mtGeoInstalarSwizzle();
    mtGeoLog(u"push: didFinishLaunching inicio"_s);
    forceLightAppearance();
    // From now on tokens wait for the channel of the views.
    m_push->setTokenHandlerWithoutChannel({});
    startPushServices();
    // One event-loop turn later, once the window exists.
    MtPushBridge *push = m_push.get();
    QTimer::singleShot(0, push, [push] { push->mtPushConfigurar(0); });
    mtGeoLog(u"push: didFinishLaunching tras super"_s);
}

void AppDelegate::setWindow(QQuickWindow *window)
{
    m_activation->setWindow(window);
    DesktopNotificationCenter *notifications = m_notifications.get();
    m_launcherCount = std::make_unique<LauncherCountWatch>(window, [notifications] { notifications->clearBadge(); });
}

void AppDelegate::startWithoutWindow()
{
    // No views to hand the tokens to: the app side uploads them at once.
    m_push->setTokenHandlerWithoutChannel(&mtPushRecibirToken);
    startPushServices();
}

void AppDelegate::startPushServices()
{
    if (m_pushServicesStarted)
        return;
    m_pushServicesStarted = true;
    mtPushCopiarSonido(kSoundResource, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));

    // The bridge hears about opened notifications, tokens and messages.
    MtPushBridge *push = m_push.get();
    m_notifications->opened = [push](const QVariantMap &userInfo) { push->didReceive(userInfo); };
    // A click on a notification brings the window back as a launch does.
    ApplicationActivation *activation = m_activation.get();
    DesktopNotificationCenter *notifications = m_notifications.get();
    m_notifications->clicked = [activation, notifications](const QByteArray &token) {
        mtGeoLog(u"push: notificacion pulsada"_s);
        notifications->clearBadge();
        activation->bringWindowToFront({{u"activation-token"_s, QString::fromUtf8(token)}});
    };
    // A notification server that keeps the link sends it back through the
    // activation object, also to an app it had to start.
    m_activation->notificationOpened = [push, notifications](const QString &page) {
        notifications->clearBadge();
        push->didReceive({{u"mt_url"_s, page}});
    };
    m_pushService->registered = [push](const QByteArray &token) {
        PushDeliveryNotice::instance().close();
        push->didRegisterForRemoteNotifications(token);
    };
    m_pushService->registrationFailed = [push](const QString &reason) {
        push->didFailToRegisterForRemoteNotifications(reason);
    };
    m_pushService->serviceMissing = [push] { push->didFindNoPushService(); };
    push->tellUserNoPushService = [] { PushDeliveryNotice::instance().show(); };
    m_pushService->messageReceived = [push](const QByteArray &message) { push->messageReceived(message); };
    // Both objects answer before the name is taken: a message or a
    // launcher's request that made the bus start the app is waiting for
    // that name. Its owner is the instance a second launch hands over to.
    if (m_pushService->exportOnBus() && m_activation->exportOnBus())
        m_bus.registerService(kAppId.toString());

    // Registered at every launch, whatever the permission: a new endpoint is
    // handed over again.
    UnifiedPushConnector *service = m_pushService.get();
    QTimer::singleShot(0, service, [service] { service->registerForRemoteNotifications(); });
}

} // namespace ordalis
