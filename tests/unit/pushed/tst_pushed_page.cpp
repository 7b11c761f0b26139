// A pushed page's life: the delayed first load, its channels and dialogs,
// the back control, the pop and the reload of the tab below, disposal.

#include "pushed_fixture.h"

#include "base/app_locale.h"
#include "base/console.h"
#include "base/service_config.h"
#include "base/shared_signals.h"
#include "push/app_push.h"
#include "pushed/mt_web_view_push.h"
#include "pushed/perfil_push.h"
#include "web/page_contract.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace ordalis;
using namespace ordalis::test;

namespace {

enum class Kind { Explore, Perfil };

// Runs body with a started page of the given kind.
template <typename Body>
void withPage(Kind kind, const QString &address, bool withReloadBelow, Body body)
{
    if (kind == Kind::Explore) {
        PushedFixture<MtWebViewPush> f(address, withReloadBelow);
        body(*f.page, f);
    } else {
        PushedFixture<PerfilPush> f(address, withReloadBelow);
        body(*f.page, f);
    }
}

const QList<HapticKind> kMedium{HapticKind::MediumImpact};
const QList<HapticKind> kTwoMedium{HapticKind::MediumImpact, HapticKind::MediumImpact};

} // namespace

Q_DECLARE_METATYPE(Kind)

namespace {

// A "kind" column with a row for each kind of pushed page.
void addBothKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("MtWebViewPush") << Kind::Explore;
    QTest::newRow("PerfilPush") << Kind::Perfil;
}

} // namespace

class TestPushedPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kOrigin)); }

    void firstLoadWaitsHalfASecondAndRunsOnce_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QByteArray>("acceptLanguage");
        QTest::newRow("MtWebViewPush: plain request") << Kind::Explore << QByteArray();
        QTest::newRow("PerfilPush: with Accept-Language") << Kind::Perfil << AppLocale::acceptLanguage().toUtf8();
    }

    void firstLoadWaitsHalfASecondAndRunsOnce()
    {
        QFETCH(Kind, kind);
        QFETCH(QByteArray, acceptLanguage);
        QVERIFY(!AppLocale::acceptLanguage().isEmpty());

        withPage(kind, at(u"/negocio/7?dia=1"_s), false, [&](PushedPage &page, auto &f) {
            QTest::qWait(350);
            QVERIFY(f.fakes.view.loads.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(f.fakes.view.loads.size(), 1, 1000);
            QCOMPARE(f.fakes.view.loads[0].url, QUrl(at(u"/negocio/7?dia=1"_s)));
            QCOMPARE(f.fakes.view.loads[0].acceptLanguage, acceptLanguage);
            page.mtStartLoad();
            QCOMPARE(f.fakes.view.loads.size(), 1);
        });
    }

    void firstLoadIsNotIssuedAfterDisposal()
    {
        PushedFixture<PerfilPush> f;
        f.page->mtStartLoad(); // issued early: the timer must not load again
        QCOMPARE(f.fakes.view.loads.size(), 1);
        f.page.reset();
        PushedFixture<MtWebViewPush> g;
        g.page.reset();
        QTest::qWait(700);
        QCOMPARE(f.fakes.view.loads.size(), 1);
        QVERIFY(g.fakes.view.loads.isEmpty());
    }

    // Ctrl+R and F5 reload this page alone, never the tab below; while it
    // still slides in there is nothing to reload and the first load keeps
    // its time.
    void userReload_data() { addBothKinds(); }

    void userReload()
    {
        QFETCH(Kind, kind);
        withPage(kind, at(u"/negocio/7?mt_reload_padre=1"_s), true, [&](PushedPage &page, auto &f) {
            page.userReload();
            QCOMPARE(f.fakes.view.reloads, 0);
            QVERIFY(f.fakes.view.loads.isEmpty());

            page.mtStartLoad();
            page.userReload();
            page.userReload();
            QCOMPARE(f.fakes.view.reloads, 2);
            QCOMPARE(f.fakes.view.loads.size(), 1);
            QCOMPARE(f.reloadsBelow, 0);
        });
    }

    // A tap on the back control gives two medium impacts (its own and the
    // pop's), a swipe one; the pop stops the page and reloads the tab below.
    void mtWebViewPushPop_data()
    {
        QTest::addColumn<bool>("viaBackControl");
        QTest::newRow("back control") << true;
        QTest::newRow("swipe") << false;
    }

    void mtWebViewPushPop()
    {
        QFETCH(bool, viaBackControl);
        ConsoleCapture console;
        RouteStack routes;
        PushedFixture<MtWebViewPush> f(at(u"/negocio/7?mt_reload_padre=1"_s), true);
        QSignalSpy popRequested(f.page.get(), &PushedPage::popRequested);
        f.page->setRoute(routes.push());

        if (viaBackControl) {
            f.page->backControl();
            QCOMPARE(popRequested.size(), 1);
            QCOMPARE(f.fakes.haptics.played, kMedium);
            QCOMPARE(f.reloadsBelow, 0);
        }
        routes.pop();

        QCOMPARE(f.fakes.haptics.played, viaBackControl ? kTwoMedium : kMedium);
        QCOMPARE(f.fakes.view.scriptsWithoutResult, QStringList{scripts::pageStop()});
        QCOMPARE(f.reloadsBelow, 1);
        QCOMPARE(logMessages(console).filter(u"Push "_s),
                 QStringList(
                     {u"Push init: "_s + at(u"/negocio/7?mt_reload_padre=1"_s), u"Push didPush"_s, u"Push didPop"_s}));
    }

    void mtWebViewPushRouteNotificationsAndDisposal()
    {
        ConsoleCapture console;
        RouteStack routes;
        auto f = std::make_unique<PushedFixture<MtWebViewPush>>();
        f->page->setRoute(routes.push());
        routes.push();
        routes.pop();
        routes.pop();
        FakeWebView &view = f->fakes.view;
        QCOMPARE(view.cacheClears, 0);
        f->page.reset();

        QCOMPARE(view.cacheClears, 1);
        QCOMPARE(logMessages(console),
                 QStringList({u"Push init: "_s + at(u"/negocio/7"_s), u"Push didPush"_s, u"Push didPushNext"_s,
                              u"Push didPopNext"_s, u"Push didPop"_s, u"Push dispose: "_s + at(u"/negocio/7"_s)}));
    }

    // mtVibrar runs once: from the back control before the pop, or from the
    // pop's report after a swipe.
    void perfilPushVibratesOnce_data()
    {
        QTest::addColumn<bool>("viaBackControl");
        QTest::addColumn<bool>("reloadFlag");
        QTest::newRow("back control") << true << true;
        QTest::newRow("swipe") << false << true;
        QTest::newRow("swipe without reload") << false << false;
    }

    void perfilPushVibratesOnce()
    {
        QFETCH(bool, viaBackControl);
        QFETCH(bool, reloadFlag);
        ConsoleCapture console;
        RouteStack routes;
        PushedFixture<PerfilPush> f(at(u"/tablero/x.php"_s), reloadFlag);
        QSignalSpy popRequested(f.page.get(), &PushedPage::popRequested);
        f.page->setRoute(routes.push());

        if (viaBackControl) {
            f.page->backControl();
            QCOMPARE(popRequested.size(), 1);
            QCOMPARE(f.reloadsBelow, 1);
        }
        routes.pop();

        QCOMPARE(f.fakes.haptics.played, kMedium);
        QCOMPARE(console.lines(), QStringList{u"[MT PERFIL] VIBRACION SWIPE BACK"_s});
        QCOMPARE(f.reloadsBelow, reloadFlag ? 1 : 0);
        // The profile side does not stop its page on pop, nor clear caches.
        QVERIFY(f.fakes.view.scriptsWithoutResult.isEmpty());
        FakeWebView &view = f.fakes.view;
        f.page.reset();
        QCOMPARE(view.cacheClears, 0);
        QCOMPARE(console.lines().size(), 1);
    }

    // A page whose first load turns out to be a file has nothing to show:
    // it asks to go at once, and its pop leaves the page below as it was (no
    // reload, no haptic, no vibration). A page that has shown a document
    // stays when one of its links is a file.
    void downloadInsteadOfAPage_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("MtWebViewPush, first load") << Kind::Explore << false;
        QTest::newRow("PerfilPush, first load") << Kind::Perfil << false;
        QTest::newRow("MtWebViewPush, after a page") << Kind::Explore << true;
        QTest::newRow("PerfilPush, after a page") << Kind::Perfil << true;
    }

    void downloadInsteadOfAPage()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, shownBefore);
        const QString address = at(u"/__test/download?file=recibo.pdf&mt_reload_padre=1"_s);
        withPage(kind, address, true, [&](PushedPage &page, auto &f) {
            RouteStack routes;
            QSignalSpy popRequested(&page, &PushedPage::popRequested);
            page.setRoute(routes.push());
            page.mtStartLoad();
            page.pageStarted(QUrl(address));
            if (shownBefore)
                page.pageFinished(QUrl(address));
            page.resourceError(-999, u"net::ERR_ABORTED"_s, true, QUrl(address));
            page.loadBecameDownload(QUrl(address));
            page.loadBecameDownload(QUrl(address));
            QCOMPARE(popRequested.size(), shownBefore ? 0 : 1);
            if (shownBefore)
                return;
            f.fakes.haptics.played.clear();
            routes.pop();
            QCOMPARE(f.reloadsBelow, 0);
            QCOMPARE(f.fakes.haptics.played, QList<HapticKind>());
        });
    }

    // Which load errors make the page say it could not be shown: the main
    // frame's, for the load on its way; cancelled and interrupted loads and
    // frames' errors are no failures.
    void failedLoads_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("forTheLoadUnderWay");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("reason");
        const struct
        {
            const char *name;
            int code;
            bool mainFrame;
            bool current;
            bool fails;
            NoInternet::Reason reason;
        } cases[] = {
            {"refused", -102, true, true, true, NoInternet::NoConnection},
            {"no such host", -105, true, true, true, NoInternet::NoConnection},
            {"certificate not trusted", -202, true, true, true, NoInternet::Untrusted},
            {"cancelled", -999, true, true, false, NoInternet::NoConnection},
            {"interrupted", 102, true, true, false, NoInternet::NoConnection},
            {"a frame's", -105, false, true, false, NoInternet::NoConnection},
            {"an older load's", -105, true, false, false, NoInternet::NoConnection},
        };
        for (const Kind kind : {Kind::Explore, Kind::Perfil})
            for (const auto &c : cases)
                QTest::addRow("%s, %s", kind == Kind::Explore ? "MtWebViewPush" : "PerfilPush", c.name)
                    << kind << c.code << c.mainFrame << c.current << c.fails << int(c.reason);
    }

    void failedLoads()
    {
        QFETCH(Kind, kind);
        QFETCH(int, code);
        QFETCH(bool, mainFrame);
        QFETCH(bool, forTheLoadUnderWay);
        QFETCH(bool, fails);
        QFETCH(int, reason);
        const QString address = at(u"/negocio/7"_s);
        withPage(kind, address, false, [&](PushedPage &page, auto &) {
            page.mtStartLoad();
            page.pageStarted(QUrl(address));
            ConsoleCapture console;
            const QUrl failing(forTheLoadUnderWay ? address : at(u"/negocio/1"_s));
            page.resourceError(code, u"net::ERROR"_s, mainFrame, failing);
            QCOMPARE(page.failed(), fails);
            QCOMPARE(page.loading(), !fails && code != -999 && code != 102 ? true : false);
            if (!fails) {
                QVERIFY(console.linesContaining(u"Push WEB ERROR"_s).isEmpty());
                return;
            }
            QCOMPARE(int(page.failReason()), reason);
            QCOMPARE(page.failHost(), reason == NoInternet::Untrusted ? u"turnos.example"_s : QString());
            QCOMPARE(console.linesContaining(u"Push WEB ERROR: %1 net::ERROR: "_s.arg(code) + address).size(), 1);
        });
    }

    // The message stays over the failed address's own late finish; retry
    // loads that address, and the finish of any page takes the message
    // down. The reload keys are the retry then.
    void retryLoadsTheFailedAddress_data() { addBothKinds(); }

    void retryLoadsTheFailedAddress()
    {
        QFETCH(Kind, kind);
        const QString address = at(u"/negocio/7"_s);
        const QString inline_ = at(u"/negocio/7/equipo"_s);
        withPage(kind, address, false, [&](PushedPage &page, auto &f) {
            page.mtStartLoad();
            page.pageStarted(QUrl(address));
            page.pageFinished(QUrl(address));
            // A link of the page, loaded in place, fails.
            page.pageStarted(QUrl(inline_));
            page.resourceError(-105, QString(), true, QUrl(inline_));
            page.pageFinished(QUrl(inline_));
            QVERIFY(page.failed());

            const qsizetype loads = f.fakes.view.loads.size();
            page.userReload();
            QCOMPARE(f.fakes.view.reloads, 0);
            QCOMPARE(f.fakes.view.loads.size(), loads + 1);
            QCOMPARE(f.fakes.view.loads.last().url, QUrl(inline_));
            QVERIFY(!page.failed());
            QVERIFY(page.loading());
            page.retryTap();
            QCOMPARE(f.fakes.view.loads.size(), loads + 1);

            page.pageStarted(QUrl(inline_));
            page.pageFinished(QUrl(inline_));
            QVERIFY(!page.failed());
            QVERIFY(!page.loading());
        });
    }

    // A load that never ends is stopped at the limit and said so; a web
    // process that dies twice says so too, after its one reload.
    void loadLimitAndDeadProcess_data() { addBothKinds(); }

    void loadLimitAndDeadProcess()
    {
        QFETCH(Kind, kind);
        qputenv("ORDALIS_LOAD_LIMIT_MS", "200");
        const QString address = at(u"/negocio/7"_s);
        withPage(kind, address, false, [&](PushedPage &page, auto &f) {
            ConsoleCapture console;
            page.mtStartLoad();
            page.pageStarted(QUrl(address));
            QTest::qWait(100);
            QVERIFY(!page.failed());
            QTRY_VERIFY_WITH_TIMEOUT(page.failed(), 2000);
            QCOMPARE(f.fakes.view.stops, 1);
            QVERIFY(!page.loading());
            QCOMPARE(int(page.failReason()), int(NoInternet::NoConnection));
            QCOMPARE(console.linesContaining(u"Push CARGA CORTADA (sin terminar tras 0.2 s): "_s + address).size(), 1);

            // A load that finishes in time is not cut off.
            page.retryTap();
            page.pageStarted(QUrl(address));
            page.pageFinished(QUrl(address));
            QTest::qWait(400);
            QVERIFY(!page.failed());

            page.renderProcessGone(u"crashed (exit 11)"_s);
            QCOMPARE(f.fakes.view.reloads, 1);
            QVERIFY(!page.failed());
            page.renderProcessGone(u"crashed (exit 11)"_s);
            QCOMPARE(f.fakes.view.reloads, 1);
            QVERIFY(page.failed());
            QCOMPARE(int(page.failReason()), int(NoInternet::Stopped));
        });
        qunsetenv("ORDALIS_LOAD_LIMIT_MS");
    }

    // Only a page pushed by the tab page itself gets the reload callback;
    // pages it pushes in turn get none (through the real navigator).
    void reloadProtocolThroughTheNavigator_data() { addBothKinds(); }

    void reloadProtocolThroughTheNavigator()
    {
        QFETCH(Kind, kind);
        AppNavigator &navigator = AppNavigator::instance();
        QSignalSpy pushed(&navigator, &AppNavigator::pushRequested);
        int tabReloads = 0;
        int switches = 0;
        const QUrl address(at(u"/negocio/7?mt_reload_padre=1"_s));
        if (kind == Kind::Explore)
            navigator.pushExplorePage(
                address, true, [&] { ++switches; }, [&] { ++tabReloads; });
        else
            navigator.pushPerfilPage(address, true, [&] { ++tabReloads; });
        QCOMPARE(pushed.size(), 1);

        PageFakes fakes;
        PageServices services = fakes.services();
        services.navigator = &navigator;
        std::unique_ptr<PushedPage> page;
        if (kind == Kind::Explore)
            page = std::make_unique<MtWebViewPush>();
        else
            page = std::make_unique<PerfilPush>();
        page->start(address, navigator.takeCallbacks(pushed.takeFirst().at(2).toInt()), &fakes.view, services);

        RouteStack routes;
        page->setRoute(routes.push());
        QVERIFY(!page->navigationRequested(QUrl(at(u"/negocio/9?mt_reload_padre=1"_s)), true, true));
        QCOMPARE(pushed.size(), 1);
        const AppNavigator::PushCallbacks nested = navigator.takeCallbacks(pushed.takeFirst().at(2).toInt());
        QVERIFY(!nested.onRecargarPadre);
        QCOMPARE(bool(nested.onSwitchNegocio), kind == Kind::Explore);

        routes.pop();
        QCOMPARE(tabReloads, 1);
        page.reset();
        QCOMPARE(tabReloads, 1);
        QCOMPARE(switches, 0);
    }

    void hapticMessages_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<HapticKind>("played");

        QTest::newRow("MtWebViewPush heavy") << Kind::Explore << u"heavy"_s << HapticKind::LightImpact;
        QTest::newRow("MtWebViewPush medium") << Kind::Explore << u" MEDIUM "_s << HapticKind::LightImpact;
        QTest::newRow("PerfilPush heavy") << Kind::Perfil << u"heavy"_s << HapticKind::HeavyImpact;
        QTest::newRow("PerfilPush medium") << Kind::Perfil << u" MEDIUM "_s << HapticKind::MediumImpact;
        QTest::newRow("PerfilPush selection") << Kind::Perfil << u"selection"_s << HapticKind::SelectionClick;
        QTest::newRow("PerfilPush unknown") << Kind::Perfil << u"fuerte"_s << HapticKind::LightImpact;
    }

    void hapticMessages()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, message);
        QFETCH(HapticKind, played);
        withPage(kind, at(u"/negocio/7"_s), false, [&](PushedPage &page, auto &f) {
            page.events().channelMessage(Channel::Haptic, message);
            QCOMPARE(f.fakes.haptics.played, QList<HapticKind>{played});
        });
    }

    void logChannel_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("linePrefix");
        QTest::addColumn<int>("sessionBumps");
        QTest::newRow("MtWebViewPush") << Kind::Explore << u"] [MT] JS: "_s << 1;
        QTest::newRow("PerfilPush") << Kind::Perfil << u"[MT PERFIL] JS: "_s << 0;
    }

    void logChannel()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, linePrefix);
        QFETCH(int, sessionBumps);
        withPage(kind, at(u"/negocio/7"_s), false, [&](PushedPage &page, auto &) {
            ConsoleCapture console;
            QSignalSpy redrawn(&page, &PushedPage::redrawn);
            page.events().channelMessage(Channel::Log, u"topbar:white"_s);
            page.events().channelMessage(Channel::Log, u"topbar:white"_s);
            QVERIFY(page.topBarWhite());
            QCOMPARE(redrawn.size(), 1);
            page.events().channelMessage(Channel::Log, u"topbar:clear"_s);
            page.events().channelMessage(Channel::Log, u"topbar:clear"_s);
            QVERIFY(!page.topBarWhite());
            QCOMPARE(redrawn.size(), 2);

            const int before = mtSessionRefreshSignal().value();
            page.events().channelMessage(Channel::Log, u"session_refresh"_s);
            QCOMPARE(mtSessionRefreshSignal().value() - before, sessionBumps);
            page.events().channelMessage(Channel::Log, u"topbar:white "_s);
            QVERIFY(!page.topBarWhite());

            QCOMPARE(console.lines().size(), 6);
            QVERIFY(console.lines().last().contains(linePrefix + u"topbar:white "_s));
        });
    }

    void pushChannel()
    {
        PushedFixture<PerfilPush> f;
        ConsoleCapture console;
        mtPushTelefono().reset();
        f.page->events().channelMessage(Channel::Push, u"[1,2]"_s);
        QCOMPARE(console.linesContaining(u"[MT PERFIL] MTPUSH parse error: "_s).size(), 1);
        f.page->events().channelMessage(Channel::Push, u"{}"_s);
        QVERIFY(!mtPushTelefono());
        // The profile side's "accion" is not read on a pushed page.
        f.page->events().channelMessage(Channel::Push, u"{\"telefono\":5491155,\"accion\":\"verificar\"}"_s);
        QCOMPARE(mtPushTelefono(), NullableString(u"5491155"_s));
        QCOMPARE(mtPushTipo(), NullableString(u"cliente"_s));
    }

    // Each kind logs the share through its own log: the Explore side's
    // "[MT]" lines, the profile side's "[MT PERFIL]" lines.
    void shareChannelIsLoggedAndReachesTheSheet()
    {
        ConsoleCapture console;
        {
            PushedFixture<MtWebViewPush> f;
            f.page->events().channelMessage(Channel::Share, u"{\"url\":\"https://x.example/a\"}"_s);
            QTRY_COMPARE(f.fakes.shareSheet.calls.size(), 1);
            QCOMPARE(f.fakes.shareSheet.calls[0].uri, QUrl(u"https://x.example/a"_s));
        }
        {
            PushedFixture<PerfilPush> f;
            f.page->events().channelMessage(Channel::Share, u"{\"url\":\"\"}"_s);
            QTest::qWait(400);
            QVERIFY(f.fakes.shareSheet.calls.isEmpty());
        }
        const QStringList lines = console.linesContaining(u"MTSHARE"_s);
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].endsWith(u"] [MT] MTSHARE recibido: {\"url\":\"https://x.example/a\"}"_s));
        QVERIFY(lines[1].endsWith(u"] [MT] MTSHARE: llamando shareUri con https://x.example/a (delay 300ms)"_s));
        QVERIFY(lines[2].endsWith(u"] [MT] MTSHARE: shareUri completado OK"_s));
        QCOMPARE(lines[3], u"[MT PERFIL] MTSHARE recibido: {\"url\":\"\"}"_s);
        QCOMPARE(lines[4], u"[MT PERFIL] MTSHARE: url vacia"_s);
    }

    // Enter in a pushed page's prompt only ends editing; a cancelled prompt
    // still answers text.
    void scriptDialogs()
    {
        PushedFixture<PerfilPush> f;
        std::optional<JsDialogAnswer> answered;
        f.page->events().javaScriptDialog({JsDialogKind::Prompt, u"Nombre"_s, u"Ana"_s, {}, false, {}, {}},
                                          [&](const JsDialogAnswer &a) { answered = a; });
        QCOMPARE(f.fakes.dialogs.shown.size(), 1);
        QVERIFY(!f.fakes.dialogs.shown[0].enterAccepts);
        QCOMPARE(f.fakes.dialogs.shown[0].request.defaultText, u"Ana"_s);
        f.fakes.dialogs.shown[0].reply({false, u"Ana"_s});
        QVERIFY(answered);
        QVERIFY(answered->accepted);
        QCOMPARE(answered->text, u""_s);
    }

    void pageFinishRunsTheKindsStyleSheet_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("styleSheet");
        QTest::newRow("MtWebViewPush") << Kind::Explore << scripts::styleSheet(StyleVariant::A);
        QTest::newRow("PerfilPush") << Kind::Perfil << scripts::styleSheet(StyleVariant::C);
    }

    void pageFinishRunsTheKindsStyleSheet()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, styleSheet);
        withPage(kind, at(u"/negocio/7"_s), false, [&](PushedPage &page, auto &f) {
            page.pageStarted(QUrl(at(u"/negocio/7"_s)));
            QVERIFY(page.loading());
            page.pageFinished(QUrl(at(u"/negocio/7"_s)));
            QVERIFY(!page.loading());
            // Title, hide-top-bar and state-row reads, then the style sheet;
            // nothing else is injected.
            QCOMPARE(f.fakes.view.scripts, QStringList({scripts::appTitleRead(), scripts::hideTopBarRead(),
                                                        scripts::estadoPresenceRead(), styleSheet}));
        });
    }
};

QTEST_MAIN(TestPushedPage)
#include "tst_pushed_page.moc"
