// The built executable on a machine without any display: help, version and
// usage errors must be answered before Qt looks for one (it aborts when it
// finds none).
#include "small_tmpfs.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCommandLineProcess : public QObject
{
    Q_OBJECT

private slots:
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void resetsPermissionsWithoutDisplay();
    void resetThatCannotBeWrittenSaysSo();
};

namespace {

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    return environment;
}

} // namespace

void TestCommandLineProcess::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("stdoutMentions"); // empty: nothing on stdout
    QTest::addColumn<QStringList>("stderrMentions"); // empty: nothing on stderr

    const QString version = u"ordalis "_s + QStringLiteral(ORDALIS_VERSION) + u'\n';
    QTest::newRow("version") << QStringList{u"--version"_s} << 0 << QStringList{version} << QStringList{};
    QTest::newRow("short version") << QStringList{u"-v"_s} << 0 << QStringList{version} << QStringList{};
    QTest::newRow("help") << QStringList{u"--help"_s} << 0
                          << QStringList{u"Usage: ordalis [options]"_s, u"--service-origin <URL>"_s, u"--self-test"_s,
                                         u"--reset-permissions"_s,      u"Keyboard shortcuts:"_s,    u"Ctrl+R, F5"_s}
                          << QStringList{};
    QTest::newRow("version after a Qt option") << QStringList{u"-platform"_s, u"xcb"_s, u"-reverse"_s, u"--version"_s}
                                               << 0 << QStringList{version} << QStringList{};
    QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << 2 << QStringList{}
                                    << QStringList{u"ordalis: Unknown option 'bogus'."_s, u"ordalis --help"_s};
    QTest::newRow("unknown option next to help")
        << QStringList{u"--help"_s, u"--bogus"_s} << 2 << QStringList{} << QStringList{u"'bogus'"_s};
    QTest::newRow("missing value") << QStringList{u"--service-origin"_s} << 2 << QStringList{}
                                   << QStringList{u"Missing value after '--service-origin'"_s};
    QTest::newRow("stray argument") << QStringList{u"http://127.0.0.1:8080"_s} << 2 << QStringList{}
                                    << QStringList{u"Unexpected argument: http://127.0.0.1:8080"_s};
    QTest::newRow("origin that is no origin")
        << QStringList{u"--service-origin"_s, u"ftp://127.0.0.1/x"_s} << 2 << QStringList{}
        << QStringList{u"--service-origin needs an http(s) origin"_s, u"ftp://127.0.0.1/x"_s};
}

void TestCommandLineProcess::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, stdoutMentions);
    QFETCH(QStringList, stderrMentions);

    QProcess app;
    app.setProcessEnvironment(withoutDisplay());
    app.start(QStringLiteral(ORDALIS_APP_PATH), arguments);
    QVERIFY(app.waitForFinished(20'000));
    const QString out = QString::fromUtf8(app.readAllStandardOutput());
    const QString err = QString::fromUtf8(app.readAllStandardError());

    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == exitCode, qPrintable(u"exit %1; stderr: %2"_s.arg(app.exitCode()).arg(err)));
    QVERIFY2(stdoutMentions.isEmpty() == out.isEmpty(), qPrintable(out));
    QVERIFY2(stderrMentions.isEmpty() == err.isEmpty(), qPrintable(err));
    for (const QString &text : std::as_const(stdoutMentions))
        QVERIFY2(out.contains(text), qPrintable(out));
    for (const QString &text : std::as_const(stderrMentions))
        QVERIFY2(err.contains(text), qPrintable(err));
}

// Both answers are forgotten (the app asks again), in the settings file the
// app reads; everything else in it stays.
void TestCommandLineProcess::resetsPermissionsWithoutDisplay()
{
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString file = config.filePath(u"Ordalis/ordalis.conf"_s);
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(u"geolocation/authorization"_s, 2);
        settings.setValue(u"push/authorization"_s, u"denied"_s);
        settings.setValue(u"view/zoom"_s, 1.5);
    }
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(u"XDG_CONFIG_HOME"_s, config.path());
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(ORDALIS_APP_PATH), {u"--reset-permissions"_s});
    QVERIFY(app.waitForFinished(20'000));
    const QString out = QString::fromUtf8(app.readAllStandardOutput());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == 0, qPrintable(QString::fromUtf8(app.readAllStandardError())));
    QVERIFY2(out.contains(u"Permisos restablecidos"_s), qPrintable(out));

    const QSettings settings(file, QSettings::IniFormat);
    QVERIFY(!settings.contains(u"geolocation/authorization"_s));
    QVERIFY(!settings.contains(u"push/authorization"_s));
    QCOMPARE(settings.value(u"view/zoom"_s).toDouble(), 1.5);
}

// Settings on a read-only disk keep their answers: the reset says it could
// not forget them, and ends with status 1.
void TestCommandLineProcess::resetThatCannotBeWrittenSaysSo()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    ordalis::testing::SmallTmpfs disk;
    if (const QString why = disk.mount(scratch.filePath(u"config"_s), "64k"); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString file = scratch.filePath(u"config/Ordalis/ordalis.conf"_s);
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    {
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue(u"geolocation/authorization"_s, 2);
    }
    QVERIFY(disk.makeReadOnly());

    QProcessEnvironment environment = withoutDisplay();
    environment.insert(u"XDG_CONFIG_HOME"_s, scratch.filePath(u"config"_s));
    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(ORDALIS_APP_PATH), {u"--reset-permissions"_s});
    QVERIFY(app.waitForFinished(20'000));
    const QString err = QString::fromUtf8(app.readAllStandardError());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == 1, qPrintable(QString::fromUtf8(app.readAllStandardOutput())));
    QCOMPARE(err, u"ordalis: no se pudieron restablecer los permisos: no se puede escribir en "_s + file + u".\n"_s);
    QCOMPARE(QSettings(file, QSettings::IniFormat).value(u"geolocation/authorization"_s).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestCommandLineProcess)
#include "tst_command_line_process.moc"
