#pragma once

#include "base/burst_limited_log.h"
#include "platform/page_services.h"
#include "platform/web_view_commands.h"
#include "shell/app_navigator.h"
#include "shell/no_internet.h"
#include "shell/route_observer.h"
#include "title_gate.h"
#include "top_bar_estado.h"
#include "web/page_contract.h"
#include "web/page_core.h"
#include "web/view_handle.h"
#include "web/web_view_adapter.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace ordalis {

// What the two pushed page kinds (above the Explore tab and above the
// profile tab) share: the delayed first load, the page's state for its top
// area (title behind the title gate, hide-top-bar wish, state row, loading),
// the page-finish reads and the top bar's MTLOG commands. What every page
// has (channels, dialogs, links that leave the app) is its PageCore's.
// Each kind adds its own navigation decision, back control, pop handling and
// log function.
class PushedPage : public QObject, public QQmlParserStatus, protected PageKindEvents, protected RouteAware
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PushedPage is the base of MtWebViewPush and PerfilPush")
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY inputsChanged)
    Q_PROPERTY(int token READ token WRITE setToken NOTIFY inputsChanged)
    Q_PROPERTY(ordalis::WebViewAdapter *view READ view WRITE setView NOTIFY inputsChanged)
    Q_PROPERTY(QObject *route READ route WRITE setRoute NOTIFY routeChanged)
    Q_PROPERTY(int routeStatus READ routeStatus WRITE setRouteStatus NOTIFY routeChanged)
    Q_PROPERTY(QString title READ title NOTIFY redrawn)
    Q_PROPERTY(bool titleReady READ titleReady NOTIFY redrawn)
    Q_PROPERTY(bool loading READ loading NOTIFY redrawn)
    Q_PROPERTY(bool hideTopBar READ hideTopBar NOTIFY redrawn)
    Q_PROPERTY(bool topBarWhite READ topBarWhite NOTIFY redrawn)
    Q_PROPERTY(bool estadoShown READ estadoShown NOTIFY estadoChanged)
    Q_PROPERTY(QString estadoText READ estadoText NOTIFY estadoChanged)
    Q_PROPERTY(QColor estadoDotColor READ estadoDotColor NOTIFY estadoChanged)
    Q_PROPERTY(QColor estadoTextColor READ estadoTextColor NOTIFY estadoChanged)
    Q_PROPERTY(bool foreignShown READ foreignShown NOTIFY originChanged)
    Q_PROPERTY(QString foreignHost READ foreignHost NOTIFY originChanged)
    Q_PROPERTY(bool foreignSecure READ foreignSecure NOTIFY originChanged)
    // The page could not be shown (its load failed, ran past the limit, or
    // its web process died again): the page says so, with a retry.
    Q_PROPERTY(bool failed READ failed NOTIFY redrawn)
    Q_PROPERTY(ordalis::NoInternet::Reason failReason READ failReason NOTIFY redrawn)
    Q_PROPERTY(QString failHost READ failHost NOTIFY redrawn)

public:
    using Log = void (*)(const QString &);

    ~PushedPage() override;

    // Creation: takes the inputs and schedules the first load 500 ms later.
    // Runs once.
    void start(const QUrl &url, AppNavigator::PushCallbacks callbacks, WebViewCommands *view, PageServices services);

    // Issues the first load, once.
    void mtStartLoad();

    QUrl url() const { return m_urlInput; }
    void setUrl(const QUrl &url);
    int token() const { return m_token; }
    void setToken(int token);
    WebViewAdapter *view() const { return m_core.adapter(); }
    void setView(WebViewAdapter *view);
    // Where the page's view reports.
    WebViewEvents &events() { return m_core; }

    // The page's item on the root navigator, once it is on it, and that
    // item's StackView status.
    QObject *route() const { return m_route; }
    void setRoute(QObject *route);
    int routeStatus() const { return m_routeStatus; }
    void setRouteStatus(int status);

    QString title() const { return m_titleGate.title(); }
    bool titleReady() const { return m_titleGate.ready(); }
    bool loading() const { return m_loading; }
    // Unset counts as false. Another site's page keeps the bar that names it.
    bool hideTopBar() const { return m_hideTopBar.value_or(false) && !foreignShown(); }
    bool topBarWhite() const { return m_topBarWhite; }
    bool estadoShown() const { return m_estado.has_value(); }
    QString estadoText() const { return m_estado ? m_estado->text : QString(); }
    QColor estadoDotColor() const { return m_estado ? QColor::fromRgba(m_estado->colors.dot) : QColor(); }
    QColor estadoTextColor() const { return m_estado ? QColor::fromRgba(m_estado->colors.text) : QColor(); }

    // The page shows another site than the service: the top bar names it, in
    // a line of its own that no page can write to.
    bool foreignShown() const { return !m_foreignHost.isEmpty(); }
    QString foreignHost() const { return m_foreignHost; }
    bool foreignSecure() const { return m_foreignSecure; }

    bool failed() const { return m_failed; }
    NoInternet::Reason failReason() const { return m_failReason; }
    QString failHost() const { return m_failHost; }
    // The retry of the page's message: the address that failed loads again.
    Q_INVOKABLE void retryTap();

    // The back button of the top bar or the floating back button.
    Q_INVOKABLE void backControl() { back(); }
    // The user's reload key. Before the first load there is nothing to
    // reload: that load comes once the page has slid in.
    Q_INVOKABLE void userReload();
    // The visible top bar was laid out anew (e.g. the window was resized).
    Q_INVOKABLE void topBarResized() { rebuild(); }

    // QQmlParserStatus
    void classBegin() override {}
    void componentComplete() override;

    // PageKindEvents
    // By the page contract's rules for the page's kind.
    bool navigationRequested(const QUrl &url, bool isMainFrame, bool userGesture) final;
    void pageStarted(const QUrl &url) override;
    void pageFinished(const QUrl &url) override;
    void resourceError(int code, const QString &description, bool isMainFrame, const QUrl &failingUrl) override;
    void renderProcessGone(const QString &reason) override;
    // A page whose load is a file to download has nothing to show: it goes
    // at once, and the page below stays as it was.
    void loadBecameDownload(const QUrl &url) override;
    // Taken away: the page loads its own address again.
    void strayDocument(const QUrl &url) override;

signals:
    void inputsChanged();
    void routeChanged();
    // The page's state changed: the view redraws its top area.
    void redrawn();
    void estadoChanged();
    void originChanged();
    // The page asks the navigator to pop it.
    void popRequested();

protected:
    PushedPage(PageKind kind, Log log, QObject *parent);

    // Hooks of the page kinds.
    virtual void created() {}
    virtual QByteArray firstLoadAcceptLanguage() const { return {}; }
    virtual StyleVariant styleVariant() const = 0;
    // After the top bar's MTLOG commands.
    virtual void pageLogMessage(const QString &message) { Q_UNUSED(message); }
    virtual void back() = 0;

    void log(const QString &message) const { m_core.log(message); }
    const QString &address() const { return m_address; }
    const AppNavigator::PushCallbacks &callbacks() const { return m_callbacks; }
    const PageServices &services() const { return m_core.services(); }
    const ViewHandle &webView() const { return m_core.view(); }
    bool started() const { return m_core.started(); }
    // The page went because its load was a download, not by the user's back.
    bool leftForDownload() const { return m_leftForDownload; }
    // Another page covers this one on the navigator, or a script dialog is open.
    bool covered() const;

    // Title reads of the page (the title gate decides when they show).
    void mtUpdateTitle();
    void mtCheckHideTopBar();

private:
    // Hears only that the page's route was popped, whatever the page kind
    // does with its own route events.
    class PopWatch final : public RouteAware
    {
    public:
        bool popped() const { return m_popped; }
        void didPop() override { m_popped = true; }

    private:
        bool m_popped = false;
    };

    void attachToRoute();
    // The business board lives in the profile tab: every pushed page
    // closes, and the tab switches to business mode.
    void handOverToBusinessBoard() final;
    void mtSetTitleGated(const QString &value);
    // The page's state changed: redraw, and read the state row anew while
    // the top bar is shown with its content.
    void rebuild();
    // PageKindEvents
    void logMessage(const QString &message) final;
    // Reads whose document the view shows (the page's own address until
    // the first one comes).
    void updateOrigin();
    // The load of address could not be shown, for reason.
    void fail(const QString &address, NoInternet::Reason reason, const QString &host = {});
    void loadTimedOut();

    PageCore m_core;

    // QML inputs.
    QUrl m_urlInput;
    int m_token = 0;
    QPointer<QObject> m_route;
    int m_routeStatus = 0;
    bool m_attached = false;
    PopWatch m_popWatch;

    QUrl m_url;
    QString m_address;
    AppNavigator::PushCallbacks m_callbacks;

    bool m_loadStarted = false;
    bool m_loading = true;
    QString m_startedAddress;
    std::optional<bool> m_hideTopBar;
    bool m_topBarWhite = false;
    TitleGate m_titleGate;
    std::optional<EstadoRow> m_estado;
    // Bumped at each page start: state rows read for an older layout are dropped.
    int m_estadoGeneration = 0;
    bool m_reloadedAfterCrash = false;
    bool m_failed = false;
    NoInternet::Reason m_failReason = NoInternet::NoConnection;
    QString m_failHost;
    // The address whose load failed, until a retry or another page's finish:
    // its own late finish leaves the message up.
    std::optional<QString> m_failedAddress;
    // Runs while a page loads; a load that never ends is cut off.
    QTimer m_loadLimit;
    // A document of the page's own has been shown.
    bool m_shownDocument = false;
    bool m_leftForDownload = false;
    // Host of the other site on show (letters of other scripts in their
    // ASCII form, as lookalikes), empty on the service's own pages.
    QString m_foreignHost;
    bool m_foreignSecure = false;
};

} // namespace ordalis
