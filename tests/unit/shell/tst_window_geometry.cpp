#include "window/window_geometry.h"

#include <QTest>

class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void mtAjustarAlto_data();
    void mtAjustarAlto();
};

void TestWindowGeometry::mtAjustarAlto_data()
{
    QTest::addColumn<QRectF>("visibleFrame");
    QTest::addColumn<qreal>("titleBar");
    QTest::addColumn<qreal>("sideBorders");
    QTest::addColumn<QSizeF>("expectedContent");
    QTest::addColumn<QPointF>("expectedOrigin");

    // 820 - 28 = 792 high, 792 * 9 / 16 = 445.5 wide, 720 - 445.5 / 2 = 497.25.
    QTest::newRow("laptop screen") << QRectF(0, 80, 1440, 820) << 28.0 << 0.0 << QSizeF(445.5, 792)
                                   << QPointF(497.25, 80);
    // Side borders widen the frame, not the content; the frame stays centred.
    QTest::newRow("with side borders") << QRectF(0, 80, 1440, 820) << 28.0 << 2.0 << QSizeF(445.5, 792)
                                       << QPointF(496.25, 80);
    QTest::newRow("second screen to the right")
        << QRectF(1440, 0, 1920, 1050) << 28.0 << 0.0 << QSizeF(574.875, 1022) << QPointF(1440 + 960 - 574.875 / 2, 0);
    QTest::newRow("no title bar") << QRectF(0, 0, 900, 1600) << 0.0 << 0.0 << QSizeF(900, 1600) << QPointF(0, 0);
    // The 375 x 500 minimum does not limit the computation.
    QTest::newRow("short screen") << QRectF(0, 0, 800, 400) << 28.0 << 0.0 << QSizeF(209.25, 372)
                                  << QPointF(295.375, 0);
}

void TestWindowGeometry::mtAjustarAlto()
{
    QFETCH(QRectF, visibleFrame);
    QFETCH(qreal, titleBar);
    QFETCH(qreal, sideBorders);
    QFETCH(QSizeF, expectedContent);
    QFETCH(QPointF, expectedOrigin);

    const ordalis::WindowPlacement placement = ordalis::mtAjustarAlto(visibleFrame, titleBar, sideBorders);
    QCOMPARE(placement.contentSize, expectedContent);
    QCOMPARE(placement.frameOrigin, expectedOrigin);
}

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "tst_window_geometry.moc"
