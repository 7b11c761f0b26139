#pragma once

// Started tab pages over fakes, for the tests of the shared core and of each
// page's own rules.

#include "page_fakes.h"

#include "base/mt_signal.h"
#include "base/shared_signals.h"
#include "web/page_contract.h"
#include "web/perfil.h"
#include "web/web_view_page.h"

#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>

namespace ordalis::test {

inline const QString kOrigin = QStringLiteral("https://turnos.example");

inline QString at(const QString &path)
{
    return kOrigin + path;
}

// What every started tab page has: its fakes, the tab host's shared retry
// signal and the tab host callbacks it made ("urlChange:<url>", ...).
struct TabPageFixture
{
    PageFakes fakes;
    MtSignal<int> retrySignal{0};
    QStringList calls;

    virtual ~TabPageFixture() = default;
    virtual TabPage &tabPage() = 0;
    // Destroys the page, as the QML tree does.
    virtual void dispose() = 0;
};

// A started Explore page.
struct ExploreFixture : TabPageFixture
{
    MtSignal<int> scrollTopSignal{0};
    std::unique_ptr<WebViewPage> page = std::make_unique<WebViewPage>();

    ExploreFixture()
    {
        WebViewPageInputs inputs;
        inputs.onUrlChange = [this](const QString &url) { calls.append(QStringLiteral("urlChange:") + url); };
        inputs.onSwitchNegocio = [this] { calls.append(QStringLiteral("switchNegocio")); };
        inputs.retrySignal = &retrySignal;
        inputs.onModoInicialResuelto = [this] { calls.append(QStringLiteral("modoInicialResuelto")); };
        inputs.scrollTopSignal = &scrollTopSignal;
        inputs.onIrPerfil = [this] { calls.append(QStringLiteral("irPerfil")); };
        page->start(std::move(inputs), &fakes.view, fakes.services());
    }

    TabPage &tabPage() override { return *page; }
    void dispose() override { page.reset(); }

    // Answers the three after-finish scripts of every waiting finish.
    void answerFinishScripts()
    {
        while (!fakes.view.pending.isEmpty() && fakes.view.pending.first().source != scripts::ultimoModoRead())
            fakes.view.answerNext();
    }
};

// A started profile page.
struct PerfilFixture : TabPageFixture
{
    MtSignal<int> switchNegocioSignal{0};
    MtSignal<NullableString> urlDestinoSignal{std::nullopt};
    MtSignal<int> sessionRefreshSignal{0};
    std::function<void()> firstFrameTask;
    std::unique_ptr<Perfil> page = std::make_unique<Perfil>();

    // destinoBeforeStart: the tab host's destination, handed over before the
    // page starts.
    explicit PerfilFixture(NullableString destinoBeforeStart = std::nullopt)
    {
        urlDestinoSignal.set(std::move(destinoBeforeStart));
        PerfilInputs inputs;
        inputs.onUrlChange = [this](const QString &url) { calls.append(QStringLiteral("urlChange:") + url); };
        inputs.switchNegocioSignal = &switchNegocioSignal;
        inputs.retrySignal = &retrySignal;
        inputs.onIrExplorar = [this] { calls.append(QStringLiteral("irExplorar")); };
        inputs.urlDestinoSignal = &urlDestinoSignal;
        inputs.sessionRefreshSignal = &sessionRefreshSignal;
        inputs.afterFirstFrame = [this](QObject *context, std::function<void()> task) {
            QCOMPARE(context, static_cast<QObject *>(page.get()));
            firstFrameTask = std::move(task);
        };
        page->start(std::move(inputs), &fakes.view, fakes.services());
    }

    TabPage &tabPage() override { return *page; }
    void dispose() override { page.reset(); }
};

// Messages of Qt's message handler (qDebug and friends) while it lives.
struct DebugOutputCapture
{
    QStringList lines;
    QtMessageHandler previous;
    static inline QStringList *target = nullptr;

    DebugOutputCapture()
    {
        target = &lines;
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { target->append(message); });
    }
    ~DebugOutputCapture()
    {
        qInstallMessageHandler(previous);
        target = nullptr;
    }
};

} // namespace ordalis::test
