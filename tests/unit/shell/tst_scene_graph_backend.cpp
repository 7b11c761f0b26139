// Which OpenGL renderers have no GPU behind them.

#include "window/scene_graph_backend.h"

#include <QtTest>

using namespace ordalis;

class TestSceneGraphBackend : public QObject
{
    Q_OBJECT

private slots:
    void softwareRenderers_data()
    {
        QTest::addColumn<QByteArray>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true;
        QTest::newRow("softpipe") << QByteArray("softpipe") << true;
        QTest::newRow("swrast") << QByteArray("Mesa X11 swrast") << true;
        QTest::newRow("no OpenGL at all") << QByteArray() << true;
        QTest::newRow("Intel") << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << false;
        QTest::newRow("AMD") << QByteArray("AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)")
                             << false;
        QTest::newRow("virtual GPU") << QByteArray("virgl (NVIDIA GeForce GTX 1080/PCIe/SSE2)") << false;
    }

    void softwareRenderers()
    {
        QFETCH(QByteArray, renderer);
        QFETCH(bool, software);
        QCOMPARE(isSoftwareOpenGL(renderer), software);
    }
};

QTEST_MAIN(TestSceneGraphBackend)
#include "tst_scene_graph_backend.moc"
