#include "web_view_page.h"

#include "base/app_log.h"
#include "base/console.h"
#include "base/service_config.h"
#include "external_links.h"
#include "js_dialog_answer.h"
#include "page_contract.h"
#include "platform/haptics.h"
#include "platform/page_navigator.h"
#include "platform/url_launcher.h"
#include "query_flags.h"
#include "script_chain.h"
#include "shell/avatar_state.h"
#include "shell/system_page_services.h"

#include <QDebug>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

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

WebViewPage::WebViewPage(QObject *parent) : TabPage(PageKind::Explore, &mtLog, parent)
{}

WebViewPage::~WebViewPage()
{
    if (started()) {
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
    if (!begin(view, services, inputs.retrySignal))
        return;
    m_inputs = std::move(inputs);

    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &WebViewPage::onApplicationStateChanged);
    mtLog(u"WebViewPage start"_s);
    // The route is the tab host holding this page; it may be reported to
    // the observer only after this.
    routeObserver().subscribe(this, this);

    if (m_inputs.scrollTopSignal)
        m_scrollTopListener = ScopedListener<int>(*m_inputs.scrollTopSignal, [this] { mtScrollToTop(); });
    m_turnosListener =
        ScopedListener<int>(avatarState().mtTurnosCantidadSignal, [this] { mtActualizarBurbujaTurnos(); });

    issueLoad(QUrl(mtServiceOrigin()));
}

bool WebViewPage::blurStrip() const
{
    return !mtNoBlur(currentUrl());
}

QUrl WebViewPage::retryUrl() const
{
    return QUrl(mtServiceOrigin());
}

// The start page, whatever its query or fragment.
bool WebViewPage::isOwnPage(const QUrl &url) const
{
    return url.path().isEmpty() || url.path() == "/"_L1;
}

void WebViewPage::uncovered()
{
    mtLog(u"WebViewPage uncovered"_s);
}

void WebViewPage::finished(const QString &address)
{
    const int generation = ++m_finishGeneration;
    mtLog(u"PAGE FINISH: "_s + address);
    runScriptChain(webView(), {scripts::isIosApp(), scripts::styleSheet(StyleVariant::A), scripts::consoleHook()}, this,
                   [this, address, generation] { finishAfterScripts(address, generation); });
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
    if (!webView())
        return;
    webView()->runScript(scripts::ultimoModoRead(), [page = QPointer<WebViewPage>(this), address,
                                                     generation](const ScriptResult &result) {
        if (page)
            page->resolveInitialMode(address, generation, result.ok ? markupText(result) : QString());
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

QString WebViewPage::webErrorLine(int code, const QString &description, bool isMainFrame) const
{
    return u"WEB ERROR: %1 %2 isForMainFrame=%3"_s.arg(code).arg(description, isMainFrame ? u"true"_s : u"false"_s);
}

void WebViewPage::loadGaveUp()
{
    if (!m_initialModeResolved)
        call(m_inputs.onStartGaveUp, addressOf(retryUrl()));
}

void WebViewPage::mtScrollToTop()
{
    mtLog(u"SCROLL TOP: senal recibida en WebViewPage"_s);
    // Elsewhere than on the service, the tab's own page is the top.
    if (!showsServicePage()) {
        goHome();
        return;
    }
    if (webView())
        webView()->runScript(scripts::exploreScrollTop());
}

void WebViewPage::mtActualizarBurbujaTurnos()
{
    if (webView())
        webView()->runScript(scripts::burbujaTurnos(avatarState().mtTurnosCantidadSignal.value()));
}

void WebViewPage::pageLogMessage(const QString &message)
{
    if (message == "ir_perfil"_L1)
        call(m_inputs.onIrPerfil);
}

void WebViewPage::onApplicationStateChanged(Qt::ApplicationState state)
{
    mtLog(u"Lifecycle: "_s + applicationStateName(state));
}

} // namespace ordalis
