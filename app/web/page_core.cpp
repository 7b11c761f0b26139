/*
 * Stands between a web view and the page that owns it. Channel messages, script dialogs and links
 * that leave the app are handled here with the page's services; load progress and navigation
 * requests go on to the owner unchanged. navigate is a separate entry: it takes the facts of a
 * navigation, asks the policy for a verdict and carries that out, its result telling whether the
 * view loads the address itself. start has to run before navigate, the link handlers and the
 * dialogs, since they dereference services without a check; channel messages that come earlier are
 * dropped.
 */
#include "page_core.h"

#include "base/app_log.h"
#include "base/console.h"
#include "channel_messages.h"
#include "channel_table.h"
#include "external_links.h"
#include "js_dialog_answer.h"
#include "platform/haptics.h"
#include "platform/page_navigator.h"
#include "push/app_push.h"
#include "query_flags.h"
#include "sharing.h"
#include "web_view_adapter.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

bool isTabPage(PageKind kind)
{
    return kind == PageKind::Explore || kind == PageKind::Perfil;
}

// Long enough for a slow connection, short enough that nobody gives up on
// the app first.
constexpr std::chrono::milliseconds kDefaultLoadLimit{30000};

} // namespace

// Read from the environment at each call, not cached. Unset, non-numeric, zero and negative values
// all give the default: "5000" means 5 s, while "0", "-1" and "abc" mean 30 s.
std::chrono::milliseconds pageLoadLimit()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ORDALIS_LOAD_LIMIT_MS", &ok);
    return ok && ms > 0 ? std::chrono::milliseconds(ms) : kDefaultLoadLimit;
}

// The owner is held by reference and the context as a bare pointer, so neither may be destroyed
// while this object can still use it. Both bounded logs write through the same log function but
// count separately, so a burst of script lines does not use up the room of the frame lines.
PageCore::PageCore(PageKind kind, Log log, PageKindEvents &owner, QObject *context)
    : m_kind(kind), m_log(log), m_owner(owner), m_context(context), m_pageLines(log), m_frameNavigationLines(log)
{}

PageCore::~PageCore()
{
    // The adapter may outlive the page; without this it would go on reporting to a destroyed
    // object. If the adapter went first, the QPointer is already null.
    if (m_adapter)
        m_adapter->setEvents(nullptr);
}

// setAdapter only stores the pointer, so this has to follow it before reports arrive. With no
// adapter set it does nothing.
void PageCore::attachAdapter()
{
    if (!m_adapter)
        return;
    m_adapter->setEvents(this);
    m_adapter->setChannels(channelsFor(m_kind));
}

bool PageCore::start(WebViewCommands *view, const PageServices &services)
{
    // A second start leaves the first view and services in place, and the caller learns from false
    // that its own were not taken.
    if (m_started)
        return false;
    // shareSheet is not part of this check, yet the Share and Csv handlers dereference it: a kind
    // that is given those channels has to bring one.
    Q_ASSERT(view && services.haptics && services.urlLauncher && services.navigator && services.dialogs);
    m_started = true;
    m_view = ViewHandle(view);
    m_services = services;
    return true;
}

void PageCore::logNavigation(const QString &line, bool isMainFrame)
{
    if (isMainFrame)
        log(line);
    else
        m_frameNavigationLines.write(line);
}

bool PageCore::navigate(PageFacts facts, std::function<void()> onSwitchNegocio, std::function<void()> onRecargarPadre)
{
    // Asked before the verdict, because the policy decides from the facts alone and has no
    // navigator to ask.
    facts.pushRefusal = m_services.navigator->pushRefusal(facts.url, facts.gesture);
    const PageVerdict verdict = decidePageNavigation(m_kind, facts);
    const QString address = addressOf(facts.url);
    if (verdict.navLine)
        logNavigation(u"NAV: "_s + address, facts.mainFrame);
    // This line goes to the app's log, not the page's, and is not bounded even for a frame.
    if (!verdict.appLine.isEmpty())
        mtLog(verdict.appLine);
    // A frame's lines go through the bound of its navigation lines.
    for (const QString &line : verdict.lines)
        logNavigation(line, facts.mainFrame);
    if (verdict.longVibration)
        mtVibrarLargo(*m_services.haptics, m_context);
    if (verdict.selectionClick)
        m_services.haptics->play(HapticKind::SelectionClick);

    PageNavigator &navigator = *m_services.navigator;
    // The side follows from the page that navigates, not from the address it goes to.
    const bool perfilSide = m_kind == PageKind::Perfil || m_kind == PageKind::PerfilPush;
    switch (verdict.action) {
    case PageVerdict::Action::LoadInPlace:
        return true;
    case PageVerdict::Action::Push:
        // An empty callback is how the pushed page learns that nothing has to reload when it
        // closes.
        if (!verdict.reloadOnReturn)
            onRecargarPadre = {};
        // The navigator's answer is turned round: a page that was pushed gives false, so this view
        // stays where it is; a refused push gives true, so the address still opens, here.
        // onSwitchNegocio has no use on this side.
        if (perfilSide)
            return !navigator.pushPerfilPage(facts.url, facts.gesture, std::move(onRecargarPadre));
        return !navigator.pushExplorePage(facts.url, facts.gesture, std::move(onSwitchNegocio),
                                          std::move(onRecargarPadre));
    case PageVerdict::Action::OpenOutside:
        mtAbrirExterno(address, *m_services.urlLauncher, m_log);
        return false;
    case PageVerdict::Action::HandOverToBusinessBoard:
        m_owner.handOverToBusinessBoard();
        return false;
    case PageVerdict::Action::LoadPerfilSlash:
        m_owner.loadPerfilStart();
        return false;
    case PageVerdict::Action::Refuse:
        break;
    }
    return false;
}

bool PageCore::navigationRequested(const QUrl &url, bool isMainFrame, bool userGesture)
{
    return m_owner.navigationRequested(url, isMainFrame, userGesture);
}

// This and the next two differ only in the helper that judges the address. The owner is not told
// of them.
void PageCore::externalRedirect(const QUrl &url)
{
    openRedirectOutside(url, *m_services.urlLauncher, m_log);
}

void PageCore::openInBrowser(const QUrl &url)
{
    openWebPageInBrowser(url, *m_services.urlLauncher, m_log);
}

void PageCore::openLinkInBrowser(const QUrl &url)
{
    openChosenLinkInBrowser(url, *m_services.urlLauncher, m_log);
}

void PageCore::pageStarted(const QUrl &url)
{
    m_owner.pageStarted(url);
}

void PageCore::pageFinished(const QUrl &url)
{
    m_owner.pageFinished(url);
}

void PageCore::resourceError(int code, const QString &description, bool isMainFrame, const QUrl &failingUrl)
{
    m_owner.resourceError(code, description, isMainFrame, failingUrl);
}

void PageCore::renderProcessGone(const QString &reason)
{
    m_owner.renderProcessGone(reason);
}

void PageCore::loadBecameDownload(const QUrl &url)
{
    m_owner.loadBecameDownload(url);
}

void PageCore::strayDocument(const QUrl &url)
{
    m_owner.strayDocument(url);
}

void PageCore::channelMessage(Channel channel, const QString &message)
{
    // Only the channels the contract gives this kind reach its handlers.
    if (!m_started || !channelSpec(channel).givenTo(m_kind))
        return;
    switch (channel) {
    case Channel::Log:
        // Only the written line is bounded. The owner gets the message itself, without the prefix,
        // even while lines are being held back, so a noisy page loses no command.
        m_pageLines.write(u"JS: "_s + message);
        m_owner.logMessage(message);
        return;
    case Channel::Push:
        onMtPush(message);
        return;
    case Channel::Haptic:
        hapticMessage(message);
        return;
    case Channel::Share:
        shareMessage(message);
        return;
    case Channel::Csv:
        mtCsvMessage(message, *m_services.shareSheet, m_context);
        return;
    }
}

void PageCore::onMtPush(const QString &message)
{
    const Parsed<PushRequest> parsed = parsePushMessage(message);
    if (!parsed.value) {
        log(u"MTPUSH parse error: "_s + parsed.error);
        return;
    }
    // A well-formed message with an empty telefono is dropped without a log line; only parse
    // errors leave a trace.
    if (!parsed.value->telefono.isEmpty())
        pushRequest(*parsed.value);
}

// The kind is tested along with accion, so "verificar" from a PerfilPush page still ends in a
// token request.
void PageCore::pushRequest(const PushRequest &request)
{
    // Only the profile tab page reads "accion".
    if (m_kind == PageKind::Perfil && request.accion == "verificar"_L1)
        mtVerificarPushActivo(request.telefono, request.tipo);
    else
        mtPedirPushToken(request.telefono, request.tipo);
}

void PageCore::hapticMessage(const QString &message)
{
    // The Explore side's pushed page ignores the requested type.
    if (m_kind == PageKind::Push)
        m_services.haptics->play(HapticKind::LightImpact);
    else
        mtHapticDesdeTipo(message, *m_services.haptics);
}

void PageCore::shareMessage(const QString &message)
{
    // The profile tab's variant is given no log function; the other kinds pass theirs along.
    if (m_kind == PageKind::Perfil)
        mtShareQuiet(message, *m_services.shareSheet, m_context);
    else
        mtShareLogged(message, m_log, *m_services.shareSheet, m_context);
}

// The answer may come after this call has returned, so the callback owns the reply and a copy of
// the kind; a reference to the request could be dangling by then.
void PageCore::javaScriptDialog(const JsDialogRequest &request, JsDialogReply reply)
{
    // The Explore page's dialogs go to the debug console, not the app log;
    // a line of its own, like the log's.
    if (m_kind == PageKind::Explore)
        qDebug().noquote() << u"[MT] Qt "_s + jsDialogKindName(request.kind) + u": "_s
                                  + escapeControlCharacters(request.message);
    // Enter in a pushed page's prompt only ends editing.
    m_services.dialogs->present(request, /*enterAccepts=*/isTabPage(m_kind),
                                [kind = request.kind, reply = std::move(reply)](const JsDialogAnswer &answer) {
                                    reply(pageAnswerFor(kind, answer));
                                });
}

} // namespace ordalis
