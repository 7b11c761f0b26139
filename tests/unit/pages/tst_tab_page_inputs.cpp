// The tab host's parameters for its two pages, and both pages wired to a
// real tab host.

#include "page_fakes.h"

#include "base/console.h"
#include "base/service_config.h"
#include "base/shared_signals.h"
#include "shell/tabs.h"
#include "web/page_contract.h"
#include "web/perfil.h"
#include "web/tab_page_inputs.h"
#include "web/web_view_page.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::test;

namespace {
const QString kOrigin = u"https://turnos.example"_s;
}

class TestTabPageInputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kOrigin)); }

    void exploreInputsDriveTheTabHost()
    {
        Tabs tabs;
        const WebViewPageInputs inputs = webViewPageInputs(tabs);
        QCOMPARE(inputs.retrySignal, &tabs.retrySignal());
        QCOMPARE(inputs.scrollTopSignal, &tabs.scrollTopSignal());

        inputs.onUrlChange(kOrigin + u"/"_s); // before the mode is resolved: dropped
        QCOMPARE(tabs.currentUrl(), QString());
        inputs.onModoInicialResuelto();
        QVERIFY(tabs.modoInicialResuelto());
        inputs.onUrlChange(kOrigin + u"/buscar"_s);
        QCOMPARE(tabs.currentUrl(), kOrigin + u"/buscar"_s);

        inputs.onIrPerfil();
        QCOMPARE(tabs.selectedIndex(), 1);
        tabs.onTabTap(0);
        inputs.onSwitchNegocio();
        QCOMPARE(tabs.selectedIndex(), 1);
        QCOMPARE(tabs.switchNegocioSignal().value(), 1);
    }

    void perfilInputsDriveTheTabHost()
    {
        Tabs tabs;
        const PerfilInputs inputs = perfilInputs(tabs);
        QCOMPARE(inputs.switchNegocioSignal, &tabs.switchNegocioSignal());
        QCOMPARE(inputs.retrySignal, &tabs.retrySignal());
        QCOMPARE(inputs.urlDestinoSignal, &tabs.urlDestinoSignal());
        QCOMPARE(inputs.sessionRefreshSignal, &mtSessionRefreshSignal());

        tabs.onTabTap(1);
        inputs.onIrExplorar();
        QCOMPARE(tabs.selectedIndex(), 0);

        // The page's after-first-frame work runs after the host's own warm-up.
        ConsoleCapture console;
        QObject context;
        bool ran = false;
        inputs.afterFirstFrame(&context, [&] {
            ran = true;
            consoleWrite(u"page task"_s);
        });
        QVERIFY(!ran);
        tabs.mtMarcarModoInicialResuelto();
        tabs.firstFrameDrawn();
        QTRY_VERIFY(ran);
        QCOMPARE(console.lines().size(), 2);
        QVERIFY(console.lines()[0].contains(u"WEBVIEW WARMUP"_s));
        QCOMPARE(console.lines()[1], u"page task"_s);
    }

    void callbacksAfterTheTabHostIsGoneAreDropped()
    {
        auto tabs = std::make_unique<Tabs>();
        const WebViewPageInputs explore = webViewPageInputs(*tabs);
        const PerfilInputs perfil = perfilInputs(*tabs);
        tabs.reset();
        explore.onUrlChange(u"x"_s);
        explore.onSwitchNegocio();
        explore.onModoInicialResuelto();
        explore.onIrPerfil();
        perfil.onIrExplorar();
        bool ran = false;
        perfil.afterFirstFrame(nullptr, [&] { ran = true; });
        QVERIFY(!ran);
    }

    void negocioModeSwitchesTheProfileTabIntoBusiness()
    {
        Tabs tabs;
        PageFakes exploreFakes;
        PageFakes perfilFakes;
        WebViewPage explore;
        Perfil perfil;
        explore.start(webViewPageInputs(tabs), &exploreFakes.view, exploreFakes.services());
        perfil.start(perfilInputs(tabs), &perfilFakes.view, perfilFakes.services());

        explore.pageFinished(QUrl(kOrigin + u"/"_s));
        while (!exploreFakes.view.pending.isEmpty()) {
            const bool modeRead = exploreFakes.view.pending.first().source == scripts::ultimoModoRead();
            exploreFakes.view.answerNext(modeRead ? FakeWebView::value(u"negocio"_s) : ScriptResult{});
        }

        QCOMPARE(tabs.selectedIndex(), 1);
        QCOMPARE(tabs.switchNegocioSignal().value(), 1);
        QVERIFY(tabs.modoInicialResuelto());
        QCOMPARE(tabs.currentUrl(), QString());
        QCOMPARE(perfilFakes.view.loads.last().url, QUrl(kOrigin + u"/perfil/index_switch_a_user.php"_s));

        perfil.pageFinished(QUrl(kOrigin + u"/tablero/"_s));
        QCOMPARE(tabs.currentUrl(), kOrigin + u"/tablero/"_s);

        // The offline screen's retry reaches both pages.
        explore.retryTap();
        QCOMPARE(exploreFakes.view.loads.last().url, QUrl(kOrigin));
        QCOMPARE(perfilFakes.view.loads.last().url, QUrl(kOrigin + u"/perfil/#encurso"_s));
    }
};

QTEST_MAIN(TestTabPageInputs)
#include "tst_tab_page_inputs.moc"
