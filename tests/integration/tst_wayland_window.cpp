// The window under a Wayland compositor (weston with its desktop's panel, on
// the test's X server): decorated, within what the panel leaves of the
// output, with the tab bar on the screen as the compositor shows it, and
// known to the compositor by the desktop entry's id.
#include "app_harness.h"
#include "demo_service_process.h"
#include "launch/app_id.h"
#include "window/wayland_usable_area.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 20000;

bool similar(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) <= 24;
}

// Where the window's drawing starts on the screen: the place where the
// screen shows a grid of points of the drawing's upper part, which is on
// screen whatever happens below it.
std::optional<QPoint> findDrawing(const QImage &screen, const QImage &drawing)
{
    QList<QPoint> samples;
    for (int y = 8; y < std::min(drawing.height(), 240); y += 29)
        for (int x = 5; x < drawing.width(); x += 37)
            samples << QPoint(x, y);
    for (int top = 0; top + 240 <= screen.height(); ++top)
        for (int left = 0; left + drawing.width() <= screen.width(); ++left) {
            const bool matches = std::all_of(samples.cbegin(), samples.cend(), [&](const QPoint &p) {
                return similar(screen.pixel(left + p.x(), top + p.y()), drawing.pixel(p));
            });
            if (matches)
                return QPoint(left, top);
        }
    return std::nullopt;
}

} // namespace

class WaylandWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), u"wayland"_s);
        QVERIFY(m_scratch.isValid());
        // The compositor's protocol log, from before the window exists.
        m_protocolLog = m_scratch.filePath(u"protocol.log"_s);
        m_protocol.start(u"weston-debug"_s, {u"-o"_s, m_protocolLog, u"proto"_s});
        QVERIFY(m_protocol.waitForStarted());
        // The desktop's panel is up: a maximised window no longer gets the
        // whole output.
        const int outputHeight = QGuiApplication::primaryScreen()->geometry().height();
        QTRY_VERIFY_WITH_TIMEOUT(ordalis::waylandMaximisedSize().value_or(QSize()).height() > 0
                                     && ordalis::waylandMaximisedSize()->height() < outputHeight,
                                 5000);

        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        auto *bar = m_app.find<QQuickItem>(u"bottomTabs"_s);
        QVERIFY(bar);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible() && bar->height() > 0, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), 5000);
    }

    void cleanupTestCase()
    {
        m_protocol.terminate();
        m_protocol.waitForFinished(2000);
    }

    void decoratedWithinTheOutput()
    {
        QQuickWindow *window = m_app.window();
        // Qt draws the title bar on Wayland: it is part of the frame.
        QTRY_VERIFY_WITH_TIMEOUT(window->frameMargins().top() > 0, 5000);
        const QRect output = window->screen()->geometry();
        QTRY_VERIFY2_WITH_TIMEOUT(
            window->frameGeometry().height() < output.height(),
            qPrintable(
                u"frame %1 px high on an output of %2"_s.arg(window->frameGeometry().height()).arg(output.height())),
            5000);
        QVERIFY(qAbs(window->width() - window->height() * 9.0 / 16.0) <= 1.0);
    }

    void tabBarIsOnTheScreen()
    {
        QQuickWindow *window = m_app.window();
        auto *bar = m_app.find<QQuickItem>(u"bottomTabs"_s);
        QVERIFY(bar);
        // Let the last frames of the start settle.
        QTest::qWait(500);
        const QImage drawing = window->grabWindow().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(drawing.size(), window->size());
        const QImage screen = screenshot();
        QVERIFY(!screen.isNull());
        if (const QString folder = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR"); !folder.isEmpty())
            QVERIFY(screen.save(folder + u"/wayland-window.png"_s));

        const std::optional<QPoint> origin = findDrawing(screen, drawing);
        QVERIFY2(origin, "the window's drawing is not on the screen");
        const QRectF barInWindow = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        const int barBottom = origin->y() + int(barInWindow.bottom()) - 1;
        QVERIFY2(barBottom < screen.height(),
                 qPrintable(u"the tab bar ends at y=%1, the screen at %2"_s.arg(barBottom).arg(screen.height())));
        // What the screen shows there is the tab bar, labels included.
        int compared = 0;
        int differing = 0;
        for (int y = int(barInWindow.top()); y < int(barInWindow.bottom()); y += 3)
            for (int x = int(barInWindow.left()) + 2; x < int(barInWindow.right()) - 2; x += 5) {
                ++compared;
                if (!similar(screen.pixel(origin->x() + x, origin->y() + y), drawing.pixel(x, y)))
                    ++differing;
            }
        QVERIFY(compared > 100);
        // The pointer may be drawn over a few of them.
        QVERIFY2(differing <= compared / 20,
                 qPrintable(u"%1 of %2 points of the tab bar differ on the screen"_s.arg(differing).arg(compared)));
    }

    void compositorKnowsTheDesktopEntrysId()
    {
        QFile log(m_protocolLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray request = "set_app_id(\"" + ordalis::kAppId.toUtf8() + "\")";
        QVERIFY2(log.readAll().contains(request), request.constData());
    }

private:
    // The whole output as the compositor shows it.
    QImage screenshot() const
    {
        const QString folder = m_scratch.filePath(u"shots"_s);
        QDir().mkpath(folder);
        QProcess shooter;
        shooter.setWorkingDirectory(folder);
        shooter.start(u"weston-screenshooter"_s, QStringList());
        if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
            return {};
        const QStringList shots = QDir(folder).entryList({u"*.png"_s}, QDir::Files, QDir::Time);
        return shots.isEmpty() ? QImage()
                               : QImage(folder + u'/' + shots.constFirst()).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir m_scratch;
    QString m_protocolLog;
    QProcess m_protocol;
    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(WaylandWindowTest)
#include "tst_wayland_window.moc"
