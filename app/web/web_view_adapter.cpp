#include "web_view_adapter.h"

#include "accept_language_interceptor.h"
#include "external_links.h"
#include "page_channel.h"
#include "page_contract.h"
#include "query_flags.h"
#include "shell/app_log.h"
#include "shell/service_config.h"
#include "web_profile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlWebChannel>
#include <QQuickWebEngineProfile>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

// Chromium's net::ERR_ABORTED: a load cancelled by another load or a stop.
constexpr int kChromiumAborted = -3;
constexpr int kLoadCancelled = -999;

QString webChannelLibrary()
{
    static const QString source = [] {
        QFile file(u":/qtwebchannel/qwebchannel.js"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return source;
}

// Gives the page its channel globals at once; messages posted before the
// channel is connected are queued and sent in order once it is.
QString channelShim(const QStringList &names)
{
    const QString list =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
    return uR"JS((function () {
  if (window.__mtChannels || typeof qt === 'undefined' || !qt.webChannelTransport) return;
  var names = %1;
  var queue = [];
  var objects = null;
  window.__mtChannels = true;
  names.forEach(function (name) {
    window[name] = {
      postMessage: function (text) {
        var message = String(text);
        if (objects) objects[name].postMessage(message);
        else queue.push([name, message]);
      }
    };
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    objects = channel.objects;
    queue.forEach(function (item) { objects[item[0]].postMessage(item[1]); });
    queue = [];
  });
})();)JS"_s.arg(list);
}

QVariantMap scriptEntry(const QString &name, const QString &source)
{
    return {
        {u"name"_s, name},
        {u"sourceCode"_s, source},
        {u"injectionPoint"_s, int(QWebEngineScript::DocumentCreation)},
        {u"worldId"_s, int(QWebEngineScript::MainWorld)},
        {u"runsOnSubFrames"_s, false},
    };
}

// Runs a script so that its completion value comes back, or the exception
// it threw, marked so that it cannot be mistaken for a value.
QString guarded(const QString &source)
{
    return u"try {\n"_s + source + u"\n} catch (e) { ({__mtScriptError: String(e)}) }"_s;
}

} // namespace

WebViewAdapter::WebViewAdapter(QObject *parent) : QObject(parent), m_webChannel(new QQmlWebChannel(this))
{}

WebViewAdapter::~WebViewAdapter() = default;

void WebViewAdapter::setChannels(const QStringList &names)
{
    if (names == m_channels)
        return;
    for (PageChannel *channel : std::as_const(m_channelObjects)) {
        m_webChannel->deregisterObject(channel);
        delete channel;
    }
    m_channelObjects.clear();
    m_channels = names;
    for (const QString &name : names) {
        auto *channel = new PageChannel(name, this);
        m_webChannel->registerObject(name, channel);
        m_channelObjects.append(channel);
    }
    emit channelsChanged();
}

QVariantList WebViewAdapter::userScripts() const
{
    if (m_channels.isEmpty())
        return {};
    return {scriptEntry(u"qwebchannel"_s, webChannelLibrary()), scriptEntry(u"mt-channels"_s, channelShim(m_channels))};
}

void WebViewAdapter::load(const QUrl &url, const QByteArray &acceptLanguage)
{
    if (!acceptLanguage.isEmpty())
        WebProfile::interceptor()->expect(url, acceptLanguage);
    emit loadRequested(url);
}

void WebViewAdapter::reload()
{
    emit reloadRequested();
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
    if (url == m_documentUrl)
        return;
    m_documentUrl = url;
    emit documentUrlChanged();
}

void WebViewAdapter::clearCaches()
{
    WebProfile::shared()->clearHttpCache();
}

void WebViewAdapter::navigationRequested(QWebEngineNavigationRequest *request)
{
    if (!request)
        return;
    const QUrl url = request->url();
    // A server redirect continues a navigation that was already decided;
    // deciding again would push the target of a form post as a new page and
    // lose the post. Only a redirect out of the app is stopped here.
    if (request->navigationType() == QWebEngineNavigationRequest::RedirectNavigation) {
        if (!opensOutside(url, addressOf(url))) {
            request->accept();
            return;
        }
        request->reject();
        // A frame's redirect (an ad, a widget) opens nothing: only a load the
        // page itself decided may leave the app.
        if (!request->isMainFrame())
            return;
        m_refusedRedirect = url;
        if (m_events)
            m_events->externalRedirect(url);
        return;
    }
    const bool allow = !m_events || m_events->navigationRequested(url, request->isMainFrame());
    // The engine would hand a scheme it cannot load to the desktop itself;
    // only the page's decision (and the app's launcher) may open it.
    if (allow && isWebEngineScheme(url)) {
        request->accept();
        return;
    }
    // The engine still reports a start and an abort for a refused main-frame
    // navigation; the page never started, so neither reaches the controller.
    // (Those of a scheme it cannot load never reach it anyway.)
    if (request->isMainFrame() && isWebEngineScheme(url)) {
        m_refusedUrl = url;
        // A language header announced for this load goes with it: a later
        // load of the same address (a retry) must not inherit it.
        WebProfile::interceptor()->take(url);
    }
    request->reject();
}

void WebViewAdapter::newWindowRequested(const QUrl &url)
{
    // A link that asks for a new window follows the same decision as one in
    // this view; there is only one window.
    if (!m_events || m_events->navigationRequested(url, true))
        load(url);
}

void WebViewAdapter::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (!m_events)
        return;
    // A link in a scheme the engine cannot load reports a start (before its
    // navigation is decided) and an abort, but no page ever starts.
    if (!isWebEngineScheme(info.url()))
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
        m_startedUrl = url;
        m_events->pageStarted(url);
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_events->pageFinished(url);
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_events->resourceError(kLoadCancelled, info.errorString(), true, url);
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus: {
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

void WebViewAdapter::dialogRequested(int id, int kind, const QString &message, const QString &defaultText)
{
    const auto dialogKind = static_cast<JsDialogKind>(kind);
    if (!m_events || kind < 0 || kind > int(JsDialogKind::Prompt)) {
        emit dialogAnswered(id, true, QString());
        return;
    }
    QPointer<WebViewAdapter> self(this);
    m_events->javaScriptDialog({dialogKind, message, defaultText},
                               [self, id, dialogKind](const JsDialogAnswer &answer) {
                                   if (!self)
                                       return;
                                   switch (dialogKind) {
                                   case JsDialogKind::Alert:
                                       emit self->dialogAnswered(id, true, QString());
                                       break;
                                   case JsDialogKind::Confirm:
                                       emit self->dialogAnswered(id, answer.accepted, QString());
                                       break;
                                   case JsDialogKind::Prompt:
                                       // A cancelled prompt answers empty text, never null.
                                       emit self->dialogAnswered(id, true, answer.accepted ? answer.text : QString());
                                       break;
                                   }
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

void WebViewAdapter::channelMessage(const QString &channel, const QString &message)
{
    const QString origin = originOf(m_documentUrl);
    if (origin != mtServiceOrigin()) {
        // Only the service's own documents may steer the shell.
        mtLog(u"CANAL RECHAZADO: "_s + channel + u" desde "_s + (origin.isEmpty() ? m_documentUrl.toString() : origin));
        return;
    }
    // Checked before anything reads the message, so an oversized one costs
    // no more than its arrival: the page bridge has already decoded it.
    if (const qsizetype limit = channelMessageLimit(channel); message.size() > limit) {
        mtLog(u"CANAL DESCARTADO: "_s + channel + u" mensaje de "_s + QString::number(message.size())
              + u" caracteres (limite "_s + QString::number(limit) + u')');
        return;
    }
    if (m_events)
        m_events->channelMessage(channel, message);
}

} // namespace ordalis
