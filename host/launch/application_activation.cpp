#include "launch/application_activation.h"

#include "base/app_log.h"
#include "base/service_config.h"
#include "base/shared_signals.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QQuickWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Longer is not an address a launcher hands over.
constexpr qsizetype kMaxAddressLength = 8 * 1024;
constexpr qsizetype kMaxTokenLength = 512;

// The launcher's activation token, for the compositor to let the window
// take the focus; only plain printable text is passed on.
QByteArray activationToken(const QVariantMap &platformData)
{
    for (const auto key : {"activation-token"_L1, "desktop-startup-id"_L1}) {
        const QVariant value = platformData.value(key);
        if (value.typeId() != QMetaType::QString)
            continue;
        const QByteArray token = value.toString().toUtf8();
        const bool printable = std::all_of(token.cbegin(), token.cend(), [](char c) { return c > 0x20 && c < 0x7F; });
        if (!token.isEmpty() && token.size() <= kMaxTokenLength && printable)
            return token;
    }
    return {};
}

} // namespace

ForwardedAddress classifyForwardedAddress(const QString &address, const QString &serviceOrigin)
{
    if (address.size() > kMaxAddressLength)
        return {};
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || !isWebAddress(url) || !url.userInfo().isEmpty())
        return {};
    if (originOf(url) != serviceOrigin)
        return {};
    const bool originOnly = (url.path().isEmpty() || url.path() == "/"_L1) && !url.hasQuery() && !url.hasFragment();
    return {originOnly ? ForwardedAddress::Kind::Service : ForwardedAddress::Kind::Page, url};
}

ApplicationActivation::ApplicationActivation(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{}

bool ApplicationActivation::exportOnBus()
{
    if (!m_bus.isConnected())
        return false;
    return m_bus.registerObject(kObjectPath.toString(), this, QDBusConnection::ExportScriptableSlots);
}

void ApplicationActivation::setWindow(QQuickWindow *window)
{
    m_window = window;
    if (m_window && m_waitingForWindow)
        bringWindowToFront(*std::exchange(m_waitingForWindow, std::nullopt));
}

void ApplicationActivation::Activate(const QVariantMap &platformData)
{
    mtLog(u"INSTANCIA: activar"_s);
    bringWindowToFront(platformData);
}

void ApplicationActivation::Open(const QStringList &uris, const QVariantMap &platformData)
{
    // One profile tab to open it in: one address per call.
    if (uris.size() != 1) {
        refuse(kAddressRefused, u"one address at a time, not %1"_s.arg(uris.size()));
        return;
    }
    openAddress(uris.constFirst(), platformData, false);
}

bool ApplicationActivation::openAddress(const QString &address, const QVariantMap &platformData, bool fromNotification)
{
    const QString origin = mtServiceOrigin();
    const ForwardedAddress forwarded = classifyForwardedAddress(address, origin);
    if (forwarded.kind == ForwardedAddress::Kind::Refused) {
        mtLog(u"INSTANCIA: abrir rechazado, no es una pagina de "_s + origin);
        refuse(kAddressRefused,
               u"Ordalis is running with the service at "_s + origin + u"; it opens only that service's pages"_s);
        return false;
    }
    bringWindowToFront(platformData);
    if (forwarded.kind == ForwardedAddress::Kind::Service) {
        mtLog(u"INSTANCIA: abrir el servicio"_s);
        return true;
    }
    const QString page = forwarded.url.toString(QUrl::FullyEncoded);
    // Before the window has its views the link waits with the push
    // bridge, as a notification's does.
    if ((fromNotification || !m_window) && notificationOpened) {
        mtLog(
            (fromNotification ? u"INSTANCIA: abrir desde una notificacion "_s : u"INSTANCIA: abrir al tener ventana "_s)
            + page);
        notificationOpened(page);
        return true;
    }
    mtLog(u"INSTANCIA: abrir "_s + page);
    mtPushUrlDestino().set(page);
    return true;
}

void ApplicationActivation::ActivateAction(const QString &actionName, const QVariantList &parameter,
                                           const QVariantMap &platformData)
{
    if (actionName != kOpenLinkAction) {
        refuse(kNoSuchAction, u"Ordalis has no action named \""_s + actionName.left(64) + u"\""_s);
        return;
    }
    // The link is the action's one string; the bus hands it over wrapped
    // in a variant.
    QVariant link = parameter.size() == 1 ? parameter.constFirst() : QVariant();
    if (link.canConvert<QDBusVariant>())
        link = link.value<QDBusVariant>().variant();
    if (link.typeId() != QMetaType::QString) {
        refuse(kAddressRefused, u"open-link takes one address"_s);
        return;
    }
    openAddress(link.toString(), platformData, true);
}

void ApplicationActivation::bringWindowToFront(const QVariantMap &platformData)
{
    if (!m_window) {
        if (windowWanted) {
            m_waitingForWindow = platformData;
            mtLog(u"INSTANCIA: se abre la ventana"_s);
            windowWanted();
            return;
        }
        mtLog(u"INSTANCIA: todavia no hay ventana que traer al frente"_s);
        return;
    }
    // Qt's Wayland backend hands this token to the compositor on the next
    // activation request and then drops it; elsewhere it would only linger
    // for the programs the app starts.
    const QByteArray token = activationToken(platformData);
    if (!token.isEmpty() && QGuiApplication::platformName().startsWith("wayland"_L1))
        qputenv("XDG_ACTIVATION_TOKEN", token);
    if (m_window->windowStates().testFlag(Qt::WindowMinimized))
        m_window->setWindowStates(m_window->windowStates() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
    mtLog(u"INSTANCIA: ventana al frente"_s);
}

void ApplicationActivation::refuse(QStringView errorName, const QString &text)
{
    if (calledFromDBus())
        sendErrorReply(errorName.toString(), text);
}

} // namespace ordalis
