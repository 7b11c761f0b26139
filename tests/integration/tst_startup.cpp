// Starting the real app against the demo service: window shape, launch
// overlay, both tabs loaded, tab bar and the start-up log lines.
#include "app_harness.h"
#include "demo_service_process.h"
#include "shell/tabs.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace ordalis::testing;

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        m_clock.start();
        QVERIFY(m_app.start(m_service.origin()));
        // What is there when the tab bar first follows the start page.
        auto *tabs = m_app.find<ordalis::Tabs>(u"tabs"_s);
        QVERIFY(tabs);
        connect(tabs, &ordalis::Tabs::redrawn, this, [this, tabs] {
            if (m_sheetsAtTheResolvedBar || tabs->currentUrl().isEmpty())
                return;
            const QObject *sheets = m_app.find(u"appSheets"_s);
            m_sheetsAtTheResolvedBar = sheets && sheets->property("item").value<QObject *>() != nullptr;
        });
    }

    void launchOverlayCoversThenGoes()
    {
        // Present at start, gone once 1700 + 350 ms have passed.
        QVERIFY(m_app.find(u"launchOverlay"_s));
        // The launch picture shows well before the fade: its white logo in
        // the middle of the window, the brand's red around it.
        const auto pictureShown = [this] {
            const QImage shot = m_app.window()->grabWindow();
            const QColor middle = shot.pixelColor(shot.width() / 2, shot.height() / 2);
            const QColor corner = shot.pixelColor(4, 4);
            const auto near = [](const QColor &a, const QColor &b) {
                return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8
                       && qAbs(a.blue() - b.blue()) <= 8;
            };
            return near(middle, Qt::white) && near(corner, QColor(0xE2, 0x25, 0x2A));
        };
        QTRY_VERIFY_WITH_TIMEOUT(pictureShown(), 1500);
        QVERIFY(m_app.saveScreenshot(u"launch-overlay"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), 4000);
        QVERIFY2(m_clock.elapsed() >= 2000, qPrintable(QString::number(m_clock.elapsed())));
    }

    void windowIsTallAndNarrow()
    {
        const QQuickWindow *window = m_app.window();
        QVERIFY(window->minimumSize() == QSize(375, 500));
        // 9:16 over the usable height of the screen.
        QTRY_COMPARE_WITH_TIMEOUT(window->height(), window->screen()->availableGeometry().height(), 2000);
        QVERIFY(qAbs(window->width() - window->height() * 9.0 / 16.0) <= 1.0);
    }

    void exploreTabLoadsAndTabBarAppears()
    {
        const QString explore = u"[MT TAB BUILD] currentUrl=\""_s + m_service.origin() + u"/\""_s;
        QVERIFY(m_app.waitForLine(explore));
        auto *bar = m_app.find<QQuickItem>(u"bottomTabs"_s);
        QVERIFY(bar);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->height(), 64.0);
        QVERIFY(m_app.waitForLine(u"[MT TAB] locale detectado: "_s));
        // Before the first page was resolved the bar was drawn empty.
        QVERIFY(m_app.countLines(u"[MT TAB BUILD] currentUrl=\"\""_s) >= 1);
    }

    // The Explore tab's start page is asked for before the profile tab's,
    // as the tab host creates them.
    void explorePageIsRequestedFirst()
    {
        QVERIFY(m_app.waitForLine(u"[MT PERFIL] PAGE START: "_s + m_service.origin() + u"/perfil/"_s, 20000));
        const auto firstIndexOf = [](const QJsonArray &requests, const QString &path) {
            for (qsizetype i = 0; i < requests.size(); ++i) {
                if (requests.at(i)[u"path"_s].toString() == path)
                    return i;
            }
            return qsizetype(-1);
        };
        QJsonArray requests;
        QTRY_VERIFY_WITH_TIMEOUT(firstIndexOf(requests = m_service.requests(), u"/perfil/"_s) >= 0, 10000);
        const qsizetype explore = firstIndexOf(requests, u"/"_s);
        const qsizetype perfil = firstIndexOf(requests, u"/perfil/"_s);
        const QByteArray seen = QJsonDocument(requests).toJson(QJsonDocument::Compact).left(600);
        QVERIFY2(explore >= 0, seen.constData());
        QVERIFY2(explore < perfil, seen.constData());
    }

    void warmUpIsLoggedWithTime()
    {
        QVERIFY(m_app.waitForLine(u"[MT] WEBVIEW WARMUP: ok"_s));
        const QString line = m_app.console().linesContaining(u"WEBVIEW WARMUP: ok"_s).constFirst();
        static const QRegularExpression shape(
            uR"(^\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?\] \[MT\] WEBVIEW WARMUP: ok$)"_s);
        QVERIFY2(shape.match(line).hasMatch(), qPrintable(line));
    }

    // The throw-away views wait for the start page: made while it loads,
    // they would hold it up. The host's runs before the profile page's.
    void warmUpWaitsForTheStartPage()
    {
        const QString startPageFinished = u"[MT] PAGE FINISH: "_s + m_service.origin() + u"/"_s;
        QVERIFY(m_app.waitForLine(startPageFinished));
        QVERIFY(m_app.waitForLine(u"[MT PERFIL] WEBVIEW WARMUP: ok"_s));
        const QStringList lines = m_app.console().lines();
        const auto firstIndexOf = [&lines](const QString &text) {
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines.at(i).contains(text))
                    return i;
            }
            return qsizetype(-1);
        };
        const qsizetype startPage = firstIndexOf(startPageFinished);
        const qsizetype hostWarmUp = firstIndexOf(u"[MT] WEBVIEW WARMUP: ok"_s);
        const qsizetype profileWarmUp = firstIndexOf(u"[MT PERFIL] WEBVIEW WARMUP: ok"_s);
        QVERIFY2(startPage >= 0, qPrintable(m_app.lastLines(40)));
        QVERIFY2(startPage < hostWarmUp, qPrintable(m_app.lastLines(40)));
        QVERIFY2(hostWarmUp < profileWarmUp, qPrintable(m_app.lastLines(40)));
    }

    // The sheets and dialogs are made after the start page has settled, and
    // not on the way to the tab bar it resolves.
    void sheetsComeAfterTheTabBar()
    {
        QVERIFY(m_app.waitForLine(u"[MT TAB] locale detectado: "_s));
        QVERIFY(m_sheetsAtTheResolvedBar.has_value());
        QVERIFY(!*m_sheetsAtTheResolvedBar);
        const QObject *sheets = m_app.find(u"appSheets"_s);
        QVERIFY(sheets);
        QTRY_VERIFY(sheets->property("item").value<QObject *>() != nullptr);
        QVERIFY(m_app.find(u"shareSheet"_s));
    }

    // The icons of the tab bar, the sheets and the notices read their path
    // data whole.
    void iconsReadTheirPaths()
    {
        QTRY_VERIFY(m_app.find(u"shareSheetIcon"_s));
        QCOMPARE(m_app.console().linesContaining(u"ICONO:"_s), QStringList());
    }

    void profileTabLoadsItsPage()
    {
        // The tab host ignores the profile page's report when it comes before
        // the Explore page resolved the initial mode, so ask the page itself.
        QObject *perfil = m_app.find(u"perfilPageController"_s);
        QVERIFY(perfil);
        QTRY_COMPARE_WITH_TIMEOUT(perfil->property("currentUrl").toString(), m_service.origin() + u"/perfil/"_s, 20000);
        QVERIFY(m_app.waitForLine(u"[MT PERFIL] PAGE START: "_s + m_service.origin() + u"/perfil/"_s));
    }

    // The executable shows its launch overlay before it builds any view:
    // the first frame waits for neither the tabs nor the web engine's views.
    void launchOverlayIsTheFirstFrame()
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ORDALIS_REPORT_FIRST_FRAME"_s, u"1"_s);
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(ORDALIS_APP_PATH), {u"--service-origin"_s, m_service.origin()});
        QString out;
        const bool built = QTest::qWaitFor(
            [&] {
                out += QString::fromUtf8(process.readAllStandardOutput());
                return out.contains(u"[MT TAB BUILD]"_s);
            },
            30000);
        process.kill();
        process.waitForFinished(10000);
        QVERIFY2(built, qPrintable(out));
        const qsizetype firstFrame = out.indexOf(u"FIRST FRAME\n"_s);
        QVERIFY2(firstFrame >= 0 && firstFrame < out.indexOf(u"[MT TAB BUILD]"_s), qPrintable(out.left(400)));
    }

    void selfTestOfTheExecutableIsClean()
    {
        QProcess process;
        process.start(QString::fromUtf8(ORDALIS_APP_PATH), {u"--self-test"_s});
        QVERIFY(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(out.contains(u" 0 failed"_s), qPrintable(out));
    }

private:
    DemoServiceProcess m_service;
    AppHarness m_app;
    QElapsedTimer m_clock;
    std::optional<bool> m_sheetsAtTheResolvedBar;
};

ORDALIS_INTEGRATION_MAIN(StartupTest)
#include "tst_startup.moc"
