#include "navigation_policy.h"

#include "base/service_config.h"
#include "external_links.h"
#include "query_flags.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

using Action = ViewVerdict::Action;
using PageAction = PageVerdict::Action;

ViewVerdict verdict(Action action, bool gesture = false, bool consumesInput = false)
{
    ViewVerdict result;
    result.action = action;
    result.gesture = gesture;
    result.consumesInput = consumesInput;
    return result;
}

ViewVerdict refusal(const QString &line, bool consumesInput = false)
{
    ViewVerdict result = verdict(Action::Refuse, false, consumesInput);
    result.refusal = line;
    return result;
}

// Why a link out of the app may not be opened now, or nothing. Any frame may
// be a third party's (an ad, a widget): none opens anything outside the app
// by itself, and only the user's click or key opens another application,
// once.
std::optional<QString> launchRefusal(const QString &address, bool mainFrame, bool gesture)
{
    if (gesture)
        return std::nullopt;
    if (!mainFrame)
        return u"LINK EXTERNO BLOQUEADO (desde un marco): "_s + address;
    return u"LINK EXTERNO BLOQUEADO (sin gesto del usuario): "_s + address;
}

} // namespace

ViewVerdict screenNavigation(const NavigationFacts &facts)
{
    const QString address = addressOf(facts.url);
    const bool outside = opensOutside(facts.url, address);
    // The engine reports client-side redirects (a meta refresh, a script
    // while the page loads) like server redirects. A redirect of a decided
    // main-frame navigation that has not shown its document yet is the
    // server's; any other is the page's own new navigation.
    const bool serverRedirect =
        facts.kind == NavigationKind::Redirect && (!facts.mainFrame || facts.decidedNavigationPending);
    if (serverRedirect) {
        // It continues a navigation that was already decided; deciding again
        // would push the target of a form post as a new page and lose the
        // post. Only a redirect out of the app is stopped here, and the
        // gesture that started the navigation carries over to it, once.
        if (!outside)
            return verdict(Action::ContinueRedirect);
        const bool gesture = facts.mainFrame && facts.decidedByUser;
        if (const auto why = launchRefusal(address, facts.mainFrame, gesture)) {
            ViewVerdict refused = verdict(Action::RefuseRedirect);
            refused.refusal = *why;
            return refused;
        }
        return verdict(Action::OpenRedirectOutside, gesture);
    }

    // The app's own loads count as the user's; a page's navigation takes the
    // user's last input on the view, once. A client-side redirect has none.
    bool gesture = false;
    bool consumes = false;
    if (facts.kind == NavigationKind::Typed) {
        gesture = facts.appLoadByUser;
    } else if (facts.mainFrame && facts.kind != NavigationKind::Redirect) {
        gesture = facts.input.active;
        consumes = true;
    }
    // A frame's link opens outside only with that frame's own activation
    // (a click or key in it, once), as a browser lets only the frame that
    // was clicked open a window: a key typed in another frame gives it none.
    bool usesGrant = false;
    if (outside && !facts.mainFrame) {
        gesture = facts.frameGranted;
        usesGrant = facts.frameGranted;
    }
    // The service's own page opens links outside without a click (a call
    // button that first awaits a request), one a second.
    if (outside && facts.mainFrame && facts.serviceDocumentShown) {
        if (facts.launchedWithinASecond)
            return refusal(u"LINK EXTERNO LIMITADO (uno por segundo): "_s + address, consumes);
        ViewVerdict launch = verdict(Action::AskPage, true, consumes);
        launch.freeLaunch = true;
        return launch;
    }
    if (outside) {
        if (const auto why = launchRefusal(address, facts.mainFrame, gesture))
            return refusal(*why, consumes);
        if (usesGrant) {
            ViewVerdict granted = verdict(Action::AskPage, true, consumes);
            granted.usesFrameGrant = true;
            return granted;
        }
    }
    // The page on show is always a web page: anything else in its place
    // (about:, data:, qrc:, file: ...) would show a blank or the app's own
    // files with no way back.
    if (facts.mainFrame && !outside && !isWebAddress(facts.url))
        return refusal(u"NAV RECHAZADA (no es http/https): "_s + address, consumes);
    // Another site's frame may move the whole page once the user has clicked
    // in it. Towards the service it is decided like any link; elsewhere it
    // goes to the browser, which shows whose page it is, as for a window it
    // opens.
    const bool pageOwnMove = facts.kind == NavigationKind::Typed || facts.kind == NavigationKind::Reload
                             || facts.kind == NavigationKind::BackForward;
    const bool foreignFrameMayMove = facts.foreignFrameClicked || facts.input.place == InputPlace::Pending;
    if (facts.mainFrame && !outside && !pageOwnMove && foreignFrameMayMove
        && originOf(facts.url) != mtServiceOrigin()) {
        if (!gesture)
            return refusal(u"NAV DE UN MARCO AJENO BLOQUEADA (sin gesto del usuario): "_s + address, consumes);
        // The user's press that started it is not placed yet (a busy page
        // answers late): whether it was the page's own link or a frame's is
        // decided when it is.
        if (!facts.foreignFrameClicked && facts.input.place == InputPlace::Pending)
            return verdict(Action::AwaitPress, gesture, consumes);
        ViewVerdict moved = heldPageMove(facts.url, facts.foreignFrameClicked);
        moved.consumesInput = consumes;
        return moved;
    }
    return verdict(Action::AskPage, gesture, consumes);
}

ViewVerdict heldPageMove(const QUrl &url, bool foreignFrameClicked)
{
    // The service's own link: decided as the user's, like any other.
    if (!foreignFrameClicked)
        return verdict(Action::LoadAsUsers, true);
    ViewVerdict moved = verdict(Action::OpenInBrowser, true);
    moved.line = u"NAV DE UN MARCO AJENO -> navegador: "_s + addressOf(url);
    return moved;
}

ViewVerdict screenNewWindow(const WindowFacts &facts)
{
    const QString address = addressOf(facts.url);
    // Like a browser's pop-up blocker: only on the user's action, once.
    if (!facts.userInitiated || !facts.input.active)
        return refusal(u"VENTANA NUEVA BLOQUEADA (sin gesto del usuario): "_s + address, facts.userInitiated);
    // Any frame may have asked, and there is no telling which: a link that
    // leaves the app is opened outside, another site in the browser, a page
    // of the service is decided like a link in it, and nothing else opens.
    if (opensOutside(facts.url, address))
        return verdict(Action::AskPage, true, true);
    if (!isWebAddress(facts.url))
        return refusal(u"VENTANA NUEVA BLOQUEADA (no es http/https): "_s + address, true);
    if (originOf(facts.url) != mtServiceOrigin()) {
        ViewVerdict browser = verdict(Action::OpenInBrowser, true, true);
        browser.line = u"VENTANA NUEVA -> navegador: "_s + address;
        return browser;
    }
    return verdict(Action::AskPage, true, true);
}

QString windowReplacesPage(const QUrl &url)
{
    // There is one window: a new one may be pushed above this page, but it
    // never replaces it.
    return u"VENTANA NUEVA DESCARTADA (no reemplaza la pagina): "_s + addressOf(url);
}

ViewVerdict screenDownload(const DownloadFacts &facts)
{
    // The response to the user's own navigation, or a document's download
    // link or navigation on the user's click or key in that document: once
    // each. A page or a frame that starts downloads by script gets none.
    if (!facts.usersNavigation.isEmpty() && facts.url == facts.usersNavigation)
        return verdict(Action::AskPage, true);
    // A document's own activation, not a click anywhere else on the page.
    if (!facts.frameGranted)
        return refusal(u"DESCARGA rechazada (sin gesto del usuario): "_s + addressOf(facts.url));
    ViewVerdict granted = verdict(Action::AskPage, true);
    granted.usesFrameGrant = true;
    return granted;
}

ChannelVerdict screenChannelMessage(const QString &channelName, const ChannelFacts &facts)
{
    const DocumentRef &sender = facts.sender;
    ChannelVerdict verdict;
    const bool sameDocument = sender.documentId == facts.current.documentId && sender.shownAt == facts.current.shownAt;
    // A document that refused its own messages is not taken for the newest:
    // it may be one on its way out.
    verdict.senderIsNewest = !facts.refusedBySender && !sameDocument && sender.shownAt >= facts.current.shownAt;
    const QString from =
        u"CANAL RECHAZADO: "_s + channelName + u" desde "_s
        + (sender.origin.isEmpty() || sender.origin == "null"_L1 ? u"un documento sin origen"_s : sender.origin);
    // Only the service's own documents may steer the shell.
    if (sender.origin != mtServiceOrigin())
        verdict.refusal = from;
    // A document that another replaced, or that is being replaced, posts
    // no more for the page.
    else if (facts.refusedBySender || (!verdict.senderIsNewest && (!sameDocument || facts.currentLeaving)))
        verdict.refusal = from + u" (documento saliente)"_s;
    return verdict;
}

namespace {

PageVerdict pageVerdict(PageAction action)
{
    PageVerdict result;
    result.action = action;
    return result;
}

// A push, or the page in place when the navigator would refuse it: then
// no haptic and no line of a push that never happens.
PageVerdict pushUnlessRefused(PageVerdict decided, const PageFacts &facts, const QString &pushLine)
{
    if (facts.pushRefusal) {
        decided.action = PageAction::LoadInPlace;
        decided.appLine = *facts.pushRefusal;
        decided.reloadOnReturn = false;
        return decided;
    }
    decided.action = PageAction::Push;
    decided.selectionClick = true;
    if (!pushLine.isEmpty())
        decided.lines.append(pushLine);
    return decided;
}

PageVerdict exploreNavigation(const PageFacts &facts, const QString &address)
{
    PageVerdict decided = pageVerdict(PageAction::LoadInPlace);
    decided.navLine = true;
    if (opensOutside(facts.url, address)) {
        decided.action = PageAction::OpenOutside;
        return decided;
    }
    // A pushed page or a dialog covers the tabs: the link loads in place.
    if (facts.covered)
        return decided;
    if (facts.mainFrame && address != mtServiceOrigin() + u"/"_s && !mtNoPush(address)) {
        decided.reloadOnReturn = mtRecargarPadreAlVolver(address);
        return pushUnlessRefused(decided, facts, {});
    }
    return decided;
}

PageVerdict perfilNavigation(const PageFacts &facts, const QString &address)
{
    if (opensOutside(facts.url, address))
        return pageVerdict(PageAction::OpenOutside);
    // The profile page only lives under the slash address. A frame that
    // goes there loads it itself: frames do not steer the tab.
    if (facts.mainFrame && address == mtServiceOrigin() + u"/perfil"_s)
        return pageVerdict(PageAction::LoadPerfilSlash);
    PageVerdict decided = pageVerdict(PageAction::LoadInPlace);
    decided.navLine = true;
    if (facts.covered)
        return decided;
    decided.longVibration = perfil::mtVibracionLarga(address);
    const QString inPlace = u"PUSH DECISION: NO push, navega inline: "_s + address;
    if (facts.mainFrame && !perfil::mtNoPush(address)) {
        decided.reloadOnReturn = mtRecargarPadreAlVolver(address);
        decided = pushUnlessRefused(decided, facts, u"PUSH DECISION: haciendo push a "_s + address);
        if (decided.action == PageAction::Push)
            return decided;
    }
    decided.lines.append(inPlace);
    return decided;
}

PageVerdict pushedNavigation(PageKind kind, const PageFacts &facts, const QString &address)
{
    // What a page loads while it leaves nobody sees, and a page it pushed
    // would outlive the pop: a script could chain pages without a click.
    if (facts.popped) {
        PageVerdict refused = pageVerdict(PageAction::Refuse);
        refused.lines.append(u"NAV DESCARTADA (pagina cerrada): "_s + address);
        return refused;
    }
    // First, so frames and covered pages open external links too.
    if (opensOutside(facts.url, address))
        return pageVerdict(PageAction::OpenOutside);
    const bool explore = kind == PageKind::Push;
    // A covered page never pushes (the profile side's pages do).
    if (explore && facts.covered)
        return pageVerdict(PageAction::LoadInPlace);
    // The business board lives in the profile tab: the pushed pages close
    // and hand over (the profile side's pages load it like any address).
    if (explore && facts.mainFrame && address.startsWith(mtServiceOrigin() + u"/tablero"_s)) {
        PageVerdict handOver = pageVerdict(PageAction::HandOverToBusinessBoard);
        handOver.selectionClick = true;
        return handOver;
    }
    const bool noPush = explore ? mtNoPush(address) : perfil::mtNoPush(address);
    if (!facts.mainFrame || noPush || address == facts.ownAddress)
        return pageVerdict(PageAction::LoadInPlace);
    return pushUnlessRefused(pageVerdict(PageAction::LoadInPlace), facts,
                             explore ? u"Push NAV: "_s + address : QString());
}

} // namespace

PageVerdict decidePageNavigation(PageKind kind, const PageFacts &facts)
{
    const QString address = addressOf(facts.url);
    switch (kind) {
    case PageKind::Explore:
        return exploreNavigation(facts, address);
    case PageKind::Perfil:
        return perfilNavigation(facts, address);
    case PageKind::Push:
    case PageKind::PerfilPush:
        return pushedNavigation(kind, facts, address);
    }
    return pageVerdict(PageAction::Refuse);
}

} // namespace ordalis
