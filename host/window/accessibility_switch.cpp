#include "window/accessibility_switch.h"

#include "base/app_log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr auto kService = "org.a11y.Bus"_L1;
constexpr auto kPath = "/org/a11y/bus"_L1;
constexpr auto kStatus = "org.a11y.Status"_L1;
constexpr auto kProperties = "org.freedesktop.DBus.Properties"_L1;

} // namespace

AccessibilitySwitch::AccessibilitySwitch(bool forcedOn, QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_watcher(kService, m_bus, QDBusServiceWatcher::WatchForRegistration),
      m_forcedOn(forcedOn)
{
    QAccessible::installActivationObserver(this);
    m_bus.connect(kService, kPath, kProperties, u"PropertiesChanged"_s, this,
                  SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    // The accessibility bus may come after the app (a session that starts it
    // late, or a restart of it).
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &AccessibilitySwitch::readSwitches);
    readSwitches();
    apply();
}

AccessibilitySwitch::~AccessibilitySwitch()
{
    QAccessible::removeActivationObserver(this);
}

void AccessibilitySwitch::readSwitches()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, u"GetAll"_s);
    get << QString(kStatus);
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *finished;
        if (reply.isError())
            return; // No accessibility bus: nothing listens.
        onPropertiesChanged(QString(kStatus), reply.value(), {});
    });
}

void AccessibilitySwitch::onPropertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                              const QStringList &)
{
    if (interfaceName != kStatus)
        return;
    if (const auto it = changed.find(u"IsEnabled"_s); it != changed.end())
        m_isEnabled = it->toBool();
    if (const auto it = changed.find(u"ScreenReaderEnabled"_s); it != changed.end())
        m_screenReaderEnabled = it->toBool();
    apply();
}

void AccessibilitySwitch::apply()
{
    m_applyQueued = false;
    if (QAccessible::isActive() == wanted())
        return;
    mtLog(u"ACCESIBILIDAD: "_s + (wanted() ? u"activada"_s : u"desactivada"_s) + u" (interruptor del escritorio)"_s);
    QAccessible::setActive(wanted());
}

// Qt's bridge turns accessibility on when it reaches the accessibility bus,
// whatever the switches say; the switches have the last word, once the
// other observers have heard the change.
void AccessibilitySwitch::accessibilityActiveChanged(bool active)
{
    if (active == wanted() || m_applyQueued)
        return;
    m_applyQueued = true;
    QMetaObject::invokeMethod(this, &AccessibilitySwitch::apply, Qt::QueuedConnection);
}

} // namespace ordalis
