// A page's render process dies wherever the page is: shown, in the hidden
// tab, under a pushed page, or in a pushed page, killed or run out of memory
// by the page or by a frame of another site in it. The app lives on, the
// page says that it stopped working (not that the connection was lost) once
// it is shown, and retry brings it back.
#include "app_harness.h"
#include "base/app_locale.h"
#include "demo_service_process.h"
#include "foreign_frame.h"
#include "page_server.h"
#include "shell/tabs.h"
#include "web/tab_page.h"
#include "web/web_view_adapter.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;

enum class Victim {
    ShownTab,   // Explore, shown
    HiddenTab,  // the profile tab while Explore is shown
    CoveredTab, // Explore under a pushed page
    PushedPage, // the pushed page itself
};

enum class Death {
    Killed,           // kill -9 of the render process
    OutOfMemory,      // the page's script exhausts the JavaScript heap
    FrameOutOfMemory, // a frame of another site in the page does
};

// Grows the heap until the engine gives up on the render process.
const QString kExhaustMemory =
    u"(function () { var hoard = []; for (;;) hoard.push(new Array(1 << 20).fill(1.5)); })()"_s;

} // namespace

Q_DECLARE_METATYPE(Victim)
Q_DECLARE_METATYPE(Death)

class RendererCrashesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_foreign.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QVERIFY(explore() && perfil() && tabs());
        QTRY_COMPARE_WITH_TIMEOUT(explore()->currentUrl(), m_service.origin() + u"/"_s, kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(perfil()->currentUrl(), m_service.origin() + u"/perfil/"_s, kSlow);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }

    void renderProcessDeathLeavesTheAppAliveAndRetryRecovers_data()
    {
        QTest::addColumn<Victim>("victim");
        QTest::addColumn<Death>("death");
        QTest::newRow("shown tab killed") << Victim::ShownTab << Death::Killed;
        QTest::newRow("hidden tab killed") << Victim::HiddenTab << Death::Killed;
        QTest::newRow("covered tab killed") << Victim::CoveredTab << Death::Killed;
        QTest::newRow("pushed page killed") << Victim::PushedPage << Death::Killed;
        QTest::newRow("hidden tab out of memory") << Victim::HiddenTab << Death::OutOfMemory;
        QTest::newRow("shown tab, a frame out of memory") << Victim::ShownTab << Death::FrameOutOfMemory;
    }

    void renderProcessDeathLeavesTheAppAliveAndRetryRecovers()
    {
        QFETCH(Victim, victim);
        QFETCH(Death, death);
        QVERIFY(m_app.backToTabs());
        m_app.click(m_app.find<QQuickItem>(u"tabExplore"_s));
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->selectedIndex(), 0, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!explore()->loading() && !perfil()->loading(), kSlow);

        if (victim == Victim::CoveredTab || victim == Victim::PushedPage) {
            QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(m_service.origin() + u"/negocio/barberia-sur"_s)));
            QTRY_VERIFY_WITH_TIMEOUT(m_app.depth() == 2 && !m_app.navigatorBusy(), kSlow);
            QTRY_VERIFY_WITH_TIMEOUT(!m_app.topController()->property("loading").toBool(), kSlow);
        }
        QQuickItem *view = victimView(victim);
        QVERIFY(view);
        const qint64 pid = renderPid(view);
        QVERIFY(pid > 0);

        const qsizetype mark = m_app.lineMark();
        switch (death) {
        case Death::Killed:
            QVERIFY(killRenderProcess(pid));
            break;
        case Death::OutOfMemory:
            QVERIFY(m_app.startScript(view->objectName(), kExhaustMemory));
            break;
        case Death::FrameOutOfMemory:
            QVERIFY(embedForeignFrame(m_app, m_foreign, scriptPage(kExhaustMemory)));
            break;
        }
        QVERIFY2(m_app.waitForLineSince(mark, u"WEB PROCESS TERMINADO: "_s, 60000), qPrintable(m_app.lastLines()));
        // The app outlives its renderer: it goes on answering and drawing.
        QTest::qWait(500);
        QVERIFY(!m_app.window()->grabWindow().isNull());

        switch (victim) {
        case Victim::ShownTab:
            QVERIFY(recoversOnRetry(u"explorePage"_s, explore()));
            break;
        case Victim::HiddenTab:
            QVERIFY(perfil()->offline());
            m_app.click(m_app.find<QQuickItem>(u"tabProfile"_s));
            QTRY_COMPARE_WITH_TIMEOUT(tabs()->selectedIndex(), 1, kSlow);
            QVERIFY(recoversOnRetry(u"perfilPage"_s, perfil()));
            break;
        case Victim::CoveredTab:
            QVERIFY(explore()->offline());
            QVERIFY(m_app.backToTabs());
            QVERIFY(recoversOnRetry(u"explorePage"_s, explore()));
            break;
        case Victim::PushedPage:
            // A pushed page loads itself again once, in a new process.
            QTRY_VERIFY_WITH_TIMEOUT(renderPid(view) > 0 && renderPid(view) != pid, kSlow);
            QTRY_VERIFY_WITH_TIMEOUT(!m_app.topController()->property("loading").toBool(), kSlow);
            QCOMPARE(AppHarness::runScript(m_app.topPage()->property("webAdapter").value<WebViewAdapter *>(),
                                           u"location.pathname"_s, kSlow)
                         .text(),
                     u"/negocio/barberia-sur"_s);
            break;
        }
    }

private:
    TabPage *explore() const { return m_app.find<TabPage>(u"explorePageController"_s); }
    TabPage *perfil() const { return m_app.find<TabPage>(u"perfilPageController"_s); }
    Tabs *tabs() const { return m_app.find<Tabs>(u"tabs"_s); }

    QQuickItem *victimView(Victim victim) const
    {
        switch (victim) {
        case Victim::ShownTab:
        case Victim::CoveredTab:
            return m_app.find<QQuickItem>(u"exploreWebView"_s);
        case Victim::HiddenTab:
            return m_app.find<QQuickItem>(u"perfilWebView"_s);
        case Victim::PushedPage:
            return m_app.topPage() ? m_app.topPage()->findChild<QQuickItem *>(u"pushedWebView"_s) : nullptr;
        }
        return nullptr;
    }

    static qint64 renderPid(const QQuickItem *view) { return view->property("renderProcessPid").toLongLong(); }

    // The tab page says that its page stopped; its retry loads it again.
    bool recoversOnRetry(const QString &pageName, TabPage *page) const
    {
        const auto shown = [&] {
            auto *screen = m_app.findIn<QQuickItem>(pageName, u"noInternet"_s);
            return screen && screen->isVisible();
        };
        if (!QTest::qWaitFor(shown, kSlow) || !page->offline()) {
            qWarning().noquote() << "no offline screen on" << pageName << m_app.lastLines();
            return false;
        }
        const bool spanish = AppLocale::appLanguage() == "es"_L1;
        const QStringList texts = shownTexts(m_app.findIn<QQuickItem>(pageName, u"noInternet"_s));
        const QString stopped = spanish ? u"La página dejó de funcionar"_s : u"The page stopped working"_s;
        const QString offline = spanish ? u"Sin conexión a internet"_s : u"No internet connection"_s;
        if (!texts.contains(stopped) || texts.contains(offline)) {
            qWarning().noquote() << pageName << "says" << texts;
            return false;
        }
        const bool explorePage = pageName == "explorePage"_L1;
        const qsizetype mark = m_app.lineMark();
        m_app.click(m_app.findIn<QQuickItem>(pageName, u"retryButton"_s));
        const bool back = QTest::qWaitFor([&] { return !page->offline() && !page->loading(); }, kSlow);
        if (!back)
            qWarning().noquote() << pageName << "did not come back" << m_app.lastLines();
        // The page that stopped loads again; the other tab keeps its page.
        const QStringList otherStarts =
            m_app.linesSince(mark, (explorePage ? u"[MT PERFIL] "_s : u"[MT] "_s) + u"PAGE START: "_s);
        if (!otherStarts.isEmpty())
            qWarning().noquote() << "the other tab loaded again:" << otherStarts;
        return back && otherStarts.isEmpty()
               && m_app.runScript(explorePage ? u"exploreWebView"_s : u"perfilWebView"_s, u"document.readyState"_s,
                                  kSlow)
                          .text()
                      == "complete"_L1;
    }

    DemoServiceProcess m_service;
    PageServer m_foreign;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(RendererCrashesTest)
#include "tst_renderer_crashes.moc"
