#pragma once

#include "base/mt_signal.h"
#include "tab_page.h"
#include "tab_page_inputs.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Controller of the profile tab (tab 1): the customer's profile and the
// business board. Decides every navigation of its web view (outside, pushed
// above the tabs, or in place), switches into business mode, reloads when the
// session changes, opens notification links, and feeds the shared avatar
// state from its page's messages. The offline screen and the loading cover
// are the shared TabPage's.
// The base is named with its namespace: the QML type registrar of Qt 6.4
// drops an unqualified one, and the QML tooling then misses its properties.
class Perfil : public ordalis::TabPage
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool coverShown READ coverShown NOTIFY redrawn)
    Q_PROPERTY(QString tabInterno READ tabInterno NOTIFY redrawn)
    Q_PROPERTY(QColor topColor READ topColor NOTIFY redrawn)

public:
    explicit Perfil(QObject *parent = nullptr);

    // Creation: registers the warm-up, listens to the signals, fills the
    // scroll-to-top slot and starts the first load. Runs once.
    void start(PerfilInputs inputs, WebViewCommands *view, PageServices services);

    bool coverShown() const { return loading() && !reloading(); }
    QString tabInterno() const { return m_tabInterno; }
    QColor topColor() const;
    bool blurStrip() const override;

    Q_INVOKABLE void scrollToTop();

protected:
    void startFromTabs(Tabs &tabs, WebViewAdapter *view) override;
    // TabPage
    void finished(const QString &address) override;
    QString webErrorLine(int code, const QString &description, bool isMainFrame) const override;
    QUrl retryUrl() const override;
    bool isOwnPage(const QUrl &url) const override;
    void pageLogMessage(const QString &message) override;

private:
    void mtOnSwitchNegocio();
    void mtOnSessionRefresh();
    void mtOnUrlDestino();
    void mtWarmupWebView();

    PerfilInputs m_inputs;
    // Listeners on the tab host's own signals.
    struct TabHostListeners
    {
        ScopedListener<int> switchNegocio;
        ScopedListener<NullableString> urlDestino;
    };
    TabHostListeners m_tabHostListeners;
    ScopedListener<int> m_sessionRefreshListener;

    QString m_tabInterno;
};

} // namespace ordalis
