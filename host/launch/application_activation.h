#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QQuickWindow;

namespace ordalis {

// What a forwarded address asks of the running app.
struct ForwardedAddress
{
    enum class Kind {
        Refused, // not a page of the running service: nothing is opened
        Service, // the service's origin itself: the window comes to the front
        Page,    // a page of the service: opened like a notification's link
    };
    Kind kind = Kind::Refused;
    QUrl url;
};

// Only pages of the origin the app runs against: a launch never switches a
// running session to another service.
ForwardedAddress classifyForwardedAddress(const QString &address, const QString &serviceOrigin);

// The running instance's org.freedesktop.Application object: desktop
// launchers and a second `ordalis` reach the app through it. Only the
// session bus of the same user can call.
class ApplicationActivation : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static constexpr QStringView kObjectPath = u"/app/ordalis/Ordalis";
    static constexpr QStringView kInterface = u"org.freedesktop.Application";
    static constexpr QStringView kAddressRefused = u"app.ordalis.Ordalis.Error.AddressRefused";
    static constexpr QStringView kNoSuchAction = u"app.ordalis.Ordalis.Error.NoSuchAction";
    // The one action: a notification's link, sent back by a notification
    // server that keeps the link with the notification (org.gtk.Notifications)
    // and starts the app through the bus when it is closed.
    static constexpr QStringView kOpenLinkAction = u"open-link";

    explicit ApplicationActivation(QDBusConnection bus, QObject *parent = nullptr);

    // Exports the object; false when the bus is missing or refuses.
    bool exportOnBus();
    // The window brought to the front on activation.
    void setWindow(QQuickWindow *window);
    // A notification's link to open, after the window came to the front.
    std::function<void(const QString &page)> notificationOpened;
    // A run without a window yet (the bus started it): a call that brings
    // the window to the front makes it; it comes to the front once set.
    std::function<void()> windowWanted;

    // Un-minimises, raises and activates the window; platformData may hold
    // the launcher's or notification server's "activation-token".
    void bringWindowToFront(const QVariantMap &platformData);

public slots:
    Q_SCRIPTABLE void Activate(const QVariantMap &platformData);
    Q_SCRIPTABLE void Open(const QStringList &uris, const QVariantMap &platformData);
    Q_SCRIPTABLE void ActivateAction(const QString &actionName, const QVariantList &parameter,
                                     const QVariantMap &platformData);

private:
    // Classifies and opens one address; false when it was refused.
    bool openAddress(const QString &address, const QVariantMap &platformData, bool fromNotification);
    void refuse(QStringView errorName, const QString &text);

    QDBusConnection m_bus;
    QPointer<QQuickWindow> m_window;
    // What the call that asked for a window not yet made gave for it.
    std::optional<QVariantMap> m_waitingForWindow;
};

} // namespace ordalis
