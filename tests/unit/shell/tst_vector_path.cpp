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
            << QList<QPoint>{{6, 23}, {24, 24}, {42, 24}} << QList<QPoint>{{24, 21}, {24, 26}, {1, 24}, {47, 24}};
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
        for (const QPoint &point : inked) {
            const QColor shown = Fixture::at(image, point);
            QVERIFY2(near(shown, kRed),
                     qPrintable(u"%1,%2 is %3"_s.arg(point.x()).arg(point.y()).arg(describe(shown))));
        }
        for (const QPoint &point : clear) {
            const QColor shown = Fixture::at(image, point);
            QVERIFY2(near(shown, kWhite),
                     qPrintable(u"%1,%2 is %3"_s.arg(point.x()).arg(point.y()).arg(describe(shown))));
        }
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

    // Path data that stops making sense is logged; what came before is drawn.
    void badPathIsLoggedAndDrawnUpToThere()
    {
        ConsoleCapture console;
        Fixture fixture;
        VectorPath &item = fixture.path();
        item.setSize({24, 24});
        item.setStrokeColor(kRed);
        item.setStrokeWidth(4);
        item.setPath(u"M4 4H20V20 L"_s);
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window()));
        QCOMPARE(console.linesContaining(u"ICONO: trazado no valido desde la posicion 12: M4 4H20V20 L"_s).size(), 1);
        const QImage image = fixture.grab();
        QVERIFY(near(Fixture::at(image, {12, 4}), kRed));
        QVERIFY(near(Fixture::at(image, {20, 12}), kRed));
        QVERIFY(near(Fixture::at(image, {4, 12}), kWhite));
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
