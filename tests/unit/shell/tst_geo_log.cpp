#include "location/geo_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QList<QByteArray> linesOf(const QByteArray &content)
{
    QList<QByteArray> lines = content.split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // after the final line feed
    return lines;
}

QByteArray messageOf(const QByteArray &line)
{
    // "yyyy-MM-dd HH:mm:ss +0000 " is 26 bytes.
    return line.mid(26);
}

const QRegularExpression kStampedLine(uR"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} \+0000 )"_s);

} // namespace

class TestGeoLog : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data();
    void lineFormat();
    void firstCallCreatesDirectoryAndOneLine();
    void callsAppendInOrder();
    void lineFeedInMessageGivesTwoLines();
    void existingContentIsKept();
    void unwritableLocationIsSilent_data();
    void unwritableLocationIsSilent();
    void defaultLocationIsTheDataDirectory();
    void floodIsCountedOnceASecond();
    void kindsAreCountedApart();
    void fullFileStartsAfresh();
};

void TestGeoLog::lineFormat_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("expected");

    const QDate day(2024, 5, 1);
    QTest::newRow("UTC") << QDateTime(day, QTime(13, 45, 7), Qt::UTC) << u"APNs token ok"_s
                         << QByteArray("2024-05-01 13:45:07 +0000 APNs token ok\n");
    QTest::newRow("two hours ahead of UTC") << QDateTime(day, QTime(15, 45, 7), Qt::OffsetFromUTC, 2 * 3600) << u"msg"_s
                                            << QByteArray("2024-05-01 13:45:07 +0000 msg\n");
    QTest::newRow("behind UTC, next day in UTC")
        << QDateTime(QDate(2024, 4, 30), QTime(22, 30), Qt::OffsetFromUTC, -3 * 3600) << u"msg"_s
        << QByteArray("2024-05-01 01:30:00 +0000 msg\n");
    QTest::newRow("local time of this run")
        << QDateTime(day, QTime(10, 45, 7), Qt::LocalTime) << u"msg"_s << QByteArray("2024-05-01 13:45:07 +0000 msg\n");
    QTest::newRow("milliseconds are cut, not rounded")
        << QDateTime(day, QTime(13, 45, 7, 999), Qt::UTC) << u"msg"_s << QByteArray("2024-05-01 13:45:07 +0000 msg\n");
    QTest::newRow("empty message") << QDateTime(day, QTime(13, 45, 7), Qt::UTC) << QString()
                                   << QByteArray("2024-05-01 13:45:07 +0000 \n");
    QTest::newRow("accented text is UTF-8")
        << QDateTime(day, QTime(13, 45, 7), Qt::UTC) << u"petición ubicación"_s
        << QByteArray("2024-05-01 13:45:07 +0000 petici\xc3\xb3n ubicaci\xc3\xb3n\n");
    QTest::newRow("message unchanged") << QDateTime(day, QTime(13, 45, 7), Qt::UTC) << u"push: llamada \"x\"\tok\\n"_s
                                       << QByteArray("2024-05-01 13:45:07 +0000 push: llamada \"x\"\tok\\n\n");
}

void TestGeoLog::lineFormat()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, message);
    QFETCH(QByteArray, expected);

    QCOMPARE(ordalis::mtGeoLogLine(when, message), expected);
}

void TestGeoLog::firstCallCreatesDirectoryAndOneLine()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString documents = home.filePath(u"Documents"_s);
    QVERIFY(!QDir(documents).exists());

    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ordalis::mtGeoLogTo(documents, u"push: didFinishLaunching inicio"_s);
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

    const QByteArray content = readAll(QDir(documents).filePath(u"mtgeo.log"_s));
    QVERIFY(content.endsWith('\n'));
    const QList<QByteArray> lines = linesOf(content);
    QCOMPARE(lines.size(), 1);
    const QString line = QString::fromUtf8(lines.constFirst());
    QVERIFY2(kStampedLine.match(line).hasMatch(), qPrintable(line));
    QCOMPARE(messageOf(lines.constFirst()), QByteArray("push: didFinishLaunching inicio"));

    // Stamped now, in UTC (this run's local zone is not UTC).
    const QDateTime parsed = QDateTime::fromString(line.left(19), u"yyyy-MM-dd HH:mm:ss"_s);
    const QDateTime stamp(parsed.date(), parsed.time(), Qt::UTC);
    QVERIFY2(stamp >= before && stamp <= after, qPrintable(line));
}

void TestGeoLog::callsAppendInOrder()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    ordalis::mtGeoLogTo(home.path(), u"push: didFinishLaunching inicio"_s);
    ordalis::mtGeoLogTo(home.path(), u"push: didFinishLaunching tras super"_s);

    const QList<QByteArray> lines = linesOf(readAll(home.filePath(u"mtgeo.log"_s)));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(messageOf(lines.at(0)), QByteArray("push: didFinishLaunching inicio"));
    QCOMPARE(messageOf(lines.at(1)), QByteArray("push: didFinishLaunching tras super"));
}

void TestGeoLog::lineFeedInMessageGivesTwoLines()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    ordalis::mtGeoLogTo(home.path(), u"error CoreLocation: primera\nsegunda"_s);

    const QList<QByteArray> lines = linesOf(readAll(home.filePath(u"mtgeo.log"_s)));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(messageOf(lines.at(0)), QByteArray("error CoreLocation: primera"));
    QCOMPARE(lines.at(1), QByteArray("segunda"));
}

void TestGeoLog::existingContentIsKept()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath(u"mtgeo.log"_s);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2024-05-01 13:45:07 +0000 anterior\n");
    }
    ordalis::mtGeoLogTo(home.path(), u"nueva"_s);

    const QList<QByteArray> lines = linesOf(readAll(path));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QByteArray("2024-05-01 13:45:07 +0000 anterior"));
    QCOMPARE(messageOf(lines.at(1)), QByteArray("nueva"));
}

void TestGeoLog::unwritableLocationIsSilent_data()
{
    QTest::addColumn<QString>("blocker"); // what sits where the log must go

    QTest::newRow("directory path under a regular file") << u"file"_s;
    QTest::newRow("log path is a directory") << u"directory"_s;
}

void TestGeoLog::unwritableLocationIsSilent()
{
    QFETCH(QString, blocker);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QString directory;
    if (blocker == "file"_L1) {
        QFile file(home.filePath(u"Documents"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        directory = home.filePath(u"Documents/sub"_s);
    } else {
        directory = home.path();
        QVERIFY(QDir(directory).mkdir(u"mtgeo.log"_s));
    }
    const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ordalis::mtGeoLogTo(directory, u"linea perdida"_s);

    // Nothing created, nothing replaced.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (blocker == "file"_L1)
        QVERIFY(QFileInfo(home.filePath(u"Documents"_s)).isFile());
    else
        QVERIFY(QDir(home.filePath(u"mtgeo.log"_s)).isEmpty());
}

void TestGeoLog::defaultLocationIsTheDataDirectory()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString directory = ordalis::mtGeoLogDirectory();
    QCOMPARE(directory, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    const QString path = QDir(directory).filePath(u"mtgeo.log"_s);
    QFile::remove(path);
    const auto cleanUp = qScopeGuard([&] {
        QFile::remove(path);
        QStandardPaths::setTestModeEnabled(false);
    });

    ordalis::mtGeoLog(u"APNs token ok"_s);

    const QList<QByteArray> lines = linesOf(readAll(path));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(messageOf(lines.constFirst()), QByteArray("APNs token ok"));
}

// A caller repeating a line in a loop (a page's requests, a program on the
// bus) gets a burst written, then one line a second with the count.
void TestGeoLog::floodIsCountedOnceASecond()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    constexpr int kLines = 100;
    for (int i = 0; i < kLines; ++i)
        ordalis::mtGeoLogTo(home.path(), u"peticion de prueba id=%1 estado=1"_s.arg(i));
    const QString path = home.filePath(u"mtgeo.log"_s);
    QCOMPARE(linesOf(readAll(path)).size(), ordalis::kGeoLogBurst);

    // The count comes a second later, without another line to bring it.
    QTRY_COMPARE_WITH_TIMEOUT(linesOf(readAll(path)).size(), ordalis::kGeoLogBurst + 1, 3000);
    const QList<QByteArray> lines = linesOf(readAll(path));
    QCOMPARE(messageOf(lines.at(ordalis::kGeoLogBurst - 1)), QByteArray("peticion de prueba id=9 estado=1"));
    QCOMPARE(messageOf(lines.constLast()), "peticion de prueba id=99 estado=1 (y %1 mas en 1 s)"_ba.replace(
                                               "%1", QByteArray::number(kLines - ordalis::kGeoLogBurst - 1)));

    // While the flood lasts, a second is only counted: no new burst.
    for (int i = 0; i < kLines; ++i)
        ordalis::mtGeoLogTo(home.path(), u"peticion de prueba id=%1 estado=1"_s.arg(kLines + i));
    QCOMPARE(linesOf(readAll(path)).size(), ordalis::kGeoLogBurst + 1);
    QTRY_COMPARE_WITH_TIMEOUT(linesOf(readAll(path)).size(), ordalis::kGeoLogBurst + 2, 3000);
    QVERIFY(messageOf(linesOf(readAll(path)).constLast()).endsWith("(y 99 mas en 1 s)"));

    // After a quiet second, a line is written as it comes.
    QTest::qWait(1200);
    ordalis::mtGeoLogTo(home.path(), u"peticion de prueba id=7 estado=2"_s);
    QCOMPARE(messageOf(linesOf(readAll(path)).constLast()), QByteArray("peticion de prueba id=7 estado=2"));
}

void TestGeoLog::kindsAreCountedApart()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    for (int i = 0; i < 50; ++i)
        ordalis::mtGeoLogTo(home.path(), u"push: mensaje de prueba ignorado"_s);
    ordalis::mtGeoLogTo(home.path(), u"push: otra cosa"_s);
    const QList<QByteArray> lines = linesOf(readAll(home.filePath(u"mtgeo.log"_s)));
    QCOMPARE(lines.size(), ordalis::kGeoLogBurst + 1);
    QCOMPARE(messageOf(lines.constLast()), QByteArray("push: otra cosa"));
}

// The log has a size limit, and one old file is kept.
void TestGeoLog::fullFileStartsAfresh()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath(u"mtgeo.log"_s);
    const auto fill = [&path](char with) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(ordalis::kGeoLogMaxBytes - 10, with)) > 0;
    };
    QVERIFY(fill('a'));
    ordalis::mtGeoLogTo(home.path(), u"linea que no cabe"_s);
    QCOMPARE(QFileInfo(path + u".1"_s).size(), ordalis::kGeoLogMaxBytes - 10);
    QCOMPARE(linesOf(readAll(path)).size(), 1);
    QCOMPARE(messageOf(linesOf(readAll(path)).constFirst()), QByteArray("linea que no cabe"));

    QVERIFY(fill('b'));
    ordalis::mtGeoLogTo(home.path(), u"otra que no cabe"_s);
    QCOMPARE(readAll(path + u".1"_s).left(1), QByteArray("b"));
    QCOMPARE(QDir(home.path()).entryList(QDir::Files).size(), 2);
}

int main(int argc, char *argv[])
{
    // Three hours behind UTC, no daylight saving: a local stamp shows up.
    qputenv("TZ", "<-03>3");
    QCoreApplication app(argc, argv);
    TestGeoLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_geo_log.moc"
