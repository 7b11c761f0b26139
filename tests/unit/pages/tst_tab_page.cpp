// The core both tab pages share (offline screen, loading cover, failed loads,
// dead renderers, retry, reload from a pushed page, haptics), run for each
// page through its own log.

#include "tab_page_fixtures.h"

#include "base/console.h"
#include "base/service_config.h"

#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::test;

namespace {

enum class Kind { Explore, Perfil };

std::unique_ptr<TabPageFixture> startPage(Kind kind)
{
    if (kind == Kind::Explore)
        return std::make_unique<ExploreFixture>();
    return std::make_unique<PerfilFixture>();
}

// True when every captured line went to the page's own log.
bool allInPageLog(Kind kind, const ConsoleCapture &console)
{
    for (const QString &line : console.lines()) {
        const bool perfilLine = line.startsWith("[MT PERFIL] "_L1);
        const bool appLine = line.startsWith(u'[') && line.contains("] [MT] "_L1);
        if (kind == Kind::Perfil ? !perfilLine : !appLine)
            return false;
    }
    return true;
}

// Every test of this file runs once for each page.
void addKindRows(const std::function<void(const char *, Kind)> &row)
{
    row("explore", Kind::Explore);
    row("perfil", Kind::Perfil);
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestTabPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setServiceOrigin(kOrigin)); }

    void resourceErrors_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("offline");

        const QString explore = u"WEB ERROR: %1 algo fallo isForMainFrame=%2"_s;
        const QString perfil = u"WEB ERROR: %1 isForMainFrame=%2"_s;
        QTest::newRow("explore frame load interrupted")
            << Kind::Explore << 102 << false << explore.arg(102).arg(u"false"_s) << false;
        QTest::newRow("explore cancelled")
            << Kind::Explore << -999 << false << explore.arg(-999).arg(u"false"_s) << false;
        QTest::newRow("explore no internet in a frame")
            << Kind::Explore << -1009 << false << explore.arg(-1009).arg(u"false"_s) << true;
        QTest::newRow("explore engine failure")
            << Kind::Explore << -105 << false << explore.arg(-105).arg(u"false"_s) << true;
        QTest::newRow("explore main frame")
            << Kind::Explore << -1009 << true << explore.arg(-1009).arg(u"true"_s) << true;
        QTest::newRow("perfil frame load interrupted")
            << Kind::Perfil << 102 << true << perfil.arg(102).arg(u"true"_s) << false;
        QTest::newRow("perfil cancelled") << Kind::Perfil << -999 << true << perfil.arg(-999).arg(u"true"_s) << false;
        QTest::newRow("perfil no internet")
            << Kind::Perfil << -1009 << true << perfil.arg(-1009).arg(u"true"_s) << true;
        QTest::newRow("perfil no internet in a frame")
            << Kind::Perfil << -1009 << false << perfil.arg(-1009).arg(u"false"_s) << true;
    }

    void resourceErrors()
    {
        QFETCH(Kind, kind);
        QFETCH(int, code);
        QFETCH(bool, mainFrame);
        QFETCH(QString, line);
        QFETCH(bool, offline);
        const auto f = startPage(kind);
        TabPage &page = f->tabPage();
        ConsoleCapture console;
        const QString failed = at(u"/x"_s);

        page.resourceError(code, u"algo fallo"_s, mainFrame, QUrl(failed));
        QCOMPARE(logMessages(console), QStringList{line});
        QVERIFY(allInPageLog(kind, console));
        QCOMPARE(page.offline(), offline);
        // No finish follows a failed main-frame load here, so the loading
        // cover goes with it; a frame's failure leaves the page loading.
        QCOMPARE(page.loading(), !(offline && mainFrame));

        // A finish of the failed address keeps the offline screen...
        page.pageFinished(QUrl(failed));
        QCOMPARE(page.offline(), offline);
        QVERIFY(!page.loading());
        // ...which is forgotten after that finish.
        page.pageFinished(QUrl(failed));
        QVERIFY(!page.offline());
    }

    void finishOfAnotherAddressClearsTheOfflineScreen_data()
    {
        QTest::addColumn<Kind>("kind");
        addKindRows([](const char *name, Kind kind) { QTest::newRow(name) << kind; });
    }

    void finishOfAnotherAddressClearsTheOfflineScreen()
    {
        QFETCH(Kind, kind);
        const auto f = startPage(kind);
        TabPage &page = f->tabPage();
        page.pageStarted(QUrl(at(u"/a"_s)));
        page.resourceError(-1004, u"no se pudo conectar"_s, true, QUrl(at(u"/a"_s)));
        QVERIFY(page.offline());
        page.pageFinished(QUrl(at(u"/b"_s)));
        QVERIFY(!page.offline());
        QCOMPARE(page.currentUrl(), at(u"/b"_s));
    }

    // A load that never ends is stopped at the limit and leaves the offline
    // screen (with its retry) instead of the loading cover; one that ends in
    // time, or fails, is not touched.
    void loadLimitCutsOffEndlessLoads_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("end");
        addKindRows([](const char *name, Kind kind) {
            for (const char *end : {"never", "finished", "failed"})
                QTest::addRow("%s, %s", name, end) << kind << QString::fromLatin1(end);
        });
    }

    void loadLimitCutsOffEndlessLoads()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, end);
        qputenv("ORDALIS_LOAD_LIMIT_MS", "50");
        const auto f = startPage(kind);
        qunsetenv("ORDALIS_LOAD_LIMIT_MS");
        QCOMPARE(TabPage::loadLimit(), std::chrono::milliseconds(30000));
        TabPage &page = f->tabPage();
        ConsoleCapture console;
        const QUrl slow(at(u"/negocio/5"_s));
        page.pageStarted(slow);
        if (end == "finished"_L1)
            page.pageFinished(slow);
        else if (end == "failed"_L1)
            page.resourceError(-999, QString(), true, slow);
        if (end == "never"_L1) {
            QTRY_VERIFY(page.offline());
            QVERIFY(!page.loading());
            QCOMPARE(f->fakes.view.stops, 1);
            QCOMPARE(console.linesContaining(u"CARGA CORTADA (sin terminar tras 0.05 s): "_s + slow.toString()).size(),
                     1);
            // What arrived of it may still finish: the screen stays over it.
            page.pageFinished(slow);
            QVERIFY(page.offline());
            return;
        }
        QTest::qWait(200);
        QVERIFY(!page.offline());
        QCOMPARE(f->fakes.view.stops, 0);
    }

    void renderProcessGoneShowsTheOfflineScreen_data()
    {
        QTest::addColumn<Kind>("kind");
        addKindRows([](const char *name, Kind kind) { QTest::newRow(name) << kind; });
    }

    void renderProcessGoneShowsTheOfflineScreen()
    {
        QFETCH(Kind, kind);
        const auto f = startPage(kind);
        TabPage &page = f->tabPage();
        ConsoleCapture console;
        page.renderProcessGone(u"crashed"_s);
        QCOMPARE(logMessages(console), QStringList{u"WEB PROCESS TERMINADO: crashed"_s});
        QVERIFY(allInPageLog(kind, console));
        QVERIFY(page.offline());
        QVERIFY(!page.loading());
        // No automatic reload: a page that keeps crashing cannot loop.
        QCOMPARE(f->fakes.view.loads.size(), 1);
        QCOMPARE(f->fakes.view.reloads, 0);
    }

    // The offline screen says why: a certificate the system does not trust
    // (with its host as ASCII), a dead web process, or no connection. Its
    // retry is both pages' for a connection, this page's alone for a page
    // that stopped.
    void offlineReasons_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("code"); // 0: the render process died
        QTest::addColumn<NoInternet::Reason>("reason");
        QTest::addColumn<QString>("host");
        struct Row
        {
            const char *name;
            int code;
            NoInternet::Reason reason;
            const char *host;
        };
        const Row rows[] = {
            {"connection refused", -102, NoInternet::NoConnection, ""},
            {"no address", -105, NoInternet::NoConnection, ""},
            {"a protocol error of the secure connection", -107, NoInternet::NoConnection, ""},
            {"certificate for another name", -200, NoInternet::Untrusted, "xn--tst-qla.example"},
            {"certificate of an unknown authority", -202, NoInternet::Untrusted, "xn--tst-qla.example"},
            {"last certificate error", -299, NoInternet::Untrusted, "xn--tst-qla.example"},
            {"past the certificate errors", -300, NoInternet::NoConnection, ""},
            {"render process died", 0, NoInternet::Stopped, ""},
        };
        addKindRows([&rows](const char *name, Kind kind) {
            for (const Row &row : rows)
                QTest::addRow("%s, %s", name, row.name)
                    << kind << row.code << row.reason << QString::fromLatin1(row.host);
        });
    }

    void offlineReasons()
    {
        QFETCH(Kind, kind);
        QFETCH(int, code);
        QFETCH(NoInternet::Reason, reason);
        QFETCH(QString, host);
        const auto f = startPage(kind);
        TabPage &page = f->tabPage();
        if (code == 0)
            page.renderProcessGone(u"killed"_s);
        else
            page.resourceError(code, QString(), true, QUrl(u"https://täst.example/x"_s));
        QVERIFY(page.offline());
        QCOMPARE(page.offlineReason(), reason);
        QCOMPARE(page.offlineHost(), host);

        int retries = 0;
        ScopedListener<int> otherPage(f->retrySignal, [&] { ++retries; });
        const qsizetype loadsBefore = f->fakes.view.loads.size();
        page.retryTap();
        QCOMPARE(retries, reason == NoInternet::Stopped ? 0 : 1);
        QVERIFY(!page.offline());
        QVERIFY(page.reloading());
        QCOMPARE(f->fakes.view.loads.size(), loadsBefore + 1);
    }

    void offlineTwiceBlocksTheNavigation_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("address");
        QTest::newRow("explore") << Kind::Explore << at(u"/negocio/12"_s);
        QTest::newRow("perfil") << Kind::Perfil << at(u"/perfil/"_s);
    }

    void offlineTwiceBlocksTheNavigation()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, address);
        const auto f = startPage(kind);
        TabPage &page = f->tabPage();
        f->fakes.connectivity.answers = {{u"none"_s}, {u"none"_s}};
        ConsoleCapture console;

        QVERIFY(!page.navigationRequested(QUrl(address), true, true));
        QVERIFY(page.loading());
        QTRY_VERIFY_WITH_TIMEOUT(page.offline(), 3000);
        QVERIFY(!page.loading());
        QCOMPARE(logMessages(console).mid(2),
                 (QStringList{u"CONNECTIVITY 2: [none]"_s, u"NAV BLOCKED (sin internet): "_s + address}));
        QVERIFY(allInPageLog(kind, console));
        QCOMPARE(f->fakes.view.loads.size(), 1); // only the first load of creation
        QVERIFY(f->fakes.navigator.pushes.isEmpty());
    }

    void retryThroughTheSharedSignal_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QUrl>("retryUrl");
        QTest::newRow("explore loads the start page") << Kind::Explore << QUrl(kOrigin);
        QTest::newRow("perfil loads the running appointments") << Kind::Perfil << QUrl(at(u"/perfil/#encurso"_s));
    }

    void retryThroughTheSharedSignal()
    {
        QFETCH(Kind, kind);
        QFETCH(QUrl, retryUrl);
        const auto f = startPage(kind);
        TabPage &page = f->tabPage();
        page.resourceError(-1009, QString(), true, QUrl(at(u"/"_s)));
        QVERIFY(page.offline());

        int retries = 0;
        ScopedListener<int> otherPage(f->retrySignal, [&] { ++retries; });
        page.retryTap();
        QCOMPARE(retries, 1);
        QVERIFY(!page.offline());
        QVERIFY(page.reloading());
        QCOMPARE(f->fakes.view.loads.size(), 2);
        QCOMPARE(f->fakes.view.loads.last().url, retryUrl);
        QVERIFY(f->fakes.view.loads.last().acceptLanguage.isEmpty());

        page.pageFinished(retryUrl);
        QVERIFY(!page.reloading());
    }

    // The profile's retry address on its own page is a move within the
    // document, which reports no load: the reloading overlay must not wait
    // for one.
    void retryWithinTheShownDocument()
    {
        PerfilFixture f;
        f.page->pageFinished(QUrl(at(u"/perfil/"_s)));
        f.page->retryTap();
        QCOMPARE(f.fakes.view.loads.last().url, QUrl(at(u"/perfil/#encurso"_s)));
        QVERIFY(!f.page->reloading());
        QVERIFY(!f.page->offline());

        // From any other page it is a load, with the overlay until it ends.
        f.page->pageFinished(QUrl(at(u"/tablero/"_s)));
        f.page->retryTap();
        QVERIFY(f.page->reloading());
    }

    void retryListenerGoesWithThePage_data()
    {
        QTest::addColumn<Kind>("kind");
        addKindRows([](const char *name, Kind kind) { QTest::newRow(name) << kind; });
    }

    void retryListenerGoesWithThePage()
    {
        QFETCH(Kind, kind);
        const auto f = startPage(kind);
        QCOMPARE(f->retrySignal.listenerCount(), 1u);
        f->dispose();
        QCOMPARE(f->retrySignal.listenerCount(), 0u);
        f->retrySignal.bump(); // nobody left to hear it
        QCOMPARE(f->fakes.view.loads.size(), 1);
    }

    void reloadCallbackOfAPushedPage_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("address");
        QTest::newRow("explore") << Kind::Explore << at(u"/reserva?mt_reload_padre=1"_s);
        QTest::newRow("perfil") << Kind::Perfil << at(u"/turno/9?mt_reload_padre=1"_s);
    }

    void reloadCallbackOfAPushedPage()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, address);
        const auto f = startPage(kind);
        QVERIFY(!f->tabPage().navigationRequested(QUrl(address), true, true));
        QCOMPARE(f->fakes.navigator.pushes.size(), 1);
        const std::function<void()> reload = f->fakes.navigator.pushes.first().onRecargarPadre;
        QVERIFY(reload);

        reload();
        QVERIFY(f->tabPage().reloading());
        QCOMPARE(f->fakes.view.reloads, 1);

        f->dispose();
        reload(); // the pushed page outlived its tab page
        QCOMPARE(f->fakes.view.reloads, 1);
    }

    // Ctrl+R and F5: a shown page reloads in place under the "loading"
    // overlay; over the offline screen (a failed load or a dead renderer)
    // the key is that screen's retry, so both pages load their start again
    // after a failed load, and this page alone after a dead renderer; on
    // another site, no web page at all or a page of the service the tab got
    // in place, this tab goes to its start; on its own pages it reloads.
    void userReload_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("state");
        addKindRows([](const char *name, Kind kind) {
            for (const char *state : {"shown", "own page with a query", "failed load", "dead renderer", "another site",
                                      "blank", "service page got in place"})
                QTest::addRow("%s, %s", name, state) << kind << QString::fromLatin1(state);
        });
    }

    void userReload()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, state);
        const auto f = startPage(kind);
        TabPage &page = f->tabPage();
        page.pageFinished(QUrl(at(u"/negocio/3"_s)));
        if (state == "failed load"_L1)
            page.resourceError(-1009, QString(), true, QUrl(at(u"/negocio/4"_s)));
        else if (state == "dead renderer"_L1)
            page.renderProcessGone(u"crashed"_s);
        else if (state == "another site"_L1)
            f->fakes.view.document = QUrl(u"https://otro.example/pagina"_s);
        else if (state == "blank"_L1)
            f->fakes.view.document = QUrl(u"about:blank"_s);
        else if (state == "service page got in place"_L1)
            f->fakes.view.document = QUrl(at(u"/negocio/3"_s));
        else if (state == "own page with a query"_L1)
            f->fakes.view.document = QUrl(at(kind == Kind::Explore ? u"/?q=corte#arriba"_s : u"/tablero/?dia=hoy"_s));
        const bool offline = state == "failed load"_L1 || state == "dead renderer"_L1;
        const bool elsewhere =
            state == "another site"_L1 || state == "blank"_L1 || state == "service page got in place"_L1;
        QCOMPARE(page.offline(), offline);
        int retries = 0;
        ScopedListener<int> otherPage(f->retrySignal, [&] { ++retries; });
        const qsizetype loadsBefore = f->fakes.view.loads.size();

        page.userReload();
        QVERIFY(page.reloading());
        QVERIFY(!page.offline());
        QCOMPARE(retries, state == "failed load"_L1 ? 1 : 0);
        QCOMPARE(f->fakes.view.reloads, offline || elsewhere ? 0 : 1);
        QCOMPARE(f->fakes.view.loads.size(), loadsBefore + (offline || elsewhere ? 1 : 0));
        if (elsewhere)
            QCOMPARE(f->fakes.view.loads.constLast().url.adjusted(QUrl::RemoveFragment | QUrl::RemovePath),
                     QUrl(at(QString())));

        page.pageFinished(QUrl(at(u"/negocio/3"_s)));
        QVERIFY(!page.reloading());
    }

    // The back and forward keys step through the view's history where it
    // has a page to step to, with a line; where it has none, nothing
    // happens.
    void historyKeys_data()
    {
        QTest::addColumn<Kind>("kind");
        addKindRows([](const char *name, Kind kind) { QTest::addRow("%s", name) << kind; });
    }

    void historyKeys()
    {
        QFETCH(Kind, kind);
        const auto f = startPage(kind);
        TabPage &page = f->tabPage();
        FakeWebView &view = f->fakes.view;
        view.document = QUrl(at(u"/negocio/3"_s));
        ConsoleCapture console;
        page.historyBack();
        page.historyForward();
        QCOMPARE(view.backs + view.forwards, 0);
        QVERIFY(console.lines().isEmpty());

        view.hasBack = true;
        page.historyBack();
        page.historyForward();
        QCOMPARE(view.backs, 1);
        QCOMPARE(view.forwards, 0);
        view.hasForward = true;
        page.historyForward();
        QCOMPARE(view.forwards, 1);
        QCOMPARE(console.linesContaining(u"NAV ATRAS: "_s + at(u"/negocio/3"_s)).size(), 1);
        QCOMPARE(console.linesContaining(u"NAV ADELANTE: "_s + at(u"/negocio/3"_s)).size(), 1);
        QVERIFY(allInPageLog(kind, console));
        // Nothing else moves: no load, no reload.
        QCOMPARE(view.reloads, 0);
    }

    void mtHaptic_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("type");
        QTest::addColumn<HapticKind>("played");
        const struct
        {
            const char *name;
            QString type;
            HapticKind kind;
        } cases[] = {
            {"medium in capitals with blanks", u"  MEDIUM "_s, HapticKind::MediumImpact},
            {"heavy with blanks", u" Heavy "_s, HapticKind::HeavyImpact},
            {"selection", u"selection"_s, HapticKind::SelectionClick},
            {"unknown word", u"boom"_s, HapticKind::LightImpact},
            {"empty", QString(), HapticKind::LightImpact},
        };
        for (const auto &c : cases) {
            addKindRows(
                [&](const char *page, Kind kind) { QTest::addRow("%s %s", page, c.name) << kind << c.type << c.kind; });
        }
    }

    void mtHaptic()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, type);
        QFETCH(HapticKind, played);
        const auto f = startPage(kind);
        f->tabPage().events().channelMessage(Channel::Haptic, type);
        QCOMPARE(f->fakes.haptics.played, QList<HapticKind>{played});
    }

    // A link the navigator will not push (the stack is full, a chain no
    // click started) loads in place: the refusal is logged, and neither the
    // push's haptic nor its line comes.
    void refusedPushLoadsInPlaceQuietly_data()
    {
        QTest::addColumn<Kind>("kind");
        addKindRows([](const char *name, Kind kind) { QTest::newRow(name) << kind; });
    }

    void refusedPushLoadsInPlaceQuietly()
    {
        QFETCH(Kind, kind);
        const auto f = startPage(kind);
        f->fakes.navigator.refusing = true;
        const QString address = at(u"/negocio/3"_s);
        ConsoleCapture console;
        QVERIFY(f->tabPage().events().navigationRequested(QUrl(address), true, false));
        QVERIFY(f->fakes.navigator.pushes.isEmpty());
        QCOMPARE(f->fakes.haptics.played, QList<HapticKind>{});
        QCOMPARE(console.linesContaining(u"PUSH LIMITADO (prueba): "_s + address).size(), 1);
        QVERIFY(console.linesContaining(u"haciendo push"_s).isEmpty());
        QCOMPARE(console.linesContaining(u"PUSH DECISION: NO push, navega inline: "_s + address).size(),
                 kind == Kind::Perfil ? 1 : 0);
    }
};

QTEST_MAIN(TestTabPage)
#include "tst_tab_page.moc"
