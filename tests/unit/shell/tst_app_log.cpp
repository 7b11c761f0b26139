#include "shell/app_log.h"
#include "shell/console.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using ordalis::ConsoleCapture;

namespace {

std::chrono::system_clock::time_point localTimePoint(QDate date, QTime time, int extraMicros)
{
    const qint64 msecs = QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch();
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(msecs))
           + std::chrono::microseconds(extraMicros);
}

} // namespace

class TestAppLog : public QObject
{
    Q_OBJECT

private slots:
    void lineShapeIsLocalIsoTimeThenTag();
    void suppression_data();
    void suppression();
    void multiLineMessageIsOneUnchangedLine();
    void timestamp_data();
    void timestamp();
};

void TestAppLog::lineShapeIsLocalIsoTimeThenTag()
{
    ConsoleCapture console;
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    ordalis::mtLog(u"NAV: https://www.ordalis.app/"_s);
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);

    QCOMPARE(console.lines().size(), 1);
    const QString line = console.lines().constFirst();
    static const QRegularExpression shape(
        uR"(^\[(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3})(\d{3})?\] \[MT\] NAV: https://www\.ordalis\.app/$)"_s);
    const QRegularExpressionMatch match = shape.match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));

    // The stamp is local wall-clock time (the test runs in a zone away from UTC).
    const QDateTime stamp = QDateTime::fromString(match.captured(1), u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    QVERIFY(stamp.isValid());
    QVERIFY2(stamp >= before && stamp <= after, qPrintable(line));
}

void TestAppLog::suppression_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("dropped");

    QTest::newRow("resumen alone") << u"mt_action=resumen"_s << true;
    QTest::newRow("resumen inside a URL")
        << u"NAV: https://www.ordalis.app/api.php?x=1&mt_action=resumen&y=2"_s << true;
    QTest::newRow("resumen at the end") << u"fetch mt_action=resumen"_s << true;
    QTest::newRow("disp_estado at the start") << u"mt_action=disp_estado ok"_s << true;
    QTest::newRow("disp_estado on a second line") << u"respuesta\n?mt_action=disp_estado"_s << true;
    QTest::newRow("other action") << u"NAV: /api.php?mt_action=agenda"_s << false;
    QTest::newRow("action name only") << u"resumen disp_estado"_s << false;
    QTest::newRow("broken key") << u"mt_action =resumen"_s << false;
    QTest::newRow("upper case is another text") << u"MT_ACTION=RESUMEN"_s << false;
    QTest::newRow("empty message") << QString() << false;
}

void TestAppLog::suppression()
{
    QFETCH(QString, message);
    QFETCH(bool, dropped);

    ConsoleCapture console;
    ordalis::mtLog(message);
    ordalis::perfil::mtLog(message);

    if (dropped) {
        QVERIFY2(console.lines().isEmpty(), qPrintable(console.lines().join(u'|')));
        return;
    }
    QCOMPARE(console.lines().size(), 2);
    QVERIFY(console.lines().at(0).endsWith(u"] [MT] "_s + message));
    // The profile side's log has its own prefix and no time.
    QCOMPARE(console.lines().at(1), u"[MT PERFIL] "_s + message);
}

void TestAppLog::multiLineMessageIsOneUnchangedLine()
{
    ConsoleCapture console;
    const QString message = u"JS ERROR: TypeError\n  at mtScrollArriba (perfil.js:12)\n"_s;
    ordalis::mtLog(message);
    ordalis::perfil::mtLog(message);

    QCOMPARE(console.lines().size(), 2);
    QVERIFY(console.lines().at(0).endsWith(u"] [MT] "_s + message));
    QCOMPARE(console.lines().at(1), u"[MT PERFIL] "_s + message);
}

void TestAppLog::timestamp_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("extraMicros");
    QTest::addColumn<QString>("expected");

    const QDate date(2025, 3, 1);
    QTest::newRow("micros present") << date << QTime(9, 15, 2, 123) << 456 << u"2025-03-01T09:15:02.123456"_s;
    QTest::newRow("whole millisecond") << date << QTime(9, 15, 2, 123) << 0 << u"2025-03-01T09:15:02.123"_s;
    QTest::newRow("micros with trailing zeros")
        << date << QTime(9, 15, 2, 123) << 400 << u"2025-03-01T09:15:02.123400"_s;
    QTest::newRow("one microsecond") << date << QTime(9, 15, 2, 0) << 1 << u"2025-03-01T09:15:02.000001"_s;
    QTest::newRow("whole second") << date << QTime(9, 15, 2, 0) << 0 << u"2025-03-01T09:15:02.000"_s;
    QTest::newRow("last microsecond of the year")
        << QDate(2024, 12, 31) << QTime(23, 59, 59, 999) << 999 << u"2024-12-31T23:59:59.999999"_s;
    QTest::newRow("midnight") << QDate(2025, 1, 1) << QTime(0, 0) << 0 << u"2025-01-01T00:00:00.000"_s;
}

void TestAppLog::timestamp()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(int, extraMicros);
    QFETCH(QString, expected);

    QCOMPARE(ordalis::mtLogTimestamp(localTimePoint(date, time, extraMicros)), expected);
}

int main(int argc, char *argv[])
{
    // A zone three hours behind UTC, with no daylight saving: a stamp written
    // in UTC instead of local time shows up as a three-hour shift.
    qputenv("TZ", "<-03>3");
    QCoreApplication app(argc, argv);
    TestAppLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_log.moc"
