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

int main(int argc, char *argv[])
{
    // Three hours behind UTC, no daylight saving: a local stamp shows up.
    qputenv("TZ", "<-03>3");
    QCoreApplication app(argc, argv);
    TestGeoLog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_geo_log.moc"
