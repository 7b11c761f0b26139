#pragma once

#include <QDBusConnection>
#include <QObject>

class QQuickWindow;

#include <functional>
#include <memory>

namespace ordalis {

class ApplicationActivation;
class DesktopNotificationCenter;
class LauncherCountWatch;
class MtPushBridge;
class UnifiedPushConnector;

// The native start-up sequence that runs once the application object exists
// and before the window is shown, and the owner of the push bridge.
class AppDelegate
{
public:
    // Web views may exist from now on: the geolocation front end is ready
    // for them. inFront tells whether the user works with the app right now
    // (by default: one of its windows is active); playSound plays the
    // notification sound where the server plays none (by default through
    // the desktop's sound system).
    explicit AppDelegate(QDBusConnection bus = QDBusConnection::sessionBus(), std::function<bool()> inFront = {},
                         std::function<void(const QString &file)> playSound = {});
    // A run that starts without a window (the bus started it for a call):
    // nothing of the web engine starts until the window is made, when
    // applicationDidFinishLaunching readies the geolocation front end.
    struct WithoutWindowTag
    {};
    static constexpr WithoutWindowTag WithoutWindow{};
    explicit AppDelegate(WithoutWindowTag, QDBusConnection bus = QDBusConnection::sessionBus());
    ~AppDelegate();

    // The launch sequence, once the window exists.
    void applicationDidFinishLaunching();
    // A run without a window (the bus started it for a call): the push
    // services answer, tokens are uploaded without the views.
    void startWithoutWindow();

    MtPushBridge &pushBridge() { return *m_push; }
    DesktopNotificationCenter &notificationCenter() { return *m_notifications; }
    // What a desktop launcher or a second launch reaches on the bus.
    ApplicationActivation &activation() { return *m_activation; }
    // The window the app's views are in, once they are: activation brings
    // it to the front, and the launcher count is cleared when the user has
    // seen the profile tab in it.
    void setWindow(QQuickWindow *window);

private:
    AppDelegate(QDBusConnection bus, std::function<bool()> inFront, std::function<void(const QString &)> playSound,
                bool webViewsMayCome);
    // What answers on the bus: once per run, with or without a window.
    void startPushServices();

    QDBusConnection m_bus;
    bool m_pushServicesStarted = false;
    std::unique_ptr<DesktopNotificationCenter> m_notifications;
    std::unique_ptr<UnifiedPushConnector> m_pushService;
    std::unique_ptr<MtPushBridge> m_push;
    std::unique_ptr<ApplicationActivation> m_activation;
    std::unique_ptr<LauncherCountWatch> m_launcherCount;
};

// Light palette and style for the whole process, whatever the desktop uses.
void forceLightAppearance();

} // namespace ordalis
