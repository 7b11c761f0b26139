#pragma once

#include "connectivity_gate.h"
#include "platform/page_services.h"
#include "platform/web_view_commands.h"
#include "shell/mt_signal.h"
#include "shell/tabs.h"
#include "tab_page_binding.h"
#include "tab_page_inputs.h"
#include "view_handle.h"
#include "web_view_adapter.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace ordalis {

// Controller of the profile tab (tab 1): the customer's profile and the
// business board. Decides every navigation of its web view (outside, pushed
// above the tabs, or in place), switches into business mode, reloads when the
// session changes, opens notification links, and feeds the shared avatar
// state from its page's messages.
class Perfil : public TabPageBinding
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool offline READ offline NOTIFY redrawn)
    Q_PROPERTY(bool loading READ loading NOTIFY redrawn)
    Q_PROPERTY(bool reloading READ reloading NOTIFY redrawn)
    Q_PROPERTY(bool coverShown READ coverShown NOTIFY redrawn)
    Q_PROPERTY(QString currentUrl READ currentUrl NOTIFY redrawn)
    Q_PROPERTY(QString tabInterno READ tabInterno NOTIFY redrawn)
    Q_PROPERTY(QColor topColor READ topColor NOTIFY redrawn)
    Q_PROPERTY(bool blurStrip READ blurStrip NOTIFY redrawn)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT)

public:
    explicit Perfil(QObject *parent = nullptr);

    // Creation: registers the warm-up, listens to the signals, fills the
    // scroll-to-top slot and starts the first load. Runs once.
    void start(PerfilInputs inputs, WebViewCommands *view, PageServices services);

    bool offline() const { return m_offline; }
    bool loading() const { return m_loading; }
    bool reloading() const { return m_reloading; }
    bool coverShown() const { return m_loading && !m_reloading; }
    QString currentUrl() const { return m_currentUrl; }
    QString tabInterno() const { return m_tabInterno; }
    QColor topColor() const;
    bool blurStrip() const;
    QString loadingText() const;

    // The offline screen's retry: both tab pages retry together.
    Q_INVOKABLE void retryTap();
    Q_INVOKABLE void scrollToTop();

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

private:
    bool decideOnline(const QUrl &url, const QString &address, bool isMainFrame);
    void loadWithLanguage(const QUrl &url);
    void mtReintentar();
    void mtOnSwitchNegocio();
    void mtOnSessionRefresh();
    void mtOnUrlDestino();
    void mtWarmupWebView();
    void reloadFromPushedPage();
    std::function<void()> reloadCallbackFor(const QString &address);
    void onMtLog(const QString &message);
    void onMtPush(const QString &message);

    bool m_started = false;

    PerfilInputs m_inputs;
    ViewHandle m_view;
    PageServices m_services;
    ConnectivityGate m_connectivity;
    // Listeners on the tab host's own signals.
    struct TabHostListeners
    {
        ScopedListener<int> switchNegocio;
        ScopedListener<int> retry;
        ScopedListener<NullableString> urlDestino;
    };
    TabHostListeners m_tabHostListeners;
    ScopedListener<int> m_sessionRefreshListener;

    // The last load issued with Accept-Language, until its navigation request
    // arrives: a load refused while offline is issued again with its header.
    struct LanguageLoad
    {
        QString address;
        QByteArray acceptLanguage;
    };
    std::optional<LanguageLoad> m_languageLoad;

    bool m_offline = false;
    QString m_currentUrl;
    bool m_loading = true;
    QString m_tabInterno;
    std::optional<QString> m_failedUrl;
    bool m_reloading = false;
};

} // namespace ordalis
