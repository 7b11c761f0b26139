// Pages pushed above the tabs, driven the way a user drives them: links
// followed in the pages, back through the keyboard, the board's CSV export.
#include "app_harness.h"
#include "demo_service_process.h"
#include "web/web_view_adapter.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kPageTimeoutMs = 20000;

// Clicks the first element matching selector in the page, as a tap would.
QString clickScript(const QString &selector)
{
    return u"(function(){var e=document.querySelector('%1');if(!e)return false;e.click();return true;})()"_s.arg(
        selector);
}

} // namespace

class PushedPagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // The CSV export lands in the user's own folder in the temporary
        // folder.
        qputenv("TMPDIR", m_temp.path().toUtf8());
        // The user's downloads folder, where a copy is saved, is a scratch one.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(QDir().mkpath(config) && QDir().mkpath(downloads()));
        QFile userDirs(config + u"/user-dirs.dirs"_s);
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DOWNLOAD_DIR=\"" + downloads().toUtf8() + "\"\n");
        userDirs.close();
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QVERIFY(m_app.find(u"navigator"_s));
        QObject *explore = m_app.find(u"explorePageController"_s);
        QVERIFY(explore);
        QTRY_COMPARE_WITH_TIMEOUT(explore->property("currentUrl").toString(), m_service.origin() + u"/"_s,
                                  kPageTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), 5000);
        // Keyboard back needs the window to have the focus.
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }

    void cleanup()
    {
        // Every case starts on the tabs.
        QVERIFY(m_app.backToTabs());
    }

    // The title is shown only once the page has slid in, and the state row
    // reads the page's status element.
    void linkPushesAPageWhoseTitleAppearsAfterTheSlideIn()
    {
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kPageTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, 5000);
        QObject *page = m_app.topController();
        QVERIFY(page);

        bool titleBeforeSlideInEnded = false;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const bool shown = !topBarTitle().isEmpty();
                titleBeforeSlideInEnded = titleBeforeSlideInEnded || (shown && m_app.navigatorBusy());
                return shown;
            }(),
            kPageTimeoutMs);
        QVERIFY(!titleBeforeSlideInEnded);
        QCOMPARE(topBarTitle(), u"Barbería Sur"_s);
        QCOMPARE(page->property("title").toString(), u"Barbería Sur"_s);

        QTRY_VERIFY_WITH_TIMEOUT(page->property("estadoShown").toBool(), kPageTimeoutMs);
        QCOMPARE(page->property("estadoText").toString(), u"Abierto"_s);
        const QColor dot = page->property("estadoDotColor").value<QColor>();
        QVERIFY2(dot.green() > dot.red() && dot.green() > dot.blue(), qPrintable(dot.name()));
        QVERIFY(m_app.saveScreenshot(u"pushed-page"_s));
    }

    // A cover page asks for no top bar: the page fills the window under the
    // floating back button, which follows the page's light or dark top.
    void coverPageHidesTheTopBar()
    {
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kPageTimeoutMs));
        QVERIFY(m_app.waitForTopPage(2, kPageTimeoutMs));
        QVERIFY(m_app.tapInTopPage(u"a.portada-mini"_s));
        QVERIFY(m_app.waitForTopPage(3, kPageTimeoutMs));
        QObject *page = m_app.topController();
        QTRY_VERIFY_WITH_TIMEOUT(page->property("hideTopBar").toBool(), kPageTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(page->property("topBarWhite").toBool(), kPageTimeoutMs);
        auto *bar = m_app.topPage()->findChild<QQuickItem *>(u"topBar"_s);
        auto *floating = m_app.topPage()->findChild<QQuickItem *>(u"floatingBackButton"_s);
        QVERIFY(bar && floating);
        QVERIFY(!bar->isVisible());
        QVERIFY(floating->isVisible());
        QCOMPARE(floating->property("white").toBool(), true);
        QVERIFY(m_app.saveScreenshot(u"cover-page"_s));

        // A dark cover asks for the default button again.
        QVERIFY(m_app.tapInTopPage(u"#btnCambiarFondo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!page->property("topBarWhite").toBool(), 5000);
        QVERIFY(page->property("hideTopBar").toBool());

        // Its back button takes the page away; Escape pressed while it still
        // slides out takes the next one too.
        m_app.click(floating);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, 5000);
        QVERIFY(m_app.navigatorBusy());
        QTest::keyClick(m_app.window(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
    }

    // Going back reloads the Explore tab only for links that ask for it.
    void backReloadsTheTabPageOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("plain link") << u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s << false;
        QTest::newRow("mt_reload_padre=1") << u"a[href=\"/novedades?mt_reload_padre=1\"]"_s << true;
    }

    void backReloadsTheTabPageOnlyWhenAsked()
    {
        QFETCH(QString, link);
        QFETCH(bool, reloads);
        // A mark that only a reload of the Explore page wipes out.
        QVERIFY(m_app.runScript(u"exploreWebView"_s, u"window.__marca = 1; true"_s).ok);

        QVERIFY(m_app.tapInExplore(link, kPageTimeoutMs));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, 5000);
        QObject *page = m_app.topController();
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->property("loading").toBool(), kPageTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.navigatorBusy(), 5000);

        QTest::keyClick(m_app.window(), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);

        const auto markGone = [this] {
            const ScriptResult r = m_app.runScript(u"exploreWebView"_s, u"typeof window.__marca"_s);
            return r.ok && r.value.toString() == u"undefined"_s;
        };
        if (reloads) {
            QTRY_VERIFY_WITH_TIMEOUT(markGone(), kPageTimeoutMs);
        } else {
            // Long enough for a reload to have replaced the document.
            QTest::qWait(1500);
            QVERIFY(!markGone());
        }
    }

    // A board link three pages deep hands over to the profile tab: all
    // pages go and the profile tab shows the board in business mode.
    void boardLinkDeepDownPopsAllAndSelectsTheProfileTab()
    {
        QVERIFY(m_app.tapInExplore(u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s, kPageTimeoutMs));
        QVERIFY(m_app.waitForTopPage(2, kPageTimeoutMs));
        QVERIFY(m_app.tapInTopPage(u"a[href=\"/negocio/barberia-sur/equipo\"]"_s));
        QVERIFY(m_app.waitForTopPage(3, kPageTimeoutMs));
        QVERIFY(m_app.tapInTopPage(u"a.miembro"_s));
        QVERIFY(m_app.waitForTopPage(4, kPageTimeoutMs));

        QVERIFY(m_app.tapInTopPage(u"a[href=\"/tablero/?desde=push\"]"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(tabs()->property("selectedIndex").toInt(), 1, 5000);
        QObject *perfil = m_app.find(u"perfilPageController"_s);
        QVERIFY(perfil);
        QTRY_COMPARE_WITH_TIMEOUT(perfil->property("currentUrl").toString(), m_service.origin() + u"/tablero/"_s,
                                  kPageTimeoutMs);
        // Reached through the switch to the business account.
        QVERIFY(
            m_app.countLines(u"[MT PERFIL] PAGE START: "_s + m_service.origin() + u"/perfil/index_switch_a_user.php"_s)
            >= 1);
    }

    // The board's export is written byte for byte (UTF-8, CSV quoting, CRLF)
    // and handed to the share sheet.
    void csvExportWritesTheExactBytes()
    {
        QObject *perfil = m_app.find(u"perfilPageController"_s);
        QVERIFY(perfil);
        const QString board = m_service.origin() + u"/tablero/"_s;
        if (perfil->property("currentUrl").toString() != board) {
            auto *view = m_app.find(u"perfilWebView"_s);
            QVERIFY(view);
            view->property("adapter").value<WebViewAdapter *>()->load(QUrl(board));
            QTRY_COMPARE_WITH_TIMEOUT(perfil->property("currentUrl").toString(), board, kPageTimeoutMs);
        }
        const QString path = m_temp.path() + u"/ordalis-%1/turnos-hoy.csv"_s.arg(::geteuid());
        QFile::remove(path);

        QTRY_VERIFY_WITH_TIMEOUT(m_app.runScript(u"perfilWebView"_s, clickScript(u"#btnExportarCsv"_s)).value.toBool(),
                                 kPageTimeoutMs);
        QObject *sheet = m_app.find(u"shareSheet"_s);
        QVERIFY(sheet);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("visible").toBool(), 5000);

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray expected = "Hora,Cliente,Servicio,Estado,Negocio\r\n"
                                    "09:30,Luc\xc3\xad"
                                    "a Romero,Corte y peinado,Confirmado,\"Peluquer\xc3\xad"
                                    "a \"\"La Esquina\"\"\"\r\n"
                                    "11:00,Javier N\xc3\xba\xc3\xb1"
                                    "ez,Color,Pendiente,\"Peluquer\xc3\xad"
                                    "a \"\"La Esquina\"\"\"\r\n"
                                    "12:30,Mar\xc3\xad"
                                    "a Jos\xc3\xa9 Ib\xc3\xa1\xc3\xb1"
                                    "ez,Mechas,Cancelado,\"Peluquer\xc3\xad"
                                    "a \"\"La Esquina\"\"\"\r\n"
                                    "17:00,Sof\xc3\xad"
                                    "a Pe\xc3\xb1"
                                    "a,Corte y peinado,Confirmado,\"Peluquer\xc3\xad"
                                    "a \"\"La Esquina\"\"\"\r\n";
        QCOMPARE(file.readAll(), expected);

        auto *cancel = m_app.find<QQuickItem>(u"shareCancel"_s);
        QVERIFY(cancel);
        m_app.click(cancel);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);

        // Again, and a copy saved: the save dialog offers the file's name in
        // the downloads folder.
        QVERIFY(m_app.runScript(u"perfilWebView"_s, clickScript(u"#btnExportarCsv"_s)).value.toBool());
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("visible").toBool(), 5000);
        QTest::qWait(400); // the sheet's slide-in
        m_app.click(m_app.find<QQuickItem>(u"shareSaveCopy"_s));
        const auto saveDialog = [this] {
            QObject *dialog = m_app.find(u"shareSaveDialog"_s);
            return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(saveDialog(), 5000);
        const QString copy = downloads() + u"/turnos-hoy.csv"_s;
        QCOMPARE(saveDialog()->property("selectedFile").toUrl(), QUrl::fromLocalFile(copy));
        QMetaObject::invokeMethod(saveDialog(), "accept");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 5000);
        QFile copied(copy);
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), expected);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->property("visible").toBool(), 5000);
    }

private:
    QObject *tabs() const { return m_app.find(u"tabs"_s); }
    QString downloads() const { return m_temp.filePath(u"Descargas"_s); }

    QString topBarTitle() const
    {
        QQuickItem *page = m_app.topPage();
        auto *title = page ? page->findChild<QQuickItem *>(u"topBarTitle"_s) : nullptr;
        return title && title->isVisible() ? title->property("text").toString() : QString();
    }

    QTemporaryDir m_temp;
    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(PushedPagesTest)
#include "tst_pushed_pages.moc"
