#include "web_view_adapter.h"

#include "accept_language_interceptor.h"
#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/lang.h"
#include "base/service_config.h"
#include "engine_version.h"
#include "external_links.h"
#include "frame_reports.h"
#include "js_dialog_answer.h"
#include "navigation_policy.h"
#include "page_channel.h"
#include "page_contract.h"
#include "query_flags.h"
#include "web_profile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlWebChannel>
#include <QQuickWebEngineProfile>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineScript>

#include <utility>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Chromium's net::ERR_ABORTED: a load cancelled by another load or a stop.
constexpr int kChromiumAborted = -3;
constexpr int kLoadCancelled = -999;
// Dialogs closer together than this count as one burst.
constexpr std::chrono::milliseconds kDialogBurst{3000};
// A document's report of its activation counts this long, and a page's
// print waits this long for its document's report.
constexpr std::chrono::milliseconds kFrameReportLifetime{5000};
constexpr std::chrono::milliseconds kPrintReportWait{500};
// The service's own page opens links outside without a click, one a second.
constexpr std::chrono::milliseconds kFreeLaunchInterval{1000};
// How often a page's side of the channels reports the messages it refused.
constexpr std::chrono::milliseconds kRefusalReportInterval{1000};

QString webChannelLibrary()
{
    static const QString source = [] {
        QFile file(u":/qtwebchannel/qwebchannel.js"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return source;
}

// The DOM event that carries a page's message from its own script world to
// the channel's.
constexpr QLatin1StringView kChannelEvent("__mtchannelmessage");

// Gives the page its channel globals at once. They hand each message to the
// channel's world through a DOM event: the page never touches the channel's
// transport itself.
QString channelShim(const QList<Channel> &channels)
{
    QStringList names;
    for (Channel channel : channels)
        names.append(channelName(channel));
    const QString list =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
    return uR"JS((function () {
  if (window.__mtChannels) return;
  window.__mtChannels = true;
  var doc = document;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var Message = CustomEvent;
  %1.forEach(function (name) {
    window[name] = {
      postMessage: function (text) {
        dispatch.call(doc, new Message('%2', {detail: [name, String(text)]}));
      }
    };
  });
})();)JS"_s.arg(list, kChannelEvent);
}

// The channel's side, in a world of its own: checks each message's size
// before it is sent, so that an oversized one never leaves the page's
// process, and keeps the page's order (messages posted before the channel
// is connected are queued). Each message says which document sent it, as
// this world sees it (the page cannot reach it): its origin, an identity of
// its own and when it was last shown (its creation, or its return from the
// back-forward cache), so that the app trusts the document that acts, not
// the address the view shows.
// A document that may not use the channels (another origin's, or one whose
// page is hidden: on its way out) sends nothing: its messages are counted
// here and only their number crosses, at once for the first and then once a
// second, so that a page posting in a loop costs the app a line a second
// and never fills the way to it (where the engine's report of the next
// document's commit would wait behind it).
QString channelRelay(const QList<Channel> &channels, const QString &serviceOrigin)
{
    QJsonObject limits;
    for (Channel channel : channels)
        limits.insert(channelName(channel), double(channelMessageLimit(channel)));
    const QString limitsJson = QString::fromUtf8(QJsonDocument(limits).toJson(QJsonDocument::Compact));
    const QString serviceJson =
        QString::fromUtf8(QJsonDocument(QJsonArray{serviceOrigin}).toJson(QJsonDocument::Compact));
    return uR"JS((function () {
  if (window.__mtChannelRelay || typeof qt === 'undefined' || !qt.webChannelTransport) return;
  window.__mtChannelRelay = true;
  var limits = %1;
  var service = %3[0];
  var REPORT_INTERVAL = %4;
  var queue = [];
  var objects = null;
  var words = crypto.getRandomValues(new Uint32Array(2));
  var sender = {
    id: (words[0] & 0x1fffff) * 4294967296 + words[1],
    origin: location.origin,
    shownAt: performance.timeOrigin
  };
  var hidden = false;
  addEventListener('pagehide', function () { hidden = true; }, true);
  addEventListener('pageshow', function (event) {
    hidden = false;
    if (event.persisted) sender.shownAt = performance.timeOrigin + event.timeStamp;
  }, true);
  function send(name, text) {
    if (typeof text === 'number') objects[name].refuseOversized(text, sender.id, sender.origin, sender.shownAt);
    else objects[name].postMessage(text, sender.id, sender.origin, sender.shownAt);
  }
  // Per channel: refused messages not yet reported, and when last reported.
  var refusals = {};
  function report(name) {
    var entry = refusals[name];
    if (!objects || !entry.count) return;
    objects[name].refused(entry.count, sender.id, sender.origin, sender.shownAt);
    entry.count = 0;
    entry.at = performance.now();
  }
  function refuse(name) {
    var entry = refusals[name] || (refusals[name] = {count: 0, at: -Infinity, timer: 0});
    entry.count++;
    var wait = entry.at + REPORT_INTERVAL - performance.now();
    if (wait <= 0) report(name);
    else if (!entry.timer)
      entry.timer = setTimeout(function () { entry.timer = 0; report(name); }, wait);
  }
  document.addEventListener('%2', function (event) {
    var detail = event.detail;
    if (!Array.isArray(detail) || detail.length !== 2) return;
    var name = detail[0], text = detail[1];
    if (typeof name !== 'string' || typeof text !== 'string'
        || !Object.prototype.hasOwnProperty.call(limits, name)) return;
    if (hidden || sender.origin !== service) {
      refuse(name);
      return;
    }
    // Too long: only its length goes on.
    var message = text.length > limits[name] ? text.length : text;
    if (objects) send(name, message);
    else queue.push([name, message]);
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    objects = channel.objects;
    queue.forEach(function (item) { send(item[0], item[1]); });
    queue = [];
    Object.keys(refusals).forEach(report);
    if (window.__mtWatchLiveRegions && objects.__mtLiveRegion) window.__mtWatchLiveRegions(objects.__mtLiveRegion);
  });
})();)JS"_s.arg(limitsJson, kChannelEvent, serviceJson, QString::number(kRefusalReportInterval.count()));
}

// In the channel's world: reports the words of a live region (aria-live
// polite or assertive, role status, alert or log) each time they change,
// as a browser hands them to a screen reader. Only changes, not what a
// region holds when the page loads.
QString liveRegionWatch()
{
    return uR"JS((function () {
  if (window.__mtWatchLiveRegions) return;
  var LIMIT = %1;
  function regionOf(node) {
    for (var el = node && node.nodeType === 1 ? node : node && node.parentElement; el; el = el.parentElement) {
      var live = el.getAttribute('aria-live');
      if (live === 'off') return null;
      var role = el.getAttribute('role');
      if (live === 'polite' || live === 'assertive' || role === 'status' || role === 'alert' || role === 'log')
        return el;
    }
    return null;
  }
  window.__mtWatchLiveRegions = function (sink) {
    function watch() {
      new MutationObserver(function (records) {
        var regions = [];
        records.forEach(function (record) {
          var region = regionOf(record.target);
          if (region && regions.indexOf(region) < 0) regions.push(region);
        });
        regions.forEach(function (region) {
          var words = String(region.innerText || region.textContent || '').slice(0, LIMIT);
          if (words.trim()) sink.said(words);
        });
      }).observe(document, {subtree: true, childList: true, characterData: true});
    }
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watch);
    else watch();
  };
})();)JS"_s.arg(LiveRegionRelay::kMaxLength);
}

// Runs in every document of the view, frames included, in the channel's
// world: tells the app, through its own scheme, when the document used the
// user's activation (the engine's, which a click or key gives the frame it
// landed in and its ancestors) for a navigation it starts, or whether it had
// one for its window.print(). Once per input in that document, as a
// browser's activation is used up. The navigation's report is awaited, so
// the app has it before the navigation reaches the view.
QString frameGuard(const QString &token)
{
    return uR"JS((function () {
  if (window.__mtFrameGuard) return;
  window.__mtFrameGuard = true;
  var token = '%1';
  var inputAt = -1, usedAt = -1;
  ['pointerdown', 'mousedown', 'touchstart', 'keydown'].forEach(function (type) {
    addEventListener(type, function (event) { if (event.isTrusted) inputAt = performance.now(); }, true);
  });
  function takeActivation() {
    var activation = navigator.userActivation;
    if (!activation || !activation.isActive || (usedAt >= 0 && inputAt <= usedAt)) return false;
    usedAt = performance.now();
    return true;
  }
  function report(kind, url, active, waited) {
    try {
      var request = new XMLHttpRequest();
      request.open('POST', '%2:' + kind + '?active=' + (active ? 1 : 0) + '&url=' + encodeURIComponent(url),
                   !waited);
      request.setRequestHeader('Content-Type', 'text/plain; ordalis=' + token);
      request.send('');
    } catch (e) {}
  }
  if (window.navigation) {
    navigation.addEventListener('navigate', function (event) {
      if (event.destination.sameDocument) return;
      if (takeActivation()) report('navigation', event.destination.url, true, true);
    });
  }
  addEventListener('beforeprint', function () { report('print', location.href, takeActivation(), false); }, true);
})();)JS"_s.arg(token, QLatin1StringView(FrameReports::kScheme));
}

QVariantMap scriptEntry(const QString &name, const QString &source,
                        QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld, bool inFrames = false)
{
    return {
        {u"name"_s, name},
        {u"sourceCode"_s, source},
        {u"injectionPoint"_s, int(QWebEngineScript::DocumentCreation)},
        {u"worldId"_s, int(world)},
        {u"runOnSubframes"_s, inFrames},
    };
}

// Which kind of document is under a point of the main document: "main",
// "frame" (a frame of its own site) or "foreign" (a frame it may not look
// into: another site's).
QString pressTargetProbe(qreal x, qreal y)
{
    return uR"JS((function (x, y) {
  var doc = document;
  for (var depth = 0; depth < 16; depth++) {
    var el = doc.elementFromPoint(x, y);
    if (!el || !/^(IFRAME|FRAME|OBJECT|EMBED)$/.test(el.tagName)) return depth ? 'frame' : 'main';
    var inner = null;
    try { inner = el.contentDocument; } catch (e) {}
    if (!inner) return 'foreign';
    var box = el.getBoundingClientRect();
    x -= box.left + el.clientLeft;
    y -= box.top + el.clientTop;
    doc = inner;
  }
  return 'foreign';
})(%1, %2))JS"_s.arg(x)
        .arg(y);
}

QString oversizedLine(Channel channel, qsizetype length)
{
    return u"CANAL DESCARTADO: "_s + channelName(channel) + u" mensaje de "_s + QString::number(length)
           + u" caracteres (limite "_s + QString::number(channelMessageLimit(channel)) + u')';
}

NavigationKind navigationKindOf(QWebEngineNavigationRequest::NavigationType type)
{
    switch (type) {
    case QWebEngineNavigationRequest::LinkClickedNavigation:
        return NavigationKind::Link;
    case QWebEngineNavigationRequest::TypedNavigation:
        return NavigationKind::Typed;
    case QWebEngineNavigationRequest::FormSubmittedNavigation:
        return NavigationKind::Form;
    case QWebEngineNavigationRequest::BackForwardNavigation:
        return NavigationKind::BackForward;
    case QWebEngineNavigationRequest::ReloadNavigation:
        return NavigationKind::Reload;
    case QWebEngineNavigationRequest::RedirectNavigation:
        return NavigationKind::Redirect;
    case QWebEngineNavigationRequest::OtherNavigation:
        break;
    }
    return NavigationKind::Other;
}

// Runs a script so that its completion value comes back, or the exception
// it threw, marked so that it cannot be mistaken for a value.
QString guarded(const QString &source)
{
    return u"try {\n"_s + source + u"\n} catch (e) { ({__mtScriptError: String(e)}) }"_s;
}

} // namespace

WebViewAdapter::WebViewAdapter(QObject *parent)
    : QObject(parent), m_webChannel(new QQmlWebChannel(this)), m_refusals([](const QString &line) { mtLog(line); }),
      m_frameToken(FrameReports::instance().enlist(this, [this](const FrameReport &report) { frameReported(report); }))
{
    m_webChannel->registerObject(u"__mtLiveRegion"_s, &m_liveRegions);
    connect(&m_liveRegions, &LiveRegionRelay::announce, this, &WebViewAdapter::liveRegionSaid);
    m_printWait.setSingleShot(true);
    m_printWait.setInterval(kPrintReportWait);
    connect(&m_printWait, &QTimer::timeout, this, [this] { decidePrint(); });
}

int WebViewAdapter::webChannelWorld()
{
    return QWebEngineScript::ApplicationWorld;
}

WebViewAdapter::~WebViewAdapter() = default;

void WebViewAdapter::setChannels(const QList<Channel> &channels)
{
    if (channels == m_channels)
        return;
    for (PageChannel *channel : std::as_const(m_channelObjects)) {
        m_webChannel->deregisterObject(channel);
        delete channel;
    }
    m_channelObjects.clear();
    m_channels = channels;
    for (Channel channel : channels) {
        auto *object = new PageChannel(channel, this);
        m_webChannel->registerObject(channelName(channel), object);
        m_channelObjects.append(object);
    }
    emit channelsChanged();
}

QVariantList WebViewAdapter::userScripts() const
{
    if (m_channels.isEmpty())
        return {};
    constexpr auto channelWorld = QWebEngineScript::ApplicationWorld;
    return {scriptEntry(u"qwebchannel"_s, webChannelLibrary(), channelWorld),
            scriptEntry(u"mt-live-regions"_s, liveRegionWatch(), channelWorld),
            scriptEntry(u"mt-channel-relay"_s, channelRelay(m_channels, mtServiceOrigin()), channelWorld),
            scriptEntry(u"mt-channels"_s, channelShim(m_channels)),
            scriptEntry(u"mt-frame-guard"_s, frameGuard(m_frameToken), channelWorld, /*inFrames=*/true)};
}

void WebViewAdapter::load(const QUrl &url, const QByteArray &acceptLanguage)
{
    if (!acceptLanguage.isEmpty())
        WebProfile::interceptor()->expect(url, acceptLanguage);
    emit loadRequested(url);
}

void WebViewAdapter::loadUnprompted(const QUrl &url, const QByteArray &acceptLanguage)
{
    m_nextLoadByUser = false;
    load(url, acceptLanguage);
}

void WebViewAdapter::reload()
{
    emit reloadRequested();
}

void WebViewAdapter::stop()
{
    emit stopRequested();
}

void WebViewAdapter::setCanGoBack(bool can)
{
    if (can == m_canGoBack)
        return;
    m_canGoBack = can;
    emit historyChanged();
}

void WebViewAdapter::setCanGoForward(bool can)
{
    if (can == m_canGoForward)
        return;
    m_canGoForward = can;
    emit historyChanged();
}

void WebViewAdapter::goBack()
{
    if (m_canGoBack)
        emit historyStepRequested(-1);
}

void WebViewAdapter::goForward()
{
    if (m_canGoForward)
        emit historyStepRequested(+1);
}

void WebViewAdapter::notePress(qreal x, qreal y)
{
    // Only the last press counts; its answer may come after a later one.
    const int generation = ++m_pressGeneration;
    m_pressTarget = InputPlace::Pending;
    runScript(pressTargetProbe(x, y), [self = QPointer<WebViewAdapter>(this), generation](const ScriptResult &result) {
        if (!self || generation != self->m_pressGeneration)
            return;
        const QString where = result.ok ? result.text() : QString();
        if (where == "main"_L1) {
            self->m_pressTarget = InputPlace::MainDocument;
        } else if (where == "frame"_L1) {
            self->m_pressTarget = InputPlace::Frame;
        } else {
            // Not answered (the page's script is stuck): as if in another site's frame.
            self->m_pressTarget = InputPlace::ForeignFrame;
            self->m_foreignFrameClicked = true;
        }
        if (const QUrl page = std::exchange(self->m_pageMoveAwaitingPress, QUrl()); !page.isEmpty()) {
            const ViewVerdict verdict = heldPageMove(page, self->m_foreignFrameClicked);
            self->noteVerdict(verdict);
            self->movePage(verdict, page);
        }
    });
}

void WebViewAdapter::movePage(const ViewVerdict &verdict, const QUrl &url)
{
    if (verdict.action == ViewVerdict::Action::LoadAsUsers) {
        // The load of the held navigation is a real one now: its start and
        // its end reach the page (the engine may never have reported the
        // held one's).
        if (m_refusedUrl == url)
            m_refusedUrl.clear();
        m_nextLoadByUser = true;
        load(url);
        return;
    }
    if (verdict.action == ViewVerdict::Action::OpenInBrowser && m_events)
        m_events->openInBrowser(url);
}

UserInput WebViewAdapter::userInput() const
{
    UserInput input;
    input.active = m_activation.isActive();
    input.place = m_pressTarget;
    return input;
}

DocumentRef WebViewAdapter::shownDocument() const
{
    DocumentRef shown;
    shown.url = m_documentUrl;
    shown.origin = originOf(m_documentUrl);
    return shown;
}

void WebViewAdapter::noteVerdict(const ViewVerdict &verdict)
{
    if (verdict.consumesInput)
        m_activation.consume();
    if (!verdict.refusal.isEmpty())
        m_refusals.write(verdict.refusal);
    if (!verdict.line.isEmpty())
        mtLog(verdict.line);
}

void WebViewAdapter::frameReported(const FrameReport &report)
{
    if (report.kind == FrameReport::Kind::Print) {
        m_printReport = Grant{report.url, {}};
        m_printReport->age.start();
        m_printActivated = report.activated;
        if (m_printWaiting)
            decidePrint();
        return;
    }
    if (!report.activated)
        return;
    // A page may start many navigations: only the latest few are kept.
    constexpr qsizetype kKeptGrants = 16;
    if (m_navigationGrants.size() >= kKeptGrants)
        m_navigationGrants.removeFirst();
    m_navigationGrants.append({report.url, {}});
    m_navigationGrants.last().age.start();
}

bool WebViewAdapter::hasNavigationGrant(const QUrl &url)
{
    m_navigationGrants.removeIf([](const Grant &grant) { return grant.age.elapsed() > kFrameReportLifetime.count(); });
    return std::any_of(m_navigationGrants.cbegin(), m_navigationGrants.cend(),
                       [&url](const Grant &grant) { return grant.url == url; });
}

bool WebViewAdapter::takeNavigationGrant(const QUrl &url)
{
    for (qsizetype i = m_navigationGrants.size() - 1; i >= 0; --i) {
        if (m_navigationGrants[i].url == url) {
            m_navigationGrants.removeAt(i);
            return true;
        }
    }
    return false;
}

void WebViewAdapter::pagePrintRequested()
{
    m_printWaiting = true;
    // The printing document reports as it prints, usually before the
    // engine asks here; a late report is waited for a moment.
    if (m_printReport && m_printReport->age.elapsed() <= kFrameReportLifetime.count())
        decidePrint();
    else
        m_printWait.start();
}

void WebViewAdapter::decidePrint()
{
    m_printWait.stop();
    if (!m_printWaiting)
        return;
    const bool activated =
        m_printReport && m_printReport->age.elapsed() <= kFrameReportLifetime.count() && m_printActivated;
    m_printReport.reset();
    m_printWaiting = false;
    emit printDecided(activated);
}

bool WebViewAdapter::serviceDocumentShown() const
{
    return !m_documentLeaving && originOf(m_documentUrl) == mtServiceOrigin();
}

void WebViewAdapter::runScript(const QString &source, ScriptCallback done)
{
    const int id = ++m_lastScriptId;
    if (done)
        m_pendingScripts.insert(id, std::move(done));
    emit scriptRequested(id, guarded(source));
}

void WebViewAdapter::scriptFinished(int id, const QVariant &result)
{
    const ScriptCallback done = m_pendingScripts.take(id);
    if (!done)
        return;
    ScriptResult outcome;
    const QVariantMap map = result.toMap();
    if (result.typeId() == QMetaType::QVariantMap && map.contains(u"__mtScriptError"_s)) {
        outcome.ok = false;
        outcome.error = map.value(u"__mtScriptError"_s).toString();
    } else {
        outcome.value = result;
    }
    done(outcome);
}

void WebViewAdapter::setDocumentUrl(const QUrl &url)
{
    // The view shows the decided navigation's document: from now on its
    // redirects are the page's own.
    if (url == m_pendingNavigation)
        m_pendingNavigation.clear();
    if (url == m_documentUrl)
        return;
    const bool hadDocument = !m_documentUrl.isEmpty();
    m_documentUrl = url;
    emit documentUrlChanged();
    // Some navigations (about:blank from any frame the engine lets move the
    // page) are never offered for a decision: what they show is taken away.
    if (hadDocument && !url.isEmpty() && !isWebAddress(url)) {
        mtLog(u"DOCUMENTO NO WEB RETIRADO: "_s + addressOf(url));
        // After the view's own update of its address, which called here.
        QMetaObject::invokeMethod(
            this,
            [this, url] {
                if (m_events && m_documentUrl == url)
                    m_events->strayDocument(url);
            },
            Qt::QueuedConnection);
    }
}

void WebViewAdapter::clearCaches()
{
    // Clearing the HTTP cache in engine 6.4 leaves every later load of the
    // profile hanging for good (measured: no load finished within 60 s).
    if (webEngineAtMost(6, 4)) {
        mtLog(u"CACHE: limpieza omitida (este motor deja de cargar paginas tras limpiarla)"_s);
        return;
    }
    WebProfile::shared()->clearHttpCache();
}

void WebViewAdapter::navigationRequested(QWebEngineNavigationRequest *request)
{
    if (!request)
        return;
    NavigationFacts facts;
    facts.url = request->url();
    facts.mainFrame = request->isMainFrame();
    facts.kind = navigationKindOf(request->navigationType());
    facts.shown = shownDocument();
    facts.input = userInput();
    facts.decidedNavigationPending = !m_pendingNavigation.isEmpty();
    facts.decidedByUser = m_navigationGesture;
    facts.appLoadByUser = m_nextLoadByUser;
    facts.foreignFrameClicked = m_foreignFrameClicked;
    facts.frameGranted = !facts.mainFrame && hasNavigationGrant(facts.url);
    facts.serviceDocumentShown = serviceDocumentShown();
    facts.launchedWithinASecond =
        m_sinceFreeLaunch.isValid() && m_sinceFreeLaunch.elapsed() < kFreeLaunchInterval.count();
    const ViewVerdict verdict = screenNavigation(facts);
    if (verdict.usesFrameGrant)
        takeNavigationGrant(facts.url);
    if (verdict.freeLaunch)
        m_sinceFreeLaunch.start();
    if (facts.kind == NavigationKind::Typed)
        m_nextLoadByUser = true;
    noteVerdict(verdict);

    const QUrl &url = facts.url;
    const bool mainFrame = facts.mainFrame;
    using Action = ViewVerdict::Action;
    switch (verdict.action) {
    case Action::ContinueRedirect:
        if (mainFrame) {
            m_pendingNavigation = url;
            if (!m_downloadGesture.isEmpty())
                m_downloadGesture = url;
        }
        request->accept();
        return;
    case Action::OpenRedirectOutside:
    case Action::RefuseRedirect:
        request->reject();
        if (mainFrame) {
            m_refusedRedirect = url;
            m_navigationGesture = false;
        }
        if (verdict.action == Action::OpenRedirectOutside && m_events)
            m_events->externalRedirect(url);
        return;
    case Action::AwaitPress:
        dropRefusedLoad(url);
        m_pageMoveAwaitingPress = url;
        request->reject();
        return;
    case Action::Refuse:
        if (mainFrame)
            dropRefusedLoad(url);
        request->reject();
        return;
    case Action::OpenInBrowser:
    case Action::LoadAsUsers:
        dropRefusedLoad(url);
        request->reject();
        movePage(verdict, url);
        return;
    case Action::AskPage:
        break;
    }
    const bool allow = !m_events || m_events->navigationRequested(url, mainFrame, verdict.gesture);
    // The engine would hand a scheme it cannot load to the desktop itself;
    // only the page's decision (and the app's launcher) may open it.
    if (allow && isWebEngineScheme(url)) {
        if (mainFrame) {
            // The document on show is on its way out: what it posts now is
            // no longer the page's.
            m_documentLeaving = true;
            m_navigationGesture = verdict.gesture;
            m_pendingNavigation = url;
            m_downloadGesture = verdict.gesture ? url : QUrl();
        }
        request->accept();
        return;
    }
    if (mainFrame)
        dropRefusedLoad(url);
    request->reject();
}

void WebViewAdapter::dropRefusedLoad(const QUrl &url)
{
    // The engine still reports a start and an abort for a refused main-frame
    // navigation; the page never started, so neither reaches the controller.
    // (Those of a scheme it cannot load never reach it anyway.)
    if (!isWebEngineScheme(url))
        return;
    m_refusedUrl = url;
    // A language header announced for this load goes with it: a later load
    // of the same address (a retry) must not inherit it.
    WebProfile::interceptor()->take(url);
}

void WebViewAdapter::newWindowRequested(const QUrl &url, bool userInitiated)
{
    const ViewVerdict verdict = screenNewWindow({url, userInitiated, userInput()});
    noteVerdict(verdict);
    if (!m_events)
        return;
    if (verdict.action == ViewVerdict::Action::OpenInBrowser)
        m_events->openInBrowser(url);
    // A page of the service may be pushed above this page (a link that
    // leaves the app is opened outside); one the page would load in its own
    // place is not opened.
    else if (verdict.action == ViewVerdict::Action::AskPage && m_events->navigationRequested(url, true, true))
        m_refusals.write(windowReplacesPage(url));
}

void WebViewAdapter::loadingChanged(const QWebEngineLoadingInfo &info)
{
    // The decided navigation ended without showing a document of its own.
    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && info.url() == m_pendingNavigation)
        m_pendingNavigation.clear();
    // A load that ended with no document of its own (stopped, cancelled, a
    // download, no connection) leaves the page's document in place.
    const bool noNewDocument = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
                               || (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
                                   && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain);
    if (noNewDocument && m_pendingNavigation.isEmpty())
        m_documentLeaving = false;
    if (!m_events)
        return;
    // A link in a scheme the engine cannot load reports a start (before its
    // navigation is decided) and an abort, but no page ever starts; a load
    // of anything but a web page is refused or taken away (about:srcdoc in
    // the main frame even fails): neither is the page's.
    if (!isWebAddress(info.url()))
        return;
    if (!m_refusedUrl.isEmpty() && info.url() == m_refusedUrl) {
        const auto status = info.status();
        if (status != QWebEngineLoadingInfo::LoadStartedStatus)
            m_refusedUrl.clear();
        // A finished load of that address is a real one: never swallow it.
        if (status != QWebEngineLoadingInfo::LoadSucceededStatus)
            return;
    }
    // The load whose redirect out of the app was refused ends under the
    // target's address; the page knows it by the address it started with.
    QUrl url = info.url();
    if (!m_refusedRedirect.isEmpty() && url == m_refusedRedirect
        && info.status() != QWebEngineLoadingInfo::LoadStartedStatus) {
        m_refusedRedirect.clear();
        url = m_startedUrl;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // A new document: its dialogs start afresh.
        m_dialogsSilenced = false;
        m_sinceLastDialog.invalidate();
        m_startedUrl = url;
        // A new document's frames have had no click yet; if the load ends
        // without one, the old document and its frames stay.
        m_foreignFrameClickedBefore = std::exchange(m_foreignFrameClicked, false);
        m_events->pageStarted(url);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        // A document came: the user's navigation was no download.
        m_downloadGesture.clear();
        m_events->pageFinished(url);
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_foreignFrameClicked = m_foreignFrameClicked || m_foreignFrameClickedBefore;
        m_events->resourceError(kLoadCancelled, info.errorString(), true, url);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus: {
        m_foreignFrameClicked = m_foreignFrameClicked || m_foreignFrameClickedBefore;
        // An HTTP error status is the server's answer, shown as it came: a
        // page, not a lost connection.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
            m_events->pageFinished(url);
            break;
        }
        const bool aborted = info.errorDomain() == QWebEngineLoadingInfo::InternalErrorDomain
                             || (info.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain
                                 && info.errorCode() == kChromiumAborted);
        m_events->resourceError(aborted ? kLoadCancelled : info.errorCode(), info.errorString(), true, url);
        break;
    }
    }
}

void WebViewAdapter::openLinkInBrowser(const QUrl &url)
{
    if (m_events)
        m_events->openLinkInBrowser(url);
}

bool WebViewAdapter::admitDownload(const QUrl &url)
{
    const ViewVerdict verdict = screenDownload({url, m_downloadGesture, hasNavigationGrant(url)});
    noteVerdict(verdict);
    const bool asked = verdict.action == ViewVerdict::Action::AskPage;
    // What asked for it is used up: the user's navigation, or the
    // document's report.
    if (verdict.usesFrameGrant)
        takeNavigationGrant(url);
    else if (asked)
        m_downloadGesture.clear();
    if (m_events)
        m_events->loadBecameDownload(url);
    return asked;
}

void WebViewAdapter::dialogRequested(int id, int kind, const QString &message, const QString &defaultText,
                                     const QUrl &securityOrigin)
{
    const auto dialogKind = static_cast<JsDialogKind>(kind);
    if (!m_events || kind < 0 || kind > int(JsDialogKind::Prompt)) {
        emit dialogAnswered(id, true, QString());
        return;
    }
    // Answered as a cancelled dialog would be.
    if (m_dialogsSilenced) {
        const JsDialogAnswer cancelled = pageAnswerFor(dialogKind, {});
        emit dialogAnswered(id, cancelled.accepted, cancelled.text);
        return;
    }
    JsDialogRequest request;
    request.kind = dialogKind;
    request.message = message;
    request.defaultText = defaultText;
    const QString origin = originOf(securityOrigin);
    if (origin != mtServiceOrigin())
        request.foreignOrigin =
            origin.isEmpty() ? Lang::t(u"dialog_embedded_page"_s, AppLocale::appLanguage()) : origin;
    // The second dialog soon after another: a page in a dialog loop must not
    // lock the user out of the app.
    request.offerSilence = m_sinceLastDialog.isValid() && m_sinceLastDialog.elapsed() < kDialogBurst.count();
    QPointer<WebViewAdapter> self(this);
    m_events->javaScriptDialog(request, [self, id, dialogKind](const JsDialogAnswer &answer) {
        if (!self)
            return;
        self->m_sinceLastDialog.start();
        if (answer.silence) {
            self->m_dialogsSilenced = true;
            mtLog(u"DIALOGOS SILENCIADOS: "_s + addressOf(self->m_documentUrl));
        }
        const JsDialogAnswer page = pageAnswerFor(dialogKind, answer);
        emit self->dialogAnswered(id, page.accepted, page.text);
    });
}

void WebViewAdapter::renderProcessTerminated(int status, int exitCode)
{
    static const char *const names[] = {"normal", "abnormal", "crashed", "killed"};
    const QString reason = (status >= 0 && status < 4 ? QString::fromLatin1(names[status]) : u"unknown"_s)
                           + u" (exit "_s + QString::number(exitCode) + u')';
    if (m_events)
        m_events->renderProcessGone(reason);
}

ChannelVerdict WebViewAdapter::screenSender(Channel channel, const DocumentRef &sender, bool refusedBySender)
{
    const ChannelVerdict verdict =
        screenChannelMessage(channelName(channel), {sender, m_channelDocument, m_documentLeaving, refusedBySender});
    if (verdict.senderIsNewest) {
        m_channelDocument = sender;
        m_documentLeaving = false;
    }
    return verdict;
}

bool WebViewAdapter::isFromService(Channel channel, const DocumentRef &sender)
{
    const ChannelVerdict verdict = screenSender(channel, sender, false);
    if (verdict.refusal)
        m_refusals.write(*verdict.refusal);
    return !verdict.refusal;
}

void WebViewAdapter::channelMessage(Channel channel, const QString &message, const DocumentRef &sender)
{
    if (!isFromService(channel, sender))
        return;
    // The page's side refuses oversized messages before they are sent; one
    // that arrives anyway is dropped before anything reads it.
    if (message.size() > channelMessageLimit(channel)) {
        m_refusals.write(oversizedLine(channel, message.size()));
        return;
    }
    emit channelMessageAccepted(channel, message);
    if (m_events)
        m_events->channelMessage(channel, message);
}

void WebViewAdapter::channelMessageOversized(Channel channel, qsizetype length, const DocumentRef &sender)
{
    if (isFromService(channel, sender))
        m_refusals.write(oversizedLine(channel, length));
}

void WebViewAdapter::channelMessagesRefused(Channel channel, int count, const DocumentRef &sender)
{
    if (const ChannelVerdict verdict = screenSender(channel, sender, true); verdict.refusal)
        m_refusals.write(*verdict.refusal, count);
}

} // namespace ordalis
