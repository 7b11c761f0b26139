// A tab walks its own history as a browser's window does, with keys and the
// mouse's back button sent through the X server under a window manager:
// a page the Explore tab loaded in place (the profile, "Se abre en esta
// pestaña") is left with Alt+Left, the back button or Backspace outside a
// field, and come back to with Alt+Right; Ctrl+R and F5 bring the tab home
// from it. A pushed page above still goes first.
#include "app_harness.h"
#include "demo_service_process.h"
#include "shell/tabs.h"
#include "x11_desktop.h"
#include "x_input.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
const QString kProfileLink = u"a.enlace-fila[href=\"/perfil/\"]"_s;

} // namespace

class TabHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), m_app.window()->winId(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        m_explore = m_app.find(u"explorePageController"_s);
        QVERIFY(m_explore);
        QTRY_COMPARE_WITH_TIMEOUT(exploreUrl(), home(), kSlow);
    }

    void init()
    {
        // Every case starts on the Explore tab's start page, settled.
        QVERIFY(m_app.backToTabs());
        auto *tabs = m_app.find<Tabs>(u"tabs"_s);
        tabs->onTabTap(0);
        QTRY_COMPARE(tabs->selectedIndex(), 0);
        if (exploreUrl() != home())
            m_app.load(u"exploreWebView"_s, QUrl(home()));
        QTRY_VERIFY_WITH_TIMEOUT(exploreUrl() == home() && settled(), kSlow);
    }

    void backGoesBackInTheTab_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("mouseBackButton");
        QTest::newRow("Alt+Left") << QStringList{u"alt+Left"_s} << false;
        QTest::newRow("Backspace outside a field") << QStringList{u"BackSpace"_s} << false;
        QTest::newRow("the mouse's back button") << QStringList() << true;
    }

    // The profile opened in place, then back to the start page; forward
    // again with Alt+Right. No page is pushed on the way.
    void backGoesBackInTheTab()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, mouseBackButton);
        openProfileInPlace();

        if (mouseBackButton)
            QVERIFY(clickPointer(m_app.window(), pageMiddle(), 8));
        else
            QVERIFY(typeKeys(keys));
        QTRY_COMPARE_WITH_TIMEOUT(exploreUrl(), home(), kSlow);
        QCOMPARE(m_app.depth(), 1);

        QVERIFY(typeKeys({u"alt+Right"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(exploreUrl(), profile(), kSlow);
        QCOMPARE(m_app.depth(), 1);
    }

    // In one of the page's fields Backspace deletes, as ever.
    void backspaceInAFieldIsTheFields()
    {
        openProfileInPlace();
        const QString addField = uR"JS((function () {
  var field = document.createElement('input');
  field.id = 'mtCampo';
  field.value = 'hola';
  field.style.cssText = 'position:fixed;top:120px;left:20px;width:200px;height:40px;z-index:2147483647';
  document.body.appendChild(field);
  return 'ok';
})())JS"_s;
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, addField).text(), u"ok"_s);
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#mtCampo"_s));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"String(document.activeElement.id)"_s, u"mtCampo"_s),
                 u"mtCampo"_s);
        QVERIFY(
            m_app.runScript(u"exploreWebView"_s, u"document.getElementById('mtCampo').setSelectionRange(4, 4)"_s).ok);
        QVERIFY(typeKeys({u"BackSpace"_s}));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"document.getElementById('mtCampo').value"_s, u"hol"_s),
                 u"hol"_s);
        QTest::qWait(500);
        QCOMPARE(exploreUrl(), profile());
    }

    void reloadKeysGetHome_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("F5") << u"F5"_s;
        QTest::newRow("Ctrl+R") << u"ctrl+r"_s;
    }

    // From a page the tab got in place, the reload keys bring it home.
    void reloadKeysGetHome()
    {
        QFETCH(QString, key);
        openProfileInPlace();
        const qsizetype mark = m_app.lineMark();
        QVERIFY(typeKeys({key}));
        QTRY_COMPARE_WITH_TIMEOUT(exploreUrl(), home(), kSlow);
        QVERIFY(m_app.waitForLineSince(mark, u"PAGE FINISH: "_s + home(), kSlow));
        QCOMPARE(m_app.depth(), 1);
    }

    // With a pushed page above, the back keys close it first; the tab's
    // history is walked only once the tabs are on top.
    void pushedPageGoesBackFirst()
    {
        openProfileInPlace();
        // Home again by the page's own move: the tab's history has the
        // profile behind the start page now.
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.runScript(u"exploreWebView"_s, u"location.href = '/'; true"_s).ok);
        QVERIFY(m_app.waitForLineSince(mark, u"PAGE FINISH: "_s + home(), kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kSlow);
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kSlow));
        QVERIFY(m_app.waitForTopPage(2, kSlow));

        QVERIFY(typeKeys({u"alt+Left"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.navigatorBusy(), 5000);
        QTest::qWait(500);
        QCOMPARE(exploreUrl(), home());

        QVERIFY(typeKeys({u"alt+Left"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(exploreUrl(), profile(), kSlow);
    }

private:
    QString home() const { return m_service.origin() + u"/"_s; }
    QString profile() const { return m_service.origin() + u"/perfil/"_s; }
    QString exploreUrl() const { return m_explore->property("currentUrl").toString(); }
    bool settled() const
    {
        return !m_explore->property("loading").toBool() && !m_explore->property("reloading").toBool()
               && !m_app.navigatorBusy();
    }

    QPoint pageMiddle() const
    {
        auto *view = m_app.find<QQuickItem>(u"exploreWebView"_s);
        return view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();
    }

    // "Mi perfil — Se abre en esta pestaña": the profile in the Explore tab.
    void openProfileInPlace()
    {
        QVERIFY(m_app.tapInExplore(kProfileLink, kSlow));
        QTRY_COMPARE_WITH_TIMEOUT(exploreUrl(), profile(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(settled(), kSlow);
        QCOMPARE(m_app.depth(), 1);
        // The page has the keys, as after the user's click in it.
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find<QQuickItem>(u"exploreWebView"_s)->hasActiveFocus(), 5000);
    }

    DemoServiceProcess m_service;
    AppHarness m_app;
    QObject *m_explore = nullptr;
};

ORDALIS_INTEGRATION_MAIN(TabHistoryTest)
#include "tst_tab_history.moc"
