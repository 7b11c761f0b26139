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

    // The next step falls on the 50 ms grid, skipping the marks where the
    // dot would move by a hair: those beside each turn of the ease.
    void nextStepSkipsInvisibleChanges_data()
    {
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<qreal>("shownPhase");
        QTest::addColumn<qint64>("dueMs");
        QTest::newRow("leaving rest: 50 ms moves it 1 %") << qint64(0) << 0.0 << qint64(100);
        QTest::newRow("half way out: every mark") << qint64(300) << 0.5 << qint64(350);
        QTest::newRow("nearing the height") << qint64(500) << PulseClock::phaseAt(500) << qint64(600);
        QTest::newRow("leaving the height") << qint64(600) << 1.0 << qint64(700);
        QTest::newRow("a late timer: from where it is") << qint64(537) << PulseClock::phaseAt(500) << qint64(600);
        QTest::newRow("back at rest, next cycle") << qint64(1200) << 0.0 << qint64(1300);
    }

    void nextStepSkipsInvisibleChanges()
    {
        QFETCH(qint64, nowMs);
        QFETCH(qreal, shownPhase);
        QFETCH(qint64, dueMs);
        QCOMPARE(PulseClock::nextStepAt(nowMs, shownPhase), dueMs);
    }

    // A timer is never exactly on time: the step shows the mark it was set
    // for, so a late one at a turn draws the turn, not a sliver short of it,
    // and an early one draws nothing until its mark.
    void stepShowsItsMark_data()
    {
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<qreal>("shownPhase");
        QTest::addColumn<qreal>("stepPhase"); // -1: no step drawn
        const qreal nearTheHeight = PulseClock::phaseAt(500);
        QTest::newRow("on time") << qint64(600) << nearTheHeight << 1.0;
        QTest::newRow("3 ms late at the height") << qint64(603) << nearTheHeight << 1.0;
        QTest::newRow("2 ms early for the height") << qint64(598) << nearTheHeight << -1.0;
        QTest::newRow("a mark late, past the height") << qint64(655) << nearTheHeight << -1.0;
        QTest::newRow("late half way out") << qint64(310) << PulseClock::phaseAt(250) << 0.5;
        QTest::newRow("late back at rest") << qint64(1204) << PulseClock::phaseAt(1100) << 0.0;
    }

    void stepShowsItsMark()
    {
        QFETCH(qint64, nowMs);
        QFETCH(qreal, shownPhase);
        QFETCH(qreal, stepPhase);
        const std::optional<qreal> shown = PulseClock::stepPhaseAt(nowMs, shownPhase);
        if (stepPhase < 0) {
            QVERIFY2(!shown, qPrintable(QString::number(shown.value_or(-1))));
        } else {
            QVERIFY(shown);
            QVERIFY2(qAbs(*shown - stepPhase) < 1e-9, qPrintable(QString::number(*shown)));
        }
    }

    // Steps only while running, a handful a second, each one visible but
    // none a jump; a stopped dot rests at its normal size.
    void stepsOnlyWhileRunning()
    {
        PulseClock clock;
        QList<qreal> phases;
        connect(&clock, &PulseClock::phaseChanged, &clock, [&] { phases.append(clock.phase()); });
        QTest::qWait(200);
        QVERIFY(phases.isEmpty());

        clock.setRunning(true);
        QTest::qWait(1200);
        // A whole cycle: 24 marks of 50 ms, the 4 beside the turns skipped,
        // far from a display's rate.
        QVERIFY2(phases.size() >= 14 && phases.size() <= 22, qPrintable(QString::number(phases.size())));
        qreal shown = 0;
        for (const qreal phase : std::as_const(phases)) {
            QVERIFY2(qAbs(phase - shown) >= PulseClock::kLeastVisibleChange, qPrintable(QString::number(phase)));
            QVERIFY2(qAbs(phase - shown) < 0.25, qPrintable(QString::number(phase)));
            shown = phase;
        }

        clock.setRunning(false);
        QCOMPARE(clock.phase(), 0.0);
        const qsizetype afterStop = phases.size();
        QTest::qWait(200);
        QCOMPARE(phases.size(), afterStop);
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
