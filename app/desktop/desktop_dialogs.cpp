/*
 * Decides whether native file dialogs can be used, from the platform theme named in the
 * environment when the single instance is made. For GTK the answer is known at once, from a plugin
 * file on disk. For the portal it comes later, in the reply to an asynchronous D-Bus call: native
 * stays false until then, and nativeChanged() announces the switch.
 */
#include "desktop_dialogs.h"

#include "base/app_log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QFileInfo>
#include <QLibraryInfo>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
// Long enough for the bus to start the portal on a desktop that has one.
constexpr int kProbeTimeoutMs = 10000;
} // namespace

DesktopDialogs::DesktopDialogs(QObject *parent) : QObject(parent)
{
    const QString theme = qEnvironmentVariable("QT_QPA_PLATFORMTHEME");
    if (theme == "xdgdesktopportal"_L1) {
        probePortal();
        return;
    }
    // Qt falls back on its generic theme where the one named is missing.
    m_native = theme == "gtk3"_L1
               && QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + u"/platformthemes/libqgtk3.so"_s);
    if (m_native)
        mtLog(u"DIALOGOS: selector de archivos de GTK"_s);
}

DesktopDialogs &DesktopDialogs::instance()
{
    static auto *dialogs = new DesktopDialogs;
    return *dialogs;
}

// Reading a property shows that the file chooser interface is there without opening a dialog, and
// the call does not block the window while the bus starts the portal.
void DesktopDialogs::probePortal()
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_s, u"/org/freedesktop/portal/desktop"_s,
                                       u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    message << u"org.freedesktop.portal.FileChooser"_s << u"version"_s;
    auto *watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message, kProbeTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        // Deferred because the watcher is still emitting this signal.
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // An error, a timeout included, leaves native at false, so there is no change to signal.
        if (reply.isError()) {
            mtLog(u"DIALOGOS: sin selector de archivos del escritorio ("_s + reply.error().name()
                  + u"); se usa el de la ventana"_s);
            return;
        }
        mtLog(u"DIALOGOS: selector de archivos del escritorio, version %1"_s.arg(reply.value().variant().toUInt()));
        m_native = true;
        emit nativeChanged();
    });
}

} // namespace ordalis
