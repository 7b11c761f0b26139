#pragma once

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QVariantMap>

namespace ordalis {

// Follows the desktop's accessibility switches (org.a11y.Status on the
// session bus: IsEnabled, ScreenReaderEnabled) and turns the app's
// accessibility, and with it the web engine's, on and off as they change.
// Qt reads them once at start-up only, so a screen reader started after the
// app would never hear it. Qt's bridge joins the accessibility bus from the
// start (see keepBridgeOnTheAccessibilityBus()); this decides whether
// anything is sent there.
class AccessibilitySwitch final : public QObject, private QAccessible::ActivationObserver
{
    Q_OBJECT

public:
    // forcedOn: the user asked for accessibility whatever the switches say.
    explicit AccessibilitySwitch(bool forcedOn, QDBusConnection bus = QDBusConnection::sessionBus(),
                                 QObject *parent = nullptr);
    ~AccessibilitySwitch() override;

    bool wanted() const { return m_forcedOn || m_isEnabled || m_screenReaderEnabled; }

private Q_SLOTS:
    void onPropertiesChanged(const QString &interfaceName, const QVariantMap &changed, const QStringList &invalidated);

private:
    void readSwitches();
    void apply();
    void accessibilityActiveChanged(bool active) override;

    QDBusConnection m_bus;
    QDBusServiceWatcher m_watcher;
    bool m_forcedOn;
    bool m_isEnabled = false;
    bool m_screenReaderEnabled = false;
    bool m_applyQueued = false;
};

} // namespace ordalis
