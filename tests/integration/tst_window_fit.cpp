// The window on a desktop with a window manager that draws title bars: the
// whole window, title bar and tab bar included, is on the screen, at the
// scale the run was started with (QT_SCALE_FACTOR).
#include "app_harness.h"
#include "demo_service_process.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis::testing;

class WindowFitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
    }

    void wholeWindowIsOnTheScreen()
    {
        QQuickWindow *window = m_app.window();
        // The window manager frames the window once it is mapped.
        QTRY_VERIFY_WITH_TIMEOUT(window->frameMargins().top() > 0, 5000);
        const QRect visible = window->screen()->availableGeometry();
        QTRY_VERIFY2_WITH_TIMEOUT(visible.contains(window->frameGeometry()),
                                  qPrintable(describe(window->frameGeometry(), visible)), 5000);
        // Still 9:16 and as tall as the screen allows.
        QVERIFY(qAbs(window->width() - window->height() * 9.0 / 16.0) <= 1.0);
        QVERIFY2(window->frameGeometry().height() >= visible.height() - 1,
                 qPrintable(describe(window->frameGeometry(), visible)));
    }

    void tabBarsBottomRowIsOnTheScreen()
    {
        auto *bar = m_app.find<QQuickItem>(u"bottomTabs"_s);
        QVERIFY(bar);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible() && bar->height() > 0, 20000);
        QQuickWindow *window = m_app.window();
        QScreen *screen = window->screen();
        // Let the window settle where the window manager put it.
        QTest::qWait(500);
        QVERIFY(m_app.saveScreenshot(u"window-fit-%1x"_s.arg(screen->devicePixelRatio())));

        const QPointF rowStart = bar->mapToGlobal(QPointF(0, bar->height() - 1));
        QVERIFY2(rowStart.y() < screen->geometry().bottom(),
                 qPrintable(u"tab bar's bottom row at y=%1, screen ends at %2"_s.arg(rowStart.y())
                                .arg(screen->geometry().bottom())));

        // What the screen shows there is what the window drew there: the row
        // is on the screen and nothing of the window manager covers it.
        const QImage drawn = window->grabWindow();
        const QImage shown = screen->grabWindow(0).toImage();
        // The whole screen, title bar included, for a person to look at.
        if (const QString folder = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR"); !folder.isEmpty())
            QVERIFY(shown.save(u"%1/window-fit-screen-%2x.png"_s.arg(folder).arg(screen->devicePixelRatio())));
        const qreal ratio = screen->devicePixelRatio();
        const QPointF rowInWindow = bar->mapToScene(QPointF(0, bar->height() - 1));
        int compared = 0;
        int differing = 0;
        for (qreal x = rowInWindow.x() + 2; x < rowInWindow.x() + bar->width() - 2; x += 4) {
            const QPoint inWindow = (QPointF(x, rowInWindow.y()) * ratio).toPoint();
            const QPoint onScreen =
                ((window->mapToGlobal(QPointF(x, rowInWindow.y())) - QPointF(screen->geometry().topLeft())) * ratio)
                    .toPoint();
            if (!drawn.rect().contains(inWindow) || !shown.rect().contains(onScreen)) {
                ++differing;
                continue;
            }
            ++compared;
            const QColor a = drawn.pixelColor(inWindow);
            const QColor b = shown.pixelColor(onScreen);
            if (qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 24)
                ++differing;
        }
        QVERIFY(compared > 20);
        QVERIFY2(differing <= compared / 20,
                 qPrintable(u"%1 of %2 pixels of the tab bar's bottom row differ"_s.arg(differing).arg(compared)));
    }

private:
    static QString describe(const QRect &frame, const QRect &visible)
    {
        return u"window frame %1,%2 %3x%4 on a usable area of %5,%6 %7x%8"_s.arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height())
            .arg(visible.x())
            .arg(visible.y())
            .arg(visible.width())
            .arg(visible.height());
    }

    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(WindowFitTest)
#include "tst_window_fit.moc"
