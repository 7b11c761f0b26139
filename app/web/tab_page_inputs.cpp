#include "tab_page_inputs.h"

#include "shell/tabs.h"

#include <QPointer>

#include <utility>

namespace ordalis {

namespace {

// A call that arrives after the tab host is gone is dropped instead of
// touching freed memory.
template <typename Call>
auto onTabs(Tabs &tabs, Call call)
{
    return [host = QPointer<Tabs>(&tabs), call](auto &&...args) {
        if (host)
            call(*host, std::forward<decltype(args)>(args)...);
    };
}

} // namespace

WebViewPageInputs webViewPageInputs(Tabs &tabs)
{
    WebViewPageInputs inputs;
    inputs.onUrlChange = onTabs(tabs, [](Tabs &t, const QString &url) { t.mtOnUrlChangeGlobal(url); });
    inputs.onSwitchNegocio = onTabs(tabs, [](Tabs &t) { t.onSwitchNegocio(); });
    inputs.retrySignal = &tabs.retrySignal();
    inputs.onModoInicialResuelto = onTabs(tabs, [](Tabs &t) { t.mtMarcarModoInicialResuelto(); });
    inputs.scrollTopSignal = &tabs.scrollTopSignal();
    inputs.onIrPerfil = onTabs(tabs, [](Tabs &t) { t.onIrPerfil(); });
    inputs.onStartGaveUp = onTabs(tabs, [](Tabs &t, const QString &url) { t.showBarBeforeMode(url); });
    return inputs;
}

PerfilInputs perfilInputs(Tabs &tabs)
{
    PerfilInputs inputs;
    inputs.onUrlChange = onTabs(tabs, [](Tabs &t, const QString &url) { t.mtOnUrlChangeGlobal(url); });
    inputs.switchNegocioSignal = &tabs.switchNegocioSignal();
    inputs.retrySignal = &tabs.retrySignal();
    inputs.onIrExplorar = onTabs(tabs, [](Tabs &t) { t.onIrExplorar(); });
    inputs.urlDestinoSignal = &tabs.urlDestinoSignal();
    inputs.sessionRefreshSignal = &mtSessionRefreshSignal();
    inputs.afterFirstFrame = onTabs(tabs, [](Tabs &t, QObject *context, std::function<void()> task) {
        t.afterFirstFrame(context, std::move(task));
    });
    return inputs;
}

} // namespace ordalis
