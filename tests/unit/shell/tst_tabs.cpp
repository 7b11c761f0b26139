#include "base/console.h"
#include "base/shared_signals.h"
#include "shell/perfil_scroll.h"
#include "shell/tabs.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using ordalis::ConsoleCapture;
using ordalis::NullableString;
using ordalis::Tabs;

namespace {

const QString kScrollTopLine = u"] [MT] SCROLL TOP: toque en menu Explorar"_s;
const QString kWarmupFail = u"] [MT] WEBVIEW WARMUP FAIL: "_s;

// The profile page's scroll-to-top holder and the notification URL are
// process-wide; each test starts from their initial state and leaves it so.
class ProcessStateGuard
{
public:
    ProcessStateGuard() { resetAll(); }
    ~ProcessStateGuard() { resetAll(); }
    ProcessStateGuard(const ProcessStateGuard &) = delete;
    ProcessStateGuard &operator=(const ProcessStateGuard &) = delete;

private:
    static void resetAll()
    {
        ordalis::perfilScrollSlot().reset();
        ordalis::mtPushUrlDestino().set(std::nullopt);
    }
};

int countEndingWith(const QStringList &lines, const QString &suffix)
{
    return static_cast<int>(
        std::count_if(lines.cbegin(), lines.cend(), [&](const QString &line) { return line.endsWith(suffix); }));
}

} // namespace

class TestTabs : public QObject
{
    Q_OBJECT

private slots:
    void tapOnTabItem_data();
    void tapOnTabItem();
    void tapOnSelectedExploreBumpsOncePerTap();
    void pageActions_data();
    void pageActions();
    void switchNegocioBumpsBeforeSelecting();
    void urlReportsWaitForInitialMode();
    void pagesStartExploreFirst_data();
    void pagesStartExploreFirst();
    void profileStartsWhenExploreLoadIsHeldBack();
    void notificationRouting_data();
    void notificationRouting();
    void sameNotificationUrlTwice();
    void disposalStopsListeningToNotifications();
    void afterFirstFrameRunsInOrderOnce();
    void frameTasksWaitForTheStartPage_data();
    void frameTasksWaitForTheStartPage();
    void afterFirstFrameWithARealWindow();
};

void TestTabs::tapOnTabItem_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("tapped");
    QTest::addColumn<bool>("perfilScrollRegistered");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedRedraws");
    QTest::addColumn<int>("expectedScrollTopBumps");
    QTest::addColumn<int>("expectedPerfilScrolls");

    QTest::newRow("explore from profile") << 1 << 0 << true << 0 << 1 << 0 << 0;
    QTest::newRow("explore on explore") << 0 << 0 << true << 0 << 0 << 1 << 0;
    QTest::newRow("profile from explore") << 0 << 1 << true << 1 << 1 << 0 << 0;
    QTest::newRow("profile on profile, action registered") << 1 << 1 << true << 1 << 0 << 0 << 1;
    QTest::newRow("profile on profile, no action") << 1 << 1 << false << 1 << 0 << 0 << 0;
    QTest::newRow("no such item") << 0 << 2 << true << 0 << 0 << 0 << 0;
}

void TestTabs::tapOnTabItem()
{
    QFETCH(int, from);
    QFETCH(int, tapped);
    QFETCH(bool, perfilScrollRegistered);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedRedraws);
    QFETCH(int, expectedScrollTopBumps);
    QFETCH(int, expectedPerfilScrolls);

    ProcessStateGuard guard;
    int perfilScrolls = 0;
    if (perfilScrollRegistered) {
        ordalis::perfilScrollSlot() =
            std::make_shared<ordalis::PerfilScroll>(ordalis::PerfilScroll{[&] { ++perfilScrolls; }});
    }
    Tabs tabs;
    if (from == 1)
        tabs.onIrPerfil();
    QCOMPARE(tabs.selectedIndex(), from);

    int scrollTopBumps = 0;
    tabs.scrollTopSignal().addListener([&] { ++scrollTopBumps; });
    QSignalSpy redraws(&tabs, &Tabs::redrawn);
    ConsoleCapture console;

    tabs.onTabTap(tapped);

    QCOMPARE(tabs.selectedIndex(), expectedIndex);
    QCOMPARE(redraws.size(), expectedRedraws);
    QCOMPARE(scrollTopBumps, expectedScrollTopBumps);
    QCOMPARE(perfilScrolls, expectedPerfilScrolls);
    QCOMPARE(countEndingWith(console.lines(), kScrollTopLine), expectedScrollTopBumps);
    QCOMPARE(console.lines().size(), expectedScrollTopBumps);
}

void TestTabs::tapOnSelectedExploreBumpsOncePerTap()
{
    ProcessStateGuard guard;
    Tabs tabs;
    int scrollTopBumps = 0;
    tabs.scrollTopSignal().addListener([&] { ++scrollTopBumps; });
    ConsoleCapture console;

    for (int tap = 0; tap < 3; ++tap)
        tabs.onTabTap(0);

    QCOMPARE(tabs.selectedIndex(), 0);
    QCOMPARE(scrollTopBumps, 3);
    QCOMPARE(countEndingWith(console.lines(), kScrollTopLine), 3);
}

void TestTabs::pageActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedSwitchBumps");

    for (int from : {0, 1}) {
        QTest::addRow("onSwitchNegocio from %d", from) << u"onSwitchNegocio"_s << from << 1 << 1;
        QTest::addRow("onIrPerfil from %d", from) << u"onIrPerfil"_s << from << 1 << 0;
        QTest::addRow("onIrExplorar from %d", from) << u"onIrExplorar"_s << from << 0 << 0;
    }
}

void TestTabs::pageActions()
{
    QFETCH(QString, action);
    QFETCH(int, from);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedSwitchBumps);

    ProcessStateGuard guard;
    Tabs tabs;
    if (from == 1)
        tabs.onTabTap(1);
    QCOMPARE(tabs.selectedIndex(), from);
    int switchBumps = 0;
    tabs.switchNegocioSignal().addListener([&] { ++switchBumps; });
    QSignalSpy redraws(&tabs, &Tabs::redrawn);

    if (action == "onSwitchNegocio"_L1)
        tabs.onSwitchNegocio();
    else if (action == "onIrPerfil"_L1)
        tabs.onIrPerfil();
    else
        tabs.onIrExplorar();

    QCOMPARE(tabs.selectedIndex(), expectedIndex);
    QCOMPARE(switchBumps, expectedSwitchBumps);
    // Every page action redraws, also when the tab stays the same.
    QCOMPARE(redraws.size(), 1);
    QCOMPARE(tabs.retrySignal().value(), 0);
    QCOMPARE(tabs.scrollTopSignal().value(), 0);
}

void TestTabs::switchNegocioBumpsBeforeSelecting()
{
    ProcessStateGuard guard;
    Tabs tabs;
    int indexSeenByProfile = -1;
    tabs.switchNegocioSignal().addListener([&] { indexSeenByProfile = tabs.selectedIndex(); });

    tabs.onSwitchNegocio();

    QCOMPARE(indexSeenByProfile, 0);
    QCOMPARE(tabs.selectedIndex(), 1);
}

// The Explore tab's first load goes out first, whichever page QML completes
// first: the profile tab starts once that load has been answered.
void TestTabs::pagesStartExploreFirst_data()
{
    QTest::addColumn<QList<int>>("readyOrder");
    QTest::addColumn<bool>("profileReadyAfterExploreLoad");

    QTest::newRow("profile completes first") << QList<int>{1, 0} << false;
    QTest::newRow("explore completes first") << QList<int>{0, 1} << false;
    QTest::newRow("profile completes after explore's load") << QList<int>{0} << true;
}

void TestTabs::pagesStartExploreFirst()
{
    QFETCH(QList<int>, readyOrder);
    QFETCH(bool, profileReadyAfterExploreLoad);

    ProcessStateGuard guard;
    Tabs tabs;
    QStringList started;
    const auto ready = [&](int index) {
        tabs.pageReady(index, [&started, index] { started.append(index == 0 ? u"explore"_s : u"profile"_s); });
    };
    for (int index : readyOrder)
        ready(index);
    QCOMPARE(started, QStringList{u"explore"_s});

    // The profile's own first load does not count; nor does a page twice.
    tabs.firstLoadAnswered(1);
    ready(0);
    QCOMPARE(started, QStringList{u"explore"_s});

    tabs.firstLoadAnswered(0);
    if (profileReadyAfterExploreLoad) {
        QCOMPARE(started, QStringList{u"explore"_s});
        ready(1);
    }
    QCOMPARE(started, (QStringList{u"explore"_s, u"profile"_s}));
    tabs.firstLoadAnswered(0);
    ready(1);
    QCOMPARE(started, (QStringList{u"explore"_s, u"profile"_s}));
}

// Without a connection the Explore tab's load is held back: the profile tab
// starts all the same, a moment later.
void TestTabs::profileStartsWhenExploreLoadIsHeldBack()
{
    ProcessStateGuard guard;
    Tabs tabs;
    QStringList started;
    tabs.pageReady(1, [&started] { started.append(u"profile"_s); });
    tabs.pageReady(0, [&started] { started.append(u"explore"_s); });
    QTest::qWait(Tabs::kNextPageWaitMs / 2);
    QCOMPARE(started, QStringList{u"explore"_s});
    QTRY_COMPARE_WITH_TIMEOUT(started, (QStringList{u"explore"_s, u"profile"_s}), Tabs::kNextPageWaitMs * 4);
}

void TestTabs::urlReportsWaitForInitialMode()
{
    ProcessStateGuard guard;
    Tabs tabs;
    QSignalSpy redraws(&tabs, &Tabs::redrawn);
    QSignalSpy resolved(&tabs, &Tabs::modoInicialResueltoChanged);
    const QString explore = u"https://www.ordalis.app/"_s;
    const QString perfil = u"https://www.ordalis.app/perfil/"_s;

    tabs.mtOnUrlChangeGlobal(explore);
    QCOMPARE(tabs.currentUrl(), QString());
    QCOMPARE(redraws.size(), 0);

    tabs.mtMarcarModoInicialResuelto();
    QVERIFY(tabs.modoInicialResuelto());
    QCOMPARE(resolved.size(), 1);
    // Marking does not redraw, and the dropped report was not queued.
    QCOMPARE(redraws.size(), 0);
    QCOMPARE(tabs.currentUrl(), QString());

    tabs.mtOnUrlChangeGlobal(perfil);
    QCOMPARE(tabs.currentUrl(), perfil);
    QCOMPARE(redraws.size(), 1);

    // The same URL again still redraws.
    tabs.mtOnUrlChangeGlobal(perfil);
    QCOMPARE(redraws.size(), 2);

    // Resolved once, never back.
    tabs.mtMarcarModoInicialResuelto();
    QCOMPARE(resolved.size(), 1);
    tabs.mtOnUrlChangeGlobal(explore);
    QCOMPARE(tabs.currentUrl(), explore);
    QCOMPARE(tabs.selectedIndex(), 0);
}

void TestTabs::notificationRouting_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedDestinoCalls");
    QTest::addColumn<bool>("expectedConsumed");

    const QString url = u"https://www.ordalis.app/perfil/turno.php?id=41"_s;
    QTest::newRow("URL from explore") << 0 << url << 1 << 1 << true;
    QTest::newRow("URL on profile") << 1 << url << 1 << 1 << true;
    // Not validated here: the profile page decides what to do with it.
    QTest::newRow("foreign URL") << 0 << u"https://example.org/x"_s << 1 << 1 << true;
    QTest::newRow("empty URL") << 0 << QString() << 0 << 0 << false;
}

void TestTabs::notificationRouting()
{
    QFETCH(int, from);
    QFETCH(QString, url);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedDestinoCalls);
    QFETCH(bool, expectedConsumed);

    ProcessStateGuard guard;
    Tabs tabs;
    if (from == 1)
        tabs.onIrPerfil();
    std::vector<NullableString> destinos;
    tabs.urlDestinoSignal().addListener([&] { destinos.push_back(tabs.urlDestinoSignal().value()); });

    ordalis::mtPushUrlDestino().set(url);

    QCOMPARE(tabs.selectedIndex(), expectedIndex);
    QCOMPARE(static_cast<int>(destinos.size()), expectedDestinoCalls);
    if (expectedConsumed) {
        QCOMPARE(destinos.front(), NullableString(url));
        QCOMPARE(ordalis::mtPushUrlDestino().value(), std::nullopt);
    } else {
        QCOMPARE(tabs.urlDestinoSignal().value(), std::nullopt);
        QCOMPARE(ordalis::mtPushUrlDestino().value(), NullableString(url));
    }
}

void TestTabs::sameNotificationUrlTwice()
{
    ProcessStateGuard guard;
    Tabs tabs;
    int destinoCalls = 0;
    tabs.urlDestinoSignal().addListener([&] { ++destinoCalls; });
    const QString url = u"https://www.ordalis.app/perfil/turno.php?id=41"_s;

    ordalis::mtPushUrlDestino().set(url);
    tabs.onIrExplorar();
    QCOMPARE(tabs.selectedIndex(), 0);

    ordalis::mtPushUrlDestino().set(url);
    QCOMPARE(tabs.selectedIndex(), 1);
    QCOMPARE(destinoCalls, 1);
    QCOMPARE(ordalis::mtPushUrlDestino().value(), std::nullopt);

    // A different URL reaches the profile page again.
    ordalis::mtPushUrlDestino().set(url + u"2"_s);
    QCOMPARE(destinoCalls, 2);
    QCOMPARE(tabs.urlDestinoSignal().value(), NullableString(url + u"2"_s));
}

void TestTabs::disposalStopsListeningToNotifications()
{
    ProcessStateGuard guard;
    const std::size_t before = ordalis::mtPushUrlDestino().listenerCount();
    auto tabs = std::make_unique<Tabs>();
    QCOMPARE(ordalis::mtPushUrlDestino().listenerCount(), before + 1);
    tabs.reset();
    QCOMPARE(ordalis::mtPushUrlDestino().listenerCount(), before);

    // Nobody routes it any more: it stays set.
    const QString url = u"https://www.ordalis.app/perfil/"_s;
    ordalis::mtPushUrlDestino().set(url);
    QCOMPARE(ordalis::mtPushUrlDestino().value(), NullableString(url));
}

void TestTabs::afterFirstFrameRunsInOrderOnce()
{
    ProcessStateGuard guard;
    ConsoleCapture console;
    Tabs tabs;
    QObject pageA;
    auto pageB = std::make_unique<QObject>();
    QObject pageC;
    tabs.afterFirstFrame(&pageA, [] { ordalis::consoleWrite(u"task A"_s); });
    tabs.afterFirstFrame(pageB.get(), [] { ordalis::consoleWrite(u"task B"_s); });
    tabs.afterFirstFrame(&pageC, [] { ordalis::consoleWrite(u"task C"_s); });
    pageB.reset();

    QCoreApplication::processEvents();
    QVERIFY2(console.lines().isEmpty(), qPrintable(console.lines().join(u'|')));

    tabs.firstFrameDrawn();
    QCoreApplication::processEvents();
    QVERIFY2(console.lines().isEmpty(), qPrintable(console.lines().join(u'|')));

    // A turn after the start page settles, so that page ends its own
    // handling first.
    tabs.mtMarcarModoInicialResuelto();
    QVERIFY2(console.lines().isEmpty(), qPrintable(console.lines().join(u'|')));
    QTRY_COMPARE(console.lines().size(), 3);
    // Without a QML engine the host's warm-up fails; it is logged and runs first.
    QVERIFY2(console.lines().at(0).contains(kWarmupFail), qPrintable(console.lines().at(0)));
    QCOMPARE(console.lines().at(1), u"task A"_s);
    QCOMPARE(console.lines().at(2), u"task C"_s);

    // The first frame and the start page settle once.
    tabs.firstFrameDrawn();
    tabs.mtMarcarModoInicialResuelto();
    QCoreApplication::processEvents();
    QCOMPARE(console.lines().size(), 3);

    // Work registered later runs at once.
    tabs.afterFirstFrame(&pageA, [] { ordalis::consoleWrite(u"task D"_s); });
    QCOMPARE(console.lines().size(), 4);
    QCOMPARE(console.lines().at(3), u"task D"_s);
}

// Whichever way the start page settles, the work runs after the first
// frame and not before the page has settled; a page that never answers
// holds it up for a while only.
void TestTabs::frameTasksWaitForTheStartPage_data()
{
    QTest::addColumn<QString>("settling");
    QTest::addColumn<bool>("beforeTheFirstFrame");
    QTest::newRow("the mode is resolved") << u"mode"_s << false;
    QTest::newRow("the start page gives up") << u"gave up"_s << false;
    QTest::newRow("settled before the first frame") << u"mode"_s << true;
    QTest::newRow("the start page never answers") << QString() << false;
}

void TestTabs::frameTasksWaitForTheStartPage()
{
    QFETCH(QString, settling);
    QFETCH(bool, beforeTheFirstFrame);
    ProcessStateGuard guard;
    ConsoleCapture console;
    Tabs tabs;
    QObject page;
    bool ran = false;
    tabs.afterFirstFrame(&page, [&] { ran = true; });
    QSignalSpy settled(&tabs, &Tabs::startPageSettledChanged);
    const auto settle = [&] {
        if (settling == u"mode"_s)
            tabs.mtMarcarModoInicialResuelto();
        else if (settling == u"gave up"_s)
            tabs.showBarBeforeMode(u"https://www.ordalis.app/"_s);
    };

    if (beforeTheFirstFrame) {
        settle();
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        tabs.firstFrameDrawn();
        QVERIFY(ran);
        QCOMPARE(settled.size(), 1);
        return;
    }

    tabs.firstFrameDrawn();
    QTest::qWait(200);
    QVERIFY(!ran);
    QVERIFY(!tabs.startPageSettled());
    settle();
    // Never within the page's own handling.
    QVERIFY(!tabs.startPageSettled());
    QVERIFY(!ran);
    QTRY_VERIFY_WITH_TIMEOUT(ran, Tabs::kStartPageWaitMs + 5000);
    QVERIFY(tabs.startPageSettled());
    QCOMPARE(settled.size(), 1);
    QCOMPARE(console.linesContaining(kWarmupFail).size(), 1);
}

void TestTabs::afterFirstFrameWithARealWindow()
{
    ProcessStateGuard guard;
    ConsoleCapture console;
    Tabs tabs;
    bool ran = false;
    QObject page;
    tabs.afterFirstFrame(&page, [&] { ran = true; });

    tabs.mtMarcarModoInicialResuelto();
    QCoreApplication::processEvents();
    QVERIFY(!ran);

    QQuickWindow window;
    window.resize(100, 100);
    tabs.setWindow(&window);
    QVERIFY(!ran);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(ran, 10000);
    QCOMPARE(console.linesContaining(u"WEBVIEW WARMUP FAIL: "_s).size(), 1);
}

int main(int argc, char *argv[])
{
    // Frames without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    TestTabs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tabs.moc"
