#pragma once

#include "page_kind.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace ordalis {

// The trust and navigation rules of the pages, as plain values in and an
// outcome out: what the engine asked, who asked, what the user last did and
// where, and the page's own state. Nothing here touches the engine, a page
// or a log; the web view adapter and the pages carry the outcomes out. The
// service is the configured origin (mtServiceOrigin), as for the link tests.

// How a navigation came about, as the engine reports it.
enum class NavigationKind { Link, Typed, Form, BackForward, Reload, Redirect, Other };

// Where the user's last press or key on the view landed: in the main
// document, in a frame of its own site, in a frame of another site (or one
// that did not answer), or not known yet (its probe is under way).
enum class InputPlace { None, Pending, MainDocument, Frame, ForeignFrame };

// A frame and the document it holds. Ids are the view's own (0: unknown);
// a document id changes at every commit.
struct DocumentRef
{
    QUrl url;
    QString origin;
    bool mainFrame = true;
    quint64 frameId = 0;
    quint64 documentId = 0;
    // When the document was last shown (created, or back from the
    // back-forward cache), in ms on the engine's clock: a later document
    // has a larger value.
    double shownAt = 0;
};

// The user's last input on the view.
struct UserInput
{
    // Recent enough, and not used up by what only a user may start.
    bool active = false;
    InputPlace place = InputPlace::None;
    // The frame it landed in, when known.
    DocumentRef target;
};

// A navigation the engine asks the view about, with what the view knows.
struct NavigationFacts
{
    QUrl url;
    bool mainFrame = true;
    NavigationKind kind = NavigationKind::Link;
    // The document on show in the main frame (the one the navigation
    // would replace there).
    DocumentRef shown;
    UserInput input;
    // A decided main-frame navigation has not shown its document yet: a
    // redirect now is its server's.
    bool decidedNavigationPending = false;
    // That navigation was the user's: its gesture carries over to a
    // redirect out of the app, once.
    bool decidedByUser = false;
    // The app's next load of its own was asked for by a user's action.
    bool appLoadByUser = true;
    // The user has clicked in a frame of another site in the document on
    // show (the engine lets such a frame move the whole page from then on).
    bool foreignFrameClicked = false;
    // The document that started the navigation said it used its own
    // activation for it (a click or key in that frame, or in a frame it
    // holds, once).
    bool frameGranted = false;
    // The service's own document is on show in the main frame, and no
    // navigation is replacing it.
    bool serviceDocumentShown = false;
    // That document opened a link outside within the last second.
    bool launchedWithinASecond = false;
};

// What the view does with a navigation.
struct ViewVerdict
{
    enum class Action {
        // A server redirect of a decided navigation: it goes on.
        ContinueRedirect,
        // Refused; the page opens the redirect's target outside the app.
        OpenRedirectOutside,
        // A server redirect out of the app, refused: its load ends under the
        // target's address.
        RefuseRedirect,
        // Refused; decided again once the user's press is placed.
        AwaitPress,
        // Refused, with the refusal's line when it has one.
        Refuse,
        // Refused; the whole page moves to another site on the user's click
        // in its frame: the desktop's browser shows it.
        OpenInBrowser,
        // Refused; loaded again as the user's own navigation (the service's
        // page moved the whole page on the user's press).
        LoadAsUsers,
        // The page decides, with gesture.
        AskPage,
    };
    Action action = Action::AskPage;
    // What the page is told of the user's part in it.
    bool gesture = false;
    // The user's input is used up by it.
    bool consumesInput = false;
    // The asking document's report of its activation is used up by it.
    bool usesFrameGrant = false;
    // A link the service's page opens outside without a click: the next
    // waits a second.
    bool freeLaunch = false;
    // For the view's bounded log of refusals.
    QString refusal;
    // For the app log.
    QString line;
};

ViewVerdict screenNavigation(const NavigationFacts &facts);

// A move of the whole page that waited for the press: the service's own
// (LoadAsUsers), or a frame of another site's (OpenInBrowser).
ViewVerdict heldPageMove(const QUrl &url, bool foreignFrameClicked);

// A window a page asks for (window.open, a link with a target).
struct WindowFacts
{
    QUrl url;
    // The engine says a user's action in the asking frame opened it.
    bool userInitiated = false;
    UserInput input;
};
// OpenInBrowser (another site), AskPage (a link that leaves the app, or a
// page of the service to push above), or Refuse. A service page the page
// would load in place is refused by windowReplacesPage.
ViewVerdict screenNewWindow(const WindowFacts &facts);
// The line for a window the page would have loaded in its own place.
QString windowReplacesPage(const QUrl &url);

// A file download the engine is about to start from the view.
struct DownloadFacts
{
    QUrl url;
    // The last main-frame navigation the user started, until it shows a
    // document: its response may be this file.
    QUrl usersNavigation;
    // A document of the view started a navigation to url with its own
    // activation (a download link, or a link whose answer is a file).
    bool frameGranted = false;
};
// Refuse (with its line) or AskPage; usesFrameGrant when it took the
// document's report rather than the user's navigation.
ViewVerdict screenDownload(const DownloadFacts &facts);

// A message posted on a channel, with the document that sent it and the
// document the view last heard from.
struct ChannelFacts
{
    DocumentRef sender;
    DocumentRef current;
    // A main-frame navigation is replacing the current document.
    bool currentLeaving = false;
    // The sender's own channel world refused the message before sending it
    // (only its count came): its document is another origin's, or on its
    // way out (its page hidden).
    bool refusedBySender = false;
};
struct ChannelVerdict
{
    // The refusal's line, or nothing when the message is the service's.
    std::optional<QString> refusal;
    // The sender is a newer document than the current one: it is the
    // current one from now on.
    bool senderIsNewest = false;
};
// A message is the service's only when the document that sent it is a
// document of the service, the newest the view has, and not on its way out;
// never by the address the view shows.
ChannelVerdict screenChannelMessage(const QString &channelName, const ChannelFacts &facts);

// A navigation that reached the page, with the page's own state.
struct PageFacts
{
    QUrl url;
    bool mainFrame = true;
    bool gesture = false;
    // Another page (or a dialog) covers this one: links load in place.
    bool covered = false;
    // A pushed page on its way out (popped, still sliding away).
    bool popped = false;
    // The address a pushed page was opened for.
    QString ownAddress;
    // Why the navigator would refuse to push this address now (the stack
    // is full, a chain no click started), or nothing when it would push.
    std::optional<QString> pushRefusal;
};

// What the page does with a navigation.
struct PageVerdict
{
    enum class Action {
        LoadInPlace,
        Refuse,
        // Refused; opened in an external application.
        OpenOutside,
        // Refused; pushed as a new page above this one.
        Push,
        // Refused; the pushed pages close and the profile tab takes over in
        // business mode.
        HandOverToBusinessBoard,
        // Refused; the profile page under its slash address loads instead.
        LoadPerfilSlash,
    };
    Action action = Action::LoadInPlace;
    // "NAV: " + the address, on the page's log of navigations.
    bool navLine = false;
    // The navigator's refusal, for the app log.
    QString appLine;
    // Lines of the page's own log, after those.
    QStringList lines;
    bool selectionClick = false;
    bool longVibration = false;
    // A pushed page gets the reload of this page as its onRecargarPadre.
    bool reloadOnReturn = false;
};

PageVerdict decidePageNavigation(PageKind kind, const PageFacts &facts);

} // namespace ordalis
