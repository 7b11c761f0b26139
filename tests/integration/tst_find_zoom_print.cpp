// Browser features over the service's pages, in the real app: the launch
// overlay lets clicks through from its fade on; Ctrl+F's find bar counts
// matches in the page on show and Escape closes it; one zoom for every web
// view, kept for the next run; Ctrl+P and the page's print button save the
// page as a PDF through a save dialog that a page cannot open on its own or
// over and over.
#include "app_harness.h"
#include "base/app_locale.h"
#include "base/lang.h"
#include "demo_service_process.h"
#include "desktop/page_printer.h"
#include "shell/tabs.h"
#include "web/web_view_adapter.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
const QString kBarberia = u"a.tarjeta-negocio[href=\"/negocio/barberia-sur\"]"_s;

QString findLabel(int active, int count)
{
    return Lang::t(u"find_count"_s, AppLocale::appLanguage()).arg(active).arg(count);
}

// Types ASCII text into whatever has the keys in window.
void typeText(QWindow *window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(window, *c);
}

// Pixels of the window in the engine's yellow for the matches that are not
// the active one.
int matchHighlightPixels(QQuickWindow *window)
{
    const QImage image = window->grabWindow();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 235 && c.green() > 235 && c.blue() < 80;
        }
    }
    return count;
}

} // namespace

class FindZoomPrintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_printFolder.isValid());
        // The user's documents folder, where the save dialog opens, is a
        // scratch one.
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(QDir().mkpath(config));
        QFile userDirs(config + u"/user-dirs.dirs"_s);
        QVERIFY(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_DOCUMENTS_DIR=\"" + m_printFolder.path().toUtf8() + "\"\n");
        userDirs.close();
        QVERIFY(m_service.start());
        m_app = std::make_unique<AppHarness>();
        QVERIFY(m_app->start(m_service.origin()));
        // Keys reach the shortcuts only in the active window.
        activateWindow();
    }

    // A click on the page while the overlay fades reaches the page. The
    // fade is held still halfway, so that the page has time to load.
    void clickDuringTheLaunchFadeReachesThePage()
    {
        QPointer<QQuickItem> overlay = m_app->find<QQuickItem>(u"launchOverlay"_s);
        QVERIFY(overlay);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay || overlay->opacity() < 1.0, kSlow);
        QVERIFY2(overlay, "the fade was over before it could be held");
        QObject *fade = nullptr;
        for (QObject *child : overlay->children()) {
            if (child->inherits("QQuickAbstractAnimation"))
                fade = child;
        }
        QVERIFY(fade);
        fade->setProperty("paused", true);
        QVERIFY(overlay->opacity() < 1.0 && overlay->isVisible());

        QObject *explore = m_app->find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        const QString count = u"window.__mtPresses = 0;"
                              "document.addEventListener('mousedown', function () { window.__mtPresses++; }, true);"
                              "'ok'"_s;
        QCOMPARE(m_app->runScript(u"exploreWebView"_s, count, kSlow).text(), u"ok"_s);
        auto *view = m_app->find<QQuickItem>(u"exploreWebView"_s);
        const QPoint middle = view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint();
        QTest::mouseClick(m_app->window(), Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(m_app->waitForScriptText(u"exploreWebView"_s, u"String(window.__mtPresses)"_s, u"1"_s, kSlow), u"1"_s);

        fade->setProperty("paused", false);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay, kSlow);
        activateWindow();
    }

    void cleanup()
    {
        auto *dialog = m_app->find(u"printDialog"_s);
        if (dialog && dialog->property("visible").toBool())
            QMetaObject::invokeMethod(dialog, "reject");
        QObject *find = m_app->find(u"findBar"_s);
        if (find && find->property("visible").toBool())
            m_app->click(m_app->find<QQuickItem>(u"findClose"_s));
        QVERIFY(m_app->backToTabs());
        QTest::keyClick(m_app->window(), Qt::Key_0, Qt::ControlModifier);
    }

    // Ctrl+F on a pushed page: the bar counts the page's matches, Enter and
    // Shift+Enter and the buttons move through them; Escape closes the bar,
    // not the page, and takes the marks off the matches.
    void findCountsMatchesAndEscapeClosesTheBar()
    {
        QVERIFY(m_app->tapInExplore(kBarberia, kSlow));
        QVERIFY(m_app->waitForTopPage(2, kSlow));
        WebViewAdapter *page = topAdapter();
        const QString words = u"var p = document.createElement('p');"
                              "p.textContent = 'Zorzal, zorzal y ZORZAL cantan.';"
                              "document.body.insertBefore(p, document.body.firstChild); 'ok'"_s;
        QCOMPARE(AppHarness::runScript(page, words, kSlow).text(), u"ok"_s);

        auto *bar = m_app->find<QQuickItem>(u"findBar"_s);
        auto *field = m_app->find<QQuickItem>(u"findField"_s);
        auto *count = m_app->find<QQuickItem>(u"findCount"_s);
        QVERIFY(bar && field && count);
        QVERIFY(!bar->isVisible());
        QTest::keyClick(m_app->window(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar->isVisible() && field->hasActiveFocus());
        typeText(m_app->window(), "zorzal");
        QTRY_COMPARE_WITH_TIMEOUT(count->property("text").toString(), findLabel(1, 3), kSlow);

        QTest::keyClick(m_app->window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(count->property("text").toString(), findLabel(2, 3), kSlow);
        QTest::keyClick(m_app->window(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(count->property("text").toString(), findLabel(1, 3), kSlow);
        QTest::keyClick(m_app->window(), Qt::Key_Return, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(count->property("text").toString(), findLabel(3, 3), kSlow);
        m_app->click(m_app->find<QQuickItem>(u"findNext"_s));
        QTRY_COMPARE_WITH_TIMEOUT(count->property("text").toString(), findLabel(1, 3), kSlow);
        // Buttons are named for assistive technology.
        const QList<std::pair<QString, QString>> buttons{{u"findPrevious"_s, u"find_previous"_s},
                                                         {u"findNext"_s, u"find_next"_s},
                                                         {u"findClose"_s, u"find_close"_s}};
        for (const auto &[name, text] : buttons) {
            QAccessibleInterface *node = QAccessible::queryAccessibleInterface(m_app->find(name));
            QVERIFY2(node, qPrintable(name));
            QCOMPARE(node->role(), QAccessible::Button);
            QCOMPARE(node->text(QAccessible::Name), Lang::t(text, AppLocale::appLanguage()));
        }
        QVERIFY(m_app->saveScreenshot(u"find-bar-"_s + AppLocale::appLanguage()));

        // The page's matches are marked while the bar is open, not after.
        QVERIFY(matchHighlightPixels(m_app->window()) > 100);
        QTest::keyClick(m_app->window(), Qt::Key_Escape);
        QTRY_VERIFY(!bar->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(matchHighlightPixels(m_app->window()), 0, kSlow);
        QCOMPARE(m_app->depth(), 2);
        QVERIFY(!m_app->navigatorBusy());
        QCOMPARE(count->property("text").toString(), QString());
    }

    // Nothing matches: the bar says so; the tab's page is searched on the tabs.
    void findOnTheTabWithNoMatch()
    {
        auto *count = m_app->find<QQuickItem>(u"findCount"_s);
        QVERIFY(count);
        QTest::keyClick(m_app->window(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(m_app->find<QQuickItem>(u"findField"_s)->hasActiveFocus());
        QTest::keyClick(m_app->window(), Qt::Key_A, Qt::ControlModifier);
        typeText(m_app->window(), "qxjzwv");
        QTRY_COMPARE_WITH_TIMEOUT(count->property("text").toString(), Lang::t(u"find_none"_s, AppLocale::appLanguage()),
                                  kSlow);
    }

    // Every web view takes the one level: the tabs, a page pushed after the
    // change; Ctrl+wheel over a page too. The next run starts with it.
    void zoomAppliesEverywhereAndIsKept()
    {
        QCOMPARE(zoomOf(u"exploreWebView"_s), 1.0);
        QTest::keyClick(m_app->window(), Qt::Key_Plus, Qt::ControlModifier);
        QTRY_COMPARE(zoomOf(u"exploreWebView"_s), 1.1);
        QTest::keyClick(m_app->window(), Qt::Key_Equal, Qt::ControlModifier);
        QTRY_COMPARE(zoomOf(u"exploreWebView"_s), 1.25);
        QCOMPARE(zoomOf(u"perfilWebView"_s), 1.25);
        // The page itself is drawn larger: its CSS pixels grow.
        QCOMPARE(m_app->waitForScriptText(u"exploreWebView"_s, u"String(Math.round(window.devicePixelRatio * 100))"_s,
                                          u"125"_s),
                 u"125"_s);
        QTest::keyClick(m_app->window(), Qt::Key_Minus, Qt::ControlModifier);
        QTRY_COMPARE(zoomOf(u"exploreWebView"_s), 1.1);

        QVERIFY(m_app->tapInExplore(kBarberia, kSlow));
        QVERIFY(m_app->waitForTopPage(2, kSlow));
        auto *pushed = m_app->topPage()->findChild<QQuickItem *>(u"pushedWebView"_s);
        QCOMPARE(pushed->property("zoomFactor").toDouble(), 1.1);
        QCOMPARE(
            AppHarness::runScript(topAdapter(), u"String(Math.round(window.devicePixelRatio * 100))"_s, kSlow).text(),
            u"110"_s);

        // A wheel's notch up with Ctrl, over the pushed page.
        const QPointF middle = pushed->mapToScene(QPointF(pushed->width() / 2, pushed->height() / 2));
        QWheelEvent wheel(middle, m_app->window()->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(m_app->window(), &wheel);
        QTRY_COMPARE(pushed->property("zoomFactor").toDouble(), 1.25);
        QCOMPARE(zoomOf(u"exploreWebView"_s), 1.25);
        QVERIFY(m_app->backToTabs());

        // The next run, with the same settings folder.
        m_app.reset();
        m_app = std::make_unique<AppHarness>();
        QVERIFY(m_app->start(m_service.origin()));
        QCOMPARE(zoomOf(u"exploreWebView"_s), 1.25);
        QObject *explore = m_app->find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        QCOMPARE(m_app->waitForScriptText(u"exploreWebView"_s, u"String(Math.round(window.devicePixelRatio * 100))"_s,
                                          u"125"_s),
                 u"125"_s);
        QVERIFY(m_app->waitForLaunchOverlayToLetClicksThrough(kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app->find(u"launchOverlay"_s), kSlow);
        activateWindow();
        QTest::keyClick(m_app->window(), Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE(zoomOf(u"exploreWebView"_s), 1.0);
    }

    // Ctrl+P asks where, in the documents folder under the page's title;
    // the file is a real PDF.
    void ctrlPSavesThePageAsPdf()
    {
        QObject *explore = m_app->find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        const QString title = m_app->runScript(u"exploreWebView"_s, u"document.title"_s, kSlow).text();
        // The dialogs come once the start page has settled.
        QObject *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = m_app->find(u"printDialog"_s)), kSlow);
        const qsizetype mark = m_app->lineMark();
        QTest::keyClick(m_app->window(), Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), kSlow);
        const QString path = m_printFolder.filePath(PagePrinter::fileNameFor(title, AppLocale::appLanguage()));
        QCOMPARE(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(path));
        QVERIFY(!QFile::exists(path));
        QVERIFY(m_app->saveScreenshot(u"print-dialog-"_s + AppLocale::appLanguage()));

        // The user takes the suggestion.
        QMetaObject::invokeMethod(dialog, "accept");
        QVERIFY2(m_app->waitForLineSince(mark, u"IMPRIMIR: PDF guardado en "_s + path, kSlow),
                 qPrintable(m_app->lastLines()));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.size() > 1000);
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));

        // On the locale's paper: every page's box is A4 or Letter as the run's
        // locale says (ORDALIS_TEST_PAPER, set with the locale).
        const QString paper = qEnvironmentVariable("ORDALIS_TEST_PAPER");
        QVERIFY2(paper == "A4"_L1 || paper == "Letter"_L1, "ORDALIS_TEST_PAPER is A4 or Letter");
        const QSize expected = QPageSize(paper == "A4"_L1 ? QPageSize::A4 : QPageSize::Letter).sizePoints();
        static const QRegularExpression mediaBox(uR"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+)\s*\])"_s);
        int pages = 0;
        for (auto match = mediaBox.globalMatch(QString::fromLatin1(bytes)); match.hasNext(); ++pages) {
            const QRegularExpressionMatch box = match.next();
            const QSizeF size(box.captured(1).toDouble(), box.captured(2).toDouble());
            QVERIFY2(qAbs(size.width() - expected.width()) <= 1 && qAbs(size.height() - expected.height()) <= 1,
                     qPrintable(u"%1 x %2 pt, not %3"_s.arg(size.width()).arg(size.height()).arg(paper)));
        }
        QVERIFY(pages >= 1);
    }

    // window.print() in a loop: nothing without the user's click; after a
    // click in the page, one dialog, whatever the page asks meanwhile.
    void pagePrintLoopOpensAtMostOneDialog()
    {
        QObject *explore = m_app->find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        QObject *dialog = m_app->find(u"printDialog"_s);
        const QString button = u"var b = document.createElement('button');"
                               "b.id = 'mtImprimir'; b.textContent = 'Imprimir';"
                               "b.style.cssText = 'position:fixed;top:100px;left:20px;width:160px;height:48px;"
                               "z-index:99999';"
                               "b.onclick = function () { for (var i = 0; i < 20; i++) window.print(); };"
                               "document.body.appendChild(b); 'ok'"_s;
        QCOMPARE(m_app->runScript(u"exploreWebView"_s, button, kSlow).text(), u"ok"_s);

        qsizetype mark = m_app->lineMark();
        QVERIFY(m_app->startScript(u"exploreWebView"_s, u"for (var i = 0; i < 20; i++) window.print();"_s));
        QVERIFY2(m_app->waitForLineSince(mark, u"IMPRIMIR RECHAZADO: window.print() sin gesto del usuario"_s, kSlow),
                 qPrintable(m_app->lastLines()));
        // Let the rest of the loop's requests arrive.
        QCOMPARE(m_app->runScript(u"exploreWebView"_s, u"'settled'"_s, kSlow).text(), u"settled"_s);
        QTest::qWait(500);
        QVERIFY(!dialog->property("visible").toBool());
        QCOMPARE(m_app->linesSince(mark, u"IMPRIMIR RECHAZADO"_s).size(), 1);
        QCOMPARE(m_app->linesSince(mark, u"IMPRIMIR: dialogo abierto"_s).size(), 0);

        mark = m_app->lineMark();
        QVERIFY(m_app->tap(u"exploreWebView"_s, u"#mtImprimir"_s));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("visible").toBool(), kSlow);
        QCOMPARE(m_app->runScript(u"exploreWebView"_s, u"'settled'"_s, kSlow).text(), u"settled"_s);
        QTest::qWait(500);
        QCOMPARE(m_app->linesSince(mark, u"IMPRIMIR: dialogo abierto (pagina)"_s).size(), 1);
        QVERIFY(m_app->linesSince(mark, u"IMPRIMIR RECHAZADO"_s).size() <= 1);

        // Cancelled: the page cannot ask again without another click.
        QMetaObject::invokeMethod(dialog, "reject");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        mark = m_app->lineMark();
        QVERIFY(m_app->startScript(u"exploreWebView"_s, u"window.print();"_s));
        QVERIFY(m_app->waitForLineSince(mark, u"IMPRIMIR RECHAZADO"_s, kSlow));
        QVERIFY(!dialog->property("visible").toBool());
    }

private:
    double zoomOf(const QString &viewName) const
    {
        QObject *view = m_app->find(viewName);
        return view ? view->property("zoomFactor").toDouble() : -1;
    }

    WebViewAdapter *topAdapter() const
    {
        QQuickItem *page = m_app->topPage();
        QObject *view = page ? page->findChild<QObject *>(u"pushedWebView"_s) : nullptr;
        return view ? view->property("adapter").value<WebViewAdapter *>() : nullptr;
    }

    void activateWindow()
    {
        m_app->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app->window()));
    }

    DemoServiceProcess m_service;
    std::unique_ptr<AppHarness> m_app;
    QTemporaryDir m_printFolder;
};

ORDALIS_INTEGRATION_MAIN(FindZoomPrintTest)
#include "tst_find_zoom_print.moc"
