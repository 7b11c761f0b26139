// The route observer the root navigator reports to, and when a swipe from
// the left edge pops a page.

#include "pushed/swipe_back.h"
#include "shell/route_observer.h"

#include <QQuickItem>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

// Writes every event it hears into a shared journal.
class Journal : public RouteAware
{
public:
    Journal(QString name, QStringList &events) : m_name(std::move(name)), m_events(events) {}
    ~Journal() override { routeObserver().unsubscribe(this); }

    void didPush() override { m_events.append(m_name + u" didPush"_s); }
    void didPushNext() override { m_events.append(m_name + u" didPushNext"_s); }
    void didPopNext() override { m_events.append(m_name + u" didPopNext"_s); }
    void didPop() override { m_events.append(m_name + u" didPop"_s); }

private:
    QString m_name;
    QStringList &m_events;
};

} // namespace

class TestNavigatorRoutes : public QObject
{
    Q_OBJECT

private slots:
    void subscribersHearTheirOwnRoute()
    {
        QStringList events;
        QQuickItem tabs;
        QQuickItem page;
        QObject tabController(&tabs); // subscribes from inside its route
        Journal tabsJournal(u"tabs"_s, events);
        Journal pageJournal(u"page"_s, events);

        routeObserver().didPush(&tabs, nullptr);
        routeObserver().subscribe(&tabController, &tabsJournal);
        routeObserver().subscribe(&tabController, &tabsJournal);
        // A page may subscribe before the navigator has reported it.
        routeObserver().subscribe(&page, &pageJournal);
        routeObserver().didPush(&page, &tabs);
        QVERIFY(routeObserver().isCovered(&tabController));
        QVERIFY(!routeObserver().isCovered(&page));
        routeObserver().didPop(&page, &tabs);
        QVERIFY(!routeObserver().isCovered(&tabController));
        routeObserver().didPop(&tabs, nullptr);

        QCOMPARE(events, QStringList({u"tabs didPush"_s, u"page didPush"_s, u"tabs didPushNext"_s, u"tabs didPopNext"_s,
                                      u"page didPop"_s, u"tabs didPop"_s}));
    }

    // A listener that goes away while a pop is reported (a listener before
    // it reloads the page and that disposes a controller) is not called.
    void listenerRemovedDuringAReportIsNotCalled()
    {
        QStringList events;
        QObject tabs;
        QObject page;
        auto late = std::make_unique<Journal>(u"late"_s, events);
        struct Dropper : RouteAware
        {
            std::unique_ptr<Journal> *victim;
            void didPopNext() override { victim->reset(); }
        } dropper;
        dropper.victim = &late;

        routeObserver().didPush(&tabs, nullptr);
        routeObserver().didPush(&page, &tabs);
        routeObserver().subscribe(&tabs, &dropper);
        routeObserver().subscribe(&tabs, late.get());
        events.clear();
        routeObserver().didPop(&page, &tabs);
        routeObserver().unsubscribe(&dropper);
        routeObserver().didPop(&tabs, nullptr);

        QVERIFY(!late);
        QVERIFY(events.isEmpty());
    }

    void routeDestroyedWithoutPopDoesNotCover()
    {
        QObject tabs;
        auto page = std::make_unique<QObject>();
        routeObserver().didPush(&tabs, nullptr);
        routeObserver().didPush(page.get(), &tabs);
        QVERIFY(routeObserver().isCovered(&tabs));
        page.reset();
        QVERIFY(!routeObserver().isCovered(&tabs));
        routeObserver().didPop(&tabs, nullptr);
    }

    void swipeBackDecision_data()
    {
        QTest::addColumn<qreal>("offset");
        QTest::addColumn<qreal>("velocity");
        QTest::addColumn<bool>("pops");

        // On a page 900 px wide.
        QTest::newRow("short slow drag springs back") << 120.0 << 50.0 << false;
        QTest::newRow("just under a third") << 299.0 << 0.0 << false;
        QTest::newRow("beyond a third") << 301.0 << 0.0 << true;
        QTest::newRow("beyond a third, dragged back slowly") << 400.0 << -200.0 << true;
        QTest::newRow("fast flick") << 40.0 << 1400.0 << true;
        QTest::newRow("flick without moving") << 2.0 << 1400.0 << false;
        QTest::newRow("flick to the left") << 40.0 << -1400.0 << false;
        QTest::newRow("no drag") << 0.0 << 0.0 << false;
    }

    void swipeBackDecision()
    {
        QFETCH(qreal, offset);
        QFETCH(qreal, velocity);
        QFETCH(bool, pops);
        QCOMPARE(SwipeBack::completes(offset, 900, velocity), pops);
    }
};

QTEST_MAIN(TestNavigatorRoutes)
#include "tst_navigator_routes.moc"
