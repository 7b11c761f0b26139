/*
 * Checks how the home, config, data, cache and runtime folders are settled from the environment.
 * decide() takes a set of variables and the account's home, and its result holds the folders
 * together with the variables it passed over, from which the log line is made. The table and the
 * log test use made-up environments. The last test alone changes the process's own variables, and
 * there applyToEnvironment() must run before QStandardPaths is asked, because Qt reads those
 * variables itself.
 */
#include "base/session_folders.h"

#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Variables = QList<std::pair<QString, QString>>;

// Starts from an empty environment, so nothing set on the machine running the test gets in. A pair
// with an empty value is inserted too, which lets a row tell a variable set to nothing from one
// that is absent.
QProcessEnvironment environmentOf(const Variables &variables)
{
    QProcessEnvironment environment;
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    return environment;
}

// Keeps the order of the list, so the rows also fix the order of the report: HOME first, then
// config, data, cache and runtime.
QStringList ignoredNames(const ordalis::SessionFolders &folders)
{
    QStringList names;
    for (const auto &ignored : folders.ignored())
        names << ignored.variable;
    return names;
}

} // namespace

class TestSessionFolders : public QObject
{
    Q_OBJECT

private slots:
    void decide_data()
    {
        QTest::addColumn<Variables>("variables");
        QTest::addColumn<QString>("accountHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("cache");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QStringList>("ignored");

        const QString account = u"/home/ana"_s;
        QTest::newRow("all absolute") << Variables{{u"HOME"_s, u"/h"_s},
                                                   {u"XDG_CONFIG_HOME"_s, u"/c"_s},
                                                   {u"XDG_DATA_HOME"_s, u"/d"_s},
                                                   {u"XDG_CACHE_HOME"_s, u"/k"_s},
                                                   {u"XDG_RUNTIME_DIR"_s, u"/run/user/1000"_s}}
                                      << account << u"/h"_s << u"/c"_s << u"/d"_s << u"/k"_s << u"/run/user/1000"_s
                                      << QStringList{};
        // With only HOME=/h the defaults are built below it, such as /h/.config. The runtime
        // folder has no default and stays empty.
        QTest::newRow("only a home") << Variables{{u"HOME"_s, u"/h"_s}} << account << u"/h"_s << u"/h/.config"_s
                                     << u"/h/.local/share"_s << u"/h/.cache"_s << QString() << QStringList{};
        // Empty means unset: the default, and nothing to report.
        QTest::newRow("empty folders") << Variables{{u"HOME"_s, u"/h"_s},
                                                    {u"XDG_CONFIG_HOME"_s, QString()},
                                                    {u"XDG_RUNTIME_DIR"_s, QString()}}
                                       << account << u"/h"_s << u"/h/.config"_s << u"/h/.local/share"_s
                                       << u"/h/.cache"_s << QString() << QStringList{};
        // Each relative value is replaced by its default and reported. "~/.cache" is among them
        // because the tilde is expanded by a shell, not in an environment value; taken literally
        // it would name a folder called "~" under the current one.
        QTest::newRow("relative folders")
            << Variables{{u"HOME"_s, u"/h"_s},
                         {u"XDG_CONFIG_HOME"_s, u"cfg"_s},
                         {u"XDG_DATA_HOME"_s, u"./data"_s},
                         {u"XDG_CACHE_HOME"_s, u"~/.cache"_s},
                         {u"XDG_RUNTIME_DIR"_s, u"run"_s}}
            << account << u"/h"_s << u"/h/.config"_s << u"/h/.local/share"_s << u"/h/.cache"_s << QString()
            << QStringList{u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_CACHE_HOME"_s, u"XDG_RUNTIME_DIR"_s};
        // A bad value costs only its own variable: /c is still used for the config folder.
        QTest::newRow("one relative among absolute")
            << Variables{{u"HOME"_s, u"/h"_s}, {u"XDG_CONFIG_HOME"_s, u"/c"_s}, {u"XDG_DATA_HOME"_s, u"data"_s}}
            << account << u"/h"_s << u"/c"_s << u"/h/.local/share"_s << u"/h/.cache"_s << QString()
            << QStringList{u"XDG_DATA_HOME"_s};
        // A runtime folder that does not exist is the session's to mend;
        // Qt says so itself.
        QTest::newRow("runtime folder that does not exist")
            << Variables{{u"HOME"_s, u"/h"_s}, {u"XDG_RUNTIME_DIR"_s, u"/nonexistent/run"_s}} << account << u"/h"_s
            << u"/h/.config"_s << u"/h/.local/share"_s << u"/h/.cache"_s << u"/nonexistent/run"_s << QStringList{};
        // Unlike an empty XDG variable, an empty HOME is reported, since the session should have
        // set it. The account's home takes its place and the defaults are built on that one.
        QTest::newRow("empty home") << Variables{{u"HOME"_s, QString()}} << account << account
                                    << account + u"/.config"_s << account + u"/.local/share"_s << account + u"/.cache"_s
                                    << QString() << QStringList{u"HOME"_s};
        QTest::newRow("no home") << Variables{} << account << account << account + u"/.config"_s
                                 << account + u"/.local/share"_s << account + u"/.cache"_s << QString()
                                 << QStringList{u"HOME"_s};
        // The config folder is absolute and stands by itself, so replacing HOME does not touch it;
        // only the data and cache defaults move to the account's home.
        QTest::newRow("relative home") << Variables{{u"HOME"_s, u"home/ana"_s}, {u"XDG_CONFIG_HOME"_s, u"/c"_s}}
                                       << account << account << u"/c"_s << account + u"/.local/share"_s
                                       << account + u"/.cache"_s << QString() << QStringList{u"HOME"_s};
        // Both relative: the folder's default is under the account's home.
        QTest::newRow("relative home and folder")
            << Variables{{u"HOME"_s, u"."_s}, {u"XDG_CACHE_HOME"_s, u"cache"_s}} << account << account
            << account + u"/.config"_s << account + u"/.local/share"_s << account + u"/.cache"_s << QString()
            << QStringList{u"HOME"_s, u"XDG_CACHE_HOME"_s};
        // With neither home known the root is the last resort. The defaults must then be joined
        // without doubling the slash: "/.config", not "//.config".
        QTest::newRow("empty home, no account")
            << Variables{{u"HOME"_s, QString()}} << QString() << u"/"_s << u"/.config"_s << u"/.local/share"_s
            << u"/.cache"_s << QString() << QStringList{u"HOME"_s};
    }

    void decide()
    {
        // The alias is needed here: QFETCH is a macro, and the comma inside
        // QList<std::pair<QString, QString>> would split the type into two arguments.
        QFETCH(Variables, variables);
        QFETCH(QString, accountHome);
        QFETCH(QString, home);
        QFETCH(QString, config);
        QFETCH(QString, data);
        QFETCH(QString, cache);
        QFETCH(QString, runtime);
        QFETCH(QStringList, ignored);

        const auto folders = ordalis::SessionFolders::decide(environmentOf(variables), accountHome);
        QCOMPARE(folders.home(), home);
        QCOMPARE(folders.configHome(), config);
        QCOMPARE(folders.dataHome(), data);
        QCOMPARE(folders.cacheHome(), cache);
        QCOMPARE(folders.runtimeDir(), runtime);
        QCOMPARE(ignoredNames(folders), ignored);
        // There is a log line exactly when some variable was passed over, so a caller can take an
        // empty one as nothing to report.
        QCOMPARE(folders.logLine().isEmpty(), ignored.isEmpty());
    }

    // The log names each value, why it was not used and what is used
    // instead, in one line.
    void logLineSaysWhatAndWhy()
    {
        const auto folders = ordalis::SessionFolders::decide(
            environmentOf({{u"HOME"_s, QString()}, {u"XDG_CONFIG_HOME"_s, u"cfg"_s}, {u"XDG_RUNTIME_DIR"_s, u"r"_s}}),
            u"/home/ana"_s);
        // An empty value is described without quoting it, while the others are shown in quotes.
        // The runtime folder ends in "no se usa" because nothing replaces it. The data and cache
        // folders were simply unset, which is no fault, so they do not appear.
        QCOMPARE(folders.logLine(), u"CARPETAS: HOME (está vacía; se toma la de la cuenta): se usa /home/ana; "
                                    "XDG_CONFIG_HOME=\"cfg\" (no es una ruta absoluta): se usa /home/ana/.config; "
                                    "XDG_RUNTIME_DIR=\"r\" (no es una ruta absoluta): no se usa"_s);
    }

    // Qt reads the decided folders once they are applied: its own
    // locations no longer follow the relative values.
    void qtFollowsTheAppliedFolders()
    {
        // These calls change the test process itself and are not undone. The other tests do not
        // depend on it, because they pass decide() an environment of their own.
        qputenv("HOME", "");
        qputenv("XDG_CONFIG_HOME", "cfg");
        qputenv("XDG_CACHE_HOME", "cache");
        qputenv("XDG_DATA_HOME", "/d");
        qputenv("XDG_RUNTIME_DIR", "run");
        const auto folders = ordalis::SessionFolders::decide(QProcessEnvironment::systemEnvironment(), u"/home/ana"_s);
        folders.applyToEnvironment();

        QCOMPARE(qEnvironmentVariable("HOME"), u"/home/ana"_s);
        // A runtime folder that was refused is removed from the environment; left in place, its
        // relative value would still be read by Qt and by child processes.
        QVERIFY(!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"));
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), u"/home/ana/.config"_s);
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), u"/home/ana/.cache"_s);
        // /d was absolute from the start, so it must come through the applying unchanged.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), u"/d"_s);
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::HomeLocation), u"/home/ana"_s);
        // Deciding again from what was applied changes nothing.
        const auto again = ordalis::SessionFolders::decide(QProcessEnvironment::systemEnvironment(), u"/elsewhere"_s);
        QCOMPARE(again.configHome(), folders.configHome());
        QVERIFY(again.ignored().empty());
    }
};

QTEST_GUILESS_MAIN(TestSessionFolders)
#include "tst_session_folders.moc"
