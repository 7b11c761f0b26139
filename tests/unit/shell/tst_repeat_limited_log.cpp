#include "base/repeat_limited_log.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using ordalis::RepeatLimitedLog;

class TestRepeatLimitedLog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_written.clear();
        m_log = std::make_unique<RepeatLimitedLog>([this](const QString &line) { m_written.append(line); }, 50ms);
    }

    // A line repeated in a loop: once at once, then one count per interval
    // for as long as it keeps coming.
    void repeatsAreCountedInOneLine()
    {
        const QString line = u"CANAL RECHAZADO: MTLOG desde http://a"_s;
        for (int i = 0; i < 1000; ++i)
            m_log->write(line);
        QCOMPARE(m_written, QStringList{line});
        QTRY_COMPARE(m_written.size(), 2);
        QCOMPARE(m_written.at(1), line + u" (y 999 mas en 50 ms)"_s);

        // Still coming: counted, not written.
        m_log->write(line);
        m_log->write(line);
        QCOMPARE(m_written.size(), 2);
        QTRY_COMPARE(m_written.size(), 3);
        QCOMPARE(m_written.at(2), line + u" (y 2 mas en 50 ms)"_s);

        // After a quiet interval it is news again.
        QTest::qWait(150);
        QCOMPARE(m_written.size(), 3);
        m_log->write(line);
        QCOMPARE(m_written.size(), 4);
        QCOMPARE(m_written.at(3), line);
    }

    // Repeats counted elsewhere (a page's side of its channels) join the
    // count: the line once, the rest in the interval's count.
    void repeatsCountedElsewhereJoinTheCount()
    {
        const QString line = u"CANAL RECHAZADO: MTPUSH desde http://a"_s;
        m_log->write(line, 40);
        QCOMPARE(m_written, QStringList{line});
        m_log->write(line, 60);
        m_log->write(line);
        QTRY_COMPARE(m_written.size(), 2);
        QCOMPARE(m_written.at(1), line + u" (y 100 mas en 50 ms)"_s);
        // None is nothing.
        m_log->write(u"otra"_s, 0);
        QTest::qWait(150);
        QCOMPARE(m_written.size(), 2);
    }

    // Lines of their own stay apart, up to a few per interval; a page that
    // varies its text in a loop gets one line for the rest.
    void distinctLinesAreBounded()
    {
        for (int i = 0; i < 500; ++i)
            m_log->write(u"CANAL RECHAZADO: MTLOG desde data:,%1"_s.arg(i));
        QCOMPARE(m_written.size(), 8);
        QTRY_COMPARE(m_written.size(), 9);
        QCOMPARE(m_written.last(), u"REGISTRO LIMITADO: 492 lineas distintas mas en 50 ms"_s);
    }

    // Nothing counted is lost when the log goes with its page.
    void countsAreWrittenOnDestruction()
    {
        m_log->write(u"x"_s);
        m_log->write(u"x"_s);
        m_log.reset();
        QCOMPARE(m_written, (QStringList{u"x"_s, u"x (y 1 mas en 50 ms)"_s}));
    }

private:
    QStringList m_written;
    std::unique_ptr<RepeatLimitedLog> m_log;
};

QTEST_GUILESS_MAIN(TestRepeatLimitedLog)
#include "tst_repeat_limited_log.moc"
