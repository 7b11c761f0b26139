#pragma once

#include "base/burst_limited_log.h"
#include "base/mt_signal.h"
#include "connectivity_gate.h"
#include "page_contract.h"
#include "page_core.h"
#include "platform/page_services.h"
#include "platform/web_view_commands.h"
#include "shell/no_internet.h"
#include "shell/tabs.h"
#include "view_handle.h"
#include "web_view_adapter.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>

namespace ordalis {

// What the two tab pages (Explore and profile) share: the QML binding (tab
// host and web view, start once both are set), the offline / loading /
// reloading state behind the offline screen and the loading cover, the
// connectivity gate in front of every navigation, the handling of failed
// loads and dead renderers, retry, the reload asked for by a pushed page.
// What every page has (channels, dialogs, links that leave the app) is its
// PageCore's.
//
// Each page adds what is its own: its log, its first load and retry
// address, its navigation decision, its after-finish scripts and the
// MTLOG messages only it understands.
class TabPage : public QObject, public QQmlParserStatus, protected PageKindEvents
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TabPage is the base of WebViewPage and Perfil")
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(ordalis::Tabs *tabs READ tabs WRITE setTabs NOTIFY tabsChanged)
    Q_PROPERTY(ordalis::WebViewAdapter *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool offline READ offline NOTIFY redrawn)
    Q_PROPERTY(ordalis::NoInternet::Reason offlineReason READ offlineReason NOTIFY redrawn)
    Q_PROPERTY(QString offlineHost READ offlineHost NOTIFY redrawn)
    Q_PROPERTY(bool loading READ loading NOTIFY redrawn)
    Q_PROPERTY(bool reloading READ reloading NOTIFY redrawn)
    Q_PROPERTY(QString currentUrl READ currentUrl NOTIFY redrawn)
    Q_PROPERTY(bool blurStrip READ blurStrip NOTIFY redrawn)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)
    // The tab's own page: where retry and the way home go.
    Q_PROPERTY(QUrl startUrl READ startUrl CONSTANT)

public:
    using Log = void (*)(const QString &);

    ~TabPage() override;

    Tabs *tabs() const { return m_tabs; }
    void setTabs(Tabs *tabs);
    WebViewAdapter *view() const { return m_core.adapter(); }
    void setView(WebViewAdapter *view);
    // Where the page's view reports.
    WebViewEvents &events() { return m_core; }

    bool offline() const { return m_offline; }
    // Why the offline screen is up, and the host it names (a certificate's).
    NoInternet::Reason offlineReason() const { return m_offlineReason; }
    QString offlineHost() const { return m_offlineHost; }
    bool loading() const { return m_loading; }
    bool reloading() const { return m_reloading; }
    QString currentUrl() const { return m_currentUrl; }
    virtual bool blurStrip() const = 0;
    QString loadingText() const;
    QUrl startUrl() const { return retryUrl(); }

    // The offline screen's retry: both tab pages retry together, for the
    // connection is both pages'; a page whose web process died loads again
    // alone, and the other tab keeps what it shows.
    Q_INVOKABLE void retryTap();
    // The user's reload key: over the offline screen it is that screen's
    // retry; on a page that is not one of the tab's own (another site, or
    // a page of the service loaded in place) the tab goes to its start
    // page; otherwise the page reloads under its "loading" overlay, as it
    // does for a pushed page that asks for it.
    Q_INVOKABLE void userReload();
    // The user's back and forward keys: a step in the tab's own history,
    // as a browser's window takes it, when there is one.
    Q_INVOKABLE void historyBack();
    Q_INVOKABLE void historyForward();

    // How long a page may take to load before the offline screen offers a
    // retry: ORDALIS_LOAD_LIMIT_MS, or 30 s.
    static std::chrono::milliseconds loadLimit();

    // QQmlParserStatus
    void classBegin() override {}
    void componentComplete() override;

    // PageKindEvents
    // Through the connectivity gate, then the page contract's rules for
    // the page's kind.
    bool navigationRequested(const QUrl &url, bool isMainFrame, bool userGesture) final;
    void pageStarted(const QUrl &url) final;
    void pageFinished(const QUrl &url) final;
    void resourceError(int code, const QString &description, bool isMainFrame, const QUrl &failingUrl) final;
    void renderProcessGone(const QString &reason) final;
    // Taken away: the tab goes to its start page.
    void strayDocument(const QUrl &url) final;

signals:
    void tabsChanged();
    void viewChanged();
    // The page's state changed: the view redraws.
    void redrawn();

protected:
    TabPage(PageKind kind, Log log, QObject *parent);

    // Both QML inputs are set and the view reports to this page: start with
    // the tab host's inputs and the system's services.
    virtual void startFromTabs(Tabs &tabs, WebViewAdapter *view) = 0;

    // The shared part of a page's start; false when the page had started
    // already. retrySignal is the tab host's, shared by both pages.
    bool begin(WebViewCommands *view, const PageServices &services, MtSignal<int> *retrySignal);

    // Hooks of the page kinds.
    // After the state of a finished load is set and drawn.
    virtual void finished(const QString &address) = 0;
    // The page's "WEB ERROR" line.
    virtual QString webErrorLine(int code, const QString &description, bool isMainFrame) const = 0;
    // Where the offline screen's retry loads.
    virtual QUrl retryUrl() const = 0;
    // Whether a page of the service is one of the tab's own, the pages it
    // shows by itself (the rest it got in place from a link).
    virtual bool isOwnPage(const QUrl &url) const = 0;
    // MTLOG messages, after the tab pages' own handling.
    virtual void pageLogMessage(const QString &message) = 0;

    void log(const QString &message) const { m_core.log(message); }
    const ViewHandle &webView() const { return m_core.view(); }
    const PageServices &services() const { return m_core.services(); }
    bool started() const { return m_core.started(); }
    // The tab bar item of this page: 0 Explore, 1 profile.
    int tabIndex() const;
    // The page's first load finished or failed: the tab host may start the
    // next page.
    void firstLoadAnswered();

    // The connectivity test of a navigation (see ConnectivityGate). A refused
    // main-frame navigation is issued again with the header of the load it
    // came from, when the machine is back online.
    bool admitOnline(const QUrl &url, const QString &address, bool isMainFrame);
    // Loads url; a non-empty header goes with that load only.
    void issueLoad(const QUrl &url, const QByteArray &acceptLanguage = {});
    // The reload a pushed page asks for when it is popped, for the links
    // that want it; empty otherwise. The callback may outlive this page.
    std::function<void()> reloadCallbackFor(const QString &address);
    // What a page pushed from here may call to switch to business mode.
    virtual std::function<void()> switchNegocioCallback() const { return {}; }
    // Loads the profile's own address (its slash form), with its language.
    void loadPerfilStart() final;
    // The view shows a page of the service (not another site, nor nothing).
    bool showsServicePage() const;
    // Loads the tab's start page, the way home from wherever the tab is.
    void goHome() { mtReintentar(); }
    // A load ran past the limit and was stopped; the offline screen is set.
    virtual void loadGaveUp() {}

private:
    // The offline screen goes up, for reason.
    void showOffline(NoInternet::Reason reason, const QString &host = {});
    void mtReintentar();
    void reloadFromPushedPage();
    void loadTimedOut();
    // PageKindEvents
    void logMessage(const QString &message) final;

    PageCore m_core;

    // QML input.
    QPointer<Tabs> m_tabs;

    bool m_firstLoadAnswered = false;
    ConnectivityGate m_connectivity;
    ScopedListener<int> m_retryListener;

    // The last load issued with Accept-Language, until its navigation request
    // arrives: a load refused while offline is issued again with its header.
    struct LanguageLoad
    {
        QString address;
        QByteArray acceptLanguage;
    };
    std::optional<LanguageLoad> m_languageLoad;

    bool m_offline = false;
    NoInternet::Reason m_offlineReason = NoInternet::NoConnection;
    QString m_offlineHost;
    QString m_currentUrl;
    bool m_loading = true;
    std::optional<QString> m_failedUrl;
    // The address of the last page start: its cancellation drops the cover.
    QString m_startedUrl;
    bool m_reloading = false;
    // Runs while a page loads; a load that never ends is cut off.
    QTimer m_loadLimit;
    MtSignal<int> *m_retrySignal = nullptr;
};

} // namespace ordalis
