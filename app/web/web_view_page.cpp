#include "web_view_page.h"

#include "external_links.h"
#include "js_dialog_answer.h"
#include "page_contract.h"
#include "platform/connectivity.h"
#include "platform/haptics.h"
#include "platform/page_navigator.h"
#include "platform/url_launcher.h"
#include "push/app_push.h"
#include "query_flags.h"
#include "script_chain.h"
#include "shell/app_locale.h"
#include "shell/app_log.h"
#include "shell/avatar_state.h"
#include "shell/lang.h"
#include "shell/service_config.h"

#include <QDebug>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

QString addressOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

QString applicationStateName(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationSuspended:
        return u"suspended"_s;
    case Qt::ApplicationHidden:
        return u"hidden"_s;
    case Qt::ApplicationInactive:
        return u"inactive"_s;
    case Qt::ApplicationActive:
        return u"active"_s;
    }
    return QString::number(int(state));
}

template <typename Callback, typename... Args>
void call(const Callback &callback, Args &&...args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

} // namespace

WebViewPage::WebViewPage(QObject *parent)
    : TabPageBinding(PageKind::Explore, parent), m_connectivity(this, &mtLog)
{
}

WebViewPage::~WebViewPage()
{
    if (m_started) {
        routeObserver().unsubscribe(this);
        mtLog(u"WebViewPage dispose"_s);
    }
}

void WebViewPage::startFromTabs(Tabs &tabs, WebViewAdapter *view)
{
    start(webViewPageInputs(tabs), view, systemPageServices());
}

void WebViewPage::start(WebViewPageInputs inputs, WebViewCommands *view, PageServices services)
{
    if (m_started)
        return;
    Q_ASSERT(view && services.connectivity && services.haptics && services.urlLauncher
             && services.navigator && services.dialogs);
    m_started = true;
    m_inputs = std::move(inputs);
    m_view = ViewHandle(view);
    m_services = services;
    m_connectivity.setConnectivity(m_services.connectivity);

    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                &WebViewPage::onApplicationStateChanged);
    mtLog(u"WebViewPage start"_s);
    // The route is the tab host holding this page; it may be reported to
    // the observer only after this.
    routeObserver().subscribe(this, this);

    TabHostListeners &fromTabs = m_tabHostListeners;
    if (m_inputs.retrySignal)
        fromTabs.retry = ScopedListener<int>(*m_inputs.retrySignal, [this] { mtReintentar(); });
    if (m_inputs.scrollTopSignal)
        fromTabs.scrollTop = ScopedListener<int>(*m_inputs.scrollTopSignal, [this] { mtScrollToTop(); });
    m_turnosListener = ScopedListener<int>(avatarState().mtTurnosCantidadSignal,
                                           [this] { mtActualizarBurbujaTurnos(); });

    m_view->load(QUrl(mtServiceOrigin()));
}

bool WebViewPage::blurStrip() const
{
    return !mtNoBlur(m_currentUrl);
}

QString WebViewPage::loadingText() const
{
    return Lang::t(u"mt_cargando"_s, AppLocale::appLanguage());
}

void WebViewPage::retryTap()
{
    if (m_inputs.retrySignal)
        m_inputs.retrySignal->bump();
}

void WebViewPage::uncovered()
{
    mtLog(u"WebViewPage uncovered"_s);
}

bool WebViewPage::decideOnline(const QUrl &url, const QString &address, bool isMainFrame)
{
    auto blocked = [this, address] {
        mtLog(u"NAV BLOCKED (sin internet): "_s + address);
        m_offline = true;
        m_loading = false;
        emit redrawn();
    };
    // Only a main-frame navigation can be issued again from here; a frame's
    // navigation refused while offline stays refused.
    std::function<void()> reissue;
    if (isMainFrame) {
        reissue = [this, url] {
            if (m_view)
                m_view->load(url);
        };
    }
    return m_connectivity.admit(address, std::move(blocked), std::move(reissue));
}

bool WebViewPage::navigationRequested(const QUrl &url, bool isMainFrame)
{
    const QString address = addressOf(url);
    mtLog(u"NAV CHECK: "_s + address);
    if (!decideOnline(url, address, isMainFrame))
        return false;

    mtLog(u"NAV: "_s + address);
    if (mtEsLinkExterno(address)) {
        mtAbrirExterno(address, *m_services.urlLauncher);
        return false;
    }
    // A pushed page or a dialog covers the tabs: the link loads in place.
    if (!m_services.navigator->tabsAreTopMost())
        return true;
    if (isMainFrame && address != mtServiceOrigin() + u"/"_s && !mtNoPush(address)) {
        m_services.haptics->play(HapticKind::SelectionClick);
        std::function<void()> onRecargarPadre;
        if (mtRecargarPadreAlVolver(address)) {
            onRecargarPadre = [page = QPointer<WebViewPage>(this)] {
                if (page)
                    page->reloadFromPushedPage();
            };
        }
        m_services.navigator->pushExplorePage(url, m_inputs.onSwitchNegocio, std::move(onRecargarPadre));
        return false;
    }
    return true;
}

void WebViewPage::pageStarted(const QUrl &url)
{
    mtLog(u"PAGE START: "_s + addressOf(url));
    m_loading = true;
    emit redrawn();
}

void WebViewPage::pageFinished(const QUrl &url)
{
    const QString address = addressOf(url);
    const int generation = ++m_finishGeneration;
    const bool failedHere = m_failedUrl == address;

    m_loading = false;
    m_reloading = false;
    m_currentUrl = address;
    mtLog(u"PAGE FINISH: "_s + address);
    // The offline screen stays when the failed address itself reports a finish.
    if (!failedHere)
        m_offline = false;
    emit redrawn();
    m_failedUrl.reset();

    runScriptChain(m_view,
                   {scripts::isIosApp(), scripts::styleSheet(StyleVariant::A), scripts::consoleHook()},
                   this, [this, address, generation] { finishAfterScripts(address, generation); });
}

void WebViewPage::finishAfterScripts(const QString &address, int generation)
{
    // A newer finish started while this one waited for its scripts.
    if (generation != m_finishGeneration) {
        mtLog(u"PAGE FINISH descartado (llego otro mas nuevo): "_s + address);
        return;
    }
    if (m_initialModeResolved) {
        call(m_inputs.onUrlChange, address);
        return;
    }
    if (!m_view)
        return;
    m_view->runScript(scripts::ultimoModoRead(),
                      [page = QPointer<WebViewPage>(this), address, generation](const ScriptResult &result) {
                          if (page)
                              page->resolveInitialMode(address, generation,
                                                       result.ok ? markupText(result) : QString());
                      });
}

void WebViewPage::resolveInitialMode(const QString &address, int generation, const QString &mode)
{
    if (generation != m_finishGeneration) {
        // The mode stays unresolved; the newer finish reads it again.
        mtLog(u"PAGE FINISH descartado tras reintentos meta (llego otro mas nuevo): "_s + address);
        return;
    }
    m_initialModeResolved = true;
    const bool negocio = mode == "negocio"_L1;
    if (negocio) {
        mtLog(u"ultimo_modo=negocio -> switch nativo a tab Perfil"_s);
        call(m_inputs.onSwitchNegocio);
    }
    call(m_inputs.onModoInicialResuelto);
    if (!negocio)
        call(m_inputs.onUrlChange, address);
}

void WebViewPage::resourceError(int code, const QString &description, bool isMainFrame,
                                const QUrl &failingUrl)
{
    mtLog(u"WEB ERROR: %1 %2 isForMainFrame=%3"_s.arg(code).arg(description,
                                                                isMainFrame ? u"true"_s : u"false"_s));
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

void WebViewPage::renderProcessGone(const QString &reason)
{
    // The view is blank now; the offline screen's retry loads the start page
    // again in a fresh process. No automatic reload, so a page that keeps
    // crashing cannot loop.
    mtLog(u"WEB PROCESS TERMINADO: "_s + reason);
    m_offline = true;
    m_loading = false;
    emit redrawn();
}

void WebViewPage::mtReintentar()
{
    m_offline = false;
    m_reloading = true;
    emit redrawn();
    if (m_view)
        m_view->load(QUrl(mtServiceOrigin()));
}

void WebViewPage::mtScrollToTop()
{
    mtLog(u"SCROLL TOP: senal recibida en WebViewPage"_s);
    if (m_view)
        m_view->runScript(scripts::exploreScrollTop());
}

void WebViewPage::mtActualizarBurbujaTurnos()
{
    if (m_view)
        m_view->runScript(scripts::burbujaTurnos(avatarState().mtTurnosCantidadSignal.value()));
}

void WebViewPage::reloadFromPushedPage()
{
    m_reloading = true;
    emit redrawn();
    if (m_view)
        m_view->reload();
}

void WebViewPage::channelMessage(const QString &channel, const QString &message)
{
    if (channel == "MTLOG"_L1)
        onMtLog(message);
    else if (channel == "MTPUSH"_L1)
        onMtPush(message);
    else if (channel == "MTHAPTIC"_L1)
        mtHapticDesdeTipo(message, *m_services.haptics);
}

void WebViewPage::onMtLog(const QString &message)
{
    mtLog(u"JS: "_s + message);
    if (message == "ir_perfil"_L1)
        call(m_inputs.onIrPerfil);
    if (message.startsWith("turnos:"_L1))
        mtSetTurnosCantidad(parseTurnos(message));
}

void WebViewPage::onMtPush(const QString &message)
{
    const Parsed<PushRequest> parsed = parsePushMessage(message);
    if (!parsed.value) {
        mtLog(u"MTPUSH parse error: "_s + parsed.error);
        return;
    }
    if (!parsed.value->telefono.isEmpty())
        mtPedirPushToken(parsed.value->telefono, parsed.value->tipo);
}

void WebViewPage::javaScriptDialog(const JsDialogRequest &request, JsDialogReply reply)
{
    // The debug console, not the app log.
    qDebug().noquote() << u"[MT] Qt "_s + jsDialogKindName(request.kind) + u": "_s + request.message;
    auto answerPage = [kind = request.kind, reply = std::move(reply)](const JsDialogAnswer &answer) {
        reply(pageAnswerFor(kind, answer));
    };
    m_services.dialogs->present(request, /*enterAccepts=*/true, std::move(answerPage));
}

void WebViewPage::onApplicationStateChanged(Qt::ApplicationState state)
{
    mtLog(u"Lifecycle: "_s + applicationStateName(state));
}

} // namespace ordalis
