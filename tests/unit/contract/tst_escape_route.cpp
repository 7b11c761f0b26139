// Escape on a page: the page's while the user is in one of its fields, the
// app's back key otherwise and at a second Escape in a row.
#include "web/escape_route.h"

#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

class EscapeRouteTest : public QObject
{
    Q_OBJECT

private slots:
    void routes_data()
    {
        // Each step: 'F' Escape in a field, 'P' Escape elsewhere on the page,
        // 'o' any other input. Expected: for each Escape, 'p' to the page,
        // 'b' back.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("outside a field") << u"P"_s << u"b"_s;
        QTest::newRow("in a field, then again") << u"FF"_s << u"pb"_s;
        QTest::newRow("three in a field") << u"FFF"_s << u"pbp"_s;
        QTest::newRow("typing between two") << u"FoF"_s << u"pp"_s;
        QTest::newRow("field left for the page") << u"FP"_s << u"pb"_s;
        QTest::newRow("outside, then in a field") << u"PF"_s << u"bp"_s;
        QTest::newRow("click, then outside") << u"FoP"_s << u"pb"_s;
    }

    void routes()
    {
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        EscapeRoute route;
        QString seen;
        for (const QChar step : steps) {
            if (step == u'o')
                route.otherInput();
            else
                seen += route.pageTakesEscape(step == u'F') ? u'p' : u'b';
        }
        QCOMPARE(seen, expected);
    }
};

QTEST_GUILESS_MAIN(EscapeRouteTest)
#include "tst_escape_route.moc"
