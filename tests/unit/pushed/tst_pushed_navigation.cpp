// The navigation decisions of both pushed page kinds, row by row.

#include "pushed_fixture.h"

#include "base/console.h"
#include "base/service_config.h"
#include "pushed/mt_web_view_push.h"
#include "pushed/perfil_push.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::test;

namespace {

// What a decision did besides allowing or preventing.
enum class Effect { None, External, Push, HandOver };

const QString kPageAddress = at(u"/negocio/7"_s);

} // namespace

Q_DECLARE_METATYPE(Effect)

namespace {

template <typename Page>
bool refusesOncePopped(const QString &address)
{
    ConsoleCapture console;
    RouteStack routes;
    PushedFixture<Page> f(kPageAddress);
    QObject *route = routes.push();
    f.page->setRoute(route);
    routeObserver().didPop(route, routes.bottom());
    f.fakes.haptics.played.clear();

    const bool allowed = f.page->navigationRequested(QUrl(address), true, true);
    return !allowed && f.fakes.launcher.opened.isEmpty() && f.fakes.navigator.pushes.isEmpty()
           && console.linesContaining(u"NAV DESCARTADA (pagina cerrada): "_s + address).size() == 1;
}

} // namespace

class TestPushedNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kOrigin)); }

    void mtWebViewPushDecides_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<Effect>("effect");

        QTest::newRow("phone link") << u"tel:+5491100000000"_s << true << false << false << Effect::External;
        QTest::newRow("external flag in a frame")
            << at(u"/mapa?mt_external=1"_s) << false << false << false << Effect::External;
        QTest::newRow("external flag while covered")
            << at(u"/mapa?mt_external=1"_s) << true << true << false << Effect::External;
        QTest::newRow("covered page loads links in place")
            << at(u"/negocio/9"_s) << true << true << true << Effect::None;
        QTest::newRow("covered page does not hand the board over")
            << at(u"/tablero/?x=1"_s) << true << true << true << Effect::None;
        QTest::newRow("business board with a query")
            << at(u"/tablero/index.php?tab=turnos"_s) << true << false << false << Effect::HandOver;
        QTest::newRow("business board in a frame") << at(u"/tablero"_s) << false << false << true << Effect::None;
        QTest::newRow("frame") << at(u"/negocio/9"_s) << false << false << true << Effect::None;
        QTest::newRow("mt_push=0") << at(u"/negocio/9?mt_push=0"_s) << true << false << true << Effect::None;
        QTest::newRow("mt_push=00 still pushes")
            << at(u"/negocio/9?mt_push=00"_s) << true << false << false << Effect::Push;
        QTest::newRow("profile prefix") << at(u"/perfil/datos.php"_s) << true << false << true << Effect::None;
        QTest::newRow("own address") << kPageAddress << true << false << true << Effect::None;
        QTest::newRow("own address with a query pushes")
            << kPageAddress + u"?dia=2"_s << true << false << false << Effect::Push;
        QTest::newRow("another page") << at(u"/negocio/9"_s) << true << false << false << Effect::Push;
        QTest::newRow("service home pushes from a pushed page") << at(u"/"_s) << true << false << false << Effect::Push;
    }

    void mtWebViewPushDecides()
    {
        QFETCH(QString, address);
        QFETCH(bool, mainFrame);
        QFETCH(bool, covered);
        QFETCH(bool, allowed);
        QFETCH(Effect, effect);

        ConsoleCapture console;
        RouteStack routes;
        PushedFixture<MtWebViewPush> f(kPageAddress);
        f.page->setRoute(routes.push());
        if (covered)
            routes.push();
        QSignalSpy popToFirst(&AppNavigator::instance(), &AppNavigator::popToFirstRequested);
        f.fakes.haptics.played.clear();

        QCOMPARE(f.page->navigationRequested(QUrl(address), mainFrame, true), allowed);

        QCOMPARE(f.fakes.launcher.opened.size(), effect == Effect::External ? 1 : 0);
        QCOMPARE(f.fakes.navigator.pushes.size(), effect == Effect::Push ? 1 : 0);
        QCOMPARE(popToFirst.size(), effect == Effect::HandOver ? 1 : 0);
        QCOMPARE(f.switches, effect == Effect::HandOver ? 1 : 0);
        const bool clicks = effect == Effect::Push || effect == Effect::HandOver;
        QCOMPARE(f.fakes.haptics.played, clicks ? QList<HapticKind>{HapticKind::SelectionClick} : QList<HapticKind>{});
        QCOMPARE(console.linesContaining(u"Push NAV: "_s + address).size(), effect == Effect::Push ? 1 : 0);
        if (effect == Effect::Push) {
            const FakeNavigator::Push &push = f.fakes.navigator.pushes.first();
            QVERIFY(push.explore);
            QCOMPARE(push.url, QUrl(address));
            // The nested page keeps the business hand-over of the tab below.
            QVERIFY(push.onSwitchNegocio);
            push.onSwitchNegocio();
            QCOMPARE(f.switches, 1);
        }
    }

    void perfilPushDecides_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<Effect>("effect");

        QTest::newRow("phone link") << u"tel:+5491100000000"_s << true << false << false << Effect::External;
        QTest::newRow("external flag in a frame")
            << at(u"/x?mt_external=1"_s) << false << false << false << Effect::External;
        QTest::newRow("frame") << at(u"/tablero/agenda.php"_s) << false << false << true << Effect::None;
        QTest::newRow("fixed no-push address") << at(u"/tablero/index.php"_s) << true << false << true << Effect::None;
        QTest::newRow("fixed address with a query pushes")
            << at(u"/tablero/index.php?x=1"_s) << true << false << false << Effect::Push;
        QTest::newRow("mt_push=0") << at(u"/tablero/agenda.php?mt_push=0"_s) << true << false << true << Effect::None;
        QTest::newRow("own address") << kPageAddress << true << false << true << Effect::None;
        QTest::newRow("business board pushes like any page")
            << at(u"/tablero/agenda.php"_s) << true << false << false << Effect::Push;
        QTest::newRow("covered page still pushes")
            << at(u"/tablero/agenda.php"_s) << true << true << false << Effect::Push;
        QTest::newRow("reload flag on a nested page")
            << at(u"/tablero/x.php?mt_reload_padre=1"_s) << true << false << false << Effect::Push;
    }

    void perfilPushDecides()
    {
        QFETCH(QString, address);
        QFETCH(bool, mainFrame);
        QFETCH(bool, covered);
        QFETCH(bool, allowed);
        QFETCH(Effect, effect);

        ConsoleCapture console;
        RouteStack routes;
        PushedFixture<PerfilPush> f(kPageAddress);
        f.page->setRoute(routes.push());
        if (covered)
            routes.push();
        QSignalSpy popToFirst(&AppNavigator::instance(), &AppNavigator::popToFirstRequested);

        QCOMPARE(f.page->navigationRequested(QUrl(address), mainFrame, true), allowed);

        QCOMPARE(f.fakes.launcher.opened.size(), effect == Effect::External ? 1 : 0);
        QCOMPARE(f.fakes.navigator.pushes.size(), effect == Effect::Push ? 1 : 0);
        QCOMPARE(popToFirst.size(), 0);
        QCOMPARE(f.fakes.haptics.played,
                 effect == Effect::Push ? QList<HapticKind>{HapticKind::SelectionClick} : QList<HapticKind>{});
        // This side writes no line for its decisions.
        QVERIFY(console.lines().isEmpty());
        if (effect == Effect::Push) {
            const FakeNavigator::Push &push = f.fakes.navigator.pushes.first();
            QVERIFY(!push.explore);
            QCOMPARE(push.url, QUrl(address));
            QVERIFY(!push.onRecargarPadre);
        }
    }

    // Once popped, a page that is still sliding away loads nothing more,
    // whatever it asks for and even on a click: no push, no launch, no load.
    void poppedPagesRefuseEverything_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("another page") << at(u"/negocio/9"_s);
        QTest::newRow("phone link") << u"tel:+5491100000000"_s;
        QTest::newRow("own address") << kPageAddress;
    }

    void poppedPagesRefuseEverything()
    {
        QFETCH(QString, address);
        QVERIFY(refusesOncePopped<MtWebViewPush>(address));
        QVERIFY(refusesOncePopped<PerfilPush>(address));
    }

    // A nested page the navigator will not push (the stack is full, a chain
    // no click started) loads in place, without the push's haptic or line.
    void refusedPushLoadsInPlaceQuietly()
    {
        const QString address = at(u"/negocio/9"_s);
        const auto check = [&address](auto &f) {
            ConsoleCapture console;
            RouteStack routes;
            f.page->setRoute(routes.push());
            f.fakes.navigator.refusing = true;
            f.fakes.haptics.played.clear();
            const bool inPlace = f.page->events().navigationRequested(QUrl(address), true, false);
            return inPlace && f.fakes.navigator.pushes.isEmpty() && f.fakes.haptics.played.isEmpty()
                   && console.linesContaining(u"Push NAV: "_s).isEmpty()
                   && console.linesContaining(u"PUSH LIMITADO (prueba): "_s + address).size() == 1;
        };
        PushedFixture<MtWebViewPush> explore(kPageAddress);
        QVERIFY(check(explore));
        PushedFixture<PerfilPush> perfil(kPageAddress);
        QVERIFY(check(perfil));
    }

    // A nested page never reloads the tab below, whatever its address says;
    // the hand-over callback still reaches the nested page.
    void nestedMtWebViewPushGetsNoReload()
    {
        RouteStack routes;
        PushedFixture<MtWebViewPush> f(kPageAddress, /*withReloadBelow=*/true);
        f.page->setRoute(routes.push());
        QVERIFY(!f.page->navigationRequested(QUrl(at(u"/negocio/9?mt_reload_padre=1"_s)), true, true));
        QCOMPARE(f.fakes.navigator.pushes.size(), 1);
        QVERIFY(!f.fakes.navigator.pushes.first().onRecargarPadre);
        QVERIFY(f.fakes.navigator.pushes.first().onSwitchNegocio);
    }
};

QTEST_MAIN(TestPushedNavigation)
#include "tst_pushed_navigation.moc"
