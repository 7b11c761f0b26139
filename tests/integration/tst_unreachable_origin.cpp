// Starting the real app against an origin where nothing listens: both tab
// pages show the offline screen, a retry that fails again keeps it, and once
// the service is up a retry brings both pages back.
#include "app_harness.h"
#include "demo_service_process.h"
#include "shell/bottom_tabs.h"
#include "shell/no_internet.h"
#include "web/perfil.h"
#include "web/web_view_page.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;

} // namespace

class UnreachableOriginTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_port = DemoServiceProcess::freePort();
        QVERIFY(m_port > 0);
        m_origin = u"http://127.0.0.1:"_s + QString::number(m_port);
        QVERIFY(m_app.start(m_origin));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QVERIFY(explore() && perfil());
    }

    void bothTabsShowOfflineScreen()
    {
        QTRY_VERIFY_WITH_TIMEOUT(explore()->offline(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(perfil()->offline(), kSlow);
        // The failed load drops the loading covers, so the screen is seen.
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading() && !perfil()->coverShown(), kSlow);
        QVERIFY(m_app.waitForLine(u"[MT] WEB ERROR: "_s));
        QVERIFY(m_app.waitForLine(u"[MT PERFIL] WEB ERROR: "_s));
        QTRY_VERIFY_WITH_TIMEOUT(visibleOfflineScreen(), kSlow);
        QVERIFY(explore()->currentUrl().isEmpty());
    }

    void retryWhileStillUnreachableShowsOfflineScreenAgain()
    {
        const qsizetype mark = m_app.lineMark();
        m_app.click(m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s));
        // Both pages try again and fail again.
        QVERIFY(m_app.waitForLineSince(mark, u"[MT] NAV CHECK: "_s + m_origin, kSlow));
        const QString perfilRetry = m_origin + u"/perfil/#encurso"_s;
        QVERIFY(m_app.waitForLineSince(mark, u"[MT PERFIL] NAV CHECK: "_s + perfilRetry, kSlow));
        QVERIFY(m_app.waitForLineSince(mark, u"[MT] WEB ERROR: "_s, kSlow));
        QVERIFY(m_app.waitForLineSince(mark, u"[MT PERFIL] WEB ERROR: "_s, kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(explore()->offline() && perfil()->offline(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(visibleOfflineScreen(), kSlow);
        // The screen is ready for another tap.
        auto *screen = m_app.findIn(u"explorePage"_s, u"noInternet"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->property("state").value<NoInternet *>()->busy(), kSlow);
    }

    void retryAfterServiceStartsRecovers()
    {
        QVERIFY(m_service.start(m_port));
        QCOMPARE(m_service.origin(), m_origin);

        m_app.click(m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), m_origin + u"/"_s, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->offline() && !explore()->loading(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.findIn(u"explorePage"_s, u"noInternet"_s), kSlow);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"!!document.getElementById('dlgResult')"_s).value.toBool(),
                 true);

        // The profile page retries its own target.
        QTRY_COMPARE_WITH_TIMEOUT(perfil()->currentUrl(), m_origin + u"/perfil/#encurso"_s, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!perfil()->offline() && !perfil()->reloading(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.findIn(u"perfilPage"_s, u"noInternet"_s), kSlow);

        // The first page that loaded resolved the start mode: the tab bar shows.
        auto *bar = m_app.find<QQuickItem>(u"bottomTabs"_s);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), kSlow);
    }

private:
    WebViewPage *explore() const { return m_app.find<WebViewPage>(u"explorePageController"_s); }
    Perfil *perfil() const { return m_app.find<Perfil>(u"perfilPageController"_s); }

    bool visibleOfflineScreen() const
    {
        auto *screen = m_app.findIn<QQuickItem>(u"explorePage"_s, u"noInternet"_s);
        auto *retry = m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s);
        return screen && screen->isVisible() && retry && retry->isVisible();
    }

    quint16 m_port = 0;
    QString m_origin;
    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(UnreachableOriginTest)
#include "tst_unreachable_origin.moc"
