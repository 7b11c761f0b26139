// The title of a pushed page: read from the page after each load, held back
// until the page has finished sliding in.

#include "pushed_fixture.h"

#include "base/console.h"
#include "base/service_config.h"
#include "pushed/mt_web_view_push.h"
#include "pushed/perfil_push.h"
#include "web/page_contract.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::test;

namespace {

// StackView statuses as the view reports them.
constexpr int kActivating = 2;
constexpr int kActive = 3;

// Finishes a load and answers its title read with the meta tag's content.
template <typename Page>
void finishWithMetaTitle(PushedFixture<Page> &f, const QString &title)
{
    f.page->pageStarted(QUrl(at(u"/x"_s)));
    f.page->pageFinished(QUrl(at(u"/x"_s)));
    QVERIFY(f.fakes.view.answer(scripts::appTitleRead(), FakeWebView::value(title)));
}

} // namespace

Q_DECLARE_METATYPE(ordalis::ScriptResult)

class TestTitleGate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kOrigin)); }

    // Titles read while the page slides in wait; only the last one shows,
    // once the slide has completed; later titles show at once.
    void titleWaitsForTheSlideIn()
    {
        ConsoleCapture console;
        RouteStack routes;
        PushedFixture<MtWebViewPush> f;
        f.page->setRouteStatus(kActivating);
        f.page->setRoute(routes.push());
        QVERIFY(!f.page->titleReady());

        finishWithMetaTitle(f, u"Primero"_s);
        finishWithMetaTitle(f, u"Segundo"_s);
        QCOMPARE(f.page->title(), QString());
        QVERIFY(console.lines().last().endsWith(u"TITLE gated lista=false valor=Segundo"_s));

        f.page->setRouteStatus(kActive);
        QVERIFY(f.page->titleReady());
        QCOMPARE(f.page->title(), u"Segundo"_s);
        QCOMPARE(console.linesContaining(u"TITLE transicion status=completed pendiente=Segundo"_s).size(), 1);

        finishWithMetaTitle(f, u"Tercero"_s);
        QCOMPARE(f.page->title(), u"Tercero"_s);
        QVERIFY(console.lines().last().endsWith(u"TITLE gated lista=true valor=Tercero"_s));
        // Once open the gate stops listening to the route.
        console.clear();
        f.page->setRouteStatus(kActivating);
        QVERIFY(console.linesContaining(u"TITLE transicion"_s).isEmpty());
    }

    void transitionLogNamesEveryStatusUntilCompleted()
    {
        ConsoleCapture console;
        RouteStack routes;
        PushedFixture<PerfilPush> f;
        f.page->setRoute(routes.push()); // attached while still inactive
        f.page->setRouteStatus(kActivating);
        f.page->setRouteStatus(kActive);
        QCOMPARE(logMessages(console).filter(u"TITLE transicion"_s),
                 QStringList({u"TITLE transicion status=forward pendiente=null"_s,
                              u"TITLE transicion status=completed pendiente=null"_s}));
        // The profile side logs through its own log function.
        QVERIFY(console.lines().first().startsWith(u"[MT PERFIL] TITLE transicion"_s));
    }

    // A page attached after its slide-in (or pushed without one) shows
    // titles at once.
    void pageAttachedWhenActiveIsOpenAtOnce()
    {
        ConsoleCapture console;
        RouteStack routes;
        PushedFixture<MtWebViewPush> f;
        f.page->setRouteStatus(kActive);
        f.page->setRoute(routes.push());
        QVERIFY(f.page->titleReady());
        finishWithMetaTitle(f, u"Agenda"_s);
        QCOMPARE(f.page->title(), u"Agenda"_s);
        QVERIFY(console.linesContaining(u"TITLE transicion"_s).isEmpty());
    }

    void pageNeverAttachedKeepsItsTitlePending()
    {
        PushedFixture<MtWebViewPush> f;
        finishWithMetaTitle(f, u"Agenda"_s);
        QCOMPARE(f.page->title(), QString());
        QVERIFY(!f.page->titleReady());
    }

    // What the reads give and what the log shows.
    void titleReads_data()
    {
        QTest::addColumn<ScriptResult>("meta");
        QTest::addColumn<bool>("readsDocument");
        QTest::addColumn<ScriptResult>("document");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("log");

        const ScriptResult noTag = FakeWebView::value(u"__MT_NO_TAG__"_s);
        QTest::newRow("meta tag") << FakeWebView::value(u"Mis turnos"_s) << false << ScriptResult{} << u"Mis turnos"_s
                                  << QStringList{u"TITLE meta=Mis turnos"_s,
                                                 u"TITLE gated lista=true valor=Mis turnos"_s};
        QTest::newRow("quotes removed") << FakeWebView::value(u"\"Peluqueria \"Ana\"\""_s) << false << ScriptResult{}
                                        << u"Peluqueria Ana"_s
                                        << QStringList{u"TITLE meta=Peluqueria Ana"_s,
                                                       u"TITLE gated lista=true valor=Peluqueria Ana"_s};
        QTest::newRow("empty meta is an empty title")
            << FakeWebView::value(u""_s) << false << ScriptResult{} << u""_s
            << QStringList{u"TITLE meta="_s, u"TITLE gated lista=true valor="_s};
        QTest::newRow("no tag: document title") << noTag << true << FakeWebView::value(u"Reserva"_s) << u"Reserva"_s
                                                << QStringList{u"TITLE meta=__MT_NO_TAG__"_s, u"TITLE doc=Reserva"_s,
                                                               u"TITLE gated lista=true valor=Reserva"_s};
        QTest::newRow("no tag, empty document title")
            << noTag << true << FakeWebView::value(QVariant()) << u""_s
            << QStringList{u"TITLE meta=__MT_NO_TAG__"_s, u"TITLE doc="_s, u"TITLE gated lista=true valor="_s};
        QTest::newRow("meta read fails") << FakeWebView::thrown(u"boom"_s) << false << ScriptResult{} << u"Antes"_s
                                         << QStringList{u"TITLE ERROR: boom"_s};
        QTest::newRow("document read fails") << noTag << true << FakeWebView::thrown(u"gone"_s) << u"Antes"_s
                                             << QStringList{u"TITLE meta=__MT_NO_TAG__"_s, u"TITLE ERROR: gone"_s};
    }

    void titleReads()
    {
        QFETCH(ScriptResult, meta);
        QFETCH(bool, readsDocument);
        QFETCH(ScriptResult, document);
        QFETCH(QString, title);
        QFETCH(QStringList, log);

        RouteStack routes;
        PushedFixture<MtWebViewPush> f;
        f.page->setRouteStatus(kActive);
        f.page->setRoute(routes.push());
        finishWithMetaTitle(f, u"Antes"_s);

        ConsoleCapture console;
        f.page->pageFinished(QUrl(at(u"/x"_s)));
        QVERIFY(f.fakes.view.answer(scripts::appTitleRead(), meta));
        QCOMPARE(f.fakes.view.answer(scripts::documentTitleRead(), document), readsDocument);
        QCOMPARE(f.page->title(), title);
        QCOMPARE(logMessages(console).filter(u"TITLE "_s), log);
    }

    // A read that completes after the page is gone changes nothing and
    // logs nothing.
    void titleAfterDisposalIsDropped()
    {
        PushedFixture<MtWebViewPush> f;
        f.page->pageFinished(QUrl(at(u"/x"_s)));
        FakeWebView::PendingScript read = f.fakes.view.take(scripts::appTitleRead());
        QVERIFY(read.done);
        f.page.reset();

        ConsoleCapture console;
        read.done(FakeWebView::value(u"__MT_NO_TAG__"_s));
        QVERIFY(console.lines().isEmpty());
        QCOMPARE(f.fakes.view.pendingCount(scripts::documentTitleRead()), 0);
    }

    // The page above is popped: the page reads its title again.
    void uncoveredMtWebViewPushReadsItsTitleAgain()
    {
        RouteStack routes;
        PushedFixture<MtWebViewPush> f;
        f.page->setRouteStatus(kActive);
        f.page->setRoute(routes.push());
        routes.push();
        QCOMPARE(f.fakes.view.pendingCount(scripts::appTitleRead()), 0);
        routes.pop();
        QVERIFY(f.fakes.view.answer(scripts::appTitleRead(), FakeWebView::value(u"Nuevo"_s)));
        QCOMPARE(f.page->title(), u"Nuevo"_s);
    }

    void perfilPushDoesNotReadItsTitleWhenUncovered()
    {
        RouteStack routes;
        PushedFixture<PerfilPush> f;
        f.page->setRoute(routes.push());
        routes.push();
        routes.pop();
        QCOMPARE(f.fakes.view.pendingCount(scripts::appTitleRead()), 0);
    }
};

QTEST_MAIN(TestTitleGate)
#include "tst_title_gate.moc"
