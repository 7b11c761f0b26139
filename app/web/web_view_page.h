#pragma once

#include "base/mt_signal.h"
#include "shell/route_observer.h"
#include "tab_page.h"
#include "tab_page_inputs.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace ordalis {

// Controller of the Explore tab (tab 0): decides every navigation of its web
// view (outside, pushed above the tabs, or in place), runs the page scripts
// after each load and resolves the user's last mode from the first finished
// load. The offline screen and the loading cover are the shared TabPage's.
// The base is named with its namespace: the QML type registrar of Qt 6.4
// drops an unqualified one, and the QML tooling then misses its properties.
class WebViewPage : public ordalis::TabPage, protected RouteAware
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WebViewPage(QObject *parent = nullptr);
    ~WebViewPage() override;

    // Creation: listens to the signals and starts the first load. Runs once.
    void start(WebViewPageInputs inputs, WebViewCommands *view, PageServices services);

    bool blurStrip() const override;

    // A page pushed above the tabs was popped and this page shows again
    // (heard from the route observer).
    void uncovered();

protected:
    void startFromTabs(Tabs &tabs, WebViewAdapter *view) override;
    // RouteAware
    void didPopNext() override { uncovered(); }
    // TabPage
    void finished(const QString &address) override;
    QString webErrorLine(int code, const QString &description, bool isMainFrame) const override;
    QUrl retryUrl() const override;
    bool isOwnPage(const QUrl &url) const override;
    void pageLogMessage(const QString &message) override;
    void loadGaveUp() override;
    std::function<void()> switchNegocioCallback() const override { return m_inputs.onSwitchNegocio; }

private:
    void mtScrollToTop();
    void mtActualizarBurbujaTurnos();
    void finishAfterScripts(const QString &address, int generation);
    void resolveInitialMode(const QString &address, int generation, const QString &mode);
    void onApplicationStateChanged(Qt::ApplicationState state);

    WebViewPageInputs m_inputs;
    ScopedListener<int> m_scrollTopListener;
    ScopedListener<int> m_turnosListener;

    int m_finishGeneration = 0;
    bool m_initialModeResolved = false;
};

} // namespace ordalis
