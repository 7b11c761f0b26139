// A page's live regions on their way to the screen reader: what a page
// writes there is bounded in length and in rate, and the newest words win.
#include "web/live_region_relay.h"

#include <QSignalSpy>
#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

class LiveRegionRelayTest : public QObject
{
    Q_OBJECT

private slots:
    void wordsAreTidiedAndBounded_data()
    {
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("announced");
        QTest::newRow("plain") << u"alert: ok"_s << QStringList{u"alert: ok"_s};
        QTest::newRow("runs of blanks") << u"  2 de\n\t5 "_s << QStringList{u"2 de 5"_s};
        QTest::newRow("blank only") << u" \n "_s << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("too long") << QString(LiveRegionRelay::kMaxLength + 50, u'x')
                                  << QStringList{QString(LiveRegionRelay::kMaxLength, u'x')};
    }
    void wordsAreTidiedAndBounded()
    {
        QFETCH(QString, said);
        QFETCH(QStringList, announced);
        LiveRegionRelay relay;
        QSignalSpy spy(&relay, &LiveRegionRelay::announce);
        relay.said(said);
        QStringList got;
        for (const QList<QVariant> &call : spy)
            got << call.at(0).toString();
        QCOMPARE(got, announced);
    }

    // A flood is one message at once, then the newest one a turn later;
    // what came between is dropped.
    void floodKeepsTheFirstAndTheNewest()
    {
        LiveRegionRelay relay;
        QSignalSpy spy(&relay, &LiveRegionRelay::announce);
        for (int i = 0; i < 1000; ++i)
            relay.said(QString::number(i));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), u"0"_s);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
        QCOMPARE(spy.at(1).at(0).toString(), u"999"_s);
        // Nothing waits any more: the next turn passes in silence, and words
        // after it are said at once.
        QTest::qWait(int(LiveRegionRelay::kInterval.count()) * 2);
        QCOMPARE(spy.count(), 2);
        relay.said(u"otra vez"_s);
        QCOMPARE(spy.count(), 3);
    }
};

QTEST_GUILESS_MAIN(LiveRegionRelayTest)
#include "tst_live_region_relay.moc"
