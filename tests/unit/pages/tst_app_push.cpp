// The app side of push while the native push bridge is missing.

#include "push/app_push.h"
#include "shell/console.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

class TestAppPush : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mtPushTelefono().reset();
        mtPushTipo().reset();
    }

    void permissionRequestRemembersTheLatestCaller()
    {
        ConsoleCapture console;
        mtPedirPushToken(u"600111222"_s, u"cliente"_s);
        mtPedirPushToken(u"611"_s, u"negocio"_s);
        QCOMPARE(mtPushTelefono(), NullableString(u"611"_s));
        QCOMPARE(mtPushTipo(), NullableString(u"negocio"_s));
        QCOMPARE(console.lines().size(), 2);
        QVERIFY(console.lines()[1].startsWith(u'['));
        QVERIFY(console.lines()[1].endsWith(u"] [MT] PUSH PERMISO ERROR: canal de push no disponible"_s));
    }

    void statusCheck_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<int>("lines");
        QTest::newRow("empty phone does nothing") << QString() << 0;
        QTest::newRow("phone") << u"612"_s << 1;
    }

    void statusCheck()
    {
        QFETCH(QString, telefono);
        QFETCH(int, lines);
        ConsoleCapture console;
        mtVerificarPushActivo(telefono, u"negocio"_s);
        QCOMPARE(console.lines().size(), lines);
        if (lines)
            QVERIFY(console.lines()[0].endsWith(u"] [MT] PUSH STATUS ERROR: canal de push no disponible"_s));
        QVERIFY(!mtPushTelefono());
        QVERIFY(!mtPushTipo());
    }
};

QTEST_MAIN(TestAppPush)
#include "tst_app_push.moc"
