// The keys a desktop user expects, in the real app: Ctrl+R and F5 reload
// the page on show (the selected tab or the top pushed page) and no other,
// Escape, Alt+Left and the mouse's back button go back (Escape in a field
// of the page is the page's first), Ctrl+W closes a pushed page and never
// the window, Ctrl+Q closes the window, which ends the app.
#include "app_harness.h"
#include "demo_service_process.h"
#include "shell/tabs.h"
#include "web/web_view_adapter.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

// The machine is slow and shared: page loads can take seconds.
constexpr int kSlow = 30000;

// A mark that lives as long as the document in a view: a reload drops it.
const QString kSetMark = u"window.__mtMarca = 1; 'marked'"_s;
const QString kReadMark = u"typeof window.__mtMarca"_s;

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Types ASCII text into whatever has the keys in window.
void typeText(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

} // namespace

Q_DECLARE_METATYPE(Key)

class ShortcutsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QObject *explore = m_app.find(u"explorePageController"_s);
        QObject *perfil = m_app.find(u"perfilPageController"_s);
        QVERIFY(explore && perfil && tabs());
        QTRY_COMPARE_WITH_TIMEOUT(explore->property("currentUrl").toString(), m_service.origin() + u"/"_s, kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(perfil->property("currentUrl").toString(), m_service.origin() + u"/perfil/"_s, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        activateWindow();
    }

    void cleanup()
    {
        QObject *dialog = m_app.find(u"jsDialog"_s);
        if (dialog && dialog->property("opened").toBool())
            m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
        QVERIFY(m_app.backToTabs());
        tabs()->onTabTap(0);
        QTRY_COMPARE(tabs()->selectedIndex(), 0);
    }

    void reloadKeysReloadTheSelectedTab_data()
    {
        QTest::addColumn<Key>("key");
        QTest::addColumn<int>("tab");
        const Key ctrlR{Qt::Key_R, Qt::ControlModifier};
        const Key f5{Qt::Key_F5, Qt::NoModifier};
        QTest::newRow("Ctrl+R on Explore") << ctrlR << 0;
        QTest::newRow("F5 on the profile tab") << f5 << 1;
    }

    // The tab on show reloads under its "loading" overlay, as it does for
    // a pushed page that asks for it; the other tab keeps its document.
    void reloadKeysReloadTheSelectedTab()
    {
        QFETCH(Key, key);
        QFETCH(int, tab);
        tabs()->onTabTap(tab);
        QTRY_COMPARE(tabs()->selectedIndex(), tab);
        const QString shownView = tab == 0 ? u"exploreWebView"_s : u"perfilWebView"_s;
        const QString otherView = tab == 0 ? u"perfilWebView"_s : u"exploreWebView"_s;
        QObject *shown = m_app.find(tab == 0 ? u"explorePageController"_s : u"perfilPageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!shown->property("loading").toBool(), kSlow);
        QCOMPARE(m_app.runScript(shownView, kSetMark, kSlow).text(), u"marked"_s);
        QCOMPARE(m_app.runScript(otherView, kSetMark, kSlow).text(), u"marked"_s);

        QTest::keyClick(m_app.window(), key.key, key.modifiers);
        QVERIFY(shown->property("reloading").toBool());
        QCOMPARE(m_app.waitForScriptText(shownView, kReadMark, u"undefined"_s, kSlow), u"undefined"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!shown->property("reloading").toBool(), kSlow);
        QCOMPARE(m_app.runScript(otherView, kReadMark, kSlow).text(), u"number"_s);
    }

    // Two pages above the tabs: only the top one reloads, at each key.
    void reloadKeysReloadTheTopPushedPage()
    {
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kSlow));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        WebViewAdapter *below = topAdapter();
        QVERIFY(m_app.tapInTopPage(u"a[href=\"/negocio/barberia-sur/equipo\"]"_s));
        QVERIFY(m_app.waitForTopPage(3, kSlow));
        WebViewAdapter *top = topAdapter();
        QVERIFY(below && top && below != top);
        for (WebViewAdapter *view : {below, top})
            QCOMPARE(AppHarness::runScript(view, kSetMark, kSlow).text(), u"marked"_s);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, kSetMark, kSlow).text(), u"marked"_s);

        for (const Key key : {Key{Qt::Key_R, Qt::ControlModifier}, Key{Qt::Key_F5, Qt::NoModifier}}) {
            QCOMPARE(AppHarness::runScript(top, kSetMark, kSlow).text(), u"marked"_s);
            QTest::keyClick(m_app.window(), key.key, key.modifiers);
            QTRY_COMPARE_WITH_TIMEOUT(AppHarness::runScript(top, kReadMark, kSlow).text(), u"undefined"_s, kSlow);
            QVERIFY(m_app.waitForTopPage(3, kSlow));
        }
        QCOMPARE(AppHarness::runScript(below, kReadMark, kSlow).text(), u"number"_s);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, kReadMark, kSlow).text(), u"number"_s);
        QVERIFY(!m_app.find(u"explorePageController"_s)->property("reloading").toBool());
    }

    // A script dialog covers the page: the page waits for its answer and
    // the key reloads nothing meanwhile.
    void reloadKeyWaitsForAnOpenDialog()
    {
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, kSetMark, kSlow).text(), u"marked"_s);
        QVERIFY(m_app.startScript(u"exploreWebView"_s, u"alert('Hola')"_s));
        QObject *dialog = m_app.find(u"jsDialog"_s);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kSlow);

        QTest::keyClick(m_app.window(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!explore->property("reloading").toBool());
        m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->property("visible").toBool(), kSlow);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, kReadMark, kSlow).text(), u"number"_s);
    }

    void backKeysPopOnePage_data()
    {
        QTest::addColumn<Key>("key");
        QTest::newRow("Escape") << Key{Qt::Key_Escape, Qt::NoModifier};
        QTest::newRow("Alt+Left") << Key{Qt::Key_Left, Qt::AltModifier};
    }

    void backKeysPopOnePage()
    {
        QFETCH(Key, key);
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kSlow));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        QTest::keyClick(m_app.window(), key.key, key.modifiers);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
    }

    // Escape in a form field of a pushed page is the page's, as in a
    // browser: the page and what was typed stay. A second Escape goes back.
    void escapeInAFieldIsThePagesFirst()
    {
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kSlow));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        // Gone with its page if a key pops it.
        const QPointer<WebViewAdapter> page = topAdapter();
        QVERIFY(page);
        const auto inPage = [&page](const QString &script) {
            return page ? AppHarness::runScript(page, script).text() : u"<page gone>"_s;
        };
        const QString addField = uR"JS((function () {
  var field = document.createElement('input');
  field.id = 'mtCampo';
  field.style.cssText = 'position:fixed;top:120px;left:20px;width:200px;height:40px;z-index:99999';
  document.body.appendChild(field);
  window.__mtEscapes = 0;
  document.addEventListener('keydown', function (e) { if (e.key === 'Escape') window.__mtEscapes++; }, true);
  return 'ok';
})())JS"_s;
        QCOMPARE(AppHarness::runScript(page, addField, kSlow).text(), u"ok"_s);
        QVERIFY(m_app.tapInTopPage(u"#mtCampo"_s));
        QTRY_COMPARE_WITH_TIMEOUT(inPage(u"document.activeElement.id"_s), u"mtCampo"_s, kSlow);
        typeText(m_app.window(), "hola");
        QTRY_COMPARE_WITH_TIMEOUT(inPage(u"document.getElementById('mtCampo').value"_s), u"hola"_s, kSlow);

        QTest::keyClick(m_app.window(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(inPage(u"String(window.__mtEscapes)"_s), u"1"_s, kSlow);
        QCOMPARE(m_app.depth(), 2);
        QVERIFY(!m_app.navigatorBusy());
        QCOMPARE(inPage(u"document.getElementById('mtCampo').value"_s), u"hola"_s);

        QTest::keyClick(m_app.window(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
    }

    // The mouse's back button goes back wherever the pointer is, the page's
    // own area included.
    void mouseBackButtonGoesBack()
    {
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kSlow));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        auto *view = m_app.topPage()->findChild<QQuickItem *>(u"pushedWebView"_s);
        QVERIFY(view);
        const QPoint middle = view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();
        QTest::mouseClick(m_app.window(), Qt::BackButton, Qt::NoModifier, middle);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
        // On the tabs it has nothing to close.
        QTest::mouseClick(m_app.window(), Qt::BackButton, Qt::NoModifier, middle);
        QCOMPARE(m_app.depth(), 1);
        QVERIFY(m_app.window()->isVisible());
    }

    // Ctrl+W closes the page on top, as a browser closes a tab; on the tabs
    // there is nothing to close, and the window stays.
    void ctrlWClosesThePushedPageOnly()
    {
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kSlow));
        QVERIFY(m_app.waitForTopPage(2, kSlow));
        QVERIFY(m_app.tapInTopPage(u"a[href=\"/negocio/barberia-sur/equipo\"]"_s));
        QVERIFY(m_app.waitForTopPage(3, kSlow));
        QSignalSpy closing(m_app.window(), &QQuickWindow::closing);
        QTest::keyClick(m_app.window(), Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.navigatorBusy(), 5000);
        QTest::keyClick(m_app.window(), Qt::Key_W, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.navigatorBusy(), 5000);

        // Keys sent to a window are handled before keyClick returns.
        QTest::keyClick(m_app.window(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closing.size(), 0);
        QVERIFY(m_app.window()->isVisible());
        QCOMPARE(m_app.depth(), 1);
    }

    // Ctrl+Q closes the window as the window manager's close button does;
    // closing the only window ends the app's event loop. A dialog left open
    // does not hold it back.
    void quitKeyClosesTheWindow()
    {
        const Key key{Qt::Key_Q, Qt::ControlModifier};
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        QVERIFY(m_app.startScript(u"exploreWebView"_s, u"confirm('¿Salir?')"_s));
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(u"jsDialog"_s)->property("opened").toBool(), kSlow);
        QSignalSpy closing(m_app.window(), &QQuickWindow::closing);
        QTest::keyClick(m_app.window(), key.key, key.modifiers);
        QTRY_COMPARE_WITH_TIMEOUT(closing.size(), 1, 5000);
        QVERIFY(!m_app.window()->isVisible());
        // No other window keeps the app running.
        for (const QWindow *window : QGuiApplication::topLevelWindows())
            QVERIFY(!window->isVisible());

        // Shown again for the next case.
        m_app.window()->show();
        activateWindow();
    }

private:
    Tabs *tabs() const { return m_app.find<Tabs>(u"tabs"_s); }

    void activateWindow()
    {
        // Keys reach the shortcuts only in the active window.
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }

    WebViewAdapter *topAdapter() const
    {
        QQuickItem *page = m_app.topPage();
        QObject *view = page ? page->findChild<QObject *>(u"pushedWebView"_s) : nullptr;
        return view ? view->property("adapter").value<WebViewAdapter *>() : nullptr;
    }

    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
