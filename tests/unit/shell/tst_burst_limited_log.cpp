#include "base/burst_limited_log.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using ordalis::BurstLimitedLog;

class TestBurstLimitedLog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_written.clear();
        m_log = std::make_unique<BurstLimitedLog>([this](const QString &line) { m_written.append(line); }, 4, 50ms);
    }

    // What a page logs as it works is written as it comes, repeats too.
    void linesWithinTheBurstAreWrittenAtOnce()
    {
        const QStringList lines = {u"JS: turnos:0"_s, u"JS: turnos:0"_s, u"JS: HOOK OK"_s, u"JS: click"_s};
        for (const QString &line : lines)
            m_log->write(line);
        QCOMPARE(m_written, lines);
        QTest::qWait(150);
        QCOMPARE(m_written, lines);
    }

    // A page logging in a loop: the burst, then one count an interval while
    // it goes on; a quiet interval ends it.
    void aFloodCostsALineAnInterval()
    {
        for (int i = 0; i < 1000; ++i)
            m_log->write(u"JS: linea %1"_s.arg(i));
        QCOMPARE(m_written.size(), 4);
        QTRY_COMPARE(m_written.size(), 5);
        QCOMPARE(m_written.last(), u"REGISTRO LIMITADO: 996 lineas mas en 50 ms"_s);

        // Still coming, even within the burst: counted, not written.
        for (int i = 0; i < 3; ++i)
            m_log->write(u"JS: otra"_s);
        QCOMPARE(m_written.size(), 5);
        QTRY_COMPARE(m_written.size(), 6);
        QCOMPARE(m_written.last(), u"REGISTRO LIMITADO: 3 lineas mas en 50 ms"_s);

        // That interval was within the burst: the next lines are news again.
        QTest::qWait(150);
        QCOMPARE(m_written.size(), 6);
        m_log->write(u"JS: de nuevo"_s);
        QCOMPARE(m_written.last(), u"JS: de nuevo"_s);
    }

    // Nothing counted is lost when the log goes with its page.
    void countsAreWrittenOnDestruction()
    {
        for (int i = 0; i < 6; ++i)
            m_log->write(u"JS: %1"_s.arg(i));
        m_log.reset();
        QCOMPARE(m_written.size(), 5);
        QCOMPARE(m_written.last(), u"REGISTRO LIMITADO: 2 lineas mas en 50 ms"_s);
    }

private:
    QStringList m_written;
    std::unique_ptr<BurstLimitedLog> m_log;
};

QTEST_GUILESS_MAIN(TestBurstLimitedLog)
#include "tst_burst_limited_log.moc"
