#include "shell/pulse_clock.h"

#include <QSignalSpy>
#include <QtTest>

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
};

QTEST_MAIN(TestPulseClock)
#include "tst_pulse_clock.moc"
