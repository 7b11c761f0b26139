// Which platform theme gives the app the desktop's own file dialogs.
#include "launch/file_dialog_theme.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestFileDialogTheme : public QObject
{
    Q_OBJECT

private slots:
    void theme_data()
    {
        // A null QString in the first two columns means that the variable is not set at all; in
        // the last one it means that no theme is forced.
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("chosenTheme");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected");

        const QString portal = u"xdgdesktopportal"_s;
        QTest::newRow("GNOME") << u"GNOME"_s << QString() << true << portal;
        QTest::newRow("KDE") << u"KDE"_s << QString() << true << portal;
        QTest::newRow("several names") << u"ubuntu:GNOME"_s << QString() << true << portal;
        // No desktop session (a bare window manager, the tests): Qt decides.
        QTest::newRow("no desktop") << QString() << QString() << true << QString();
        // Blanks alone count as no desktop, although the variable is set.
        QTest::newRow("blank desktop") << u"  "_s << QString() << true << QString();
        // The user's own choice stands.
        QTest::newRow("user's theme") << u"GNOME"_s << u"gtk3"_s << true << QString();
        QTest::newRow("theme not installed") << u"GNOME"_s << QString() << false << QString();
    }

    void theme()
    {
        QFETCH(QString, desktop);
        QFETCH(QString, chosenTheme);
        QFETCH(bool, installed);
        QFETCH(QString, expected);

        // Starts empty, so the desktop and theme of the session that runs the tests cannot change
        // a row's result.
        QProcessEnvironment environment;
        // Tests for null rather than empty, so the blank desktop still reaches the environment as
        // a set variable, while the null one leaves it out.
        if (!desktop.isNull())
            environment.insert(u"XDG_CURRENT_DESKTOP"_s, desktop);
        if (!chosenTheme.isNull())
            environment.insert(u"QT_QPA_PLATFORMTHEME"_s, chosenTheme);
        QCOMPARE(ordalis::fileDialogTheme(environment, installed), expected);
    }

    // Debian's qt6-xdgdesktopportal-platformtheme, which the package depends on.
    void portalThemeIsInstalled() { QVERIFY(ordalis::portalThemeInstalled()); }
};

// The choice needs only an environment and a flag, so no GUI application, and no display, is
// started.
QTEST_GUILESS_MAIN(TestFileDialogTheme)
#include "tst_file_dialog_theme.moc"
