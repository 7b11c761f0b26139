// The Explore tab page's controller, driven through a fake web view.

#include "route_stack.h"
#include "tab_page_fixtures.h"

#include "base/console.h"
#include "base/service_config.h"
#include "push/app_push.h"
#include "shell/avatar_state.h"
#include "web/page_contract.h"
#include "web/web_view_page.h"

#include <QGuiApplication>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::test;

class TestWebViewPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kOrigin)); }
    void init()
    {
        mtSetTurnosCantidad(0);
        mtPushTelefono().reset();
        mtPushTipo().reset();
    }

    void creationLoadsOriginAndDisposalDropsListeners()
    {
        ConsoleCapture console;
        ExploreFixture f;
        QCOMPARE(f.fakes.view.loads.size(), 1);
        QCOMPARE(f.fakes.view.loads[0].url, QUrl(kOrigin));
        QVERIFY(f.fakes.view.loads[0].acceptLanguage.isEmpty());
        QVERIFY(f.page->loading());
        QVERIFY(!f.page->offline());
        QCOMPARE(logMessages(console), QStringList{u"WebViewPage start"_s});
        QCOMPARE(f.retrySignal.listenerCount(), 1u);
        QCOMPARE(f.scrollTopSignal.listenerCount(), 1u);
        const auto turnosListeners = avatarState().mtTurnosCantidadSignal.listenerCount();

        f.page.reset();
        QCOMPARE(f.retrySignal.listenerCount(), 0u);
        QCOMPARE(f.scrollTopSignal.listenerCount(), 0u);
        QCOMPARE(avatarState().mtTurnosCantidadSignal.listenerCount(), turnosListeners - 1);
        QCOMPARE(logMessages(console).last(), u"WebViewPage dispose"_s);
    }

    void navigationDecision_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("topMost");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<bool>("reloadCallback");
        QTest::addColumn<bool>("external");

        QTest::newRow("service home loads in place") << at(u"/"_s) << true << true << true << false << false << false;
        QTest::newRow("service page is pushed")
            << at(u"/negocio/12"_s) << true << true << false << true << false << false;
        QTest::newRow("mt_reload_padre gives a reload callback")
            << at(u"/negocio/12?mt_reload_padre=1"_s) << true << true << false << true << true << false;
        QTest::newRow("other host is pushed")
            << u"https://otro.example/x"_s << true << true << false << true << false << false;
        QTest::newRow("frame is never pushed")
            << at(u"/negocio/12"_s) << false << true << true << false << false << false;
        QTest::newRow("covered tabs load in place")
            << at(u"/negocio/12"_s) << true << false << true << false << false << false;
        QTest::newRow("perfil prefix loads in place")
            << at(u"/perfil/datos"_s) << true << true << true << false << false << false;
        QTest::newRow("perfil without slash loads in place")
            << at(u"/perfil"_s) << true << true << true << false << false << false;
        QTest::newRow("tablero prefix loads in place")
            << at(u"/tablero/index.php"_s) << true << true << true << false << false << false;
        QTest::newRow("mt_push=0 loads in place")
            << at(u"/negocio/12?mt_push=0"_s) << true << true << true << false << false << false;
        QTest::newRow("mt_push=00 is pushed")
            << at(u"/negocio/12?mt_push=00"_s) << true << true << false << true << false << false;
        QTest::newRow("phone link opens outside")
            << u"tel:+34600111222"_s << true << true << false << false << false << true;
        QTest::newRow("mt_external opens outside even when covered")
            << at(u"/mapa?mt_external=1"_s) << true << false << false << false << false << true;
    }

    void navigationDecision()
    {
        QFETCH(QString, address);
        QFETCH(bool, mainFrame);
        QFETCH(bool, topMost);
        QFETCH(bool, allowed);
        QFETCH(bool, pushed);
        QFETCH(bool, reloadCallback);
        QFETCH(bool, external);

        ExploreFixture f;
        f.fakes.navigator.topMost = topMost;
        ConsoleCapture console;

        QCOMPARE(f.page->navigationRequested(QUrl(address), mainFrame, true), allowed);

        QCOMPARE(logMessages(console),
                 (QStringList{u"NAV CHECK: "_s + address, u"CONNECTIVITY 1: [wifi]"_s, u"NAV: "_s + address}));
        QCOMPARE(f.fakes.navigator.pushes.size(), pushed ? 1 : 0);
        if (pushed) {
            const FakeNavigator::Push &push = f.fakes.navigator.pushes.first();
            QVERIFY(push.explore);
            QCOMPARE(push.url, QUrl(address));
            QCOMPARE(bool(push.onRecargarPadre), reloadCallback);
            QVERIFY(push.onSwitchNegocio);
            push.onSwitchNegocio();
            QCOMPARE(f.calls, QStringList{u"switchNegocio"_s});
            QCOMPARE(f.fakes.haptics.played, QList<HapticKind>{HapticKind::SelectionClick});
        } else {
            QVERIFY(f.fakes.haptics.played.isEmpty());
        }
        QCOMPARE(f.fakes.launcher.opened, external ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
    }

    void offlineThenOnlineReissuesTheNavigationOnce()
    {
        ExploreFixture f;
        f.fakes.connectivity.answers = {{u"none"_s}, {u"wifi"_s, u"ethernet"_s}};
        ConsoleCapture console;
        const QUrl url(at(u"/"_s));

        QVERIFY(!f.page->navigationRequested(url, true, true));
        QCOMPARE(logMessages(console), (QStringList{u"NAV CHECK: "_s + url.toString(), u"CONNECTIVITY 1: [none]"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(f.fakes.view.loads.size(), 2, 3000);
        QCOMPARE(f.fakes.view.loads.last().url, url);
        QVERIFY(logMessages(console).contains(u"CONNECTIVITY 2: [wifi, ethernet]"_s));
        QVERIFY(!f.page->offline());

        // The re-issued navigation is not checked a second time...
        console.clear();
        QVERIFY(f.page->navigationRequested(url, true, true));
        QCOMPARE(f.fakes.connectivity.calls, 2);
        QCOMPARE(logMessages(console), (QStringList{u"NAV CHECK: "_s + url.toString(), u"NAV: "_s + url.toString()}));
        // ...but the next one is.
        QVERIFY(f.page->navigationRequested(url, true, true));
        QCOMPARE(f.fakes.connectivity.calls, 3);
    }

    void offlineFrameNavigationIsNotReissuedInTheMainFrame()
    {
        ExploreFixture f;
        f.fakes.connectivity.answers = {{u"none"_s}, {u"wifi"_s}};
        QVERIFY(!f.page->navigationRequested(QUrl(at(u"/widget"_s)), false, true));
        QTRY_COMPARE_WITH_TIMEOUT(f.fakes.connectivity.calls, 2, 3000);
        QTest::qWait(50);
        QCOMPARE(f.fakes.view.loads.size(), 1);
        QVERIFY(!f.page->offline());
    }

    void pageDestroyedDuringTheRecheckDoesNothing()
    {
        ExploreFixture f;
        f.fakes.connectivity.answers = {{u"none"_s}, {u"wifi"_s}};
        QVERIFY(!f.page->navigationRequested(QUrl(at(u"/"_s)), true, true));
        f.page.reset();
        QTest::qWait(int(ConnectivityGate::kRecheckDelay.count()) + 300);
        QCOMPARE(f.fakes.connectivity.calls, 1);
        QCOMPARE(f.fakes.view.loads.size(), 1);
    }

    void finishRunsTheScriptsInOrderThenResolvesTheMode()
    {
        ExploreFixture f;
        ConsoleCapture console;
        const QString address = at(u"/"_s);
        f.page->pageStarted(QUrl(address));
        QCOMPARE(logMessages(console), QStringList{u"PAGE START: "_s + address});

        f.page->pageFinished(QUrl(address));
        QVERIFY(!f.page->loading());
        QCOMPARE(f.page->currentUrl(), address);
        QVERIFY(!f.page->blurStrip());
        QCOMPARE(logMessages(console).last(), u"PAGE FINISH: "_s + address);
        QVERIFY(f.calls.isEmpty());

        QCOMPARE(f.fakes.view.answerNext(), scripts::isIosApp());
        QCOMPARE(f.fakes.view.answerNext(), scripts::styleSheet(StyleVariant::A));
        QCOMPARE(f.fakes.view.answerNext(), scripts::consoleHook());
        QCOMPARE(f.fakes.view.answerNext(FakeWebView::value(u"\"cliente\""_s)), scripts::ultimoModoRead());
        QVERIFY(f.fakes.view.pending.isEmpty());
        QCOMPARE(f.calls, (QStringList{u"modoInicialResuelto"_s, u"urlChange:"_s + address}));

        // Later finishes report the address and never read the mode again.
        f.calls.clear();
        f.page->pageFinished(QUrl(at(u"/buscar"_s)));
        f.answerFinishScripts();
        QVERIFY(f.fakes.view.pending.isEmpty());
        QCOMPARE(f.calls, QStringList{u"urlChange:"_s + at(u"/buscar"_s)});
        QCOMPARE(f.fakes.view.scripts.count(scripts::ultimoModoRead()), 1);
    }

    void twoFinishesInQuickSuccessionReportOnlyTheLater()
    {
        ExploreFixture f;
        ConsoleCapture console;
        const QString first = at(u"/"_s);
        const QString second = at(u"/?ciudad=5"_s);
        f.page->pageFinished(QUrl(first));
        f.page->pageFinished(QUrl(second));
        f.answerFinishScripts();
        QCOMPARE(f.fakes.view.answerNext(), scripts::ultimoModoRead());

        QVERIFY(logMessages(console).contains(u"PAGE FINISH descartado (llego otro mas nuevo): "_s + first));
        QCOMPARE(f.calls, (QStringList{u"modoInicialResuelto"_s, u"urlChange:"_s + second}));
        QCOMPARE(f.page->currentUrl(), second);
    }

    void finishDuringTheModeReadLeavesTheModeToTheNewerOne()
    {
        ExploreFixture f;
        ConsoleCapture console;
        const QString first = at(u"/"_s);
        const QString second = at(u"/buscar"_s);
        f.page->pageFinished(QUrl(first));
        f.answerFinishScripts(); // the first now waits for its mode read
        f.page->pageFinished(QUrl(second));
        QCOMPARE(f.fakes.view.answerNext(FakeWebView::value(u"negocio"_s)), scripts::ultimoModoRead());
        QVERIFY(logMessages(console).contains(u"PAGE FINISH descartado tras reintentos meta (llego otro mas nuevo): "_s
                                              + first));
        QVERIFY(f.calls.isEmpty());

        f.answerFinishScripts();
        QCOMPARE(f.fakes.view.answerNext(FakeWebView::value(QString())), scripts::ultimoModoRead());
        QCOMPARE(f.calls, (QStringList{u"modoInicialResuelto"_s, u"urlChange:"_s + second}));
    }

    void negocioModeHandsOverToTheProfileTab()
    {
        ExploreFixture f;
        ConsoleCapture console;
        f.page->pageFinished(QUrl(at(u"/"_s)));
        f.answerFinishScripts();
        f.fakes.view.answerNext(FakeWebView::value(u"\"negocio\""_s));

        QCOMPARE(f.calls, (QStringList{u"switchNegocio"_s, u"modoInicialResuelto"_s}));
        QVERIFY(logMessages(console).contains(u"ultimo_modo=negocio -> switch nativo a tab Perfil"_s));

        f.calls.clear();
        f.page->pageFinished(QUrl(at(u"/buscar"_s)));
        f.answerFinishScripts();
        QVERIFY(f.fakes.view.pending.isEmpty());
        QCOMPARE(f.calls, QStringList{u"urlChange:"_s + at(u"/buscar"_s)});
    }

    void failingScriptEndsTheFinish_data()
    {
        QTest::addColumn<int>("failingIndex");
        QTest::newRow("IS_IOS_APP") << 0;
        QTest::newRow("style sheet") << 1;
        QTest::newRow("console hook") << 2;
    }

    void failingScriptEndsTheFinish()
    {
        QFETCH(int, failingIndex);
        ExploreFixture f;
        f.page->pageFinished(QUrl(at(u"/"_s)));
        for (int i = 0; i < failingIndex; ++i)
            f.fakes.view.answerNext();
        f.fakes.view.answerNext(FakeWebView::thrown(u"ReferenceError"_s));

        QVERIFY(f.fakes.view.pending.isEmpty());
        QCOMPARE(f.fakes.view.scripts.size(), failingIndex + 1);
        QVERIFY(f.calls.isEmpty());
    }

    void failedModeReadCountsAsEmpty()
    {
        ExploreFixture f;
        f.page->pageFinished(QUrl(at(u"/"_s)));
        f.answerFinishScripts();
        f.fakes.view.answerNext(FakeWebView::thrown(u"SyntaxError"_s));
        QCOMPARE(f.calls, (QStringList{u"modoInicialResuelto"_s, u"urlChange:"_s + at(u"/"_s)}));
    }

    void mtLogMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("turnos");

        QTest::newRow("ir_perfil") << u"ir_perfil"_s << QStringList{u"irPerfil"_s} << 5;
        QTest::newRow("ir_perfil with a blank") << u"ir_perfil "_s << QStringList{} << 5;
        QTest::newRow("turnos number") << u"turnos:7"_s << QStringList{} << 7;
        QTest::newRow("turnos padded") << u"turnos:  2 "_s << QStringList{} << 2;
        QTest::newRow("turnos letters") << u"turnos:abc"_s << QStringList{} << 0;
        QTest::newRow("turnos empty") << u"turnos:"_s << QStringList{} << 0;
        QTest::newRow("turnos negative") << u"turnos:-3"_s << QStringList{} << 0;
        QTest::newRow("logout is a profile message") << u"logout:1"_s << QStringList{} << 5;
        QTest::newRow("hook line") << u"HOOK OK"_s << QStringList{} << 5;
    }

    void mtLogMessages()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, calls);
        QFETCH(int, turnos);
        ExploreFixture f;
        mtSetTurnosCantidad(5);
        ConsoleCapture console;
        f.page->events().channelMessage(Channel::Log, message);
        QCOMPARE(logMessages(console), QStringList{u"JS: "_s + message});
        QCOMPARE(f.calls, calls);
        QCOMPARE(avatarState().mtTurnosCantidadSignal.value(), turnos);
    }

    void turnosChangeUpdatesTheBadge()
    {
        ExploreFixture f;
        mtSetTurnosCantidad(4);
        QCOMPARE(f.fakes.view.scriptsWithoutResult, QStringList{u"if(window.mtBurbujaTurnos){mtBurbujaTurnos(4);}"_s});
        mtSetTurnosCantidad(4); // unchanged: no script
        QCOMPARE(f.fakes.view.scriptsWithoutResult.size(), 1);
    }

    void mtPushMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("telefono"); // "" = none stored
        QTest::addColumn<QString>("tipo");

        // No native side runs here: the channel call fails.
        const QString denied =
            u"PUSH PERMISO ERROR: sin_manejador: ningun manejador nativo para requestPermission en ordalis/push"_s;
        QTest::newRow("empty object") << u"{}"_s << QStringList{} << QString() << QString();
        QTest::newRow("empty phone") << u"{\"telefono\":\"\"}"_s << QStringList{} << QString() << QString();
        QTest::newRow("array") << u"[1]"_s << QStringList{u"MTPUSH parse error: not a JSON object"_s} << QString()
                               << QString();
        QTest::newRow("number phone") << u"{\"telefono\":600111222}"_s << QStringList{denied} << u"600111222"_s
                                      << u"cliente"_s;
        QTest::newRow("negocio") << u"{\"telefono\":\"611\",\"tipo\":\"negocio\"}"_s << QStringList{denied} << u"611"_s
                                 << u"negocio"_s;
        QTest::newRow("verificar is a profile action")
            << u"{\"telefono\":\"612\",\"accion\":\"verificar\"}"_s << QStringList{denied} << u"612"_s << u"cliente"_s;
    }

    void mtPushMessages()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, log);
        QFETCH(QString, telefono);
        QFETCH(QString, tipo);
        ExploreFixture f;
        ConsoleCapture console;
        f.page->events().channelMessage(Channel::Push, message);
        QTRY_COMPARE(logMessages(console), log);
        QCOMPARE(mtPushTelefono().value_or(QString()), telefono);
        QCOMPARE(mtPushTipo().value_or(QString()), tipo);
    }

    void malformedPushJsonIsLogged()
    {
        ExploreFixture f;
        ConsoleCapture console;
        f.page->events().channelMessage(Channel::Push, u"{telefono"_s);
        QCOMPARE(console.lines().size(), 1);
        QVERIFY(logMessages(console).first().startsWith(u"MTPUSH parse error: "_s));
        QVERIFY(logMessages(console).first().size() > QStringLiteral("MTPUSH parse error: ").size());
    }

    void scrollToTopSignal()
    {
        ExploreFixture f;
        ConsoleCapture console;
        f.scrollTopSignal.bump();
        QCOMPARE(logMessages(console), QStringList{u"SCROLL TOP: senal recibida en WebViewPage"_s});
        QCOMPARE(f.fakes.view.scriptsWithoutResult, QStringList{scripts::exploreScrollTop()});
        QVERIFY(f.fakes.view.pending.isEmpty());
    }

    void scriptDialogs_data()
    {
        QTest::addColumn<JsDialogKind>("kind");
        QTest::addColumn<QString>("kindName");
        QTest::addColumn<bool>("userAccepted");
        QTest::addColumn<QString>("userText");
        QTest::addColumn<bool>("pageAccepted");
        QTest::addColumn<QString>("pageText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("debugMessage"); // as the debug line shows it

        const QString kQuestion = u"¿Cancelar el turno?"_s;

        QTest::newRow("confirm OK") << JsDialogKind::Confirm << u"confirm"_s << true << QString() << true << QString()
                                    << kQuestion << kQuestion;
        QTest::newRow("confirm Cancelar") << JsDialogKind::Confirm << u"confirm"_s << false << QString() << false
                                          << QString() << kQuestion << kQuestion;
        QTest::newRow("alert") << JsDialogKind::Alert << u"alert"_s << false << QString() << true << QString()
                               << kQuestion << kQuestion;
        QTest::newRow("prompt OK") << JsDialogKind::Prompt << u"prompt"_s << true << u"Ana"_s << true << u"Ana"_s
                                   << kQuestion << kQuestion;
        QTest::newRow("prompt OK with empty field")
            << JsDialogKind::Prompt << u"prompt"_s << true << QString() << true << u""_s << kQuestion << kQuestion;
        QTest::newRow("prompt Cancelar") << JsDialogKind::Prompt << u"prompt"_s << false << u"Ana"_s << true << u""_s
                                         << kQuestion << kQuestion;

        // The debug line stays one line; the dialog shows the text as it is.
        QTest::newRow("alert over two lines")
            << JsDialogKind::Alert << u"alert"_s << false << QString() << true << QString()
            << u"Turno cancelado.\nVuelva pronto."_s << uR"(Turno cancelado.\nVuelva pronto.)"_s;
    }

    void scriptDialogs()
    {
        QFETCH(JsDialogKind, kind);
        QFETCH(QString, kindName);
        QFETCH(bool, userAccepted);
        QFETCH(QString, userText);
        QFETCH(bool, pageAccepted);
        QFETCH(QString, pageText);
        QFETCH(QString, message);
        QFETCH(QString, debugMessage);

        ExploreFixture f;
        ConsoleCapture console;
        QTest::ignoreMessage(QtDebugMsg, (u"[MT] Qt "_s + kindName + u": "_s + debugMessage).toUtf8().constData());
        QList<JsDialogAnswer> answers;
        f.page->events().javaScriptDialog({kind, message, u"def"_s, {}, false, {}, {}},
                                          [&](const JsDialogAnswer &a) { answers.append(a); });

        QVERIFY(console.lines().isEmpty()); // the debug console only, not the app log
        QCOMPARE(f.fakes.dialogs.shown.size(), 1);
        QCOMPARE(f.fakes.dialogs.shown[0].request.message, message);
        QCOMPARE(f.fakes.dialogs.shown[0].request.defaultText, u"def"_s);
        QVERIFY(f.fakes.dialogs.shown[0].enterAccepts);
        QVERIFY(answers.isEmpty());

        f.fakes.dialogs.shown[0].reply({userAccepted, userText});
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0].accepted, pageAccepted);
        QCOMPARE(answers[0].text, pageText);
        if (kind == JsDialogKind::Prompt)
            QVERIFY(!answers[0].text.isNull());
    }

    // The page hears its own route: a page popped above the tab host
    // uncovers it, pushes and pops of other pages do not; once disposed it
    // hears nothing.
    void lifecycleAndRouteStepsAreLogged()
    {
        RouteStack stack;
        auto f = std::make_unique<ExploreFixture>();
        f->page->setParent(stack.bottom());
        ConsoleCapture console;
        emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        stack.push();
        stack.push();
        stack.pop();
        QCOMPARE(logMessages(console), QStringList{u"Lifecycle: inactive"_s});
        stack.pop();
        QCOMPARE(logMessages(console), (QStringList{u"Lifecycle: inactive"_s, u"WebViewPage uncovered"_s}));

        f.reset();
        console.clear();
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        stack.push();
        stack.pop();
        QVERIFY(console.lines().isEmpty());
    }
};

QTEST_MAIN(TestWebViewPage)
#include "tst_web_view_page.moc"
