#include "perfil.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/service_config.h"
#include "channel_messages.h"
#include "external_links.h"
#include "page_contract.h"
#include "platform/haptics.h"
#include "platform/page_navigator.h"
#include "platform/url_launcher.h"
#include "push/app_push.h"
#include "push/kept_push_owner.h"
#include "query_flags.h"
#include "script_chain.h"
#include "sharing.h"
#include "shell/avatar_state.h"
#include "shell/perfil_scroll.h"
#include "shell/system_page_services.h"
#include "shell/web_view_warmup.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr auto kTabInterno = "tabinterno:"_L1;

template <typename Callback, typename... Args>
void call(const Callback &callback, Args &&...args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

} // namespace

Perfil::Perfil(QObject *parent) : TabPage(PageKind::Perfil, &perfil::mtLog, parent)
{}

void Perfil::startFromTabs(Tabs &tabs, WebViewAdapter *view)
{
    start(perfilInputs(tabs), view, systemPageServices());
}

void Perfil::start(PerfilInputs inputs, WebViewCommands *view, PageServices services)
{
    Q_ASSERT(services.shareSheet);
    if (!begin(view, services, inputs.retrySignal))
        return;
    m_inputs = std::move(inputs);

    call(m_inputs.afterFirstFrame, this, [this] { mtWarmupWebView(); });

    TabHostListeners &fromTabs = m_tabHostListeners;
    if (m_inputs.switchNegocioSignal)
        fromTabs.switchNegocio = ScopedListener<int>(*m_inputs.switchNegocioSignal, [this] { mtOnSwitchNegocio(); });
    if (m_inputs.urlDestinoSignal)
        fromTabs.urlDestino = ScopedListener<NullableString>(*m_inputs.urlDestinoSignal, [this] { mtOnUrlDestino(); });
    if (m_inputs.sessionRefreshSignal)
        m_sessionRefreshListener =
            ScopedListener<int>(*m_inputs.sessionRefreshSignal, [this] { mtOnSessionRefresh(); });

    // The slot outlives the page; the action checks that the page is still there.
    perfilScrollSlot() = std::make_shared<PerfilScroll>(PerfilScroll{[page = QPointer<Perfil>(this)] {
        if (page)
            page->scrollToTop();
    }});

    loadPerfilStart();
    // A destination handed over before this page started (the tab host
    // starts it after the Explore tab's first load) opens now.
    if (m_inputs.urlDestinoSignal && m_inputs.urlDestinoSignal->value())
        mtOnUrlDestino();
}

QColor Perfil::topColor() const
{
    return QColor::fromRgba(perfil::mtTopColor(currentUrl(), m_tabInterno));
}

bool Perfil::blurStrip() const
{
    return !perfil::mtNoBlur(currentUrl());
}

QUrl Perfil::retryUrl() const
{
    return QUrl(mtServiceOrigin() + u"/perfil/#encurso"_s);
}

// The profile and the business board, whatever their state.
bool Perfil::isOwnPage(const QUrl &url) const
{
    const QString path = url.path();
    return path.startsWith("/perfil"_L1) || path.startsWith("/tablero"_L1);
}

void Perfil::scrollToTop()
{
    // Elsewhere than on the service, the tab's own page is the top.
    if (!showsServicePage()) {
        goHome();
        return;
    }
    if (webView())
        webView()->runScript(scripts::perfilScrollTop());
}

void Perfil::finished(const QString &address)
{
    call(m_inputs.onUrlChange, address);
    runScriptChain(webView(), {scripts::isIosApp(), scripts::styleSheet(StyleVariant::B), scripts::avatarProbe()}, this,
                   {});
}

QString Perfil::webErrorLine(int code, const QString &description, bool isMainFrame) const
{
    Q_UNUSED(description);
    return u"WEB ERROR: %1 isForMainFrame=%2"_s.arg(code).arg(isMainFrame ? u"true"_s : u"false"_s);
}

void Perfil::mtOnSwitchNegocio()
{
    mtVibrarLargo(*services().haptics, this);
    if (webView())
        webView()->load(QUrl(mtServiceOrigin() + u"/perfil/index_switch_a_user.php"_s));
}

void Perfil::mtOnSessionRefresh()
{
    if (webView())
        webView()->reload();
}

void Perfil::mtOnUrlDestino()
{
    const NullableString destino = m_inputs.urlDestinoSignal->value();
    if (!destino || destino->isEmpty())
        return;
    const QString &address = *destino;
    // The address comes from a notification's payload: only web addresses
    // are opened, never scripts or local files.
    const QUrl url(address);
    if (!url.isValid() || !isWebAddress(url)) {
        perfil::mtLog(u"URL DESTINO ignorada: "_s + address);
        return;
    }
    if (perfil::mtNoPush(address)) {
        if (webView())
            webView()->load(url);
        return;
    }
    services().haptics->play(HapticKind::SelectionClick);
    // The user tapped the notification.
    if (!services().navigator->pushPerfilPage(url, true, reloadCallbackFor(address)) && webView())
        webView()->load(url);
}

void Perfil::mtWarmupWebView()
{
    const QString error = warmUpWebView(this);
    if (error.isEmpty())
        perfil::mtLog(u"WEBVIEW WARMUP: ok"_s);
    else
        perfil::mtLog(u"WEBVIEW WARMUP FAIL: "_s + error);
}

void Perfil::pageLogMessage(const QString &message)
{
    const bool sessionWasActive = avatarState().mtSesionActiva;
    applyPerfilAvatarMessage(message, mtServiceOrigin());
    // Signed out: the pushes of this device are nobody's any more.
    if ((sessionWasActive && !avatarState().mtSesionActiva) || message == "logout:1"_L1)
        forgetKeptPushOwner();
    if (message.startsWith(kTabInterno)) {
        m_tabInterno = message.mid(kTabInterno.size()).trimmed();
        emit redrawn();
    }
    if (message == "logout:1"_L1)
        call(m_inputs.onIrExplorar);
}

} // namespace ordalis
