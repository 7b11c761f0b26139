// What VectorPath draws in a real window, read back from its pixels: the
// path scaled to the item with its stroke kept, the fill rules, and the
// drawing as it was after the item left the window and came back, however
// often, whatever node the scene graph made for it then. Runs on the
// scene graph the environment picks (the raster one by default, as without
// a GPU; QT_QUICK_BACKEND=rhi for the one that draws with shaders).

#include "base/console.h"
#include "shell/vector_path.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

const QColor kRed(0xE3, 0x12, 0x0B);
const QColor kBlue(0x1E, 0x40, 0xC8);
const QColor kWhite(0xFF, 0xFF, 0xFF);

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 && qAbs(a.blue() - b.blue()) <= 8;
}

// A white window with one VectorPath at (10, 10).
class Fixture
{
public:
    Fixture()
    {
        m_window.setColor(kWhite);
        m_window.resize(120, 120);
        m_path = std::make_unique<VectorPath>(m_window.contentItem());
        m_path->setPosition({10, 10});
        m_window.show();
    }

    QQuickWindow &window() { return m_window; }
    VectorPath &path() { return *m_path; }
    // A red square outline 4 px wide, its left side over x 2 to 6.
    VectorPath &square()
    {
        m_path->setSize({24, 24});
        m_path->setPath(u"M4 4H20V20H4Z"_s);
        m_path->setStrokeWidth(4);
        m_path->setStrokeColor(kRed);
        return *m_path;
    }
    QImage grab() { return m_window.grabWindow(); }
    // The colour drawn at a point of the item.
    static QColor at(const QImage &image, QPoint itemPoint) { return image.pixelColor(itemPoint + QPoint(10, 10)); }

private:
    QQuickWindow m_window;
    std::unique_ptr<VectorPath> m_path;
};

QString describe(const QColor &colour)
{
    return colour.name(QColor::HexRgb);
}

// The points of the item not in the colour, with the colour they are in.
QString pointsNotIn(const QImage &image, const QList<QPoint> &points, const QColor &colour)
{
    QStringList wrong;
    for (const QPoint &point : points) {
        const QColor shown = Fixture::at(image, point);
        if (!near(shown, colour))
            wrong.append(u"%1,%2 is %3"_s.arg(point.x()).arg(point.y()).arg(describe(shown)));
    }
    return wrong.join(u"; "_s);
}

} // namespace

class TestVectorPath : public QObject
{
    Q_OBJECT

private slots:
    // The scene graph the cases below draw on is the one asked for.
    void drawsOnTheSceneGraphAskedFor()
    {
        Fixture fixture;
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
        const QSGRendererInterface::GraphicsApi api = fixture.window().rendererInterface()->graphicsApi();
        if (qEnvironmentVariable("QT_QUICK_BACKEND") == u"rhi"_s)
            QVERIFY2(QSGRendererInterface::isApiRhiBased(api), qPrintable(QString::number(int(api))));
        else
            QCOMPARE(api, QSGRendererInterface::Software);
    }

    void drawsItsPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSizeF>("pathSize");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("stroked");
        QTest::addColumn<int>("fillRule");
        QTest::addColumn<QList<QPoint>>("inked");
        QTest::addColumn<QList<QPoint>>("clear");

        // Twice the grid: the line runs from 4 to 44 at 24, 2 px wide, not 4.
        QTest::newRow("stroke on a grid, scaled to the item")
            << u"M2 12H22"_s << QSizeF(24, 24) << QSizeF(48, 48) << true << int(Qt::OddEvenFill)
            << QList<QPoint>{{6, 23}, {24, 24}, {42, 24}} << QList<QPoint>{{24, 22}, {24, 25}, {1, 24}, {47, 24}};
        // Twice as wide as the grid, as tall: both lines 2 px wide still.
        QTest::newRow("stroke on a grid stretched one way")
            << u"M2 12H22 M12 14V22"_s << QSizeF(24, 24) << QSizeF(48, 24) << true << int(Qt::OddEvenFill)
            << QList<QPoint>{{10, 11}, {10, 12}, {23, 18}, {24, 18}}
            << QList<QPoint>{{10, 10}, {10, 13}, {22, 18}, {25, 18}};
        QTest::newRow("stroke in the item's own points")
            << u"M0 5H20"_s << QSizeF() << QSizeF(40, 40) << true << int(Qt::OddEvenFill)
            << QList<QPoint>{{10, 5}, {18, 4}} << QList<QPoint>{{30, 5}, {10, 8}};
        // The box less a circle inside it: the corners, not the middle.
        const QString ring = u"M0 0H30V30H0Z M1 15A14 14 0 0 1 29 15A14 14 0 0 1 1 15"_s;
        QTest::newRow("even-odd fill") << ring << QSizeF(30, 30) << QSizeF(30, 30) << false << int(Qt::OddEvenFill)
                                       << QList<QPoint>{{1, 1}, {28, 28}} << QList<QPoint>{{15, 15}, {8, 15}};
        // Both turn the same way round: the circle is filled too.
        QTest::newRow("winding fill") << ring << QSizeF(30, 30) << QSizeF(30, 30) << false << int(Qt::WindingFill)
                                      << QList<QPoint>{{1, 1}, {15, 15}, {8, 15}} << QList<QPoint>{{40, 40}};
        QTest::newRow("fill scaled from its grid")
            << ring << QSizeF(30, 30) << QSizeF(60, 60) << false << int(Qt::OddEvenFill)
            << QList<QPoint>{{2, 2}, {57, 57}} << QList<QPoint>{{30, 30}, {10, 30}};
    }

    void drawsItsPath()
    {
        QFETCH(QString, path);
        QFETCH(QSizeF, pathSize);
        QFETCH(QSizeF, size);
        QFETCH(bool, stroked);
        QFETCH(int, fillRule);
        QFETCH(QList<QPoint>, inked);
        QFETCH(QList<QPoint>, clear);

        Fixture fixture;
        VectorPath &item = fixture.path();
        item.setSize(size);
        item.setPath(path);
        item.setPathSize(pathSize);
        item.setStrokeColor(stroked ? kRed : QColor(Qt::transparent));
        item.setStrokeWidth(2);
        item.setFillColor(stroked ? QColor(Qt::transparent) : kRed);
        item.setFillRule(Qt::FillRule(fillRule));
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));

        const QImage image = fixture.grab();
        const QString notInked = pointsNotIn(image, inked, kRed);
        QVERIFY2(notInked.isEmpty(), qPrintable(notInked));
        const QString notClear = pointsNotIn(image, clear, kWhite);
        QVERIFY2(notClear.isEmpty(), qPrintable(notClear));
    }

    void drawnEachTimeItComesBack_data()
    {
        QTest::addColumn<bool>("framesBetween");
        // The scene graph frees its node and makes the new one in one sync.
        QTest::newRow("out and back in one frame") << false;
        QTest::newRow("out for a frame") << true;
    }

    // Out of the window and back, its colour changed while out every other
    // time: drawn each time, in the colour it has then.
    void drawnEachTimeItComesBack()
    {
        QFETCH(bool, framesBetween);
        Fixture fixture;
        VectorPath &item = fixture.square();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
        QVERIFY(near(Fixture::at(fixture.grab(), {4, 12}), kRed));

        for (int round = 0; round < 24; ++round) {
            item.setParentItem(nullptr);
            if (framesBetween)
                QVERIFY(near(Fixture::at(fixture.grab(), {4, 12}), kWhite));
            const QColor colour = round % 4 < 2 ? kBlue : kRed;
            item.setStrokeColor(colour);
            item.setParentItem(fixture.window().contentItem());
            const QColor shown = Fixture::at(fixture.grab(), {4, 12});
            QVERIFY2(near(shown, colour), qPrintable(u"round %1: %2"_s.arg(round).arg(describe(shown))));
        }
    }

    // Nothing to draw, then something again: the item gives up its node
    // and makes one anew.
    void drawnAgainAfterDrawingNothing()
    {
        Fixture fixture;
        VectorPath &item = fixture.square();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
        for (int round = 0; round < 4; ++round) {
            item.setPath(QString());
            QVERIFY(near(Fixture::at(fixture.grab(), {4, 12}), kWhite));
            item.setPath(u"M4 4H20V20H4Z"_s);
            QVERIFY(near(Fixture::at(fixture.grab(), {4, 12}), kRed));
        }
    }

    void strokeShapedAsAsked_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("join");
        QTest::addColumn<QList<QPoint>>("inked");
        QTest::addColumn<QList<QPoint>>("clear");
        // A line from 6 to 18 at 12, 6 px wide: what lies past its end, in
        // line with it and off to a side.
        const QString line = u"M6 12H18"_s;
        const int bevel = Qt::BevelJoin;
        QTest::newRow("flat cap") << line << 6.0 << int(Qt::FlatCap) << bevel << QList<QPoint>{{17, 12}}
                                  << QList<QPoint>{{19, 12}, {20, 9}};
        QTest::newRow("square cap") << line << 6.0 << int(Qt::SquareCap) << bevel << QList<QPoint>{{19, 12}, {20, 9}}
                                    << QList<QPoint>{{22, 12}};
        QTest::newRow("round cap") << line << 6.0 << int(Qt::RoundCap) << bevel << QList<QPoint>{{19, 12}}
                                   << QList<QPoint>{{20, 9}, {22, 12}};
        // A peak at 12,4 between two lines 4 px wide, sharper than a miter
        // of two widths reaches: above it, how far the corner goes.
        const QString peak = u"M4 20L12 4L20 20"_s;
        const int square = Qt::SquareCap;
        QTest::newRow("miter, cut off at its limit") << peak << 4.0 << square << int(Qt::MiterJoin)
                                                     << QList<QPoint>{{12, 2}, {12, 3}} << QList<QPoint>{{12, -2}};
        QTest::newRow("SVG's miter, a bevel past its limit")
            << peak << 4.0 << square << int(Qt::SvgMiterJoin) << QList<QPoint>{{12, 4}}
            << QList<QPoint>{{12, 2}, {12, 1}};
        QTest::newRow("bevel join") << peak << 4.0 << square << bevel << QList<QPoint>{{12, 4}}
                                    << QList<QPoint>{{12, 2}, {12, 1}};
        QTest::newRow("round join") << peak << 4.0 << square << int(Qt::RoundJoin) << QList<QPoint>{{12, 3}}
                                    << QList<QPoint>{{12, 1}};
    }

    void strokeShapedAsAsked()
    {
        QFETCH(QString, path);
        QFETCH(qreal, width);
        QFETCH(int, cap);
        QFETCH(int, join);
        QFETCH(QList<QPoint>, inked);
        QFETCH(QList<QPoint>, clear);
        Fixture fixture;
        VectorPath &item = fixture.path();
        item.setSize({24, 24});
        item.setPathSize({24, 24});
        item.setPath(path);
        item.setStrokeColor(kRed);
        item.setStrokeWidth(width);
        item.setCapStyle(Qt::PenCapStyle(cap));
        item.setJoinStyle(Qt::PenJoinStyle(join));
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
        const QImage image = fixture.grab();
        const QString notInked = pointsNotIn(image, inked, kRed);
        QVERIFY2(notInked.isEmpty(), qPrintable(notInked));
        const QString notClear = pointsNotIn(image, clear, kWhite);
        QVERIFY2(notClear.isEmpty(), qPrintable(notClear));
    }

    void drawnAtItsOpacity_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QColor>("shown");
        // Red over white at half the item's opacity, and at a quarter where
        // the colour is half transparent itself.
        const QColor half(0xF1, 0x88, 0x85);
        const QColor quarter(0xF8, 0xC4, 0xC2);
        QTest::newRow("opaque stroke") << 255 << false << half;
        QTest::newRow("half-transparent stroke") << 128 << false << quarter;
        QTest::newRow("half-transparent fill") << 128 << true << quarter;
    }

    // Under a half-transparent parent: the item's opacity and its colours'
    // own count both.
    void drawnAtItsOpacity()
    {
        QFETCH(int, alpha);
        QFETCH(bool, filled);
        QFETCH(QColor, shown);
        Fixture fixture;
        VectorPath &item = fixture.square();
        QColor colour = kRed;
        colour.setAlpha(alpha);
        if (filled) {
            item.setStrokeColor(Qt::transparent);
            item.setFillColor(colour);
        } else {
            item.setStrokeColor(colour);
        }
        item.setOpacity(0.5);
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
        const QColor drawn = Fixture::at(fixture.grab(), filled ? QPoint(12, 12) : QPoint(4, 12));
        QVERIFY2(near(drawn, shown), qPrintable(describe(drawn)));
    }

    void badPathIsLoggedAndNotDrawn_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("logged");
        const QString truncated = u"ICONO: trazado no valido, no se dibuja (Invalid path data; path truncated.): "_s;
        QTest::newRow("numbers that do not pair") << u"M4 4H20V20 L 5"_s << truncated + u"M4 4H20V20 L 5"_s;
        QTest::newRow("an arc's flag that is no flag")
            << u"M4 4H20V20 A 2 2 0 2 1 4 20"_s << truncated + u"M4 4H20V20 A 2 2 0 2 1 4 20"_s;
        QTest::newRow("a command SVG has not") << u"M4 4H20V20 X4 20"_s << truncated + u"M4 4H20V20 X4 20"_s;
        // Read as the path's data, not as the document's markup: no circle
        // over the top left corner either.
        QTest::newRow("markup") << u"M4 4H20V20\"/><circle r=\"9"_s << truncated + u"M4 4H20V20\"/><circle r=\"9"_s;
        // No XML document can carry it.
        QTest::newRow("a control character")
            << u"M4 4H20V20\x01"_s
            << u"ICONO: trazado no valido, no se dibuja (caracteres que XML no admite): M4 4H20V20\\x01"_s;
    }

    // Path data that stops making sense is logged once, however often the
    // item is drawn anew, and nothing of it is drawn, nor what the item drew
    // before; good data after it is drawn again.
    void badPathIsLoggedAndNotDrawn()
    {
        QFETCH(QString, path);
        QFETCH(QString, logged);
        ConsoleCapture console;
        Fixture fixture;
        VectorPath &item = fixture.square();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
        QVERIFY(near(Fixture::at(fixture.grab(), {4, 12}), kRed));

        item.setPath(path);
        const QImage image = fixture.grab();
        QCOMPARE(console.linesContaining(u"ICONO:"_s).size(), 1);
        QVERIFY2(console.lines().constLast().endsWith(logged), qPrintable(console.lines().constLast()));
        for (const QPoint &point : {QPoint(12, 4), QPoint(20, 12), QPoint(4, 12), QPoint(1, 7)})
            QVERIFY2(near(Fixture::at(image, point), kWhite), qPrintable(describe(Fixture::at(image, point))));

        item.setStrokeColor(kBlue);
        QVERIFY(near(Fixture::at(fixture.grab(), {20, 12}), kWhite));
        QCOMPARE(console.linesContaining(u"ICONO:"_s).size(), 1);

        item.setPath(u"M4 4H20V20H4Z"_s);
        QVERIFY(near(Fixture::at(fixture.grab(), {20, 12}), kBlue));
        QCOMPARE(console.linesContaining(u"ICONO:"_s).size(), 1);
    }
};

int main(int argc, char *argv[])
{
    // Frames without a GPU, unless the environment asks for another scene graph.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    TestVectorPath test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_vector_path.moc"
