#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

namespace ordalis::testing {

// A session bus of the test's own (dbus-daemon), with a folder of service
// files for bus activation. Processes started afterwards inherit it.
class PrivateSessionBus
{
public:
    ~PrivateSessionBus();
    // Writes the service files first, starts the daemon, and points
    // DBUS_SESSION_BUS_ADDRESS at it; false with a reason in error().
    bool start(const QList<std::pair<QString, QString>> &activatable); // (bus name, command line)
    QString address() const { return m_address; }
    QString error() const { return m_error; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};

// A desktop notification server on its own bus connection: records what
// it is asked to show and clicks on request.
class TestNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint id;
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        QString sender; // unique bus name of the client
    };

    bool start(const QString &busAddress);
    const QList<Shown> &shown() const { return m_shown; }
    // The user clicks the notification (its "default" action).
    void click(uint id);
    // The notification went away (expired): NotificationClosed, reason 1.
    void expire(uint id);
    // Whether the server says it plays sounds (the "sound" capability).
    void setPlaysSounds(bool plays) { m_playsSounds = plays; }

public slots:
    Q_SCRIPTABLE uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                             const QString &body, const QStringList &actions, const QVariantMap &hints,
                             int expireTimeout);
    Q_SCRIPTABLE void CloseNotification(uint id);
    Q_SCRIPTABLE QStringList GetCapabilities();
    Q_SCRIPTABLE QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

private:
    std::unique_ptr<QDBusConnection> m_bus;
    QList<Shown> m_shown;
    uint m_nextId = 1;
    bool m_playsSounds = true;
};

// The desktop shell's notification service (org.gtk.Notifications, as
// GNOME Shell offers it): keeps each notification's action and target, and
// on a click calls the app's org.freedesktop.Application.ActivateAction
// through the bus, which starts the app if it is not running.
class TestShellNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gtk.Notifications")

public:
    struct Shown
    {
        QString appId;
        QString id;
        QVariantMap notification;
    };

    bool start(const QString &busAddress);
    void stop();
    const QList<Shown> &shown() const { return m_shown; }
    // The user clicks the notification; the ActivateAction call's reply.
    QDBusMessage click(const Shown &notification);

public slots:
    Q_SCRIPTABLE void AddNotification(const QString &appId, const QString &id, const QVariantMap &notification);
    Q_SCRIPTABLE void RemoveNotification(const QString &appId, const QString &id);

private:
    std::unique_ptr<QDBusConnection> m_bus;
    QList<Shown> m_shown;
};

// The development push distributor, run as the separate program it is.
class DevDistributorProcess
{
public:
    ~DevDistributorProcess();
    // extra: more of the program's options (--name, --refuse, --state ...).
    bool start(const QStringList &extra = {});
    // Ends it as a session's end or an update does (SIGTERM), and waits.
    void stop();
    // Stopped and started again with the options of start() and `more`
    // (for this run only); with --state it keeps its registrations.
    bool restart(const QStringList &more = {});

private:
    bool launch(const QStringList &arguments);

    QProcess m_process;
    QStringList m_extra;
};

} // namespace ordalis::testing
