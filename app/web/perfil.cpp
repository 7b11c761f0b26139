#include "perfil.h"

#include "external_links.h"
#include "js_dialog_answer.h"
#include "page_contract.h"
#include "perfil_scroll.h"
#include "platform/connectivity.h"
#include "platform/haptics.h"
#include "platform/page_navigator.h"
#include "platform/url_launcher.h"
#include "push/app_push.h"
#include "query_flags.h"
#include "script_chain.h"
#include "sharing.h"
#include "shell/app_locale.h"
#include "shell/app_log.h"
#include "shell/avatar_state.h"
#include "shell/lang.h"
#include "shell/service_config.h"
#include "web_view_warmup.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr auto kTabInterno = "tabinterno:"_L1;

QString addressOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

template <typename Callback, typename... Args>
void call(const Callback &callback, Args &&...args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

} // namespace

Perfil::Perfil(QObject *parent)
    : TabPageBinding(PageKind::Perfil, parent), m_connectivity(this, &perfil::mtLog)
{
}

void Perfil::startFromTabs(Tabs &tabs, WebViewAdapter *view)
{
    start(perfilInputs(tabs), view, systemPageServices());
}

void Perfil::start(PerfilInputs inputs, WebViewCommands *view, PageServices services)
{
    if (m_started)
        return;
    Q_ASSERT(view && services.connectivity && services.haptics && services.urlLauncher
             && services.navigator && services.dialogs && services.shareSheet);
    m_started = true;
    m_inputs = std::move(inputs);
    m_view = ViewHandle(view);
    m_services = services;
    m_connectivity.setConnectivity(m_services.connectivity);

    call(m_inputs.afterFirstFrame, this, [this] { mtWarmupWebView(); });

    TabHostListeners &fromTabs = m_tabHostListeners;
    if (m_inputs.switchNegocioSignal)
        fromTabs.switchNegocio = ScopedListener<int>(*m_inputs.switchNegocioSignal,
                                                     [this] { mtOnSwitchNegocio(); });
    if (m_inputs.retrySignal)
        fromTabs.retry = ScopedListener<int>(*m_inputs.retrySignal, [this] { mtReintentar(); });
    if (m_inputs.urlDestinoSignal)
        fromTabs.urlDestino = ScopedListener<NullableString>(*m_inputs.urlDestinoSignal,
                                                                [this] { mtOnUrlDestino(); });
    if (m_inputs.sessionRefreshSignal)
        m_sessionRefreshListener = ScopedListener<int>(*m_inputs.sessionRefreshSignal,
                                                       [this] { mtOnSessionRefresh(); });

    // The slot outlives the page; the action checks that the page is still there.
    perfilScrollSlot() = std::make_shared<PerfilScroll>(PerfilScroll{[page = QPointer<Perfil>(this)] {
        if (page)
            page->scrollToTop();
    }});

    loadWithLanguage(QUrl(mtServiceOrigin() + u"/perfil/"_s));
}

QColor Perfil::topColor() const
{
    return QColor::fromRgba(perfil::mtTopColor(m_currentUrl, m_tabInterno));
}

bool Perfil::blurStrip() const
{
    return !perfil::mtNoBlur(m_currentUrl);
}

QString Perfil::loadingText() const
{
    return Lang::t(u"mt_cargando"_s, AppLocale::appLanguage());
}

void Perfil::retryTap()
{
    if (m_inputs.retrySignal)
        m_inputs.retrySignal->bump();
}

void Perfil::scrollToTop()
{
    if (m_view)
        m_view->runScript(scripts::perfilScrollTop());
}

void Perfil::loadWithLanguage(const QUrl &url)
{
    if (!m_view)
        return;
    const QByteArray acceptLanguage = AppLocale::acceptLanguage().toUtf8();
    m_languageLoad = LanguageLoad{addressOf(url), acceptLanguage};
    m_view->load(url, acceptLanguage);
}

bool Perfil::decideOnline(const QUrl &url, const QString &address, bool isMainFrame)
{
    QByteArray acceptLanguage;
    if (m_languageLoad && m_languageLoad->address == address)
        acceptLanguage = std::exchange(m_languageLoad, std::nullopt)->acceptLanguage;

    auto blocked = [this, address] {
        perfil::mtLog(u"NAV BLOCKED (sin internet): "_s + address);
        m_offline = true;
        m_loading = false;
        emit redrawn();
    };
    // Only a main-frame navigation can be issued again from here; a frame's
    // navigation refused while offline stays refused.
    std::function<void()> reissue;
    if (isMainFrame) {
        reissue = [this, url, acceptLanguage] {
            if (!m_view)
                return;
            if (!acceptLanguage.isEmpty())
                m_languageLoad = LanguageLoad{addressOf(url), acceptLanguage};
            m_view->load(url, acceptLanguage);
        };
    }
    return m_connectivity.admit(address, std::move(blocked), std::move(reissue));
}

bool Perfil::navigationRequested(const QUrl &url, bool isMainFrame)
{
    const QString address = addressOf(url);
    perfil::mtLog(u"NAV CHECK: "_s + address);
    if (!decideOnline(url, address, isMainFrame))
        return false;

    if (mtEsLinkExterno(address)) {
        mtAbrirExterno(address, *m_services.urlLauncher);
        return false;
    }
    // Frames included: the profile page only lives under the slash address.
    if (address == mtServiceOrigin() + u"/perfil"_s) {
        loadWithLanguage(QUrl(mtServiceOrigin() + u"/perfil/"_s));
        return false;
    }

    perfil::mtLog(u"NAV: "_s + address);
    const bool never = perfil::mtNoPush(address);
    // A pushed page or a dialog covers the tabs: the link loads in place.
    if (!m_services.navigator->tabsAreTopMost())
        return true;
    if (perfil::mtVibracionLarga(address))
        mtVibrarLargo(*m_services.haptics, this);
    if (isMainFrame && !never) {
        perfil::mtLog(u"PUSH DECISION: haciendo push a "_s + address);
        m_services.haptics->play(HapticKind::SelectionClick);
        m_services.navigator->pushPerfilPage(url, reloadCallbackFor(address));
        return false;
    }
    perfil::mtLog(u"PUSH DECISION: NO push, navega inline: "_s + address);
    return true;
}

std::function<void()> Perfil::reloadCallbackFor(const QString &address)
{
    if (!mtRecargarPadreAlVolver(address))
        return {};
    return [page = QPointer<Perfil>(this)] {
        if (page)
            page->reloadFromPushedPage();
    };
}

void Perfil::pageStarted(const QUrl &url)
{
    perfil::mtLog(u"PAGE START: "_s + addressOf(url));
    m_loading = true;
    emit redrawn();
}

void Perfil::pageFinished(const QUrl &url)
{
    const QString address = addressOf(url);
    const bool failedHere = m_failedUrl == address;

    m_loading = false;
    m_reloading = false;
    m_currentUrl = address;
    call(m_inputs.onUrlChange, address);
    // The offline screen stays when the failed address itself reports a finish.
    if (!failedHere)
        m_offline = false;
    emit redrawn();
    m_failedUrl.reset();

    runScriptChain(m_view,
                   {scripts::isIosApp(), scripts::styleSheet(StyleVariant::B), scripts::avatarProbe()},
                   this, {});
}

void Perfil::resourceError(int code, const QString &description, bool isMainFrame,
                           const QUrl &failingUrl)
{
    Q_UNUSED(description);
    perfil::mtLog(u"WEB ERROR: %1 isForMainFrame=%2"_s.arg(code).arg(isMainFrame ? u"true"_s : u"false"_s));
    // Frame load interrupted and cancelled loads are no failures.
    if (code == 102 || code == -999)
        return;
    m_failedUrl = failingUrl.isEmpty() ? std::nullopt : std::optional<QString>(addressOf(failingUrl));
    m_offline = true;
    // This engine reports no finish after a failed main-frame load: without
    // this the loading cover would hide the offline screen for good.
    if (isMainFrame)
        m_loading = false;
    emit redrawn();
}

void Perfil::renderProcessGone(const QString &reason)
{
    // The view is blank now; the offline screen's retry loads the profile
    // again in a fresh process. No automatic reload, so a page that keeps
    // crashing cannot loop.
    perfil::mtLog(u"WEB PROCESS TERMINADO: "_s + reason);
    m_offline = true;
    m_loading = false;
    emit redrawn();
}

void Perfil::mtReintentar()
{
    m_offline = false;
    m_reloading = true;
    emit redrawn();
    if (m_view)
        m_view->load(QUrl(mtServiceOrigin() + u"/perfil/#encurso"_s));
}

void Perfil::mtOnSwitchNegocio()
{
    mtVibrarLargo(*m_services.haptics, this);
    if (m_view)
        m_view->load(QUrl(mtServiceOrigin() + u"/perfil/index_switch_a_user.php"_s));
}

void Perfil::mtOnSessionRefresh()
{
    if (m_view)
        m_view->reload();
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
    if (!url.isValid() || (url.scheme() != "https"_L1 && url.scheme() != "http"_L1)) {
        perfil::mtLog(u"URL DESTINO ignorada: "_s + address);
        return;
    }
    if (perfil::mtNoPush(address)) {
        if (m_view)
            m_view->load(url);
        return;
    }
    m_services.haptics->play(HapticKind::SelectionClick);
    m_services.navigator->pushPerfilPage(url, reloadCallbackFor(address));
}

void Perfil::mtWarmupWebView()
{
    const QString error = warmUpWebView(this);
    if (error.isEmpty())
        perfil::mtLog(u"WEBVIEW WARMUP: ok"_s);
    else
        perfil::mtLog(u"WEBVIEW WARMUP FAIL: "_s + error);
}

void Perfil::reloadFromPushedPage()
{
    m_reloading = true;
    emit redrawn();
    if (m_view)
        m_view->reload();
}

void Perfil::channelMessage(const QString &channel, const QString &message)
{
    if (channel == "MTLOG"_L1)
        onMtLog(message);
    else if (channel == "MTPUSH"_L1)
        onMtPush(message);
    else if (channel == "MTHAPTIC"_L1)
        mtHapticDesdeTipo(message, *m_services.haptics);
    else if (channel == "MTSHARE"_L1)
        mtShareQuiet(message, *m_services.shareSheet, this);
    else if (channel == "MTCSV"_L1)
        mtCsvMessage(message, *m_services.shareSheet, this);
}

void Perfil::onMtLog(const QString &message)
{
    perfil::mtLog(u"JS: "_s + message);
    applyPerfilAvatarMessage(message, mtServiceOrigin());
    if (message.startsWith("turnos:"_L1))
        mtSetTurnosCantidad(parseTurnos(message));
    if (message.startsWith(kTabInterno)) {
        m_tabInterno = message.mid(kTabInterno.size()).trimmed();
        emit redrawn();
    }
    if (message == "logout:1"_L1)
        call(m_inputs.onIrExplorar);
}

void Perfil::onMtPush(const QString &message)
{
    const Parsed<PushRequest> parsed = parsePushMessage(message);
    if (!parsed.value) {
        perfil::mtLog(u"MTPUSH parse error: "_s + parsed.error);
        return;
    }
    const PushRequest &request = *parsed.value;
    if (request.telefono.isEmpty())
        return;
    if (request.accion == "verificar"_L1)
        mtVerificarPushActivo(request.telefono, request.tipo);
    else
        mtPedirPushToken(request.telefono, request.tipo);
}

void Perfil::javaScriptDialog(const JsDialogRequest &request, JsDialogReply reply)
{
    auto answerPage = [kind = request.kind, reply = std::move(reply)](const JsDialogAnswer &answer) {
        reply(pageAnswerFor(kind, answer));
    };
    m_services.dialogs->present(request, /*enterAccepts=*/true, std::move(answerPage));
}

} // namespace ordalis
