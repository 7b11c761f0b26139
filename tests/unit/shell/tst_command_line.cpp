#include "launch/command_line.h"
#include "launch/qt_arguments.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void helpNamesTheOptions();
    void helpListsTheShortcuts();
    void displayOptionsForTheChoice_data();
    void displayOptionsForTheChoice();
    void chosenPlatformGoesToQt();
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
    QTest::newRow("short version") << QStringList{u"-v"_s} << QString() << false << false << true << QString();
    QTest::newRow("version") << QStringList{u"--version"_s} << QString() << false << false << true << QString();
    QTest::newRow("no Qt help") << QStringList{u"--help-all"_s} << QString() << false << false << false
                                << u"help-all"_s;
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << QString() << false << false << false << u"bogus"_s;
    QTest::newRow("origin without value")
        << QStringList{u"--service-origin"_s} << QString() << false << false << false << u"service-origin"_s;
    QTest::newRow("positional") << QStringList{u"extra"_s} << QString() << false << false << false << u"extra"_s;
    // Qt's own options reach the parser before the application object takes
    // them out: accepted, with their values, in every spelling Qt knows.
    QTest::newRow("qt platform") << QStringList{u"-platform"_s, u"offscreen"_s, u"--version"_s} << QString() << false
                                 << false << true << QString();
    QTest::newRow("qt platform, double dash")
        << QStringList{u"--platform"_s, u"xcb"_s, u"--self-test"_s} << QString() << true << false << false << QString();
    QTest::newRow("qt platform with =") << QStringList{u"--platform=offscreen"_s, u"--service-origin"_s, origin}
                                        << origin << false << false << false << QString();
    QTest::newRow("qt flags") << QStringList{u"-reverse"_s, u"-sync"_s, u"--help"_s} << QString() << false << true
                              << false << QString();
    QTest::newRow("qt window options") << QStringList{u"-qwindowgeometry"_s, u"800x600+0+0"_s,
                                                      u"-qwindowtitle"_s,    u"Citas"_s,
                                                      u"-style"_s,           u"Fusion"_s,
                                                      u"--service-origin"_s, origin}
                                       << origin << false << false << false << QString();
    QTest::newRow("qml debugger") << QStringList{u"-qmljsdebugger=port:3768,block"_s, u"--self-test"_s} << QString()
                                  << true << false << false << QString();
    QTest::newRow("engine flags") << QStringList{u"--self-test"_s, u"--webEngineArgs"_s, u"--process-per-site"_s,
                                                 u"--remote-debugging-port"_s, u"9222"_s}
                                  << QString() << true << false << false << QString();
    QTest::newRow("qt option without its value")
        << QStringList{u"-platform"_s} << QString() << false << false << false << u"platform"_s;
    QTest::newRow("qt flag given a value")
        << QStringList{u"-reverse=yes"_s} << QString() << false << false << false << u"reverse"_s;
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
    QVERIFY2(help.startsWith(u"Usage: ordalis [options]\n"_s), qPrintable(help));
    QVERIFY2(help.contains(u"--service-origin <URL>"_s), qPrintable(help));
    QVERIFY2(help.contains(u"--self-test"_s), qPrintable(help));
    QVERIFY2(help.contains(u"--version"_s), qPrintable(help));
    // Qt's options are accepted, not advertised one by one.
    QVERIFY2(!help.contains(u"qwindowgeometry"_s), qPrintable(help));
}

void TestCommandLine::helpListsTheShortcuts()
{
    const QString help = ordalis::commandLineHelp();
    const qsizetype section = help.indexOf(u"Keyboard shortcuts:"_s);
    QVERIFY2(section > help.indexOf(u"--self-test"_s), qPrintable(help));
    const QString keys = help.mid(section);
    for (const QString &entry : {u"Ctrl+F "_s, u"Ctrl+plus, Ctrl+= "_s, u"Ctrl+minus "_s, u"Ctrl+0 "_s,
                                 u"Ctrl+wheel "_s, u"Ctrl+P "_s, u"Ctrl+R, F5 "_s, u"Esc, Alt+Left "_s,
                                 u"Mouse back button "_s, u"Ctrl+W "_s, u"Shift+F10 "_s, u"F11 "_s, u"Ctrl+Q "_s})
        QVERIFY2(keys.contains(u"\n  "_s + entry), qPrintable(entry));
    // Ctrl+W closes a page, it no longer quits.
    QVERIFY2(!keys.contains(u"Ctrl+Q, Ctrl+W"_s), qPrintable(keys));
}

// The platform and X display the user names, for the display check.
void TestCommandLine::displayOptionsForTheChoice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");

    QTest::newRow("none") << QStringList{u"--self-test"_s} << QString() << QString();
    QTest::newRow("platform") << QStringList{u"-platform"_s, u"wayland"_s} << u"wayland"_s << QString();
    QTest::newRow("platform, double dash with =") << QStringList{u"--platform=xcb"_s} << u"xcb"_s << QString();
    QTest::newRow("display") << QStringList{u"-display"_s, u":3"_s, u"-platform"_s, u"xcb"_s} << u"xcb"_s << u":3"_s;
    QTest::newRow("engine's own after --webEngineArgs")
        << QStringList{u"--webEngineArgs"_s, u"-platform"_s, u"vnc"_s} << QString() << QString();
}

void TestCommandLine::displayOptionsForTheChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    const ordalis::CommandLine options = ordalis::parseCommandLine(QStringList{u"ordalis"_s} + arguments);
    QCOMPARE(options.error, QString());
    QCOMPARE(options.platform, platform);
    QCOMPARE(options.display, display);
}

// The chosen plugin comes right after the program's name, before what is
// the web engine's; the arguments end in a null pointer as argv does.
void TestCommandLine::chosenPlatformGoesToQt()
{
    std::string program = "ordalis", engineArgs = "--webEngineArgs", flag = "--disable-gpu";
    char *argv[] = {program.data(), engineArgs.data(), flag.data(), nullptr};

    ordalis::QtArguments chosen(3, argv, u"wayland"_s);
    QCOMPARE(chosen.count(), 5);
    const QStringList given = ordalis::argumentsOf(chosen.count(), chosen.values());
    QCOMPARE(given,
             (QStringList{u"ordalis"_s, u"-platform"_s, u"wayland"_s, u"--webEngineArgs"_s, u"--disable-gpu"_s}));
    QCOMPARE(chosen.values()[chosen.count()], nullptr);

    ordalis::QtArguments asGiven(3, argv, QString());
    QCOMPARE(ordalis::argumentsOf(asGiven.count(), asGiven.values()),
             (QStringList{u"ordalis"_s, u"--webEngineArgs"_s, u"--disable-gpu"_s}));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
