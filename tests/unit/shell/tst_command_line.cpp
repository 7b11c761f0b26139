#include "command_line.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void helpNamesTheOptions();
};

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program name
    QTest::addColumn<QString>("serviceOrigin");
    QTest::addColumn<bool>("selfTest");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::addColumn<QString>("errorMentions"); // empty: no error

    const QString origin = u"http://127.0.0.1:8080"_s;
    QTest::newRow("nothing") << QStringList{} << QString() << false << false << false << QString();
    QTest::newRow("origin") << QStringList{u"--service-origin"_s, origin} << origin << false << false << false
                            << QString();
    QTest::newRow("origin with =") << QStringList{u"--service-origin="_s + origin} << origin << false << false << false
                                   << QString();
    QTest::newRow("self-test") << QStringList{u"--self-test"_s} << QString() << true << false << false << QString();
    QTest::newRow("self-test against an origin") << QStringList{u"--self-test"_s, u"--service-origin"_s, origin}
                                                 << origin << true << false << false << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << QString() << false << true << false << QString();
    QTest::newRow("short help") << QStringList{u"-h"_s} << QString() << false << true << false << QString();
    QTest::newRow("version") << QStringList{u"--version"_s} << QString() << false << false << true << QString();
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << QString() << false << false << false << u"bogus"_s;
    QTest::newRow("origin without value")
        << QStringList{u"--service-origin"_s} << QString() << false << false << false << u"service-origin"_s;
    QTest::newRow("positional") << QStringList{u"extra"_s} << QString() << false << false << false << u"extra"_s;
    QTest::newRow("positional after an option") << QStringList{u"--self-test"_s, u"https://www.ordalis.app"_s}
                                                << QString() << false << false << false << u"https://www.ordalis.app"_s;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, serviceOrigin);
    QFETCH(bool, selfTest);
    QFETCH(bool, help);
    QFETCH(bool, version);
    QFETCH(QString, errorMentions);

    const ordalis::CommandLine options = ordalis::parseCommandLine(QStringList{u"ordalis"_s} + arguments);
    if (!errorMentions.isEmpty()) {
        QVERIFY2(options.error.contains(errorMentions), qPrintable(options.error));
        return;
    }
    QCOMPARE(options.error, QString());
    QCOMPARE(options.serviceOrigin, serviceOrigin);
    QCOMPARE(options.selfTest, selfTest);
    QCOMPARE(options.showHelp, help);
    QCOMPARE(options.showVersion, version);
}

void TestCommandLine::helpNamesTheOptions()
{
    const QString help = ordalis::commandLineHelp();
    QVERIFY2(help.contains(u"--service-origin <URL>"_s), qPrintable(help));
    QVERIFY2(help.contains(u"--self-test"_s), qPrintable(help));
    QVERIFY2(help.contains(u"--version"_s), qPrintable(help));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
