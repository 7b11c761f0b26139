// A start page that never finishes, in the real app: the server answers
// nothing, or sends its page a few bytes at a time for ever. After the load
// limit (set short here) the offline screen offers a retry and the tab bar
// comes with it; a retry that stalls again is cut off again, and once the
// server answers, the retry brings the start page.
#include "app_harness.h"
#include "page_server.h"
#include "web/tab_page.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;

} // namespace

class StalledStartPageTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The limit this test runs with (see CMakeLists.txt): far below the
        // waits below, so only a load that is cut off can pass.
        QCOMPARE(TabPage::loadLimit(), std::chrono::milliseconds(3000));
        QVERIFY(m_server.start());
        m_server.setStalled(u"/"_s, PageServer::Stall::Trickle);
        QVERIFY(m_app.start(m_server.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QVERIFY(explore());
    }

    void trickleForEverIsCutOff()
    {
        QVERIFY2(m_app.waitForLine(u"[MT] CARGA CORTADA (sin terminar tras 3 s): "_s + m_server.origin(), kSlow),
                 qPrintable(m_app.lastLines()));
        QVERIFY(m_server.hits(u"/"_s) >= 1);
        QTRY_VERIFY_WITH_TIMEOUT(explore()->offline() && !explore()->loading(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(offlineScreenShown(), kSlow);
        // The tab bar comes with it: the user can reach the other tab.
        auto *bar = m_app.find<QQuickItem>(u"bottomTabs"_s);
        QVERIFY(bar);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible() && bar->height() > 0, kSlow);
        QTest::qWait(1000); // the loading cover's fade
        QVERIFY(m_app.saveScreenshot(u"stalled-start-page"_s));
    }

    void silentRetryIsCutOffAgain()
    {
        m_server.setStalled(u"/"_s, PageServer::Stall::Silent);
        const int hits = m_server.hits(u"/"_s);
        const qsizetype mark = m_app.lineMark();
        m_app.click(m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.hits(u"/"_s) > hits, kSlow);
        QVERIFY2(m_app.waitForLineSince(mark, u"[MT] CARGA CORTADA (sin terminar tras 3 s): "_s, kSlow),
                 qPrintable(m_app.lastLines()));
        QTRY_VERIFY_WITH_TIMEOUT(explore()->offline() && !explore()->loading() && !explore()->reloading(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(offlineScreenShown(), kSlow);
    }

    void retryOnceTheServerAnswers()
    {
        m_server.setPage(u"/"_s, "<!doctype html><title>Inicio</title><p id=home>inicio</p>");
        m_app.click(m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), m_server.origin() + u"/"_s, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->offline() && !explore()->loading(), kSlow);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"!!document.getElementById('home')"_s).value.toBool(), true);
        QVERIFY(m_app.find<QQuickItem>(u"bottomTabs"_s)->isVisible());
    }

private:
    TabPage *explore() const { return m_app.find<TabPage>(u"explorePageController"_s); }

    bool offlineScreenShown() const
    {
        auto *screen = m_app.findIn<QQuickItem>(u"explorePage"_s, u"noInternet"_s);
        return screen && screen->isVisible() && screen->opacity() > 0;
    }

    PageServer m_server;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(StalledStartPageTest)
#include "tst_stalled_start_page.moc"
