#include "push/desktop_notification_center.h"

#include "desktop/permissions.h"
#include "launch/application_activation.h"
#include "location/geo_log.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <canberra.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcNotifications, "ordalis.notifications")

namespace ordalis {

namespace {

constexpr auto kService = "org.freedesktop.Notifications"_L1;
constexpr auto kPath = "/org/freedesktop/Notifications"_L1;
// The desktop shell's own notifications (GNOME Shell): a notification
// keeps its action and link, and a click on it starts the app when closed.
constexpr auto kGtkService = "org.gtk.Notifications"_L1;
constexpr auto kGtkPath = "/org/gtk/Notifications"_L1;
// Notifications the app still remembers for a click; older ones just open
// the app.
constexpr qsizetype kMaxShown = 64;

} // namespace

DesktopNotificationCenter::DesktopNotificationCenter(QDBusConnection bus, Prompt prompt, QString soundFile,
                                                     SoundPlayer playSound, QString icon, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_prompt(std::move(prompt)), m_soundFile(std::move(soundFile)),
      m_playSound(std::move(playSound)), m_icon(icon.isEmpty() ? kAppId.toString() : std::move(icon))
{
    if (!m_bus.isConnected())
        return;
    // Matched on the server's name: another client cannot fake a click.
    m_bus.connect(QString(kService), QString(kPath), QString(kService), u"ActionInvoked"_s, this,
                  SLOT(onActionInvoked(uint, QString)));
    // Sent just before ActionInvoked by servers that support activation.
    m_bus.connect(QString(kService), QString(kPath), QString(kService), u"ActivationToken"_s, this,
                  SLOT(onActivationToken(uint, QString)));
    m_bus.connect(QString(kService), QString(kPath), QString(kService), u"NotificationClosed"_s, this,
                  SLOT(onNotificationClosed(uint, uint)));
    // Servers that read markup in the body get a message's text escaped;
    // until the server says, it is escaped.
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(QDBusMessage::createMethodCall(kService, kPath, kService, u"GetCapabilities"_s)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        done->deleteLater();
        const QDBusPendingReply<QStringList> reply = *done;
        if (!reply.isError()) {
            m_bodyMarkup = reply.value().contains(u"body-markup"_s);
            m_serverPlaysSounds = reply.value().contains(u"sound"_s);
        }
    });
}

NotificationAuthorization DesktopNotificationCenter::authorizationStatus() const
{
    switch (Permissions::notifications()) {
    case PermissionState::Allowed:
        return NotificationAuthorization::Authorized;
    case PermissionState::Refused:
        return NotificationAuthorization::Denied;
    case PermissionState::NotDecided:
        break;
    }
    return NotificationAuthorization::NotDetermined;
}

void DesktopNotificationCenter::requestAuthorization(std::function<void(bool, const QString &)> answer)
{
    const NotificationAuthorization status = authorizationStatus();
    if (status != NotificationAuthorization::NotDetermined || !m_prompt) {
        answer(status == NotificationAuthorization::Authorized, {});
        return;
    }
    // One question at a time: everyone who asks meanwhile gets its answer.
    m_waiting.push_back(std::move(answer));
    if (m_asking)
        return;
    m_asking = true;
    QPointer<DesktopNotificationCenter> self(this);
    m_prompt([self](PermissionAnswer answer) {
        if (!self)
            return;
        // Closed without an answer: asked again next time.
        const bool allowed = answer == PermissionAnswer::Allowed;
        if (answer != PermissionAnswer::Dismissed)
            Permissions::setNotifications(allowed ? PermissionState::Allowed : PermissionState::Refused);
        self->m_asking = false;
        const auto waiting = std::exchange(self->m_waiting, {});
        for (const auto &reply : waiting)
            reply(allowed, {});
    });
}

void DesktopNotificationCenter::present(const PushNotification &notification, PresentationOptions options)
{
    if (authorizationStatus() != NotificationAuthorization::Authorized) {
        qCDebug(lcNotifications) << "not allowed, not shown:" << notification.title;
        return;
    }
    if (options.banner) {
        show(notification, options.sound);
        emit notificationShown();
    } else if (options.sound && m_playSound)
        m_playSound(m_soundFile);
    if (options.badge && notification.badge)
        setBadge(*notification.badge);
}

void DesktopNotificationCenter::show(const PushNotification &notification, bool withSound)
{
    if (!m_bus.isConnected()) {
        mtGeoLog(u"push: notificacion no mostrada: sin bus de sesion D-Bus"_s);
        return;
    }
    if (m_bus.interface()->isServiceRegistered(kGtkService).value()) {
        showThroughShell(notification, withSound);
        return;
    }
    QVariantMap hints{{u"desktop-entry"_s, kAppId.toString()}, {u"urgency"_s, QVariant::fromValue<uchar>(1)}};
    // One sound, whoever plays it: a server that plays sounds gets the
    // file; for one that says nothing of sounds (dunst, xfce4-notifyd) the
    // app plays it, and the server is asked to stay quiet.
    if (withSound && m_serverPlaysSounds) {
        hints.insert(u"sound-file"_s, m_soundFile);
    } else {
        hints.insert(u"suppress-sound"_s, true);
        if (withSound && m_playSound)
            m_playSound(m_soundFile);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, u"Notify"_s);
    call << u"Ordalis"_s << uint(0) << m_icon << notification.title
         << (m_bodyMarkup ? notification.body.toHtmlEscaped() : notification.body)
         << QStringList{u"default"_s, u"Abrir"_s} << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, userInfo = notification.userInfo](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError()) {
                    mtGeoLog(u"push: notificacion no mostrada: "_s + reply.error().message());
                    return;
                }
                if (m_shown.size() >= kMaxShown)
                    m_shown.erase(m_shown.begin());
                m_shown.insert(reply.value(), userInfo);
            });
}

void DesktopNotificationCenter::showThroughShell(const PushNotification &notification, bool withSound)
{
    // The link travels with the notification: the shell hands it back to
    // ApplicationActivation's "open-link", through the bus, which starts
    // the app if it has to. Without one, a click just activates the app.
    QVariantMap shown{{u"title"_s, notification.title}, {u"body"_s, notification.body}, {u"priority"_s, u"normal"_s}};
    const QVariant link = notification.userInfo.value(u"mt_url"_s);
    if (link.typeId() == QMetaType::QString) {
        shown.insert(u"default-action"_s, u"app."_s + ApplicationActivation::kOpenLinkAction.toString());
        shown.insert(u"default-action-target"_s, link.toString());
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kGtkService, kGtkPath, kGtkService, u"AddNotification"_s);
    call << kAppId.toString() << u"push-%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(++m_shellNotifications)
         << shown;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        if (finished->isError())
            mtGeoLog(u"push: notificacion no mostrada: "_s + finished->error().message());
    });
    // The shell plays its own sound for the app; the message's is ours.
    if (withSound && m_playSound)
        m_playSound(m_soundFile);
}

void DesktopNotificationCenter::setBadge(qint64 count)
{
    m_badgeCount = count;
    if (!m_bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(u"/app/ordalis/Ordalis/LauncherEntry"_s,
                                                     u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s);
    update << u"application://"_s + kAppId.toString() + u".desktop"_s
           << QVariantMap{{u"count"_s, count}, {u"count-visible"_s, count > 0}};
    m_bus.send(update);
}

void DesktopNotificationCenter::clearBadge()
{
    if (m_badgeCount != 0)
        setBadge(0);
}

void DesktopNotificationCenter::onActivationToken(uint id, const QString &token)
{
    constexpr qsizetype kMaxTokenLength = 512;
    if (token.size() <= kMaxTokenLength)
        m_activationToken = {id, token.toUtf8()};
}

void DesktopNotificationCenter::onActionInvoked(uint id, const QString &actionKey)
{
    // ActionInvoked reaches every client on the bus: only ids this run
    // showed are its own.
    const auto shown = m_shown.constFind(id);
    if (shown == m_shown.cend() || actionKey != u"default")
        return;
    const QByteArray token = m_activationToken.first == id ? std::exchange(m_activationToken, {}).second : QByteArray();
    if (clicked)
        clicked(token);
    const QVariantMap userInfo = shown.value();
    m_shown.remove(id);
    if (opened)
        opened(userInfo);
}

void DesktopNotificationCenter::onNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    // Some servers close a notification before they report its click.
    QTimer::singleShot(1000, this, [this, id] { m_shown.remove(id); });
}

void playSoundFile(const QString &file)
{
    // One context for the run: the desktop's sound system (PulseAudio,
    // PipeWire, ALSA) as the user set it up, for an event sound of the app.
    static ca_context *context = [] {
        ca_context *made = nullptr;
        if (ca_context_create(&made) != CA_SUCCESS)
            return static_cast<ca_context *>(nullptr);
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "Ordalis", CA_PROP_APPLICATION_ID,
                                kAppId.toString().toUtf8().constData(), CA_PROP_APPLICATION_ICON_NAME,
                                kAppId.toString().toUtf8().constData(), nullptr);
        return made;
    }();
    if (!context) {
        qCDebug(lcNotifications) << "no sound context for" << file;
        return;
    }
    const int played = ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, file.toUtf8().constData(), CA_PROP_EVENT_ID,
                                       "message-new-instant", CA_PROP_MEDIA_ROLE, "event", CA_PROP_EVENT_DESCRIPTION,
                                       "Ordalis", nullptr);
    if (played != CA_SUCCESS)
        qCDebug(lcNotifications) << "sound not played:" << ca_strerror(played);
}

QString notificationIcon(const QString &resource, const QString &dataDirectory)
{
    // The installed app's icon is in the icon theme (the hicolor theme of
    // the data folders, where notification servers look); a run from the
    // build folder has its own copy.
    const QString name = kAppId.toString();
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QDir theme(folder + u"/icons/hicolor"_s);
        if (QFileInfo::exists(theme.filePath(u"scalable/apps/"_s + name + u".svg"_s))
            || QFileInfo::exists(theme.filePath(u"128x128/apps/"_s + name + u".png"_s)))
            return name;
    }
    const QString target = QDir(dataDirectory).filePath(u"Icons/"_s + name + u".png"_s);
    if (!QFileInfo::exists(target)) {
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(resource, target))
            return name;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    return QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded);
}

} // namespace ordalis
