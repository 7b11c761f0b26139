// SVG path data read into outlines: each command, absolute and relative,
// the short forms that icon files use, arcs, and data that stops making
// sense part way.

#include "base/svg_path_data.h"

#include <QLineF>
#include <QPainterPath>
#include <QStringList>
#include <QtMath>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

// The path's elements, one word each: "M x y", "L x y", "C x1 y1 x2 y2 x y".
QString describe(const QPainterPath &path)
{
    QStringList words;
    const auto number = [](qreal v) { return QString::number(qFuzzyIsNull(v) ? 0.0 : v, 'g', 6); };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            words << u"M %1 %2"_s.arg(number(e.x), number(e.y));
            break;
        case QPainterPath::LineToElement:
            words << u"L %1 %2"_s.arg(number(e.x), number(e.y));
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            words << u"C %1 %2 %3 %4 %5 %6"_s.arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x),
                                                  number(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            words << u"?"_s;
            break;
        }
    }
    return words.join(u", "_s);
}

int curveCount(const QPainterPath &path)
{
    int curves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        curves += path.elementAt(i).type == QPainterPath::CurveToElement ? 1 : 0;
    return curves;
}

} // namespace

class TestSvgPathData : public QObject
{
    Q_OBJECT

private slots:
    void readsEachCommand_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("elements");

        QTest::newRow("lines, absolute") << u"M1 2 L3 4 H10 V20"_s << u"M 1 2, L 3 4, L 10 4, L 10 20"_s;
        QTest::newRow("lines, relative") << u"m1 2 l3 4 h10 v-20"_s << u"M 1 2, L 4 6, L 14 6, L 14 -14"_s;
        QTest::newRow("more pairs after a moveto are lines")
            << u"M0 0 10 0 10 10 m5 5 1 1"_s << u"M 0 0, L 10 0, L 10 10, M 15 15, L 16 16"_s;
        QTest::newRow("a command's arguments repeat") << u"M0 0 h1 2 3"_s << u"M 0 0, L 1 0, L 3 0, L 6 0"_s;
        // Signs and points start numbers of their own; commas may stand
        // between arguments.
        QTest::newRow("numbers run together")
            << u"M10-5.5.5.5L-.5,1e1 2E-1-3"_s << u"M 10 -5.5, L 0.5 0.5, L -0.5 10, L 0.2 -3"_s;
        QTest::newRow("white space of every kind") << u"\t M 1\n2\r\n,3 4 "_s << u"M 1 2, L 3 4"_s;
        QTest::newRow("closepath, then relative to the subpath's start")
            << u"M1 1 l5 0 l0 5 z l2 2"_s << u"M 1 1, L 6 1, L 6 6, L 1 1, M 1 1, L 3 3"_s;
        QTest::newRow("cubic curves, absolute and relative")
            << u"M0 0 C1 2 3 4 5 6 c1 1 2 2 3 3"_s << u"M 0 0, C 1 2 3 4 5 6, C 6 7 7 8 8 9"_s;
        // S mirrors the last control point of the curve before it.
        QTest::newRow("smooth cubic after a cubic")
            << u"M0 0 C0 10 10 10 10 0 S20 -10 20 0"_s << u"M 0 0, C 0 10 10 10 10 0, C 10 -10 20 -10 20 0"_s;
        QTest::newRow("smooth cubic after a line starts at the point")
            << u"M0 0 L10 0 s5 5 10 0"_s << u"M 0 0, L 10 0, C 10 0 15 5 20 0"_s;
        // Quadratic curves become cubic ones at two thirds of the way to
        // their control point.
        QTest::newRow("quadratic curves, smooth ones mirrored")
            << u"M0 0 Q3 3 6 0 T12 0"_s << u"M 0 0, C 2 2 4 2 6 0, C 8 -2 10 -2 12 0"_s;
        QTest::newRow("an arc without a radius is a line") << u"M0 0 A0 5 0 0 1 10 0"_s << u"M 0 0, L 10 0"_s;
        QTest::newRow("an arc ending where it starts is left out")
            << u"M3 3 A5 5 0 0 1 3 3 L4 4"_s << u"M 3 3, L 4 4"_s;
        QTest::newRow("no data") << QString() << QString();
    }

    void readsEachCommand()
    {
        QFETCH(QString, data);
        QFETCH(QString, elements);
        const SvgPathData read = SvgPathData::parse(data);
        QCOMPARE(read.errorAt.value_or(-1), -1);
        QCOMPARE(describe(read.path), elements);
    }

    // Arcs as Qt draws the same part of an ellipse: each point of the
    // outline on it, ending where the data says, in as many curves as
    // quarter turns.
    void arcs_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QRectF>("ellipse");
        QTest::addColumn<qreal>("startAngle");
        QTest::addColumn<qreal>("sweep");
        QTest::addColumn<int>("curves");

        // Qt's angles turn anticlockwise on the screen, SVG's sweep flag 1 clockwise.
        const QRectF circle(0, -10, 20, 20);
        QTest::newRow("half turn, clockwise over the top")
            << u"M0 0 A10 10 0 0 1 20 0"_s << circle << 180.0 << -180.0 << 2;
        QTest::newRow("half turn, anticlockwise under") << u"M0 0 A10 10 0 0 0 20 0"_s << circle << 180.0 << 180.0 << 2;
        QTest::newRow("radii too short are made to reach")
            << u"M0 0 A1 1 0 0 1 20 0"_s << circle << 180.0 << -180.0 << 2;
        QTest::newRow("a quarter turn is one curve")
            << u"M10 0 a10 10 0 0 1 10 10"_s << QRectF(0, 0, 20, 20) << 90.0 << -90.0 << 1;
        // Its angle reckoned a hair over a quarter.
        QTest::newRow("a quarter turn of a short radius too")
            << u"M0 0 a.7 .7 0 0 1 .7 .7"_s << QRectF(-0.7, 0, 1.4, 1.4) << 90.0 << -90.0 << 1;
        // Three quarters from the top to the left: the large arc.
        QTest::newRow("large arc") << u"M10 0 A10 10 0 1 1 0 10"_s << QRectF(0, 0, 20, 20) << 90.0 << -270.0 << 3;
        QTest::newRow("small arc between the same points")
            << u"M10 0 A10 10 0 0 0 0 10"_s << QRectF(0, 0, 20, 20) << 90.0 << 90.0 << 1;
        // Flags written without a separator, as minified icons have them.
        QTest::newRow("flags run together") << u"M0 0A10 10 0 0120 0"_s << circle << 180.0 << -180.0 << 2;
        QTest::newRow("an ellipse") << u"M0 5 A20 5 0 0 1 40 5"_s << QRectF(0, 0, 40, 10) << 180.0 << -180.0 << 2;
    }

    void arcs()
    {
        QFETCH(QString, data);
        QFETCH(QRectF, ellipse);
        QFETCH(qreal, startAngle);
        QFETCH(qreal, sweep);
        QFETCH(int, curves);
        const SvgPathData read = SvgPathData::parse(data);
        QCOMPARE(read.errorAt.value_or(-1), -1);
        QCOMPARE(curveCount(read.path), curves);

        QPainterPath expected;
        expected.arcMoveTo(ellipse, startAngle);
        expected.arcTo(ellipse, startAngle, sweep);
        QVERIFY(QLineF(read.path.currentPosition(), expected.currentPosition()).length() < 1e-9);
        for (qreal t = 0; t <= 1.0; t += 0.125) {
            const QPointF point = read.path.pointAtPercent(t);
            const QPointF onEllipse = expected.pointAtPercent(t);
            QVERIFY2(QLineF(point, onEllipse).length() < 0.02, qPrintable(u"at %1: %2,%3, not %4,%5"_s.arg(t)
                                                                              .arg(point.x())
                                                                              .arg(point.y())
                                                                              .arg(onEllipse.x())
                                                                              .arg(onEllipse.y())));
        }
    }

    // Data that stops making sense: the outline up to there is kept, and
    // where it stopped is told.
    void badData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<qsizetype>("errorAt");
        QTest::addColumn<QString>("kept");
        QTest::newRow("not starting with a moveto") << u"L10 10"_s << qsizetype(0) << QString();
        QTest::newRow("an argument short") << u"M0 0 L10"_s << qsizetype(8) << u"M 0 0"_s;
        QTest::newRow("no command letter") << u"M0 0 L1 1 X2 2"_s << qsizetype(10) << u"M 0 0, L 1 1"_s;
        QTest::newRow("numbers after closepath") << u"M0 0 L1 1 Z 5 5"_s << qsizetype(12) << u"M 0 0, L 1 1, L 0 0"_s;
        QTest::newRow("an exponent without digits") << u"M0 0 L1e 2"_s << qsizetype(7) << u"M 0 0"_s;
        QTest::newRow("a flag that is not 0 or 1") << u"M0 0 A1 1 0 2 0 5 5"_s << qsizetype(12) << u"M 0 0"_s;
        QTest::newRow("a number too large") << u"M0 0 L1e999 0"_s << qsizetype(6) << u"M 0 0"_s;
        QTest::newRow("two commas") << u"M0 0 L1,,2"_s << qsizetype(8) << u"M 0 0"_s;
    }

    void badData()
    {
        QFETCH(QString, data);
        QFETCH(qsizetype, errorAt);
        QFETCH(QString, kept);
        const SvgPathData read = SvgPathData::parse(data);
        QCOMPARE(read.errorAt.value_or(-1), errorAt);
        QCOMPARE(describe(read.path), kept);
    }
};

QTEST_GUILESS_MAIN(TestSvgPathData)
#include "tst_svg_path_data.moc"
