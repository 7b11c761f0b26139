#include "pushed_page.h"

#include "base/service_config.h"
#include "platform/page_navigator.h"
#include "push/app_push.h"
#include "shell/js_dialogs.h"
#include "shell/system_page_services.h"
#include "web/external_links.h"
#include "web/js_dialog_answer.h"
#include "web/query_flags.h"
#include "web/sharing.h"

#include <QTimer>

#include <chrono>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {
// The page slides in first; its load starts once the slide is under way.
constexpr std::chrono::milliseconds kFirstLoadDelay{500};
} // namespace

PushedPage::PushedPage(PageKind kind, Log log, QObject *parent)
    : QObject(parent), m_core(kind, log, *this, this), m_titleGate([log](const QString &line) { log(line); })
{
    m_loadLimit.setSingleShot(true);
    m_loadLimit.setInterval(pageLoadLimit());
    connect(&m_loadLimit, &QTimer::timeout, this, &PushedPage::loadTimedOut);
}

PushedPage::~PushedPage()
{
    routeObserver().unsubscribe(this);
    routeObserver().unsubscribe(&m_popWatch);
}

void PushedPage::setUrl(const QUrl &url)
{
    if (m_urlInput == url)
        return;
    m_urlInput = url;
    emit inputsChanged();
}

void PushedPage::setToken(int token)
{
    if (m_token == token)
        return;
    m_token = token;
    emit inputsChanged();
}

void PushedPage::setView(WebViewAdapter *view)
{
    if (m_core.adapter() == view)
        return;
    m_core.setAdapter(view);
    emit inputsChanged();
}

void PushedPage::setRoute(QObject *route)
{
    if (m_route == route)
        return;
    m_route = route;
    emit routeChanged();
    attachToRoute();
}

void PushedPage::setRouteStatus(int status)
{
    if (m_routeStatus == status)
        return;
    m_routeStatus = status;
    emit routeChanged();
    if (m_attached && m_titleGate.mtOnRouteTransicionStatus(routeTransitionFromStackStatus(status)))
        rebuild();
}

void PushedPage::componentComplete()
{
    WebViewAdapter *adapter = m_core.adapter();
    if (!adapter || m_urlInput.isEmpty()) {
        qWarning("A pushed page needs its url and view");
        return;
    }
    m_core.attachAdapter();
    connect(adapter, &WebViewAdapter::documentUrlChanged, this, &PushedPage::updateOrigin);
    start(m_urlInput, AppNavigator::instance().takeCallbacks(m_token), adapter, systemPageServices());
}

void PushedPage::start(const QUrl &url, AppNavigator::PushCallbacks callbacks, WebViewCommands *view,
                       PageServices services)
{
    Q_ASSERT(services.shareSheet);
    if (!m_core.start(view, services))
        return;
    m_url = url;
    m_address = addressOf(url);
    m_callbacks = std::move(callbacks);

    updateOrigin();
    created();
    QTimer::singleShot(kFirstLoadDelay, this, [this] { mtStartLoad(); });
    attachToRoute();
}

void PushedPage::mtStartLoad()
{
    if (!started() || m_loadStarted || !webView())
        return;
    m_loadStarted = true;
    if (m_callbacks.userGesture)
        webView()->load(m_url, firstLoadAcceptLanguage());
    else
        webView()->loadUnprompted(m_url, firstLoadAcceptLanguage());
}

void PushedPage::userReload()
{
    if (m_failed)
        retryTap();
    else if (m_loadStarted && webView())
        webView()->reload();
}

void PushedPage::retryTap()
{
    if (!m_failed || !webView())
        return;
    const QUrl url = m_failedAddress ? QUrl(*m_failedAddress) : m_url;
    log(u"Push reintentar: "_s + addressOf(url));
    m_failed = false;
    m_failedAddress.reset();
    m_loading = true;
    rebuild();
    webView()->load(url);
}

void PushedPage::fail(const QString &address, NoInternet::Reason reason, const QString &host)
{
    m_loadLimit.stop();
    m_failed = true;
    m_failReason = reason;
    m_failHost = host;
    m_failedAddress = address;
    m_loading = false;
    rebuild();
}

void PushedPage::loadTimedOut()
{
    if (!m_loading || m_failed)
        return;
    log(u"Push CARGA CORTADA (sin terminar tras %1 s): "_s.arg(double(m_loadLimit.interval()) / 1000.0)
        + m_startedAddress);
    if (webView())
        webView()->stop();
    fail(m_startedAddress, NoInternet::NoConnection);
}

void PushedPage::attachToRoute()
{
    if (!started() || !m_route)
        return;
    m_attached = true;
    routeObserver().subscribe(m_route, &m_popWatch);
    routeObserver().subscribe(m_route, this);
    m_titleGate.start(routeTransitionFromStackStatus(m_routeStatus));
}

bool PushedPage::covered() const
{
    return m_route && (routeObserver().isCovered(m_route) || JsDialogs::instance().isOpen());
}

void PushedPage::updateOrigin()
{
    const QUrl document = webView() ? webView()->documentUrl() : QUrl();
    const QUrl shown = isWebAddress(document) ? document : m_url;
    const bool foreign = isWebAddress(shown) && originOf(shown) != mtServiceOrigin();
    const QString host = foreign ? shown.host(QUrl::EncodeUnicode) : QString();
    const bool secure = foreign && shown.scheme() == "https"_L1;
    if (host == m_foreignHost && secure == m_foreignSecure)
        return;
    m_foreignHost = host;
    m_foreignSecure = secure;
    emit originChanged();
    rebuild();
}

void PushedPage::rebuild()
{
    if (m_loading && m_estado) {
        // The loading placeholder replaces the bar's content; afterwards the
        // state row starts empty.
        m_estado.reset();
        emit estadoChanged();
    }
    emit redrawn();
    // The state row is the service's: another site's page cannot put a line
    // of its own into the app's bar.
    if (m_loading || hideTopBar() || foreignShown()) {
        if (m_estado && foreignShown()) {
            m_estado.reset();
            emit estadoChanged();
        }
        return;
    }
    usuarioTopBarEstado(webView(), this, [this, generation = m_estadoGeneration](std::optional<EstadoRow> row) {
        if (generation != m_estadoGeneration)
            return;
        m_estado = std::move(row);
        emit estadoChanged();
    });
}

bool PushedPage::navigationRequested(const QUrl &url, bool isMainFrame, bool userGesture)
{
    PageFacts facts;
    facts.url = url;
    facts.mainFrame = isMainFrame;
    facts.gesture = userGesture;
    facts.covered = covered();
    facts.popped = m_popWatch.popped();
    facts.ownAddress = m_address;
    // Nested pages never reload the tab below.
    return m_core.navigate(facts, m_callbacks.onSwitchNegocio, {});
}

void PushedPage::handOverToBusinessBoard()
{
    // The callback outlives the pop that takes this page away.
    const auto onSwitchNegocio = m_callbacks.onSwitchNegocio;
    AppNavigator::instance().popToFirst();
    if (onSwitchNegocio)
        onSwitchNegocio();
}

void PushedPage::pageStarted(const QUrl &url)
{
    m_startedAddress = addressOf(url);
    ++m_estadoGeneration;
    m_loading = true;
    m_loadLimit.start();
    rebuild();
}

void PushedPage::pageFinished(const QUrl &url)
{
    const QString address = addressOf(url);
    m_loadLimit.stop();
    // The failed address's own late finish leaves the message up (and the
    // address for its retry); any other page's takes it down.
    if (m_failedAddress != address) {
        m_failed = false;
        m_failedAddress.reset();
    }
    m_shownDocument = true;
    mtUpdateTitle();
    mtCheckHideTopBar();
    m_loading = false;
    rebuild();
    if (webView())
        webView()->runScript(scripts::styleSheet(styleVariant()));
}

void PushedPage::resourceError(int code, const QString &description, bool isMainFrame, const QUrl &failingUrl)
{
    const QString failing = addressOf(failingUrl);
    if (!isMainFrame || failing != m_startedAddress)
        return;
    // A cancelled load (a link that left the app) keeps the page it was on,
    // uncovered; an interrupted one is no failure either.
    if (code == -999 || code == 102) {
        m_loadLimit.stop();
        if (m_loading) {
            m_loading = false;
            rebuild();
        }
        return;
    }
    // The page says it could not be shown, as a tab does, instead of a
    // spinner that never ends; back works as ever.
    log(u"Push WEB ERROR: %1 %2: "_s.arg(code).arg(description) + failing);
    if (isCertificateError(code))
        fail(failing, NoInternet::Untrusted, failingUrl.host(QUrl::FullyEncoded));
    else
        fail(failing, NoInternet::NoConnection);
}

void PushedPage::loadBecameDownload(const QUrl &url)
{
    // Once the page shows a document, a download leaves it in place.
    if (m_shownDocument || m_leftForDownload || m_popWatch.popped())
        return;
    m_leftForDownload = true;
    log(u"Push retirado (la pagina era una descarga): "_s + addressOf(url));
    emit popRequested();
}

void PushedPage::strayDocument(const QUrl &url)
{
    Q_UNUSED(url);
    if (m_loadStarted && webView() && !m_popWatch.popped())
        webView()->load(m_url);
}

void PushedPage::renderProcessGone(const QString &reason)
{
    log(u"WEB PROCESS TERMINADO: "_s + reason);
    // One fresh attempt per page on its own; a page that keeps crashing says
    // so instead of looping, and retries only at the user's tap.
    if (!m_reloadedAfterCrash && webView()) {
        m_reloadedAfterCrash = true;
        m_loading = true;
        rebuild();
        webView()->reload();
        return;
    }
    fail(m_startedAddress.isEmpty() ? m_address : m_startedAddress, NoInternet::Stopped);
}

void PushedPage::mtUpdateTitle()
{
    if (!webView())
        return;
    webView()->runScript(scripts::appTitleRead(), [page = QPointer<PushedPage>(this)](const ScriptResult &meta) {
        if (!page)
            return;
        if (!meta.ok) {
            page->log(u"TITLE ERROR: "_s + meta.error);
            return;
        }
        const QString value = markupText(meta);
        page->log(u"TITLE meta="_s + value);
        // An empty meta content is an empty title, not a reason to use the
        // document's.
        if (value != QStringView(scripts::kNoTitleTag)) {
            page->mtSetTitleGated(value);
            return;
        }
        if (!page->webView())
            return;
        page->webView()->runScript(scripts::documentTitleRead(), [page](const ScriptResult &doc) {
            if (!page)
                return;
            if (!doc.ok) {
                page->log(u"TITLE ERROR: "_s + doc.error);
                return;
            }
            const QString title = markupText(doc);
            page->log(u"TITLE doc="_s + title);
            page->mtSetTitleGated(title);
        });
    });
}

void PushedPage::mtSetTitleGated(const QString &value)
{
    if (m_titleGate.mtSetTitleGated(value))
        rebuild();
}

void PushedPage::mtCheckHideTopBar()
{
    if (!webView())
        return;
    webView()->runScript(scripts::hideTopBarRead(), [page = QPointer<PushedPage>(this)](const ScriptResult &result) {
        if (!page || !result.ok)
            return;
        // Only the tag's presence counts, whatever its content.
        const bool wish = presenceTrue(markupText(result));
        if (page->m_hideTopBar == wish)
            return;
        page->m_hideTopBar = wish;
        page->rebuild();
    });
}

void PushedPage::logMessage(const QString &message)
{
    if (message == "topbar:white"_L1) {
        if (!m_topBarWhite) {
            m_topBarWhite = true;
            rebuild();
        }
    } else if (message == "topbar:clear"_L1) {
        if (m_topBarWhite) {
            m_topBarWhite = false;
            rebuild();
        }
    }
    pageLogMessage(message);
}

} // namespace ordalis
