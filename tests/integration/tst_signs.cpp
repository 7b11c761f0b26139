// The small signs of what the app is doing, in the real window under a
// window manager, with the pointer and the keys moved on the X server: the
// address of the link under the pointer at the bottom left of the page, the
// zoom level when it changes, the download notice that goes a while after
// its download ended (not while the pointer holds it), and "Enlace copiado"
// / "Archivo guardado" after the user copied a link or saved a file.
#include "app_harness.h"
#include "demo_service_process.h"
#include "desktop/download_notice.h"
#include "shell/app_share_sheet.h"
#include "x11_desktop.h"
#include "x_input.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kSlow = 30000;

// Where the pointer rests between cases: the tab bar's empty middle.
QPoint restingPoint(const QQuickWindow *window)
{
    return {window->width() / 2, window->height() - 4};
}

} // namespace

class SignsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Downloads and saved copies land in a scratch download folder.
        QVERIFY(m_scratch.isValid());
        m_downloads = m_scratch.filePath(u"Descargas"_s);
        QVERIFY(QDir().mkpath(m_downloads));
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!config.isEmpty() && QDir().mkpath(config));
        QFile dirs(config + u"/user-dirs.dirs"_s);
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + m_downloads.toUtf8() + "\"\n");
        dirs.close();

        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), m_app.window()->winId(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QObject *explore = m_app.find(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!explore->property("loading").toBool(), kSlow);
        // The sheets and notices are made once the start page has settled.
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find(u"downloadNotice"_s), kSlow);
    }

    void init()
    {
        QVERIFY(movePointer(m_app.window(), restingPoint(m_app.window())));
        QTRY_VERIFY_WITH_TIMEOUT(!noticeShowing(), 5000);
    }

    void cleanup()
    {
        m_app.runScript(u"exploreWebView"_s,
                        u"var f = document.getElementById('mtFixture'); if (f) f.remove(); true"_s);
        AppShareSheet::instance().close();
        DownloadNotice::instance().dismiss();
        QTest::keyClick(m_app.window(), Qt::Key_0, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(zoom(), 1.0, 5000);
        QVERIFY(m_app.backToTabs());
    }

    // The line shows where the link under the pointer goes, with the host
    // as the X server's bytes would spell it for a look-alike name and
    // without the user name that poses as a host; off the link it goes.
    void linkLineShowsWhereTheLinkGoes_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("shown");
        const QString origin = m_service.origin();
        QTest::newRow("the service's page")
            << origin + u"/negocio/barberia-sur"_s << origin + u"/negocio/barberia-sur"_s;
        QTest::newRow("an accented path reads as written")
            << origin + u"/negocio/peluquería"_s << origin + u"/negocio/peluquería"_s;
        // The first letter is Cyrillic.
        QTest::newRow("a look-alike host")
            << u"https://\u0430pple.com/entrar"_s << u"https://xn--pple-43d.com/entrar"_s;
        QTest::newRow("a user name posing as the host")
            << u"https://turnos.example@evil.example/entrar"_s << u"https://evil.example/entrar"_s;
    }

    void linkLineShowsWhereTheLinkGoes()
    {
        QFETCH(QString, href);
        QFETCH(QString, shown);
        QVERIFY(putLink(href));
        auto *view = m_app.find<QQuickItem>(u"exploreWebView"_s);
        auto *line = view->findChild<QQuickItem *>(u"linkStatus"_s);
        QVERIFY(line);
        QVERIFY(!line->isVisible());

        QVERIFY(movePointer(m_app.window(), view->mapToScene(QPointF(40, 30)).toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(line->isVisible(), 5000);
        QCOMPARE(line->findChild<QQuickItem *>(u"linkStatusText"_s)->property("text").toString(), shown);
        // At the page's bottom left, over the page, not over the tab bar.
        const QRectF box = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        const QRectF page = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        QCOMPARE(box.left(), page.left());
        QCOMPARE(box.bottom(), page.bottom());
        QVERIFY(box.width() <= page.width() * 2 / 3 + 1);
        if (qstrcmp(QTest::currentDataTag(), "a look-alike host") == 0)
            QVERIFY(m_app.saveScreenshot(u"link-status-line"_s));

        // Off the link, over the bare page.
        QVERIFY(movePointer(m_app.window(), view->mapToScene(QPointF(40, 200)).toPoint()));
        QTRY_VERIFY_WITH_TIMEOUT(!line->isVisible(), 5000);
    }

    // Ctrl+plus and Ctrl+minus say the level they reached; the notice goes
    // by itself soon after.
    void zoomKeysShowTheLevel()
    {
        auto *notice = m_app.find<QQuickItem>(u"shortNotice"_s);
        QVERIFY(notice);
        QVERIFY(typeKeys({u"ctrl+plus"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(zoom(), 1.1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible() && notice->opacity() == 1.0, 5000);
        QCOMPARE(noticeText(), u"110 %"_s);
        QVERIFY(m_app.saveScreenshot(u"zoom-notice"_s));

        QVERIFY(typeKeys({u"ctrl+minus"_s, u"ctrl+minus"_s}));
        QTRY_COMPARE_WITH_TIMEOUT(zoom(), 0.9, 5000);
        QCOMPARE(noticeText(), u"90 %"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 5000);
    }

    // A finished download's notice fades after its stay, but not while the
    // pointer is over it; once the pointer leaves, the stay starts again.
    void downloadNoticeGoesAfterItsStay()
    {
        DownloadNotice::instance().setStays(1500ms);
        const qsizetype mark = m_app.lineMark();
        QVERIFY(putLink(m_service.origin() + u"/__test/download?file=recibo.pdf&mt_push=0"_s));
        auto *view = m_app.find<QQuickItem>(u"exploreWebView"_s);
        QVERIFY(clickPointer(m_app.window(), view->mapToScene(QPointF(40, 30)).toPoint()));
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s, kSlow), qPrintable(m_app.lastLines()));
        auto *card = m_app.find<QQuickItem>(u"downloadNotice"_s);
        QTRY_VERIFY_WITH_TIMEOUT(card->isVisible(), 5000);

        QVERIFY(movePointer(m_app.window(), card->mapToScene(QPointF(card->width() / 2, 12)).toPoint()));
        QTest::qWait(2500);
        QVERIFY(card->isVisible());
        QCOMPARE(card->opacity(), 1.0);

        QElapsedTimer away;
        QVERIFY(movePointer(m_app.window(), restingPoint(m_app.window())));
        away.start();
        QTRY_VERIFY_WITH_TIMEOUT(!card->isVisible(), 5000);
        // Its stay, counted from when the pointer left, and its fade.
        QVERIFY2(away.elapsed() >= 1500, qPrintable(QString::number(away.elapsed())));
        QVERIFY(!DownloadNotice::instance().shown());
        DownloadNotice::instance().setStays(DownloadNotice::kStays);
    }

    // "Copiar enlace" from the page's menu and from the share sheet, and a
    // file saved through the share sheet, each say that they happened.
    void copiedAndSavedSayTheyHappened()
    {
        const QString link = m_service.origin() + u"/negocio/barberia-sur"_s;
        QVERIFY(putLink(link));
        auto *view = m_app.find<QQuickItem>(u"exploreWebView"_s);
        QGuiApplication::clipboard()->setText(u"antes"_s);
        QVERIFY(clickPointer(m_app.window(), view->mapToScene(QPointF(40, 30)).toPoint(), 3));
        QObject *menu = m_app.find(u"pageContextMenu"_s);
        QTRY_VERIFY_WITH_TIMEOUT(menu->property("opened").toBool(), 5000);
        QQuickItem *copyLink = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, copyLink), Q_ARG(int, 0));
        QVERIFY(copyLink);
        QCOMPARE(copyLink->property("text").toString(), u"Copiar enlace"_s);
        QVERIFY(clickPointer(m_app.window(), copyLink->mapToScene(QPointF(20, copyLink->height() / 2)).toPoint()));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), link, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(noticeShowing(), 5000);
        QCOMPARE(noticeText(), u"Enlace copiado"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!noticeShowing(), 5000);

        AppShareSheet::instance().shareUri(QUrl(link), QRectF(), [](const QString &) {});
        QObject *sheet = m_app.find(u"shareSheet"_s);
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kSlow);
        m_app.click(m_app.find<QQuickItem>(u"shareCopyLink"_s));
        QTRY_VERIFY_WITH_TIMEOUT(noticeShowing(), 5000);
        QCOMPARE(noticeText(), u"Enlace copiado"_s);
        QTRY_VERIFY_WITH_TIMEOUT(!noticeShowing(), 5000);

        // A CSV the board shared, saved where the save dialog suggests.
        const QString csv = m_scratch.filePath(u"turnos-hoy.csv"_s);
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hora;cliente\r\n10:00;Ana\r\n");
        file.close();
        AppShareSheet::instance().shareFiles({csv}, QRectF(), [](const QString &) {});
        QTRY_VERIFY_WITH_TIMEOUT(sheet->property("opened").toBool(), kSlow);
        m_app.click(m_app.find<QQuickItem>(u"shareSaveCopy"_s));
        QObject *saveDialog = m_app.find(u"shareSaveDialog"_s);
        QTRY_VERIFY_WITH_TIMEOUT(saveDialog->property("visible").toBool(), 5000);
        QVERIFY(!noticeShowing());
        QMetaObject::invokeMethod(saveDialog, "accept");
        const QString saved = QDir(m_downloads).filePath(u"turnos-hoy.csv"_s);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(saved), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(noticeShowing(), 5000);
        QCOMPARE(noticeText(), u"Archivo guardado"_s);
        QVERIFY(m_app.saveScreenshot(u"file-saved-notice"_s));
    }

private:
    // A link over the whole top of the Explore page (a fixture above the
    // page), with the bare page below it.
    bool putLink(const QString &href)
    {
        const QString script = uR"((function () {
  var d = document.getElementById('mtFixture');
  if (!d) {
    d = document.createElement('div');
    d.id = 'mtFixture';
    d.style.cssText = 'position:fixed;left:0;top:0;width:100vw;height:100vh;background:#fff;z-index:2147483647';
    document.body.appendChild(d);
  }
  d.innerHTML = '<a id="enlace" style="position:absolute;left:0;top:0;width:240px;height:60px;display:block;background:#fc0">enlace</a>';
  document.getElementById('enlace').href = %1;
  return true;
})())"_s.arg(jsStringLiteral(href));
        if (!m_app.runScript(u"exploreWebView"_s, script).value.toBool())
            return false;
        QTest::qWait(200); // laid out and painted
        return true;
    }

    double zoom() const { return m_app.find(u"exploreWebView"_s)->property("zoomFactor").toDouble(); }

    bool noticeShowing() const
    {
        auto *notice = m_app.find<QQuickItem>(u"shortNotice"_s);
        return notice && notice->isVisible();
    }

    QString noticeText() const
    {
        QObject *text = m_app.find(u"shortNoticeText"_s);
        return text ? text->property("text").toString() : u"<no notice>"_s;
    }

    QTemporaryDir m_scratch;
    QString m_downloads;
    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(SignsTest)
#include "tst_signs.moc"
