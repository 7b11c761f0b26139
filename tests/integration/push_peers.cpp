#include "push_peers.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

namespace {

QString busConfig(const QString &serviceFolder)
{
    return uR"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <servicedir>%1</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)"_s.arg(serviceFolder.toHtmlEscaped());
}

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

PrivateSessionBus::~PrivateSessionBus()
{
    m_daemon.kill();
    m_daemon.waitForFinished(3000);
}

bool PrivateSessionBus::start(const QList<std::pair<QString, QString>> &activatable)
{
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (daemon.isEmpty()) {
        m_error = u"dbus-daemon is not installed"_s;
        return false;
    }
    const QString services = m_folder.filePath(u"services"_s);
    QDir().mkpath(services);
    for (const auto &[name, command] : activatable) {
        if (!writeFile(services + u'/' + name + u".service"_s,
                       u"[D-BUS Service]\nName="_s + name + u"\nExec="_s + command + u'\n')) {
            m_error = u"cannot write the service file of "_s + name;
            return false;
        }
    }
    const QString config = m_folder.filePath(u"bus.conf"_s);
    if (!writeFile(config, busConfig(services))) {
        m_error = u"cannot write the bus configuration"_s;
        return false;
    }
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(daemon, {u"--config-file="_s + config, u"--nofork"_s, u"--print-address=1"_s});
    if (!m_daemon.waitForStarted(5000) || !QTest::qWaitFor([this] { return m_daemon.canReadLine(); }, 5000)) {
        m_error = u"dbus-daemon did not start"_s;
        return false;
    }
    m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return !m_address.isEmpty();
}

bool TestNotificationServer::start(const QString &busAddress)
{
    m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(busAddress, u"notification-server"_s));
    return m_bus->isConnected()
           && m_bus->registerObject(u"/org/freedesktop/Notifications"_s, this, QDBusConnection::ExportScriptableSlots)
           && m_bus->registerService(u"org.freedesktop.Notifications"_s);
}

uint TestNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                    const QString &summary, const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int expireTimeout)
{
    Q_UNUSED(replacesId);
    Q_UNUSED(expireTimeout);
    const QString sender = calledFromDBus() ? message().service() : QString();
    m_shown.append({m_nextId, appName, appIcon, summary, body, actions, hints, sender});
    return m_nextId++;
}

void TestNotificationServer::CloseNotification(uint id)
{
    Q_UNUSED(id);
}

QStringList TestNotificationServer::GetCapabilities()
{
    QStringList capabilities{u"actions"_s, u"body"_s, u"body-markup"_s};
    if (m_playsSounds)
        capabilities << u"sound"_s;
    return capabilities;
}

QString TestNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    vendor = u"Ordalis tests"_s;
    version = u"1"_s;
    specVersion = u"1.2"_s;
    return u"test-notifications"_s;
}

void TestNotificationServer::click(uint id)
{
    QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/Notifications"_s,
                                                     u"org.freedesktop.Notifications"_s, u"ActionInvoked"_s);
    signal << id << u"default"_s;
    m_bus->send(signal);
}

void TestNotificationServer::expire(uint id)
{
    QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/Notifications"_s,
                                                     u"org.freedesktop.Notifications"_s, u"NotificationClosed"_s);
    signal << id << uint(1);
    m_bus->send(signal);
}

bool TestShellNotificationServer::start(const QString &busAddress)
{
    m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(busAddress, u"shell-notifications"_s));
    return m_bus->isConnected()
           && m_bus->registerObject(u"/org/gtk/Notifications"_s, this, QDBusConnection::ExportScriptableSlots)
           && m_bus->registerService(u"org.gtk.Notifications"_s);
}

void TestShellNotificationServer::stop()
{
    if (!m_bus)
        return;
    m_bus->unregisterService(u"org.gtk.Notifications"_s);
    QDBusConnection::disconnectFromBus(u"shell-notifications"_s);
    m_bus.reset();
}

void TestShellNotificationServer::AddNotification(const QString &appId, const QString &id,
                                                  const QVariantMap &notification)
{
    m_shown.append({appId, id, notification});
}

void TestShellNotificationServer::RemoveNotification(const QString &appId, const QString &id)
{
    m_shown.removeIf([&](const Shown &shown) { return shown.appId == appId && shown.id == id; });
}

QDBusMessage TestShellNotificationServer::click(const Shown &notification)
{
    // As the shell does: "app.NAME" is the application's action NAME, its
    // target the one parameter, on the object named after the app id.
    QString action = notification.notification.value(u"default-action"_s).toString();
    QVariantList parameter;
    const QVariant target = notification.notification.value(u"default-action-target"_s);
    if (target.isValid())
        parameter << QVariant::fromValue(QDBusVariant(target));
    const QString path = u"/"_s + QString(notification.appId).replace(u'.', u'/');
    QDBusMessage call =
        action.startsWith(u"app."_s)
            ? QDBusMessage::createMethodCall(notification.appId, path, u"org.freedesktop.Application"_s,
                                             u"ActivateAction"_s)
            : QDBusMessage::createMethodCall(notification.appId, path, u"org.freedesktop.Application"_s, u"Activate"_s);
    if (action.startsWith(u"app."_s))
        call << action.mid(4) << parameter;
    call << QVariantMap{{u"activation-token"_s, u"shell-token"_s}};
    QDBusPendingCall pending = m_bus->asyncCall(call, 60000);
    if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 60000))
        return {};
    return pending.reply();
}

DevDistributorProcess::~DevDistributorProcess()
{
    stop();
}

void DevDistributorProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(3000))
        m_process.kill();
    m_process.waitForFinished(3000);
}

bool DevDistributorProcess::restart(const QStringList &more)
{
    stop();
    return launch(m_extra + more);
}

bool DevDistributorProcess::start(const QStringList &extra)
{
    m_extra = extra;
    return launch(extra);
}

bool DevDistributorProcess::launch(const QStringList &extra)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The protocol revision the distributor offers: its default (2) unless
    // the test is run for another.
    QStringList arguments;
    if (const QString revision = qEnvironmentVariable("ORDALIS_TEST_DISTRIBUTOR_REVISION"); !revision.isEmpty())
        arguments << u"--revision"_s << revision;
    arguments << extra;
    m_process.start(QStringLiteral(ORDALIS_DEV_DISTRIBUTOR_PATH), arguments);
    return m_process.waitForStarted(5000) && QTest::qWaitFor([this] { return m_process.canReadLine(); }, 10000)
           && m_process.readLine().contains("endpoints at http://127.0.0.1:");
}

} // namespace ordalis::testing
