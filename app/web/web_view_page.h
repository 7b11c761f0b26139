#pragma once

#include "connectivity_gate.h"
#include "platform/page_services.h"
#include "platform/web_view_commands.h"
#include "pushed/route_observer.h"
#include "shell/mt_signal.h"
#include "shell/tabs.h"
#include "tab_page_binding.h"
#include "tab_page_inputs.h"
#include "view_handle.h"
#include "web_view_adapter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace ordalis {

// Controller of the Explore tab (tab 0): decides every navigation of its web
// view (outside, pushed above the tabs, or in place), shows the offline screen
// and the loading cover, runs the page scripts after each load and resolves
// the user's last mode from the first finished load.
class WebViewPage : public TabPageBinding, protected RouteAware
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool offline READ offline NOTIFY redrawn)
    Q_PROPERTY(bool loading READ loading NOTIFY redrawn)
    Q_PROPERTY(bool reloading READ reloading NOTIFY redrawn)
    Q_PROPERTY(QString currentUrl READ currentUrl NOTIFY redrawn)
    Q_PROPERTY(bool blurStrip READ blurStrip NOTIFY redrawn)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)

public:
    explicit WebViewPage(QObject *parent = nullptr);
    ~WebViewPage() override;

    // Creation: listens to the signals and starts the first load. Runs once.
    void start(WebViewPageInputs inputs, WebViewCommands *view, PageServices services);

    bool offline() const { return m_offline; }
    bool loading() const { return m_loading; }
    bool reloading() const { return m_reloading; }
    QString currentUrl() const { return m_currentUrl; }
    bool blurStrip() const;
    QString loadingText() const;

    // The offline screen's retry: both tab pages retry together.
    Q_INVOKABLE void retryTap();
    // A page pushed above the tabs was popped and this page shows again
    // (heard from the route observer).
    void uncovered();

    // WebViewEvents
    bool navigationRequested(const QUrl &url, bool isMainFrame) override;
    void pageStarted(const QUrl &url) override;
    void pageFinished(const QUrl &url) override;
    void resourceError(int code, const QString &description, bool isMainFrame,
                       const QUrl &failingUrl) override;
    void channelMessage(const QString &channel, const QString &message) override;
    void javaScriptDialog(const JsDialogRequest &request, JsDialogReply reply) override;
    void renderProcessGone(const QString &reason) override;

signals:
    void redrawn();

protected:
    void startFromTabs(Tabs &tabs, WebViewAdapter *view) override;
    // RouteAware
    void didPopNext() override { uncovered(); }

private:
    bool decideOnline(const QUrl &url, const QString &address, bool isMainFrame);
    void mtReintentar();
    void mtScrollToTop();
    void mtActualizarBurbujaTurnos();
    void reloadFromPushedPage();
    void finishAfterScripts(const QString &address, int generation);
    void resolveInitialMode(const QString &address, int generation, const QString &mode);
    void onMtLog(const QString &message);
    void onMtPush(const QString &message);
    void onApplicationStateChanged(Qt::ApplicationState state);

    bool m_started = false;

    WebViewPageInputs m_inputs;
    ViewHandle m_view;
    PageServices m_services;
    ConnectivityGate m_connectivity;
    // Listeners on the tab host's own signals.
    struct TabHostListeners
    {
        ScopedListener<int> retry;
        ScopedListener<int> scrollTop;
    };
    TabHostListeners m_tabHostListeners;
    ScopedListener<int> m_turnosListener;

    bool m_offline = false;
    QString m_currentUrl;
    bool m_loading = true;
    std::optional<QString> m_failedUrl;
    int m_finishGeneration = 0;
    bool m_initialModeResolved = false;
    bool m_reloading = false;
};

} // namespace ordalis
