#pragma once

#include "base/mt_signal.h"
#include "base/shared_signals.h"

#include <QString>

#include <functional>

class QObject;

namespace ordalis {

class Tabs;

// What the tab host hands the Explore tab page.
struct WebViewPageInputs
{
    std::function<void(const QString &)> onUrlChange;
    std::function<void()> onSwitchNegocio;
    MtSignal<int> *retrySignal = nullptr;
    std::function<void()> onModoInicialResuelto;
    MtSignal<int> *scrollTopSignal = nullptr;
    std::function<void()> onIrPerfil;
    // The start page gave up before the mode was known (the tab host's
    // showBarBeforeMode).
    std::function<void(const QString &)> onStartGaveUp;
};

// What the tab host hands the profile tab page.
struct PerfilInputs
{
    std::function<void(const QString &)> onUrlChange;
    MtSignal<int> *switchNegocioSignal = nullptr;
    MtSignal<int> *retrySignal = nullptr;
    std::function<void()> onIrExplorar;
    MtSignal<NullableString> *urlDestinoSignal = nullptr;
    MtSignal<int> *sessionRefreshSignal = nullptr;
    // Runs the task once after the first frame has been drawn, unless context
    // is gone by then.
    std::function<void(QObject *, std::function<void()>)> afterFirstFrame;
};

// The tab host's parameters for its two pages. The signals belong to tabs
// (and the shared session signal to the process), so tabs must outlive the
// pages built from these.
WebViewPageInputs webViewPageInputs(Tabs &tabs);
PerfilInputs perfilInputs(Tabs &tabs);

} // namespace ordalis
