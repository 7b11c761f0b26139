#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <memory>

namespace ordalis {

class ApplicationActivation;
class DesktopNotificationCenter;
class MtPushBridge;
class UnifiedPushConnector;

// The native start-up sequence that runs once the application object exists
// and before the window is shown, and the owner of the push bridge.
class AppDelegate
{
public:
    // Web views may exist from now on: the geolocation front end is ready
    // for them. inFront tells whether the user works with the app right now
    // (by default: one of its windows is active).
    explicit AppDelegate(QDBusConnection bus = QDBusConnection::sessionBus(), std::function<bool()> inFront = {});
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

private:
    // What answers on the bus: once per run, with or without a window.
    void startPushServices();

    QDBusConnection m_bus;
    bool m_pushServicesStarted = false;
    std::unique_ptr<DesktopNotificationCenter> m_notifications;
    std::unique_ptr<UnifiedPushConnector> m_pushService;
    std::unique_ptr<MtPushBridge> m_push;
    std::unique_ptr<ApplicationActivation> m_activation;
};

// Light palette and style for the whole process, whatever the desktop uses.
void forceLightAppearance();

} // namespace ordalis
