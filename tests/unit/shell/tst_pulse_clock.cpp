#include "shell/pulse_clock.h"

#include <QSignalSpy>
#include <QWindow>

#include <QtTest>
#include <functional>

using namespace ordalis;

class TestPulseClock : public QObject
{
    Q_OBJECT

private slots:
    // Out in 600 ms, back in 600 ms, eased at both ends, then again.
    void phaseFollowsTheCycle_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<qreal>("phase");
        QTest::newRow("rest") << qint64(0) << 0.0;
        QTest::newRow("slow start") << qint64(150) << 0.125;
        QTest::newRow("half way out") << qint64(300) << 0.5;
        QTest::newRow("height") << qint64(600) << 1.0;
        QTest::newRow("half way back") << qint64(900) << 0.5;
        QTest::newRow("slow landing") << qint64(1050) << 0.125;
        QTest::newRow("rest again") << qint64(1200) << 0.0;
        QTest::newRow("next cycle") << qint64(1200 * 40 + 300) << 0.5;
    }

    void phaseFollowsTheCycle()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(qreal, phase);
        QVERIFY2(qAbs(PulseClock::phaseAt(elapsedMs) - phase) < 1e-9,
                 qPrintable(QString::number(PulseClock::phaseAt(elapsedMs))));
    }

    // Steps only while running, a handful a second, and a stopped dot
    // rests at its normal size.
    void stepsOnlyWhileRunning()
    {
        PulseClock clock;
        QSignalSpy steps(&clock, &PulseClock::phaseChanged);
        QTest::qWait(200);
        QCOMPARE(steps.size(), 0);

        clock.setRunning(true);
        QTest::qWait(500);
        QVERIFY(clock.phase() > 0);
        // 50 ms apart: about ten in half a second, far from a display's rate.
        QVERIFY2(steps.size() >= 4 && steps.size() <= 12, qPrintable(QString::number(steps.size())));

        clock.setRunning(false);
        QCOMPARE(clock.phase(), 0.0);
        const qsizetype afterStop = steps.size();
        QTest::qWait(200);
        QCOMPARE(steps.size(), afterStop);
    }

    // A window that shows nothing gets no steps: each would cost a frame.
    // Shown again, the pulse goes on by itself.
    void restsWhileItsWindowShowsNothing_data()
    {
        QTest::addColumn<std::function<void(QWindow &)>>("takeAway");
        QTest::addColumn<std::function<void(QWindow &)>>("bringBack");
        QTest::newRow("hidden") << std::function<void(QWindow &)>([](QWindow &w) { w.hide(); })
                                << std::function<void(QWindow &)>([](QWindow &w) { w.show(); });
        QTest::newRow("minimised") << std::function<void(QWindow &)>([](QWindow &w) { w.showMinimized(); })
                                   << std::function<void(QWindow &)>([](QWindow &w) { w.showNormal(); });
    }

    void restsWhileItsWindowShowsNothing()
    {
        QFETCH(std::function<void(QWindow &)>, takeAway);
        QFETCH(std::function<void(QWindow &)>, bringBack);
        QWindow window;
        window.resize(100, 100);
        PulseClock clock;
        clock.setWindow(&window);
        clock.setRunning(true);
        QVERIFY(!clock.ticking()); // never shown yet

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(clock.ticking());
        QTRY_VERIFY(clock.phase() > 0);

        takeAway(window);
        QTRY_VERIFY(!clock.ticking());
        QCOMPARE(clock.phase(), 0.0);
        QSignalSpy steps(&clock, &PulseClock::phaseChanged);
        QTest::qWait(200);
        QCOMPARE(steps.size(), 0);
        QVERIFY(clock.running()); // still wanted

        bringBack(window);
        QTRY_VERIFY(clock.ticking());
        QTRY_VERIFY(steps.size() > 0);
    }

    // The window may go first; the clock then runs as if it had none.
    void outlivesItsWindow()
    {
        PulseClock clock;
        {
            QWindow window;
            clock.setWindow(&window);
            clock.setRunning(true);
            QVERIFY(!clock.ticking());
        }
        QCOMPARE(clock.window(), nullptr);
        clock.setRunning(false);
        clock.setRunning(true);
        QVERIFY(clock.ticking());
    }
};

QTEST_MAIN(TestPulseClock)
#include "tst_pulse_clock.moc"
