#include "tab_page.h"

#include "base/app_locale.h"
#include "base/lang.h"
#include "base/service_config.h"
#include "channel_messages.h"
#include "external_links.h"
#include "js_dialog_answer.h"
#include "platform/haptics.h"
#include "platform/page_navigator.h"
#include "push/app_push.h"
#include "query_flags.h"
#include "shell/avatar_state.h"
#include "shell/tabs.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace ordalis {

TabPage::TabPage(PageKind kind, Log log, QObject *parent)
    : QObject(parent), m_core(kind, log, *this, this),
      m_connectivity(this, [this](const QString &line, bool isMainFrame) { m_core.logNavigation(line, isMainFrame); })
{
    m_loadLimit.setSingleShot(true);
    m_loadLimit.setInterval(loadLimit());
    connect(&m_loadLimit, &QTimer::timeout, this, &TabPage::loadTimedOut);
}

std::chrono::milliseconds TabPage::loadLimit()
{
    return pageLoadLimit();
}

TabPage::~TabPage() = default;

void TabPage::setTabs(Tabs *tabs)
{
    if (m_tabs == tabs)
        return;
    m_tabs = tabs;
    emit tabsChanged();
}

void TabPage::setView(WebViewAdapter *view)
{
    if (m_core.adapter() == view)
        return;
    m_core.setAdapter(view);
    emit viewChanged();
}

void TabPage::componentComplete()
{
    if (!m_tabs || !m_core.adapter()) {
        qWarning("%s needs both tabs and view", metaObject()->className());
        return;
    }
    m_core.attachAdapter();
    // The tab host starts its pages in its own order.
    m_tabs->pageReady(tabIndex(), [self = QPointer<TabPage>(this)] {
        if (self && self->m_tabs && self->m_core.adapter())
            self->startFromTabs(*self->m_tabs, self->m_core.adapter());
    });
}

int TabPage::tabIndex() const
{
    return m_core.kind() == PageKind::Explore ? 0 : 1;
}

bool TabPage::begin(WebViewCommands *view, const PageServices &services, MtSignal<int> *retrySignal)
{
    Q_ASSERT(services.connectivity);
    if (!m_core.start(view, services))
        return false;
    m_connectivity.setConnectivity(services.connectivity);
    m_retrySignal = retrySignal;
    if (m_retrySignal)
        m_retryListener = ScopedListener<int>(*m_retrySignal, [this] { mtReintentar(); });
    return true;
}

QString TabPage::loadingText() const
{
    return Lang::t(u"mt_cargando"_s, AppLocale::appLanguage());
}

void TabPage::retryTap()
{
    if (m_offline && m_offlineReason == NoInternet::Stopped)
        mtReintentar();
    else if (m_retrySignal)
        m_retrySignal->bump();
}

void TabPage::userReload()
{
    if (!started())
        return;
    if (m_offline)
        retryTap();
    else if (!showsServicePage() || !isOwnPage(webView()->documentUrl()))
        goHome();
    else
        reloadFromPushedPage();
}

void TabPage::historyBack()
{
    if (!started() || !webView()->canGoBack())
        return;
    log(u"NAV ATRAS: "_s + addressOf(webView()->documentUrl()));
    webView()->goBack();
}

void TabPage::historyForward()
{
    if (!started() || !webView()->canGoForward())
        return;
    log(u"NAV ADELANTE: "_s + addressOf(webView()->documentUrl()));
    webView()->goForward();
}

bool TabPage::showsServicePage() const
{
    return webView() && originOf(webView()->documentUrl()) == mtServiceOrigin();
}

void TabPage::issueLoad(const QUrl &url, const QByteArray &acceptLanguage)
{
    if (!webView())
        return;
    if (!acceptLanguage.isEmpty())
        m_languageLoad = LanguageLoad{addressOf(url), acceptLanguage};
    webView()->load(url, acceptLanguage);
}

bool TabPage::admitOnline(const QUrl &url, const QString &address, bool isMainFrame)
{
    QByteArray acceptLanguage;
    if (m_languageLoad && m_languageLoad->address == address)
        acceptLanguage = std::exchange(m_languageLoad, std::nullopt)->acceptLanguage;

    auto blocked = [this, address] {
        log(u"NAV BLOCKED (sin internet): "_s + address);
        showOffline(NoInternet::NoConnection);
        m_loading = false;
        emit redrawn();
    };
    // Only a main-frame navigation can be issued again from here; a frame's
    // navigation refused while offline stays refused.
    std::function<void()> reissue;
    if (isMainFrame)
        reissue = [this, url, acceptLanguage] { issueLoad(url, acceptLanguage); };
    return m_connectivity.admit(address, std::move(blocked), std::move(reissue), isMainFrame);
}

bool TabPage::navigationRequested(const QUrl &url, bool isMainFrame, bool userGesture)
{
    const QString address = addressOf(url);
    m_core.logNavigation(u"NAV CHECK: "_s + address, isMainFrame);
    if (!admitOnline(url, address, isMainFrame))
        return false;

    PageFacts facts;
    facts.url = url;
    facts.mainFrame = isMainFrame;
    facts.gesture = userGesture;
    // A pushed page or a dialog covers the tabs: links load in place.
    facts.covered = !services().navigator->tabsAreTopMost();
    return m_core.navigate(facts, switchNegocioCallback(), reloadCallbackFor(address));
}

void TabPage::loadPerfilStart()
{
    issueLoad(QUrl(mtServiceOrigin() + u"/perfil/"_s), AppLocale::acceptLanguage().toUtf8());
}

std::function<void()> TabPage::reloadCallbackFor(const QString &address)
{
    if (!mtRecargarPadreAlVolver(address))
        return {};
    return [page = QPointer<TabPage>(this)] {
        if (page)
            page->reloadFromPushedPage();
    };
}

void TabPage::pageStarted(const QUrl &url)
{
    m_startedUrl = addressOf(url);
    log(u"PAGE START: "_s + m_startedUrl);
    m_loading = true;
    m_loadLimit.start();
    emit redrawn();
}

void TabPage::loadTimedOut()
{
    if (!m_loading)
        return;
    log(u"CARGA CORTADA (sin terminar tras %1 s): "_s.arg(double(m_loadLimit.interval()) / 1000.0) + m_startedUrl);
    if (webView())
        webView()->stop();
    // What arrived of it may finish now: the offline screen stays over it.
    m_failedUrl = m_startedUrl;
    showOffline(NoInternet::NoConnection);
    m_loading = false;
    m_reloading = false;
    loadGaveUp();
    emit redrawn();
}

void TabPage::strayDocument(const QUrl &url)
{
    Q_UNUSED(url);
    goHome();
}

void TabPage::pageFinished(const QUrl &url)
{
    const QString address = addressOf(url);
    m_loadLimit.stop();
    m_loading = false;
    m_reloading = false;
    m_currentUrl = address;
    // The offline screen stays when the failed address itself reports a finish.
    if (m_failedUrl != address)
        m_offline = false;
    m_failedUrl.reset();
    finished(address);
    emit redrawn();
    firstLoadAnswered();
}

void TabPage::resourceError(int code, const QString &description, bool isMainFrame, const QUrl &failingUrl)
{
    log(webErrorLine(code, description, isMainFrame));
    if (isMainFrame && addressOf(failingUrl) == m_startedUrl)
        m_loadLimit.stop();
    // Frame load interrupted and cancelled loads are no failures. The page
    // keeps its document then, so a cancelled start no longer covers it; a
    // cancellation of an older load that a newer one replaced changes nothing.
    if (code == 102 || code == -999) {
        if (isMainFrame && m_loading && addressOf(failingUrl) == m_startedUrl) {
            m_loading = false;
            emit redrawn();
        }
        return;
    }
    m_failedUrl = failingUrl.isEmpty() ? std::nullopt : std::optional<QString>(addressOf(failingUrl));
    // A certificate the system does not trust is no lost connection: the
    // user is told whose it is (the host as its ASCII form, so look-alike
    // letters show), and nothing lets the page past it.
    if (isCertificateError(code))
        showOffline(NoInternet::Untrusted, failingUrl.host(QUrl::FullyEncoded));
    else
        showOffline(NoInternet::NoConnection);
    // This engine reports no finish after a failed main-frame load: without
    // this the loading cover would hide the offline screen for good.
    if (isMainFrame)
        m_loading = false;
    emit redrawn();
    if (isMainFrame)
        firstLoadAnswered();
}

void TabPage::firstLoadAnswered()
{
    if (!std::exchange(m_firstLoadAnswered, true) && m_tabs)
        m_tabs->firstLoadAnswered(tabIndex());
}

void TabPage::renderProcessGone(const QString &reason)
{
    // The view is blank now; the offline screen's retry loads the page again
    // in a fresh process. No automatic reload, so a page that keeps crashing
    // cannot loop.
    log(u"WEB PROCESS TERMINADO: "_s + reason);
    m_loadLimit.stop();
    showOffline(NoInternet::Stopped);
    m_loading = false;
    emit redrawn();
}

void TabPage::showOffline(NoInternet::Reason reason, const QString &host)
{
    m_offline = true;
    m_offlineReason = reason;
    m_offlineHost = host;
}

void TabPage::mtReintentar()
{
    const QUrl url = retryUrl();
    m_offline = false;
    // A retry address that differs from the page on show only in its
    // fragment moves within that document: the view reports no load, so
    // nothing would end the reloading overlay, which takes every tap.
    const bool withinDocument =
        url.hasFragment() && !m_currentUrl.isEmpty()
        && url.adjusted(QUrl::RemoveFragment) == QUrl(m_currentUrl).adjusted(QUrl::RemoveFragment);
    m_reloading = !withinDocument;
    emit redrawn();
    if (webView())
        webView()->load(url);
}

void TabPage::reloadFromPushedPage()
{
    m_reloading = true;
    emit redrawn();
    if (webView())
        webView()->reload();
}

void TabPage::logMessage(const QString &message)
{
    if (message.startsWith("turnos:"_L1))
        mtSetTurnosCantidad(parseTurnos(message));
    pageLogMessage(message);
}

} // namespace ordalis
