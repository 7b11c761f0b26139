#include "base/app_log.h"
#include "base/console.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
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
    void controlCharactersAreEscaped_data();
    void controlCharactersAreEscaped();
    void everyControlCharacterHasVisibleEscape();
    void longLinesAreCut_data();
    void longLinesAreCut();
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

void TestAppLog::controlCharactersAreEscaped_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");

    QTest::newRow("multi-line message") << u"JS ERROR: TypeError\n  at mtScrollArriba (perfil.js:12)\r\n"_s
                                        << uR"(JS ERROR: TypeError\n  at mtScrollArriba (perfil.js:12)\r\n)"_s;
    QTest::newRow("forged line") << u"JS: x\nCSV file written: /etc/passwd"_s
                                 << uR"(JS: x\nCSV file written: /etc/passwd)"_s;
    QTest::newRow("NUL and terminal escape")
        << u"JS: a"_s + QChar(0) + u"b\x1b[2J\x1b[31mrojo"_s << uR"(JS: a\x00b\x1B[2J\x1B[31mrojo)"_s;
    QTest::newRow("tab, DEL and C1") << u"a\tb\x7f c\u0085d\u009f e\u0080"_s << uR"(a\tb\x7F c\x85d\x9F e\x80)"_s;
    QTest::newRow("line and paragraph separators") << u"a\u2028b\u2029c"_s << uR"(a\u2028b\u2029c)"_s;
    QTest::newRow("vertical tab, form feed, unit separator") << u"\v\f\x1f"_s << uR"(\x0B\x0C\x1F)"_s;

    QTest::newRow("right-to-left override and isolates")
        << u"factura\u202Efdp.exe \u2066x\u2069 \u200F"_s << uR"(factura\u202Efdp.exe \u2066x\u2069 \u200F)"_s;

    // Ordinary text, right up to the edges of the control ranges, is kept.
    QTest::newRow("accents and emoji") << u"Año: café, ñandú 😀 5€"_s << u"Año: café, ñandú 😀 5€"_s;
    QTest::newRow("backslashes and quotes") << uR"(C:\dir\n "x" \x00)"_s << uR"(C:\dir\n "x" \x00)"_s;
    QTest::newRow("next to the ranges") << u" ~\u00a0\u00ff\u200d\u2027\u202f\u2065\u206a"_s
                                        << u" ~\u00a0\u00ff\u200d\u2027\u202f\u2065\u206a"_s;
}

// Page text (MTLOG messages, addresses, file names) goes into log lines: no
// character of it may start a line of its own or drive the terminal.
void TestAppLog::controlCharactersAreEscaped()
{
    QFETCH(QString, message);
    QFETCH(QString, written);

    ConsoleCapture console;
    ordalis::mtLog(message);
    ordalis::perfil::mtLog(message);

    QCOMPARE(console.lines().size(), 2);
    QVERIFY2(console.lines().at(0).endsWith(u"] [MT] "_s + written), qPrintable(console.lines().at(0)));
    QCOMPARE(console.lines().at(1), u"[MT PERFIL] "_s + written);
}

void TestAppLog::everyControlCharacterHasVisibleEscape()
{
    QSet<QString> escapes;
    for (char32_t code = 0; code <= 0xFFFF; ++code) {
        const auto c = char16_t(code);
        const QString text(QChar{c});
        const QString escaped = ordalis::escapeControlCharacters(text);
        if (!ordalis::isControlCharacter(c)) {
            QCOMPARE(escaped, text);
            continue;
        }
        // Printable ASCII, and told apart from every other escape.
        QVERIFY2(escaped.startsWith(u'\\') && escaped.size() >= 2, qPrintable(escaped));
        for (const QChar e : escaped)
            QVERIFY2(e.unicode() > 0x20 && e.unicode() < 0x7F, qPrintable(escaped));
        escapes.insert(escaped);
    }
    // C0 (32), DEL, C1 (32), U+2028 and U+2029, and the bidirectional
    // controls: two marks, five embeddings and overrides, four isolates.
    QCOMPARE(escapes.size(), 32 + 1 + 32 + 2 + 2 + 5 + 4);
}

void TestAppLog::longLinesAreCut_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");
    const QString longest(ordalis::kMaxLineLength, u'a');
    QTest::newRow("at the limit") << longest << longest;
    QTest::newRow("one over") << longest + u'b' << longest + u"...(+1 caracteres)"_s;
    QTest::newRow("a 10,000 character title")
        << QString(10000, u't') << QString(ordalis::kMaxLineLength, u't') + u"...(+5904 caracteres)"_s;
    // An emoji across the limit goes whole to the part left out.
    QTest::newRow("surrogate pair at the cut") << QString(ordalis::kMaxLineLength - 1, u'a') + u"😀z"_s
                                               << QString(ordalis::kMaxLineLength - 1, u'a') + u"...(+3 caracteres)"_s;
    // Cut first, escaped after: an escape is never split.
    QTest::newRow("control character at the cut")
        << QString(ordalis::kMaxLineLength - 1, u'a') + u"\x1bzz"_s
        << QString(ordalis::kMaxLineLength - 1, u'a') + uR"(\x1B...(+2 caracteres))"_s;
}

// Page text (titles, addresses, messages) goes into log lines: one line
// costs at most a few kilobytes, whatever the page supplies.
void TestAppLog::longLinesAreCut()
{
    QFETCH(QString, message);
    QFETCH(QString, written);

    ConsoleCapture console;
    ordalis::consoleWrite(message);
    QCOMPARE(console.lines(), QStringList{written});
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
