// A user's input allows one action, for a short time only.
#include "web/user_activation.h"

#include <QTest>

using namespace ordalis;
using namespace std::chrono_literals;

class UserActivationTest : public QObject
{
    Q_OBJECT

private slots:
    void oneActionPerInput()
    {
        UserActivation activation(10s);
        QVERIFY(!activation.isActive());
        QVERIFY(!activation.consume());
        activation.grant();
        QVERIFY(activation.isActive());
        QVERIFY(activation.consume());
        QVERIFY(!activation.isActive());
        QVERIFY(!activation.consume());
        // Two inputs before an action still allow one.
        activation.grant();
        activation.grant();
        QVERIFY(activation.consume());
        QVERIFY(!activation.consume());
    }

    void inputGrowsStale()
    {
        UserActivation activation(50ms);
        activation.grant();
        QTest::qWait(120);
        QVERIFY(!activation.isActive());
        QVERIFY(!activation.consume());
        activation.grant();
        QVERIFY(activation.consume());
    }
};

QTEST_GUILESS_MAIN(UserActivationTest)
#include "tst_user_activation.moc"
