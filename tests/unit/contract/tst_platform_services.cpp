#include "platform/connectivity.h"
#include "platform/haptics.h"

#include <QLoggingCategory>
#include <QTest>

using namespace Qt::StringLiterals;
using ordalis::HapticKind;
using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

namespace {

QtMessageHandler previousHandler = nullptr;
QStringList *hapticLogLines = nullptr;

void recordHapticLogs(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (hapticLogLines && type == QtDebugMsg && qstrcmp(context.category, "ordalis.haptics") == 0)
        hapticLogLines->append(message);
    else if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

class TestPlatformServices : public QObject
{
    Q_OBJECT

private slots:
    void connectionKinds_data();
    void connectionKinds();
    void systemConnectivityAnswersAKnownKind();
    void systemHapticsRecordsUnderItsCategory();
};

void TestPlatformServices::connectionKinds_data()
{
    QTest::addColumn<Reachability>("reachability");
    QTest::addColumn<Medium>("medium");
    QTest::addColumn<QStringList>("kinds");

    QTest::newRow("disconnected") << Reachability::Disconnected << Medium::WiFi << QStringList{u"none"_s};
    QTest::newRow("online wifi") << Reachability::Online << Medium::WiFi << QStringList{u"wifi"_s};
    QTest::newRow("online ethernet") << Reachability::Online << Medium::Ethernet << QStringList{u"ethernet"_s};
    QTest::newRow("online cellular") << Reachability::Online << Medium::Cellular << QStringList{u"mobile"_s};
    QTest::newRow("online bluetooth") << Reachability::Online << Medium::Bluetooth << QStringList{u"bluetooth"_s};
    QTest::newRow("online unknown medium") << Reachability::Online << Medium::Unknown << QStringList{u"other"_s};
    QTest::newRow("local network counts") << Reachability::Local << Medium::Ethernet << QStringList{u"ethernet"_s};
    QTest::newRow("unknown state counts as online")
        << Reachability::Unknown << Medium::Unknown << QStringList{u"other"_s};
}

void TestPlatformServices::connectionKinds()
{
    QFETCH(Reachability, reachability);
    QFETCH(Medium, medium);
    QFETCH(QStringList, kinds);
    QCOMPARE(ordalis::connectionKindsFor(reachability, medium), kinds);
}

void TestPlatformServices::systemConnectivityAnswersAKnownKind()
{
    // Whatever backend this machine has (or none), the answer is one kind the
    // pages' connectivity check understands.
    const QStringList known = {u"wifi"_s, u"ethernet"_s, u"mobile"_s, u"bluetooth"_s, u"other"_s, u"none"_s};
    const QStringList kinds = ordalis::systemConnectivity().connectionKinds();
    QCOMPARE(kinds.size(), 1);
    QVERIFY2(known.contains(kinds.first()), qPrintable(kinds.first()));
}

void TestPlatformServices::systemHapticsRecordsUnderItsCategory()
{
    QStringList lines;
    hapticLogLines = &lines;
    QLoggingCategory::setFilterRules(u"ordalis.haptics.debug=true"_s);
    previousHandler = qInstallMessageHandler(recordHapticLogs);

    ordalis::systemHaptics().play(HapticKind::HeavyImpact);
    ordalis::systemHaptics().play(HapticKind::SelectionClick);

    qInstallMessageHandler(previousHandler);
    hapticLogLines = nullptr;
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains(u"heavyImpact"_s), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(u"selectionClick"_s), qPrintable(lines[1]));
}

QTEST_GUILESS_MAIN(TestPlatformServices)
#include "tst_platform_services.moc"
