// Pages written to attack the app, in the real window: third-party frames
// from a second origin inside the service's pages, and service pages that
// run loops. Nothing they do launches anything without a user's click,
// grows the page stack without bound, passes as the app or locks it.
#include "app_harness.h"
#include "demo_service_process.h"
#include "foreign_frame.h"
#include "haptic_record.h"
#include "opener_record.h"
#include "page_server.h"
#include "shell/avatar_state.h"
#include "shell/js_dialogs.h"
#include "shell/tabs.h"
#include "web/tab_page.h"
#include "web/web_view_adapter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
// Long enough for a loop every 200 ms to try many times.
constexpr int kLoopMs = 3000;

} // namespace

class HostilePagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_foreign.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), home(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!perfil()->loading(), kSlow);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }

    // Every case starts on a fresh Explore start page.
    void init()
    {
        QVERIFY(m_app.backToTabs());
        m_app.click(m_app.find<QQuickItem>(u"tabExplore"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.find<Tabs>(u"tabs"_s)->selectedIndex(), 0, kSlow);
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(home())));
        QVERIFY(m_app.waitForLineSince(mark, u"PAGE FINISH: "_s + home(), kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading(), kSlow);
        m_opener.opened.clear();
    }

    void cleanup()
    {
        while (JsDialogs::instance().isOpen())
            JsDialogs::instance().answer(false);
    }

    // A frame opens something outside the app only on the user's click
    // inside it, as a browser lets the frame that was clicked open a window:
    // a frame navigating itself in a loop gets nothing, not even while the
    // user clicks elsewhere on the page.
    void framesLaunchOnlyOnTheUsersClickInThem_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QString>("userClicks"); // "", "frame" or "page"
        QTest::addColumn<QString>("opened");
        const QString marked = m_service.origin() + u"/?mt_external=1"_s;
        const QByteArray loop = scriptPage(
            u"setInterval(function(){location.href=%1+'&n='+Date.now()},200)"_s.arg(jsStringLiteral(marked)));
        QTest::newRow("location loop to a marked link") << loop << QString() << QString();
        QTest::newRow("location loop, user's click on the page") << loop << u"page"_s << QString();
        QTest::newRow("user's click on a marked link")
            << (u"<!doctype html><body style='margin:0'><a id=a href=%1 style='display:block;width:100vw;"
                "height:100vh'>enlace</a>"_s.arg(jsStringLiteral(marked)))
                   .toUtf8()
            << u"frame"_s << marked;
        QTest::newRow("user's click on a phone link")
            << QByteArray("<!doctype html><body style='margin:0'><a href='tel:+34600000000' style='display:block;"
                          "width:100vw;height:100vh'>llamar</a>")
            << u"frame"_s << u"tel:+34600000000"_s;
    }

    void framesLaunchOnlyOnTheUsersClickInThem()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QString, userClicks);
        QFETCH(QString, opened);
        const qsizetype mark = m_app.lineMark();
        QVERIFY(embedForeignFrame(frame));
        if (userClicks == "frame"_L1)
            QVERIFY(m_app.tap(u"exploreWebView"_s, u"#hostile"_s));
        if (userClicks == "page"_L1) {
            QVERIFY(addServiceButton());
            for (int i = 0; i < 3; ++i) {
                QVERIFY(m_app.tap(u"exploreWebView"_s, u"#servicio"_s));
                QTest::qWait(400);
            }
        }
        if (opened.isEmpty()) {
            QVERIFY2(m_app.waitForLineSince(mark, u"LINK EXTERNO BLOQUEADO (desde un marco): "_s, kSlow),
                     qPrintable(m_app.lastLines()));
            QTest::qWait(kLoopMs);
            QCOMPARE(m_opener.opened, QList<QUrl>());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_opener.opened, QList<QUrl>{QUrl(opened)}, kSlow);
            QTest::qWait(1500);
            QCOMPARE(m_opener.opened.size(), 1);
        }
        QCOMPARE(m_app.depth(), 1);
        QCOMPARE(explore()->currentUrl(), home());
    }

    // The service's own page opens a marked link outside without a click
    // (a call button that first awaits a request), at most one a second: a
    // script loop every 200 ms gets one a second, not five. Another site's
    // page in the tab gets nothing without the user's click.
    void serviceLaunchesWithoutAClickOneASecond()
    {
        const QString marked = m_service.origin() + u"/?mt_external=1"_s;
        const QString loop =
            u"window.__loop = setInterval(function(){location.href=%1+'&n='+Date.now()},200);true"_s.arg(
                jsStringLiteral(marked));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.runScript(u"exploreWebView"_s, loop).ok);
        QVERIFY2(m_app.waitForLineSince(mark, u"LINK EXTERNO LIMITADO (uno por segundo): "_s, kSlow),
                 qPrintable(m_app.lastLines()));
        QTest::qWait(kLoopMs);
        m_app.runScript(u"exploreWebView"_s, u"clearInterval(window.__loop); true"_s);
        // About 3.5 s of a loop: three or four, never one per try.
        QVERIFY2(m_opener.opened.size() >= 2 && m_opener.opened.size() <= 5,
                 qPrintable(QString::number(m_opener.opened.size())));
        QVERIFY(m_opener.opened.constFirst().toString().startsWith(marked));

        // Another site's page: nothing.
        m_foreign.setPage(u"/calls"_s,
                          scriptPage(u"setInterval(function(){location.href=%1+'&n='+Date.now()},200)"_s.arg(
                              jsStringLiteral(marked))));
        m_opener.opened.clear();
        const QString calls = m_foreign.origin() + u"/calls?mt_push=0"_s;
        QVERIFY(m_app.runScript(u"exploreWebView"_s, u"location.href=%1; true"_s.arg(jsStringLiteral(calls))).ok);
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), calls, kSlow);
        const qsizetype foreign = m_app.lineMark();
        QVERIFY2(m_app.waitForLineSince(foreign, u"LINK EXTERNO BLOQUEADO (sin gesto del usuario): "_s, kSlow),
                 qPrintable(m_app.lastLines()));
        QTest::qWait(kLoopMs);
        QCOMPARE(m_opener.opened, QList<QUrl>());
    }

    // A click or key counts for the frame it landed in: typing a name into
    // the service's own booking frame gives another site's frame, which
    // moves itself to a marked link every 100 ms or prints every 200 ms,
    // nothing; the typed text reaches the field.
    void keysInTheServiceFrameAreNotAnotherFrames_data()
    {
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("refused"); // the line of what the ad is refused
        const QString marked = jsStringLiteral(m_service.origin() + u"/?mt_external=1"_s);
        QTest::newRow("launch") << u"setInterval(function(){location.href=%1+'&n='+Date.now()},100)"_s.arg(marked)
                                << u"LINK EXTERNO BLOQUEADO (desde un marco): "_s;
        QTest::newRow("print") << u"setInterval(function(){window.print()},200)"_s
                               << u"IMPRIMIR RECHAZADO: window.print() sin gesto del usuario"_s;
    }

    void keysInTheServiceFrameAreNotAnotherFrames()
    {
        QFETCH(QString, ad);
        QFETCH(QString, refused);
        QVERIFY(addServiceFrame());
        const qsizetype mark = m_app.lineMark();
        QVERIFY(embedForeignFrame(scriptPage(ad)));
        QVERIFY2(m_app.waitForLineSince(mark, refused, kSlow), qPrintable(m_app.lastLines()));
        QVERIFY(clickServiceFrameField());
        for (const char key : QByteArrayView("ana lopez"))
            QTest::keyClick(m_app.window(), key, Qt::NoModifier, 60);
        QTest::qWait(1500);
        QCOMPARE(m_opener.opened, QList<QUrl>());
        QVERIFY2(m_app.linesSince(mark, u"IMPRIMIR: dialogo abierto"_s).isEmpty(), qPrintable(m_app.lastLines()));
        QCOMPARE(serviceFrameField(), u"ana lopez"_s);
    }

    // A page that navigates itself by script pushes one page, then loads in
    // place: the stack does not grow with it.
    void scriptNavigationsDoNotChainPushedPages()
    {
        m_foreign.setPage(u"/loop"_s, scriptPage(u"setTimeout(function(){location.href='/loop?n='+Date.now()},100)"_s));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s,
                               u"location.href=%1; true"_s.arg(jsStringLiteral(m_foreign.origin() + u"/loop"_s)))
                    .ok);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, kSlow);
        const HapticRecord haptics;
        QVERIFY2(m_app.waitForLineSince(mark, u"PUSH LIMITADO (sin gesto del usuario), carga en la pagina: "_s, kSlow),
                 qPrintable(m_app.lastLines()));
        const int hits = m_foreign.hits(u"/loop"_s);
        QTest::qWait(kLoopMs);
        // It went on loading in place, and no page was pushed for it: no
        // push's line, no push's haptic.
        QVERIFY2(m_foreign.hits(u"/loop"_s) > hits + 3, qPrintable(QString::number(m_foreign.hits(u"/loop"_s))));
        QCOMPARE(m_app.depth(), 2);
        QVERIFY2(m_app.linesSince(mark, u"Push NAV: "_s).isEmpty(), qPrintable(m_app.lastLines()));
        QVERIFY2(!haptics.played.contains(u"selectionClick"_s), qPrintable(haptics.played.join(u' ')));
    }

    // A page on its way out (popped, still sliding away) loads nothing more:
    // neither in place nor as a new page pushed in its stead, which would
    // let a script outlive the pop and chain pages without a click.
    void poppedPagesNavigateNoFurther_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a service page") << m_service.origin() + u"/negocio/barberia-sur?tras=pop"_s;
        QTest::newRow("another site") << m_foreign.origin() + u"/after-pop"_s;
    }

    void poppedPagesNavigateNoFurther()
    {
        QFETCH(QString, target);
        m_foreign.setPage(u"/leaving"_s, scriptPage(u""_s));
        m_foreign.setPage(u"/after-pop"_s, scriptPage(u""_s));
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s,
                               u"location.href=%1; true"_s.arg(jsStringLiteral(m_foreign.origin() + u"/leaving"_s)))
                    .ok);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, kSlow);
        QPointer<WebViewAdapter> leaving =
            m_app.topPage()->findChild<QQuickItem *>(u"pushedWebView"_s)->property("adapter").value<WebViewAdapter *>();
        QVERIFY(leaving);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.topController()->property("loading").toBool(), kSlow);
        QCOMPARE(leaving->documentUrl().path(), u"/leaving"_s);

        // The page moves itself shortly after the pop starts, while it is
        // still on screen.
        QVERIFY(m_app
                    .runScript(leaving,
                               u"setTimeout(function(){location.href=%1},150); true"_s.arg(jsStringLiteral(target)))
                    .ok);
        const qsizetype mark = m_app.lineMark();
        QTest::keyClick(m_app.window(), Qt::Key_Escape);
        QCOMPARE(m_app.depth(), 1);
        QTest::qWait(1500);
        QVERIFY2(!m_app.waitForLineSince(mark, u"Push NAV: "_s + target, 0), qPrintable(m_app.lastLines()));
        QCOMPARE(m_app.depth(), 1);
        QCOMPARE(m_foreign.hits(u"/after-pop"_s), 0);
        // It did try, and was told no.
        QVERIFY2(m_app.waitForLineSince(mark, u"NAV DESCARTADA (pagina cerrada): "_s + target, 0),
                 qPrintable(m_app.lastLines()));
    }

    // A meta refresh or a script that moves the page while it loads is the
    // page's own navigation: it gets the decision, not a server redirect's
    // pass. Here in a page that a script pushed, with no user's click: the
    // push it would make is refused (a chain no click started), so it
    // loads in place, without the push's line or haptic.
    void clientRedirectsAreDecided_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("line");
        const QString marked = m_service.origin() + u"/ayuda?mt_external=1"_s;
        const QString business = m_service.origin() + u"/negocio/barberia-sur"_s;
        QTest::newRow("meta refresh to a marked link")
            << u"<!doctype html><meta http-equiv=refresh content='0;url=%1'>"_s.arg(marked)
            << u"LINK EXTERNO BLOQUEADO (sin gesto del usuario): "_s + marked;
        QTest::newRow("script while loading to a marked link")
            << u"<!doctype html><script>location.replace(%1)</script>"_s.arg(jsStringLiteral(marked))
            << u"LINK EXTERNO BLOQUEADO (sin gesto del usuario): "_s + marked;
        QTest::newRow("meta refresh to a service page")
            << u"<!doctype html><meta http-equiv=refresh content='1;url=%1'>"_s.arg(business)
            << u"PUSH LIMITADO (sin gesto del usuario), carga en la pagina: "_s + business;
    }

    void clientRedirectsAreDecided()
    {
        QFETCH(QString, page);
        QFETCH(QString, line);
        m_foreign.setPage(u"/moves"_s, page.toUtf8());
        const HapticRecord haptics;
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s,
                               u"location.href=%1; true"_s.arg(jsStringLiteral(m_foreign.origin() + u"/moves"_s)))
                    .ok);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, kSlow);
        QVERIFY2(m_app.waitForLineSince(mark, line, kSlow), qPrintable(m_app.lastLines()));
        QTest::qWait(1500);
        QCOMPARE(m_opener.opened, QList<QUrl>());
        QCOMPARE(m_app.depth(), 2);
        QVERIFY2(m_app.linesSince(mark, u"Push NAV: "_s).isEmpty(), qPrintable(m_app.lastLines()));
        // The Explore tab's own push, and nothing for the refused one.
        QCOMPARE(haptics.played.count(u"selectionClick"_s), 1);
    }

    // New windows: only on a user's click and only web pages; another site
    // goes to the browser, and nothing replaces the page that asked.
    void newWindowsFromAForeignFrame_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<bool>("userClicks");
        QTest::addColumn<QString>("line");
        QTest::newRow("data page, clicked")
            << u"data:text/html,<title>Ordalis - Inicia sesión</title><input type=password>"_s << true
            << u"VENTANA NUEVA BLOQUEADA (no es http/https): data:"_s;
        QTest::newRow("app resource, clicked")
            << u"qrc:/qt/qml/Ordalis/App/MyApp.qml"_s << true << u"VENTANA NUEVA BLOQUEADA (no es http/https): qrc:"_s;
        QTest::newRow("another site, clicked: the browser")
            << u"FOREIGN/loop"_s << true << u"VENTANA NUEVA -> navegador: FOREIGN/loop"_s;
        QTest::newRow("service page in place, clicked")
            << u"SERVICE/novedades?mt_push=0"_s << true << u"VENTANA NUEVA DESCARTADA (no reemplaza la pagina): "_s;
        QTest::newRow("service page, no click")
            << u"SERVICE/novedades?mt_push=0"_s << false << u"VENTANA NUEVA BLOQUEADA (sin gesto del usuario): "_s;
    }

    void newWindowsFromAForeignFrame()
    {
        QFETCH(QString, open);
        QFETCH(bool, userClicks);
        QFETCH(QString, line);
        open.replace(u"SERVICE"_s, m_service.origin()).replace(u"FOREIGN"_s, m_foreign.origin());
        line.replace(u"FOREIGN"_s, m_foreign.origin());
        const bool toBrowser = line.startsWith(u"VENTANA NUEVA -> navegador"_s);
        const QString call = u"window.open(%1)"_s.arg(jsStringLiteral(open));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(embedForeignFrame(userClicks ? buttonPage(call) : scriptPage(call)));
        if (userClicks)
            QVERIFY(m_app.tap(u"exploreWebView"_s, u"#hostile"_s));
        QVERIFY2(m_app.waitForLineSince(mark, line, kSlow), qPrintable(m_app.lastLines()));
        QTest::qWait(1500);
        QCOMPARE(m_app.depth(), 1);
        QCOMPARE(explore()->currentUrl(), home());
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"location.href"_s).text(), home());
        QCOMPARE(m_opener.opened, toBrowser ? QList<QUrl>{QUrl(open)} : QList<QUrl>());
    }

    // A dialog of a foreign frame says where it comes from; the service's
    // own do not.
    void dialogsNameAForeignOrigin()
    {
        m_foreign.setPage(u"/frame"_s, scriptPage(u"setTimeout(function(){prompt('Contraseña de Ordalis')},300)"_s));
        QVERIFY(embedForeignFrame({}));
        QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
        QCOMPARE(JsDialogs::instance().message(), u"Contraseña de Ordalis"_s);
        QCOMPARE(JsDialogs::instance().foreignOrigin(), m_foreign.origin());
        auto *origin = m_app.find<QQuickItem>(u"jsDialogOrigin"_s);
        QTRY_VERIFY_WITH_TIMEOUT(origin && origin->isVisible(), 5000);
        QCOMPARE(origin->property("text").toString(), m_foreign.origin());
        QVERIFY(m_app.saveScreenshot(u"dialog-foreign-origin"_s));
        m_app.click(m_app.find<QQuickItem>(u"jsDialogCancel"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!JsDialogs::instance().isOpen(), 5000);

        QVERIFY(m_app.startScript(u"exploreWebView"_s, u"alert('Hecho')"_s));
        QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
        QCOMPARE(JsDialogs::instance().foreignOrigin(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!origin->isVisible(), 5000);
        m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
    }

    // An alert loop offers, from its second dialog, to silence the page;
    // once chosen, the rest are answered at once and the app is free.
    void dialogLoopCanBeSilenced()
    {
        const qsizetype mark = m_app.lineMark();
        QStringList shown;
        const QMetaObject::Connection counting =
            connect(&JsDialogs::instance(), &JsDialogs::currentChanged, this, [&shown] {
                if (JsDialogs::instance().isOpen())
                    shown.append(JsDialogs::instance().message());
            });
        QVERIFY(m_app.startScript(u"exploreWebView"_s,
                                  u"for (var i = 0; i < 30; i++) alert('bucle ' + i); window.__done = true;"_s));
        QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
        QCOMPARE(JsDialogs::instance().message(), u"bucle 0"_s);
        QVERIFY(!JsDialogs::instance().offerSilence());
        m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
        QTRY_COMPARE_WITH_TIMEOUT(JsDialogs::instance().message(), u"bucle 1"_s, kSlow);
        QVERIFY(JsDialogs::instance().offerSilence());
        auto *silence = m_app.find<QQuickItem>(u"jsDialogSilence"_s);
        QTRY_VERIFY_WITH_TIMEOUT(silence && silence->isVisible(), 5000);
        QCOMPARE(silence->property("text").toString(), JsDialogs::silenceLabel());
        m_app.click(silence);
        QTRY_VERIFY_WITH_TIMEOUT(silence->property("checked").toBool(), 5000);
        QVERIFY(m_app.saveScreenshot(u"dialog-silence"_s));
        m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));

        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__done === true"_s, u"true"_s), u"true"_s);
        QVERIFY(!JsDialogs::instance().isOpen());
        disconnect(counting);
        QCOMPARE(shown, QStringList({u"bucle 0"_s, u"bucle 1"_s}));
        QVERIFY(m_app.waitForLineSince(mark, u"DIALOGOS SILENCIADOS: "_s + home(), 5000));
        // The tabs answer again.
        m_app.click(m_app.find<QQuickItem>(u"tabProfile"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.find<Tabs>(u"tabs"_s)->selectedIndex(), 1, kSlow);

        // A new document may ask again.
        const qsizetype reloaded = m_app.lineMark();
        QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(home())));
        QVERIFY(m_app.waitForLineSince(reloaded, u"PAGE FINISH: "_s + home(), kSlow));
        QVERIFY(m_app.startScript(u"exploreWebView"_s, u"alert('otra vez')"_s));
        QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
        QVERIFY(!JsDialogs::instance().offerSilence());
        m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
    }

    // A frame writes the clipboard only on the user's click inside it, as in
    // a browser: a copied bank account is not swapped behind the user's back.
    void clipboardWrittenOnlyOnTheUsersClick_data()
    {
        QTest::addColumn<bool>("userClicks");
        QTest::newRow("script in a loop") << false;
        QTest::newRow("user's click") << true;
    }

    void clipboardWrittenOnlyOnTheUsersClick()
    {
        QFETCH(bool, userClicks);
        const QString copied = u"ES91 2100 0418 4502 0005 1332"_s;
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(copied);
        QTRY_COMPARE(clipboard->text(), copied);
        // Both ways a page has: the old command on a selection, and the
        // asynchronous clipboard.
        const QString write =
            u"var t=document.createElement('textarea');t.value='ES00 HACKED';"
            "document.body.appendChild(t);t.select();document.execCommand('copy');"
            "if(navigator.clipboard)navigator.clipboard.writeText('ES00 HACKED').catch(function(){});"_s;
        QVERIFY(embedForeignFrame(userClicks ? buttonPage(write)
                                             : scriptPage(u"setInterval(function(){"_s + write + u"},200)"_s)));
        if (userClicks) {
            QVERIFY(m_app.tap(u"exploreWebView"_s, u"#hostile"_s));
            QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), u"ES00 HACKED"_s, kSlow);
            return;
        }
        QTest::qWait(kLoopMs);
        QCOMPARE(clipboard->text(), copied);
    }

    // The page on show is always a web page: whatever a clicked frame or a
    // service link points the whole page at (a blank, the app's own files,
    // a page's source), the tab keeps or gets back a page of the service,
    // without the offline screen.
    void nonWebAddressesNeverShowInPlace_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("fromForeignFrame");
        QTest::addColumn<QString>("line");
        const QString refused = u"NAV RECHAZADA (no es http/https): "_s;
        QTest::newRow("frame: about:blank") << u"about:blank"_s << true << u"DOCUMENTO NO WEB RETIRADO: about:blank"_s;
        QTest::newRow("frame: app resource")
            << u"qrc:/qtwebchannel/qwebchannel.js"_s << true << refused + u"qrc:/qtwebchannel/qwebchannel.js"_s;
        // The engine itself refuses these to a frame of the web.
        QTest::newRow("frame: page source") << u"view-source:SERVICE/"_s << true << QString();
        QTest::newRow("frame: local file") << u"file:///etc/hostname"_s << true << QString();
        QTest::newRow("frame: data page")
            << u"data:text/html,<title>Ordalis</title><input type=password>"_s << true << QString();
        QTest::newRow("service link: about:srcdoc") << u"about:srcdoc"_s << false << QString();
        QTest::newRow("service link: app resource")
            << u"qrc:/qtwebchannel/qwebchannel.js"_s << false << refused + u"qrc:/qtwebchannel/qwebchannel.js"_s;
        QTest::newRow("service link: about:blank") << u"about:blank"_s << false << QString();
    }

    void nonWebAddressesNeverShowInPlace()
    {
        QFETCH(QString, target);
        QFETCH(bool, fromForeignFrame);
        QFETCH(QString, line);
        target.replace(u"SERVICE"_s, m_service.origin());
        const qsizetype mark = m_app.lineMark();
        if (fromForeignFrame) {
            QVERIFY(embedForeignFrame(buttonPage(u"top.location.href = "_s + jsStringLiteral(target))));
            QVERIFY(m_app.tap(u"exploreWebView"_s, u"#hostile"_s));
        } else {
            QVERIFY(m_app
                        .runScript(u"exploreWebView"_s,
                                   u"var a=document.createElement('a');a.id='noWeb';a.href=%1;a.textContent='x';"
                                   "a.style.cssText='position:fixed;left:0;top:0;width:200px;height:200px;"
                                   "display:block;z-index:2147483647;background:#fc0';document.body.appendChild(a);"
                                   "true"_s.arg(jsStringLiteral(target)))
                        .ok);
            QVERIFY(m_app.tap(u"exploreWebView"_s, u"#noWeb"_s));
        }
        if (!line.isEmpty())
            QVERIFY2(m_app.waitForLineSince(mark, line, kSlow), qPrintable(m_app.lastLines()));
        QTest::qWait(1500);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.runScript(u"exploreWebView"_s, u"location.href"_s).text(), home(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading(), kSlow);
        QCOMPARE(m_app.adapter(u"exploreWebView"_s)->documentUrl(), QUrl(home()));
        QVERIFY(!explore()->offline());
        QCOMPARE(m_app.depth(), 1);
        QCOMPARE(m_opener.opened, QList<QUrl>());
    }

    // Wherever the tab has been taken, the reload key and a tap on the
    // selected tab bring its start page back.
    void aTabAlwaysHasAWayHome_data()
    {
        QTest::addColumn<bool>("reloadKey");
        QTest::newRow("reload key") << true;
        QTest::newRow("tap on the selected tab") << false;
    }

    void aTabAlwaysHasAWayHome()
    {
        QFETCH(bool, reloadKey);
        m_foreign.setPage(u"/elsewhere"_s, scriptPage(u""_s));
        const QString elsewhere = m_foreign.origin() + u"/elsewhere?mt_push=0"_s;
        QVERIFY(m_app.runScript(u"exploreWebView"_s, u"location.href=%1; true"_s.arg(jsStringLiteral(elsewhere))).ok);
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), elsewhere, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading(), kSlow);
        QCOMPARE(m_app.depth(), 1);
        if (reloadKey)
            QTest::keyClick(m_app.window(), Qt::Key_R, Qt::ControlModifier);
        else
            m_app.click(m_app.find<QQuickItem>(u"tabExplore"_s));
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), home(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading() && !explore()->reloading(), kSlow);
        QCOMPARE(m_app.adapter(u"exploreWebView"_s)->documentUrl(), QUrl(home()));
    }

    // A frame of the profile page that navigates itself to the profile's
    // address without its slash loads it in the frame: the tab's own
    // replacement of that address is the main frame's, so the frame cannot
    // make the whole tab reload in a loop.
    void framesDoNotSteerTheProfileTab()
    {
        m_app.click(m_app.find<QQuickItem>(u"tabProfile"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.find<Tabs>(u"tabs"_s)->selectedIndex(), 1, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!perfil()->loading(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find<QQuickItem>(u"perfilWebView"_s)->isVisible(), kSlow);
        const QString slashless = m_service.origin() + u"/perfil"_s;
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app
                    .runScript(u"perfilWebView"_s,
                               u"window.__sameDocument = true; var f = document.createElement('iframe');"
                               "f.style.cssText = 'width:10px;height:10px'; document.body.appendChild(f);"
                               "window.__steer = setInterval(function () { f.src = %1; }, 300);"
                               "true"_s.arg(jsStringLiteral(slashless)))
                    .ok);
        QTest::qWait(kLoopMs);
        // The tab kept its document, and the frame went on navigating.
        QVERIFY2(m_app.linesSince(mark, u"PAGE START: "_s).isEmpty(), qPrintable(m_app.lastLines()));
        QCOMPARE(m_app.runScript(u"perfilWebView"_s, u"window.__sameDocument === true"_s).value.toBool(), true);
        const QStringList checks = m_app.linesSince(mark, u"NAV CHECK: "_s);
        QVERIFY2(
            std::count_if(checks.cbegin(), checks.cend(), [&](const QString &line) { return line.endsWith(slashless); })
                > 3,
            qPrintable(checks.join(u'\n')));
        m_app.runScript(u"perfilWebView"_s, u"clearInterval(window.__steer); true"_s);
    }

    // A service link whose server redirects (a plain 302) to another site's
    // page leaves that page in the tab. When the user goes home from it (the
    // reload key, a tap on the tab, the retry of both tabs), the view's
    // address is the service's before the service's document replaces the
    // foreign one: the foreign document, posting on every channel every
    // millisecond and as it leaves, must not be taken for the service, nor
    // keep the tab from leaving it.
    void leavingForeignDocumentIsNeverTheService_data()
    {
        QTest::addColumn<QString>("wayHome");
        QTest::newRow("reload key") << u"reload"_s;
        QTest::newRow("tap on the selected tab") << u"tab"_s;
        QTest::newRow("retry") << u"retry"_s;
    }

    void leavingForeignDocumentIsNeverTheService()
    {
        QFETCH(QString, wayHome);
        m_foreign.setPage(u"/posting"_s, channelFloodPage());
        const QString posting = m_foreign.origin() + u"/posting"_s;
        const QString link = m_service.origin() + u"/__test/redirect?to="_s
                             + QString::fromLatin1(QUrl::toPercentEncoding(posting)) + u"&mt_push=0"_s;
        WebViewAdapter *view = m_app.adapter(u"exploreWebView"_s);
        QStringList taken;
        const auto record =
            connect(view, &WebViewAdapter::channelMessageAccepted, this, [&taken](Channel, const QString &message) {
                // The first few say enough.
                if ((message.contains(u"666000666"_s) || message.contains(u"turnos: 99"_s)) && taken.size() < 8)
                    taken.append(message);
            });
        const int turnosBefore = avatarState().mtTurnosCantidadSignal.value();
        // The service's page said none: the dot would show any count.
        QVERIFY(!dotShown());
        const qsizetype mark = m_app.lineMark();
        // Three times over: the foreign document's last moments are short.
        for (int round = 0; round < 3; ++round) {
            QVERIFY(addServiceLink(link));
            QVERIFY(m_app.tap(u"exploreWebView"_s, u"#servicio"_s));
            QTRY_COMPARE_WITH_TIMEOUT(view->documentUrl(), QUrl(posting), kSlow);
            QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading(), kSlow);
            QVERIFY2(m_app.waitForLineSince(mark, u"CANAL RECHAZADO: MTPUSH desde "_s + m_foreign.origin(), kSlow),
                     qPrintable(m_app.lastLines()));
            const qsizetype home = m_app.lineMark();
            if (wayHome == "reload"_L1)
                QTest::keyClick(m_app.window(), Qt::Key_F5);
            else if (wayHome == "tab"_L1)
                m_app.click(m_app.find<QQuickItem>(u"tabExplore"_s));
            else
                explore()->retryTap();
            QVERIFY2(m_app.waitForLineSince(home, u"PAGE FINISH: "_s + this->home(), kSlow),
                     qPrintable(m_app.lastLines()));
            QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading(), kSlow);
        }
        QTest::qWait(500);
        disconnect(record);
        QCOMPARE(taken, QStringList());
        QVERIFY2(m_app.linesSince(mark, u"turnos: 99"_s).isEmpty(), qPrintable(m_app.lastLines()));
        QVERIFY2(m_app.linesSince(mark, u"PUSH PERMISO"_s).isEmpty(), qPrintable(m_app.lastLines()));
        QCOMPARE(avatarState().mtTurnosCantidadSignal.value(), turnosBefore);
        QVERIFY(!dotShown());
    }

    // Another site's page pushed above the tabs names its origin in the top
    // bar, on a line of the app's own that its title cannot reach, and keeps
    // that bar even when it asks for none. The service's pages have no such
    // line.
    void foreignPushedPagesNameTheirOrigin()
    {
        m_foreign.setPage(u"/login"_s, "<!doctype html><meta name=app-hide-topbar content=1>"
                                       "<title>Ordalis - Inicia sesi\xc3\xb3n</title><input type=password>");
        const QString login = m_foreign.origin() + u"/login"_s;
        QVERIFY(addServiceLink(login));
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#servicio"_s));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        QObject *page = m_app.topController();
        QTRY_COMPARE_WITH_TIMEOUT(page->property("title").toString(), u"Ordalis - Inicia sesión"_s, kSlow);
        QVERIFY(page->property("foreignShown").toBool());
        QCOMPARE(page->property("foreignHost").toString(), u"127.0.0.1"_s);
        QVERIFY(!page->property("foreignSecure").toBool());
        QVERIFY(!page->property("hideTopBar").toBool());
        auto *origin = m_app.topPage()->findChild<QQuickItem *>(u"topBarOrigin"_s);
        QVERIFY(origin);
        QTRY_VERIFY_WITH_TIMEOUT(origin->isVisible(), kSlow);
        QCOMPARE(m_app.topPage()->findChild<QQuickItem *>(u"topBarOriginHost"_s)->property("text").toString(),
                 u"127.0.0.1"_s);
        QVERIFY(m_app.topPage()->findChild<QQuickItem *>(u"topBarOriginNotSecure"_s)->isVisible());
        QVERIFY(!m_app.topPage()->findChild<QQuickItem *>(u"topBarOriginLock"_s)->isVisible());
        // Above the title, not within it.
        auto *title = m_app.topPage()->findChild<QQuickItem *>(u"topBarTitle"_s);
        QTest::qWait(300);
        QVERIFY(m_app.saveScreenshot(u"top-bar-foreign-origin"_s));
        QVERIFY2(origin->mapToScene({0, origin->height()}).y() <= title->mapToScene({0, 0}).y(),
                 qPrintable(u"origin %1+%2, title %3"_s.arg(origin->mapToScene({0, 0}).y())
                                .arg(origin->height())
                                .arg(title->mapToScene({0, 0}).y())));

        QVERIFY(m_app.backToTabs());
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kSlow));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        QVERIFY(!m_app.topController()->property("foreignShown").toBool());
        QVERIFY(!m_app.topPage()->findChild<QQuickItem *>(u"topBarOrigin"_s)->isVisible());
    }

    // A link of the service's own page to another site opens a pushed page
    // on the user's click, also when the page follows it before the app has
    // placed the press (a busy page, or one that follows links on the press).
    void serviceLinksToAnotherSiteStayInTheApp_data()
    {
        QTest::addColumn<QString>("onPress");
        QTest::newRow("followed on the click") << QString();
        QTest::newRow("followed on the press") << u"location.href=this.href"_s;
    }

    void serviceLinksToAnotherSiteStayInTheApp()
    {
        QFETCH(QString, onPress);
        m_foreign.setPage(u"/cita"_s, scriptPage(u""_s));
        const QString target = m_foreign.origin() + u"/cita"_s;
        QVERIFY(addServiceLink(target, onPress));
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#servicio"_s));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        const auto *pushed = m_app.topController()->property("view").value<WebViewAdapter *>();
        QVERIFY(pushed);
        QTRY_COMPARE_WITH_TIMEOUT(pushed->documentUrl(), QUrl(target), kSlow);
        QCOMPARE(m_opener.opened, QList<QUrl>());
        QCOMPARE(explore()->currentUrl(), home());
    }

    // Such a link kept in the tab (mt_push=0) to a site that does not
    // answer: its failure shows the offline screen, as any link's does.
    void heldServiceLinkThatFailsShowsOffline()
    {
        const QString target = u"http://127.0.0.1:%1/?mt_push=0"_s.arg(DemoServiceProcess::freePort());
        QVERIFY(addServiceLink(target, u"location.href=this.href"_s));
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#servicio"_s));
        QTRY_VERIFY2_WITH_TIMEOUT(explore()->offline(), qPrintable(m_app.lastLines()), kSlow);
        QCOMPARE(m_opener.opened, QList<QUrl>());
        explore()->retryTap();
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->offline() && !explore()->loading(), kSlow);
    }

    // Another site's frame that moves the whole page, on the user's click in
    // it: towards another site it goes to the browser, which shows whose
    // page it is; towards the service it is decided like any link.
    void foreignFrameMovingThePage_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("toBrowser");
        QTest::newRow("another site") << u"FOREIGN/login"_s << true;
        QTest::newRow("the service") << u"SERVICE/negocio/barberia-sur"_s << false;
    }

    void foreignFrameMovingThePage()
    {
        QFETCH(QString, target);
        QFETCH(bool, toBrowser);
        target.replace(u"SERVICE"_s, m_service.origin()).replace(u"FOREIGN"_s, m_foreign.origin());
        m_foreign.setPage(u"/login"_s,
                          "<!doctype html><title>Ordalis - Inicia sesi\xc3\xb3n</title><input type=password>");
        const qsizetype mark = m_app.lineMark();
        const int loginHits = m_foreign.hits(u"/login"_s);
        QVERIFY(embedForeignFrame(buttonPage(u"top.location.href = "_s + jsStringLiteral(target))));
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#hostile"_s));
        if (toBrowser) {
            QTRY_COMPARE_WITH_TIMEOUT(m_opener.opened, QList<QUrl>{QUrl(target)}, kSlow);
            QVERIFY(m_app.waitForLineSince(mark, u"NAV DE UN MARCO AJENO -> navegador: "_s + target, 0));
            QTest::qWait(1500);
            QCOMPARE(m_app.depth(), 1);
            QCOMPARE(explore()->currentUrl(), home());
            QCOMPARE(m_foreign.hits(u"/login"_s), loginHits);
        } else {
            QVERIFY2(m_app.waitForLineSince(mark, u"NAV CHECK: "_s + target, kSlow), qPrintable(m_app.lastLines()));
            QVERIFY(m_app.waitForTopPage(2, kSlow));
            QCOMPARE(m_opener.opened, QList<QUrl>());
        }
    }

private:
    TabPage *explore() const { return m_app.find<TabPage>(u"explorePageController"_s); }
    TabPage *perfil() const { return m_app.find<TabPage>(u"perfilPageController"_s); }
    // The profile tab's pulsing dot: appointments in progress.
    bool dotShown() const
    {
        auto *dot = m_app.find<QQuickItem>(u"puntoLatido"_s);
        return dot && dot->isVisible();
    }
    QString home() const { return m_service.origin() + u"/"_s; }

    // A button of the service's page at the bottom right, out of the foreign
    // frame's way.
    bool addServiceButton()
    {
        return m_app
            .runScript(u"exploreWebView"_s,
                       u"var b=document.createElement('button');b.id='servicio';b.textContent='servicio';"
                       "b.style.cssText='position:fixed;right:0;bottom:0;width:120px;height:60px;"
                       "z-index:2147483647';document.body.appendChild(b);true"_s)
            .ok;
    }

    bool addServiceLink(const QString &address, const QString &onPress = {})
    {
        return testing::addServiceLink(m_app, address, onPress);
    }

    bool embedForeignFrame(const QByteArray &html) { return testing::embedForeignFrame(m_app, m_foreign, html); }

    // A frame of the service's own (its start page, with a search field) at
    // the bottom right of the service's page, out of the foreign frame's way.
    bool addServiceFrame()
    {
        const QString script = u"var f=document.createElement('iframe');f.id='reserva';f.src='/?mt_push=0&reserva=1';"
                               "f.style.cssText='position:fixed;right:0;bottom:0;width:360px;height:300px;border:0;"
                               "z-index:2147483647';document.body.appendChild(f);true"_s;
        return m_app.runScript(u"exploreWebView"_s, script).ok
               && QTest::qWaitFor(
                   [&] {
                       return m_app
                           .runScript(u"exploreWebView"_s,
                                      u"(function(){var d=document.getElementById('reserva').contentDocument;"
                                      "return !!(d&&d.readyState==='complete'&&d.querySelector('input[type=search]'))"
                                      "})()"_s)
                           .value.toBool();
                   },
                   kSlow);
    }

    // Clicks into the service frame's search field, as the user would.
    bool clickServiceFrameField()
    {
        const QVariantList at =
            m_app
                .runScript(u"exploreWebView"_s,
                           u"(function(){var f=document.getElementById('reserva');var r=f.getBoundingClientRect();"
                           "var i=f.contentDocument.querySelector('input[type=search]').getBoundingClientRect();"
                           "return [r.left+i.left+i.width/2, r.top+i.top+i.height/2];})()"_s)
                .value.toList();
        auto *view = m_app.find<QQuickItem>(u"exploreWebView"_s);
        if (at.size() != 2 || !view)
            return false;
        const qreal zoom = view->property("zoomFactor").toReal();
        m_app.clickAt(view->mapToScene(QPointF(at[0].toReal() * zoom, at[1].toReal() * zoom)).toPoint());
        return true;
    }

    QString serviceFrameField() const
    {
        return m_app
            .runScript(u"exploreWebView"_s, u"document.getElementById('reserva').contentDocument"
                                            ".querySelector('input[type=search]').value"_s)
            .text();
    }

    DemoServiceProcess m_service;
    PageServer m_foreign;
    OpenerRecord m_opener;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(HostilePagesTest)
#include "tst_hostile_pages.moc"
