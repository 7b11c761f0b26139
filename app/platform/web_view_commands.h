#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

namespace ordalis {

// Outcome of a script run in a page. ok is false when the script threw; the
// value is then empty and error holds the exception text.
struct ScriptResult
{
    bool ok = true;
    QVariant value;
    QString error;

    // The value's text form, as a page would print it ("" for null/undefined).
    QString text() const;
};

using ScriptCallback = std::function<void(const ScriptResult &)>;

// What a page controller can ask of its web view. Implemented by the QML
// adapter around the engine's view, and by fakes in tests.
class WebViewCommands
{
public:
    virtual ~WebViewCommands() = default;

    // Loads url in the main frame; a non-empty acceptLanguage is sent as the
    // Accept-Language header of exactly this load.
    virtual void load(const QUrl &url, const QByteArray &acceptLanguage = {}) = 0;
    // The same for a page that a page's script opened without a user's
    // action: what only a user may start (opening something outside the
    // app) stays closed to its load.
    virtual void loadUnprompted(const QUrl &url, const QByteArray &acceptLanguage) { load(url, acceptLanguage); }
    virtual void reload() = 0;
    // Stops the load under way, as the browser's stop button does.
    virtual void stop() {}
    // Runs source in the page's main world. done (optional) receives the
    // completion value or the exception.
    virtual void runScript(const QString &source, ScriptCallback done = {}) = 0;
    // Address of the document the view shows now.
    virtual QUrl documentUrl() const = 0;
    // The view's own history, as a browser's back and forward buttons walk
    // it: whether there is a page before (after) the one on show, and the
    // step there.
    virtual bool canGoBack() const { return false; }
    virtual bool canGoForward() const { return false; }
    virtual void goBack() {}
    virtual void goForward() {}
    // Drops the memory and disk caches of the view's storage.
    virtual void clearCaches() = 0;
};

// The named message channels pages post to (their names, limits and the
// pages that get them are the page contract's channel table).
enum class Channel { Log, Push, Haptic, Share, Csv };

// Kinds of script dialog a page can open.
enum class JsDialogKind { Alert, Confirm, Prompt };

struct JsDialogRequest
{
    JsDialogKind kind = JsDialogKind::Alert;
    QString message;
    QString defaultText;
    // The origin of a document that is not the service's, shown so that a
    // frame's dialog cannot pass as the app's own; empty for the service.
    QString foreignOrigin;
    // The page opened dialogs one after another: the user may silence it.
    bool offerSilence = false;
    // The buttons' own words, for the app's questions; empty: "OK" and
    // "Cancelar", as for a page's dialog.
    QString acceptText;
    QString rejectText;
};

// The user's answer. accepted is the OK button; text is the prompt's field.
struct JsDialogAnswer
{
    bool accepted = false;
    QString text;
    // No more dialogs from this page.
    bool silence = false;
    // Closed without a button (Esc, a click outside): not accepted, and for
    // a question of the app's, no answer either.
    bool dismissed = false;
};

using JsDialogReply = std::function<void(const JsDialogAnswer &)>;

// The engine's network errors from -200 to -299 are the server's
// certificate's (not trusted, expired, for another name, revoked, ...).
constexpr bool isCertificateError(int code)
{
    return code <= -200 && code >= -299;
}

// What a web view reports to the controller that owns it.
class WebViewEvents
{
public:
    virtual ~WebViewEvents() = default;

    // Decides synchronously; true lets the view load the address in place.
    // userGesture: the user's own click or key started it (what a page may
    // do by script alone is less).
    virtual bool navigationRequested(const QUrl &url, bool isMainFrame, bool userGesture) = 0;
    // A server redirect of a decided main-frame navigation points at a link
    // that leaves the app; the view has refused it, the page opens it outside.
    virtual void externalRedirect(const QUrl &url) = 0;
    // The user's click asked for another site's web page (a new window, or a
    // frame of that site moving the whole page): the desktop's browser shows
    // it, with its address.
    virtual void openInBrowser(const QUrl &url) = 0;
    // The user chose "open in browser" for a link in the page's context menu.
    virtual void openLinkInBrowser(const QUrl &url) = 0;
    virtual void pageStarted(const QUrl &url) = 0;
    virtual void pageFinished(const QUrl &url) = 0;
    // code: 102 frame load interrupted, -999 cancelled, else the engine's
    // code (its network error numbers; see isCertificateError).
    virtual void resourceError(int code, const QString &description, bool isMainFrame, const QUrl &failingUrl) = 0;
    // A message posted on one of the page's channels by a document of the
    // service's origin (others never get here).
    virtual void channelMessage(Channel channel, const QString &message) = 0;
    // reply must be called exactly once.
    virtual void javaScriptDialog(const JsDialogRequest &request, JsDialogReply reply) = 0;
    // The page's render process died; the view is blank.
    virtual void renderProcessGone(const QString &reason) = 0;
    // The view's response for url is a file to download, not a page (saved
    // or refused): the view keeps the document it had, if any.
    virtual void loadBecameDownload(const QUrl &url) { Q_UNUSED(url); }
    // The view shows a document that is no web page (about:, data:, qrc:,
    // ...), reached without a navigation request the view could refuse; it
    // is not shown to the user as a page.
    virtual void strayDocument(const QUrl &url) { Q_UNUSED(url); }
};

} // namespace ordalis
