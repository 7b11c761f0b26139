#include "launch/bus_started_run.h"

#include "launch/app_delegate.h"
#include "launch/application_activation.h"
#include "location/geo_log.h"
#include "push/desktop_notification_center.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
std::chrono::milliseconds idleTime()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ORDALIS_IDLE_QUIT_MS", &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : BusStartedRun::kIdle;
}
} // namespace

BusStartedRun::BusStartedRun(AppDelegate &delegate, std::function<void()> makeWindow, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_makeWindow(std::move(makeWindow))
{
    mtGeoLog(u"push: arranque por el bus, sin ventana"_s);
    m_delegate.activation().windowWanted = [this] { windowWanted(); };
    m_delegate.startWithoutWindow();
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleTime());
    connect(&m_idle, &QTimer::timeout, this, &BusStartedRun::idleOver);
    // Each notification shown starts the idle time again.
    connect(&m_delegate.notificationCenter(), &DesktopNotificationCenter::notificationShown, this, [this] {
        if (!m_windowMade)
            m_idle.start();
    });
    m_lingering.start();
    m_idle.start();
}

void BusStartedRun::windowWanted()
{
    if (m_windowMade)
        return;
    m_windowMade = true;
    m_idle.stop();
    mtGeoLog(u"push: se pide la ventana; la app sigue abierta"_s);
    m_makeWindow();
}

void BusStartedRun::idleOver()
{
    if (m_windowMade)
        return;
    const bool lingeredTooLong = std::chrono::milliseconds(m_lingering.elapsed()) >= kLongestLinger;
    if (m_delegate.notificationCenter().hasNotificationsOnScreen() && !lingeredTooLong) {
        m_idle.start();
        return;
    }
    mtGeoLog(u"push: sin ventana ni avisos en pantalla; la app termina"_s);
    QCoreApplication::quit();
}

} // namespace ordalis
