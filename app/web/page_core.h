#pragma once

#include "base/burst_limited_log.h"
#include "navigation_policy.h"
#include "page_kind.h"
#include "platform/page_services.h"
#include "platform/web_view_commands.h"
#include "view_handle.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QObject;

namespace ordalis {

class WebViewAdapter;
struct PushRequest;

// How long a page may take to load before the page gives up on it and says
// so, with a retry: ORDALIS_LOAD_LIMIT_MS, or 30 s.
std::chrono::milliseconds pageLoadLimit();

// What a page kind decides itself: its navigations, its loads' progress and
// the MTLOG commands it understands.
class PageKindEvents
{
public:
    virtual bool navigationRequested(const QUrl &url, bool isMainFrame, bool userGesture) = 0;
    virtual void pageStarted(const QUrl &url) = 0;
    virtual void pageFinished(const QUrl &url) = 0;
    virtual void resourceError(int code, const QString &description, bool isMainFrame, const QUrl &failingUrl) = 0;
    virtual void renderProcessGone(const QString &reason) = 0;
    virtual void loadBecameDownload(const QUrl &url) { Q_UNUSED(url); }
    virtual void strayDocument(const QUrl &url) = 0;
    // An MTLOG message, after its "JS: " line.
    virtual void logMessage(const QString &message) = 0;
    // The navigation rules' outcomes that only some kinds have.
    virtual void handOverToBusinessBoard() {}
    virtual void loadPerfilStart() {}

protected:
    ~PageKindEvents() = default;
};

// The part every page that hosts a web view has, tab page or pushed page:
// its view and services, its log, and the handlers that are the same for
// every kind (links that leave the app, the channels with their per-kind
// variants from the page contract, script dialogs). The view reports here;
// what the kind decides goes on to its PageKindEvents.
class PageCore final : public WebViewEvents
{
public:
    using Log = void (*)(const QString &);

    // context: the page's object, for what runs later on its behalf.
    PageCore(PageKind kind, Log log, PageKindEvents &owner, QObject *context);
    ~PageCore() override;

    PageKind kind() const { return m_kind; }
    Log logFunction() const { return m_log; }
    void log(const QString &message) const { m_log(message); }

    // The engine's view of the page (set from QML), and its reports.
    WebViewAdapter *adapter() const { return m_adapter; }
    void setAdapter(WebViewAdapter *adapter) { m_adapter = adapter; }
    // The adapter reports to this page from now on, with the kind's channels.
    void attachAdapter();

    // Takes the view and services; false when the page had started already.
    bool start(WebViewCommands *view, const PageServices &services);
    bool started() const { return m_started; }
    const ViewHandle &view() const { return m_view; }
    const PageServices &services() const { return m_services; }

    // A navigation's line: the main frame's as it comes, a frame's through
    // a bound (a frame may navigate itself in a loop).
    void logNavigation(const QString &line, bool isMainFrame);
    // Decides a navigation that reached the page by the page contract's
    // rules (with the navigator's answer to a push) and carries the outcome
    // out: its lines and haptics, a link opened outside, a page pushed
    // above this one's side with the callbacks given (a push the navigator
    // refuses after all loads in place), or what the kind does itself.
    // True: the view loads it in place.
    bool navigate(PageFacts facts, std::function<void()> onSwitchNegocio, std::function<void()> onRecargarPadre);

    // WebViewEvents
    bool navigationRequested(const QUrl &url, bool isMainFrame, bool userGesture) override;
    void externalRedirect(const QUrl &url) override;
    void openInBrowser(const QUrl &url) override;
    void openLinkInBrowser(const QUrl &url) override;
    void pageStarted(const QUrl &url) override;
    void pageFinished(const QUrl &url) override;
    void resourceError(int code, const QString &description, bool isMainFrame, const QUrl &failingUrl) override;
    void channelMessage(Channel channel, const QString &message) override;
    void javaScriptDialog(const JsDialogRequest &request, JsDialogReply reply) override;
    void renderProcessGone(const QString &reason) override;
    void loadBecameDownload(const QUrl &url) override;
    void strayDocument(const QUrl &url) override;

private:
    void onMtPush(const QString &message);
    void pushRequest(const PushRequest &request);
    void hapticMessage(const QString &message);
    void shareMessage(const QString &message);

    PageKind m_kind;
    Log m_log;
    PageKindEvents &m_owner;
    QObject *m_context;
    // The page's own lines ("JS: ..."): a page logging in a loop costs a
    // line a second.
    BurstLimitedLog m_pageLines;
    // A frame's navigation lines ("NAV CHECK", "CONNECTIVITY", "NAV").
    BurstLimitedLog m_frameNavigationLines;
    QPointer<WebViewAdapter> m_adapter;
    bool m_started = false;
    ViewHandle m_view;
    PageServices m_services;
};

} // namespace ordalis
