// Files that links lead to, in the real window: a calendar entry, a receipt,
// a link with the download attribute, a type the engine cannot show. Each is
// saved in the user's download folder (a scratch folder here) under a safe
// and unused name, the notice says so, and the page the link was on stays as
// it was: no blank page pushed above it. A frame or a script that starts
// downloads without the user's click gets none.
#include "app_harness.h"
#include "demo_service_process.h"
#include "desktop/download_center.h"
#include "desktop/download_notice.h"
#include "foreign_frame.h"
#include "page_server.h"
#include "shell/tabs.h"
#include "web/tab_page.h"
#include "web/web_view_adapter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
// Long enough for a loop every 200 ms to try many times.
constexpr int kLoopMs = 3000;

enum class Where { Explore, Perfil };

// Stands in for the desktop's handler of local files and folders.
class FileOpener : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;
    FileOpener() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~FileOpener() override { QDesktopServices::unsetUrlHandler(u"file"_s); }

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

Q_DECLARE_METATYPE(Where)

class DownloadsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The download folder is the XDG one, read from the user's
        // user-dirs.dirs (the harness gives the process its own config home).
        QVERIFY(m_scratch.isValid());
        m_folder = m_scratch.filePath(u"Descargas"_s);
        const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!config.isEmpty() && QDir().mkpath(config));
        QFile dirs(config + u"/user-dirs.dirs"_s);
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOWNLOAD_DIR=\"" + m_folder.toUtf8() + "\"\n");
        dirs.close();
        QCOMPARE(DownloadCenter::downloadFolder(), m_folder);

        QVERIFY(m_service.start());
        QVERIFY(m_foreign.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(tabPage(Where::Explore)->currentUrl(), start(Where::Explore), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!tabPage(Where::Perfil)->loading(), kSlow);
        m_app.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_app.window()));
    }

    // Every case starts on a fresh Explore start page (a frame of the case
    // before may still be running its loop).
    void init()
    {
        QVERIFY(m_app.backToTabs());
        m_app.click(m_app.find<QQuickItem>(u"tabExplore"_s));
        QTRY_COMPARE_WITH_TIMEOUT(m_app.find<Tabs>(u"tabs"_s)->selectedIndex(), 0, kSlow);
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(start(Where::Explore))));
        QVERIFY(m_app.waitForLineSince(mark, u"PAGE FINISH: "_s + start(Where::Explore), kSlow));
        QTRY_VERIFY_WITH_TIMEOUT(!tabPage(Where::Explore)->loading(), kSlow);
        QVERIFY(QDir(m_folder).removeRecursively());
        DownloadNotice::instance().dismiss();
        DownloadCenter::instance().setSizeLimit(DownloadCenter::kDefaultSizeLimit);
        m_opener.opened.clear();
    }

    // A link whose answer is a file: saved under its name with the server's
    // bytes, whether it loads in place or would have pushed a page; the tab
    // keeps its page, nothing stays pushed, and the notice offers the file.
    void savedDownloads_data()
    {
        QTest::addColumn<Where>("where");
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("downloadAttribute");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source"); // what the server sends, under static/descargas
        QTest::addColumn<bool>("pushes");

        const QString origin = m_service.origin();
        QTest::newRow("calendar, in place") << Where::Explore << origin + u"/__test/download?file=cita.ics&mt_push=0"_s
                                            << false << u"cita.ics"_s << u"cita.ics"_s << false;
        QTest::newRow("receipt, a pushed link") << Where::Explore << origin + u"/__test/download?file=recibo.pdf"_s
                                                << false << u"recibo.pdf"_s << u"recibo.pdf"_s << true;
        QTest::newRow("receipt, a pushed link of the profile")
            << Where::Perfil << origin + u"/__test/download?file=recibo.pdf"_s << false << u"recibo.pdf"_s
            << u"recibo.pdf"_s << true;
        QTest::newRow("download attribute") << Where::Explore << origin + u"/static/descargas/cita.ics"_s << true
                                            << u"cita.ics"_s << u"cita.ics"_s << false;
        // No viewer for PDF in this engine without plugins: the file is the answer.
        QTest::newRow("pdf the engine cannot show") << Where::Explore << origin + u"/static/descargas/recibo.pdf"_s
                                                    << false << u"recibo.pdf"_s << u"recibo.pdf"_s << true;
        QTest::newRow("unknown type, in place")
            << Where::Explore << origin + u"/__test/download?file=cita.ics&attachment=0&mt_push=0"_s << false
            << u"download"_s << u"cita.ics"_s << false;
    }

    void savedDownloads()
    {
        QFETCH(Where, where);
        QFETCH(QString, href);
        QFETCH(bool, downloadAttribute);
        QFETCH(QString, name);
        QFETCH(QString, source);
        QFETCH(bool, pushes);

        QVERIFY(show(where));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(where, href, downloadAttribute));

        const QString path = QDir(m_folder).filePath(name);
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s + path, kSlow), qPrintable(m_app.lastLines()));
        QCOMPARE(m_app.linesSince(mark, u"DESCARGA inicio: "_s + name).size(), 1);
        QCOMPARE(fileBytes(path), serverBytes(source));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        // Nothing downloaded is made a program.
        QVERIFY(!(QFileInfo(path).permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));

        // The page the link was on is on show as it was, with nothing above it.
        QTRY_VERIFY_WITH_TIMEOUT(m_app.depth() == 1 && !m_app.navigatorBusy(), 5000);
        QCOMPARE(m_app.linesSince(mark, u"Push retirado (la pagina era una descarga): "_s).size(), pushes ? 1 : 0);
        QCOMPARE(tabPage(where)->currentUrl(), start(where));
        QCOMPARE(adapter(where)->documentUrl().toString(), start(where));
        QTRY_VERIFY_WITH_TIMEOUT(!tabPage(where)->loading() && !tabPage(where)->offline(), 5000);
        QVERIFY(webViewItem(where)->isVisible());

        // The notice tells, and opens nothing by itself.
        auto *notice = m_app.find<QQuickItem>(u"downloadNotice"_s);
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(DownloadNotice::instance().phase(), DownloadNotice::Done);
        QCOMPARE(DownloadNotice::instance().fileName(), name);
        QCOMPARE(m_opener.opened, QList<QUrl>());
    }

    // The notice's buttons: the file and its folder open on the user's click
    // only. Also what the notice looks like (ORDALIS_SCREENSHOT_DIR).
    void noticeButtons()
    {
        QVERIFY(show(Where::Explore));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(Where::Explore, m_service.origin() + u"/__test/download?file=recibo.pdf&mt_push=0"_s));
        const QString path = QDir(m_folder).filePath(u"recibo.pdf"_s);
        QVERIFY(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s + path, kSlow));
        auto *open = m_app.find<QQuickItem>(u"downloadOpen"_s);
        auto *folder = m_app.find<QQuickItem>(u"downloadShowInFolder"_s);
        QVERIFY(open && folder);
        QTRY_VERIFY_WITH_TIMEOUT(open->isVisible() && folder->isVisible(), 5000);
        const bool spanish = DownloadNotice::instance().openLabel() == u"Abrir"_s;
        QCOMPARE(open->property("text").toString(), spanish ? u"Abrir"_s : u"Open"_s);
        QCOMPARE(folder->property("text").toString(), spanish ? u"Mostrar en la carpeta"_s : u"Show in folder"_s);
        QCOMPARE(m_app.find(u"downloadStatus"_s)->property("text").toString(),
                 spanish ? u"Guardado en Descargas"_s : u"Saved in Descargas"_s);
        // The test's own link out of the picture.
        m_app.runScript(u"exploreWebView"_s, u"document.getElementById('mtTestLink').remove(); true"_s);
        QVERIFY(m_app.saveScreenshot(spanish ? u"download-notice-es"_s : u"download-notice-en"_s));
        QCOMPARE(m_opener.opened, QList<QUrl>());

        m_app.click(open);
        QTRY_COMPARE_WITH_TIMEOUT(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(path)}, 5000);
        m_app.click(folder);
        QTRY_COMPARE_WITH_TIMEOUT(m_opener.opened.size(), 2, 5000);
        QCOMPARE(m_opener.opened.at(1), QUrl::fromLocalFile(m_folder));
        // With the keys from Tab, Enter on either key is the button's click.
        for (const auto &[key, modifiers] :
             {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
            const qsizetype before = m_opener.opened.size();
            open->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(m_app.window(), key, modifiers);
            QTRY_COMPARE_WITH_TIMEOUT(m_opener.opened.size(), before + 1, 5000);
            QCOMPARE(m_opener.opened.last(), QUrl::fromLocalFile(path));
        }

        m_app.click(m_app.find<QQuickItem>(u"downloadClose"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find<QQuickItem>(u"downloadNotice"_s)->isVisible(), 5000);
    }

    // The same file twice: the second copy gets a name of its own, and the
    // first is left as it was.
    void secondDownloadGetsUniqueName()
    {
        QVERIFY(show(Where::Explore));
        const QString href = m_service.origin() + u"/__test/download?file=recibo.pdf&mt_push=0"_s;
        const QString first = QDir(m_folder).filePath(u"recibo.pdf"_s);
        const QString second = QDir(m_folder).filePath(u"recibo (1).pdf"_s);
        qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(Where::Explore, href));
        QVERIFY(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s + first, kSlow));
        const QDateTime firstWritten = QFileInfo(first).lastModified();

        mark = m_app.lineMark();
        QVERIFY(clickLink(Where::Explore, href));
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s + second, kSlow), qPrintable(m_app.lastLines()));
        QCOMPARE(DownloadNotice::instance().fileName(), u"recibo (1).pdf"_s);
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{u"recibo (1).pdf"_s, u"recibo.pdf"_s}));
        QCOMPARE(fileBytes(second), serverBytes(u"recibo.pdf"_s));
        QCOMPARE(QFileInfo(first).lastModified(), firstWritten);
    }

    // A name the server chose to escape the folder or to hide the file:
    // the file lands in the download folder, visible, without the line
    // breaks, and nothing is written anywhere else.
    void hostileNameIsSanitised()
    {
        QVERIFY(show(Where::Explore));
        const QString hostile = u"../../.bashrc\r\n.ics"_s;
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(Where::Explore, m_service.origin() + u"/__test/download?file=cita.ics&mt_push=0&name="_s
                                              + QString::fromLatin1(QUrl::toPercentEncoding(hostile))));
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s, kSlow), qPrintable(m_app.lastLines()));
        const QStringList files = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        QCOMPARE(files.size(), 1);
        const QString name = files.constFirst();
        QVERIFY2(!name.startsWith(u'.') && !name.contains(u'\r') && !name.contains(u'\n') && !name.contains(u'/'),
                 qPrintable(name));
        QVERIFY2(name.endsWith(u".ics"_s) && name.contains(u"bashrc"_s), qPrintable(name));
        QCOMPARE(fileBytes(QDir(m_folder).filePath(name)), serverBytes(u"cita.ics"_s));
        QCOMPARE(QDir(m_scratch.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"Descargas"_s});
        QVERIFY(m_app.waitForLineSince(mark, u"DESCARGA inicio: "_s + name, 1000));
    }

    // Downloads that no user asked for: a foreign frame in a loop, by
    // navigation or by a download link it clicks itself, and the service's
    // own page by script. None is saved, none tells the user, and the page
    // stays. The user's click in the same frame gets its one file.
    void downloadsWithoutClickRefused_data()
    {
        QTest::addColumn<bool>("inFrame");
        QTest::addColumn<QString>("script");
        // The user clicks and types in the service's page meanwhile: that
        // is the page's activation, not the frame's.
        QTest::addColumn<bool>("userActs");

        const QString target = jsStringLiteral(m_service.origin() + u"/__test/download?file=cita.ics&mt_push=0&n="_s);
        const QString frameNavigates = u"setInterval(function(){location.href=%1+Date.now()},200)"_s.arg(target);
        const QString clicksDownloadLink =
            u"setInterval(function(){var a=document.createElement('a');a.href=%1+Date.now();"
            "a.download='cita.ics';document.body.appendChild(a);a.click()},200)"_s.arg(target);
        QTest::newRow("frame navigates to a file") << true << frameNavigates << false;
        QTest::newRow("frame clicks a download link") << true << clicksDownloadLink << false;
        QTest::newRow("service page clicks a download link") << false << clicksDownloadLink << false;
        QTest::newRow("frame clicks a download link, the user clicks and types in the page")
            << true << clicksDownloadLink << true;
        QTest::newRow("frame navigates to a file, the user clicks and types in the page")
            << true << frameNavigates << true;
    }

    void downloadsWithoutClickRefused()
    {
        QFETCH(bool, inFrame);
        QFETCH(QString, script);
        QFETCH(bool, userActs);

        QVERIFY(show(Where::Explore));
        const qsizetype mark = m_app.lineMark();
        if (inFrame)
            QVERIFY(embedForeignFrame(scriptPage(script)));
        else
            QVERIFY(m_app.runScript(u"exploreWebView"_s, u"window.__loop = "_s + script + u";true"_s).ok);
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA rechazada (sin gesto del usuario): "_s, kSlow),
                 qPrintable(m_app.lastLines()));
        if (userActs) {
            // The frame out of the way of the page's search field.
            QVERIFY(m_app
                        .runScript(u"exploreWebView"_s,
                                   u"var f=document.getElementById('hostile');f.style.left='auto';f.style.top='auto';"
                                   "f.style.right='0';f.style.bottom='0';f.style.width='160px';"
                                   "f.style.height='120px';true"_s)
                        .ok);
            QTest::qWait(300);
            QVERIFY(m_app.tap(u"exploreWebView"_s, u"input[type=search]"_s));
            for (const char key : QByteArrayView("corte"))
                QTest::keyClick(m_app.window(), key, Qt::NoModifier, 60);
            QTRY_COMPARE_WITH_TIMEOUT(
                m_app.runScript(u"exploreWebView"_s, u"document.querySelector('input[type=search]').value"_s).text(),
                u"corte"_s, kSlow);
        }
        QTest::qWait(kLoopMs);
        // Refused each time it tried, in a line a second.
        QTRY_VERIFY_WITH_TIMEOUT(
            refusalsAccountedFor(m_app.linesSince(mark, u"DESCARGA rechazada (sin gesto del usuario): "_s)) > 3, kSlow);
        QCOMPARE(m_app.linesSince(mark, u"DESCARGA inicio: "_s), QStringList());
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!DownloadNotice::instance().shown());
        QCOMPARE(m_app.depth(), 1);
        QCOMPARE(tabPage(Where::Explore)->currentUrl(), start(Where::Explore));
        if (!inFrame)
            m_app.runScript(u"exploreWebView"_s, u"clearInterval(window.__loop); true"_s);
    }

    // A frame's download link gets a file on the user's click in it: one
    // click, one file.
    void frameDownloadOnClick()
    {
        QVERIFY(show(Where::Explore));
        const QString href = m_service.origin() + u"/__test/download?file=cita.ics&mt_push=0"_s;
        const qsizetype mark = m_app.lineMark();
        QVERIFY(embedForeignFrame((u"<!doctype html><body style='margin:0'><a id=a href=%1 style='display:block;"
                                   "width:100vw;height:100vh'>calendario</a>"_s.arg(jsStringLiteral(href)))
                                      .toUtf8()));
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#hostile"_s));
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s, kSlow), qPrintable(m_app.lastLines()));
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"cita.ics"_s});
        QCOMPARE(m_app.depth(), 1);
    }

    // A download whose frame is gone by the time its answer comes: removed
    // from the page, or gone with the page's reload. The engine knows no
    // view for it then; the file is refused for that, and the app and its
    // page go on.
    void downloadOfAGoneFrameRefused_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<bool>("pageReloads");

        QTest::newRow("another site's frame, removed") << true << false;
        QTest::newRow("another site's frame, its page reloads") << true << true;
        QTest::newRow("the service's own frame, removed") << false << false;
    }

    void downloadOfAGoneFrameRefused()
    {
        QFETCH(bool, foreign);
        QFETCH(bool, pageReloads);

        QVERIFY(show(Where::Explore));
        const qsizetype mark = m_app.lineMark();
        // The frame's link with the download attribute, clicked by the
        // frame itself. The answer waits until the frame is gone: another
        // site's until the test lets it go, the service's for three seconds.
        const QString clicksItsLink =
            u"var a=document.createElement('a');a.href=%1;a.download='cita.ics';document.body.appendChild(a);"
            "a.click()"_s;
        QString address;
        int asked = 0;
        std::function<int()> requests;
        if (foreign) {
            address = m_foreign.origin() + u"/archivo"_s;
            m_foreign.setDownload(u"/archivo"_s, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", "text/calendar",
                                  u"cita.ics"_s);
            m_foreign.hold(u"/archivo"_s);
            requests = [this] { return m_foreign.hits(u"/archivo"_s); };
            asked = requests();
            QVERIFY(embedForeignFrame(scriptPage(clicksItsLink.arg(jsStringLiteral(address)))));
        } else {
            address = m_service.origin() + u"/slow?ms=3000"_s;
            requests = [this] { return serviceRequests(u"/slow"_s); };
            asked = requests();
            // A frame of the service's own origin, in the page.
            QVERIFY(
                m_app
                    .runScript(u"exploreWebView"_s, u"var f=document.createElement('iframe');f.id='hostile';"
                                                    "document.body.appendChild(f);f.contentWindow.eval(%1);true"_s.arg(
                                                        jsStringLiteral(clicksItsLink.arg(jsStringLiteral(address)))))
                    .ok);
        }
        // The engine asked for the file before the frame went.
        QTRY_VERIFY_WITH_TIMEOUT(requests() > asked, kSlow);
        if (pageReloads) {
            const qsizetype reloaded = m_app.lineMark();
            QVERIFY(m_app.runScript(u"exploreWebView"_s, u"location.reload();true"_s).ok);
            QVERIFY(m_app.waitForLineSince(reloaded, u"PAGE FINISH: "_s + start(Where::Explore), kSlow));
        } else {
            QVERIFY(m_app.runScript(u"exploreWebView"_s, u"document.getElementById('hostile').remove();true"_s).ok);
        }
        if (foreign)
            m_foreign.release(u"/archivo"_s);
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA rechazada (sin vista): "_s + address, kSlow),
                 qPrintable(m_app.lastLines()));

        QCOMPARE(m_app.linesSince(mark, u"DESCARGA inicio: "_s), QStringList());
        QTest::qWait(300);
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!DownloadNotice::instance().shown());
        // The page is where it was, and answers.
        QCOMPARE(m_app.depth(), 1);
        QCOMPARE(tabPage(Where::Explore)->currentUrl(), start(Where::Explore));
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"document.readyState"_s).text(), u"complete"_s);
    }

    // What the notice offers and says: "Abrir" only for a file whose
    // content a viewer shows (whatever its name says), and, for a file of
    // another site, whose it is. Another site's files come from its frame
    // in the page, on the user's click in it.
    void noticeSaysWhoseAndWhatOpens_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("opens");

        const QByteArray calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nSUMMARY:Turno\r\n"
                                    "END:VEVENT\r\nEND:VCALENDAR\r\n";
        QTest::newRow("the service's receipt") << false << u"recibo.pdf"_s << QByteArray() << QByteArray() << true;
        QTest::newRow("another site's calendar")
            << true << u"cita.ics"_s << QByteArray("text/calendar") << calendar << true;
        QTest::newRow("a desktop entry without an ending")
            << true << u"turno"_s << QByteArray("application/octet-stream")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Turno\nExec=sh -c 'echo hola'\n") << false;
        QTest::newRow("a launcher") << true << u"turno.jnlp"_s << QByteArray("application/x-java-jnlp-file")
                                    << QByteArray("<?xml version=\"1.0\"?>\n<jnlp spec=\"1.0+\"><application-desc "
                                                  "main-class=\"Main\"/></jnlp>\n")
                                    << false;
        QTest::newRow("a script named as a receipt") << true << u"recibo.pdf"_s << QByteArray("application/pdf")
                                                     << QByteArray("#!/bin/sh\necho hola\n") << false;
    }

    void noticeSaysWhoseAndWhatOpens()
    {
        QFETCH(bool, foreign);
        QFETCH(QString, name);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, content);
        QFETCH(bool, opens);

        QVERIFY(show(Where::Explore));
        const qsizetype mark = m_app.lineMark();
        if (foreign) {
            m_foreign.setDownload(u"/archivo"_s, content, type, name);
            QVERIFY(embedForeignFrame("<!doctype html><body style='margin:0'><a id=a href=/archivo download "
                                      "style='display:block;width:100vw;height:100vh'>archivo</a>"));
            QVERIFY(m_app.tap(u"exploreWebView"_s, u"#hostile"_s));
        } else {
            QVERIFY(clickLink(Where::Explore, m_service.origin() + u"/__test/download?file=%1&mt_push=0"_s.arg(name)));
        }
        const QString path = QDir(m_folder).filePath(name);
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s + path, kSlow), qPrintable(m_app.lastLines()));
        if (foreign)
            QCOMPARE(fileBytes(path), content);

        auto *open = m_app.find<QQuickItem>(u"downloadOpen"_s);
        auto *folder = m_app.find<QQuickItem>(u"downloadShowInFolder"_s);
        auto *site = m_app.find<QQuickItem>(u"downloadSite"_s);
        QVERIFY(open && folder && site);
        QTRY_VERIFY_WITH_TIMEOUT(folder->isVisible(), 5000);
        QCOMPARE(open->isVisible(), opens);
        const bool spanish = DownloadNotice::instance().openLabel() == u"Abrir"_s;
        const QString host = QUrl(m_foreign.origin()).host() + u':' + QString::number(QUrl(m_foreign.origin()).port());
        QCOMPARE(site->isVisible(), foreign);
        if (foreign)
            QCOMPARE(site->property("text").toString(),
                     (spanish ? u"De otra web: "_s : u"From another site: "_s) + host);
        QVERIFY(m_app.linesSince(mark, u"DESCARGA inicio: "_s).constFirst().contains(u"de otra web"_s) == foreign);
        if (foreign && opens)
            QVERIFY(m_app.saveScreenshot(spanish ? u"download-foreign-es"_s : u"download-foreign-en"_s));

        // The button the notice does not show does nothing either.
        DownloadNotice::instance().open();
        QCOMPARE(m_opener.opened, opens ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>());
    }

    // A file over the size limit: refused when the server says its size,
    // and the user reads why; no file, no partial file.
    void tooLargeRefused()
    {
        DownloadCenter::instance().setSizeLimit(100'000);
        QVERIFY(show(Where::Explore));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(Where::Explore,
                          m_service.origin() + u"/__test/download?file=recibo.pdf&size=300000&mt_push=0"_s));
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA rechazada (supera el limite de 100000 bytes): "_s, kSlow),
                 qPrintable(m_app.lastLines()));
        QTRY_COMPARE_WITH_TIMEOUT(DownloadNotice::instance().phase(), DownloadNotice::Failed, 5000);
        QVERIFY(DownloadNotice::instance().shown());
        QVERIFY(m_app.find<QQuickItem>(u"downloadNotice"_s)->isVisible());
        QTest::qWait(500);
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(m_app.depth(), 1);
    }

    // A large file: the notice shows how far it got while the engine
    // writes a partial file, which gets the file's name only once whole.
    void progressWhileLarge()
    {
        QVERIFY(show(Where::Explore));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(Where::Explore,
                          m_service.origin() + u"/__test/download?file=recibo.pdf&size=4000000&pace=400&mt_push=0"_s));
        DownloadNotice &notice = DownloadNotice::instance();
        QTRY_VERIFY_WITH_TIMEOUT(
            notice.shown() && notice.progressKnown() && notice.progress() > 0 && notice.progress() < 1, kSlow);
        // The partial file (the engine adds an ending of its own while it writes).
        const QStringList writing = QDir(m_folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(writing.size(), 1);
        QVERIFY2(writing.constFirst().startsWith(u"recibo.pdf.part"_s), qPrintable(writing.constFirst()));
        auto *bar = m_app.find<QQuickItem>(u"downloadProgress"_s);
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->property("indeterminate").toBool(), false);
        QVERIFY(m_app.find(u"downloadStatus"_s)->property("text").toString().contains(u"4 MB"_s));
        QVERIFY(!m_app.find<QQuickItem>(u"downloadOpen"_s)->isVisible());
        const bool spanish = notice.openLabel() == u"Abrir"_s;
        QVERIFY(m_app.saveScreenshot(spanish ? u"download-progress-es"_s : u"download-progress-en"_s));

        const QString path = QDir(m_folder).filePath(u"recibo.pdf"_s);
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA fin: "_s + path, kSlow), qPrintable(m_app.lastLines()));
        QCOMPARE(QFileInfo(path).size(), 4000000);
        QCOMPARE(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"recibo.pdf"_s});
    }

    // A file whose size the server does not tell is stopped once it passes
    // the limit; its partial file goes, and the user reads why.
    void sizeLimitStopsHalfway()
    {
        DownloadCenter::instance().setSizeLimit(1'000'000);
        QVERIFY(show(Where::Explore));
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(Where::Explore,
                          m_service.origin()
                              + u"/__test/download?file=recibo.pdf&size=4000000&pace=100&length=0&mt_push=0"_s));
        QVERIFY2(m_app.waitForLineSince(mark, u"DESCARGA cancelada (supera el limite de 1000000 bytes): recibo.pdf"_s,
                                        kSlow),
                 qPrintable(m_app.lastLines()));
        QVERIFY(m_app.waitForLineSince(mark, u"DESCARGA fallo: recibo.pdf"_s, kSlow));
        QCOMPARE(DownloadNotice::instance().phase(), DownloadNotice::Failed);
        QVERIFY(DownloadNotice::instance().statusText().contains(u"1 MB"_s));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList(), 5000);
        QCOMPARE(m_app.linesSince(mark, u"DESCARGA fin: "_s), QStringList());
    }

    // A file of no told size that comes fast (64 MB a second, in parts of
    // 3.2 MB): cut as it streams, so the partial file never holds much more
    // than the limit. The engine tells its progress twice a second, and by
    // that alone the file got 12 MB or more past the limit first. It goes,
    // and the user reads why.
    void streamCutAtTheLimit()
    {
        constexpr qint64 kLimit = 20'000'000;
        // The part that crosses the limit and the one on its way.
        constexpr qint64 kSlack = 2 * 3'200'000;
        DownloadCenter::instance().setSizeLimit(kLimit);
        QVERIFY(show(Where::Explore));
        qint64 largest = 0;
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, this, [this, &largest] {
            for (const QFileInfo &file : QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden))
                largest = std::max(largest, file.size());
        });
        watch.start();
        const qsizetype mark = m_app.lineMark();
        QVERIFY(clickLink(
            Where::Explore,
            m_service.origin() + u"/__test/download?file=cita.ics&size=64000000&pace=50&length=0&mt_push=0"_s, true));
        QVERIFY2(
            m_app.waitForLineSince(mark, u"DESCARGA cancelada (supera el limite de 20000000 bytes): cita.ics"_s, kSlow),
            qPrintable(m_app.lastLines()));
        QVERIFY(m_app.waitForLineSince(mark, u"DESCARGA fallo: cita.ics"_s, kSlow));
        QTRY_COMPARE_WITH_TIMEOUT(QDir(m_folder).entryList(QDir::Files | QDir::Hidden), QStringList(), 5000);
        watch.stop();
        // The file was seen growing, and never far past the limit.
        QVERIFY2(largest > kLimit / 2 && largest <= kLimit + kSlack,
                 qPrintable(u"largest partial file: %1 bytes"_s.arg(largest)));
        QCOMPARE(DownloadNotice::instance().phase(), DownloadNotice::Failed);
        QVERIFY(DownloadNotice::instance().statusText().contains(u"20 MB"_s));
        QCOMPARE(m_app.linesSince(mark, u"DESCARGA fin: "_s), QStringList());
    }

private:
    TabPage *tabPage(Where where) const
    {
        return m_app.find<TabPage>(where == Where::Perfil ? u"perfilPageController"_s : u"explorePageController"_s);
    }
    QString viewName(Where where) const { return where == Where::Perfil ? u"perfilWebView"_s : u"exploreWebView"_s; }
    WebViewAdapter *adapter(Where where) const { return m_app.adapter(viewName(where)); }
    QQuickItem *webViewItem(Where where) const { return m_app.find<QQuickItem>(viewName(where)); }
    QString start(Where where) const { return m_service.origin() + (where == Where::Perfil ? u"/perfil/"_s : u"/"_s); }

    // The tab on show, on its start page, settled.
    bool show(Where where)
    {
        m_app.click(m_app.find<QQuickItem>(where == Where::Perfil ? u"tabProfile"_s : u"tabExplore"_s));
        TabPage *page = tabPage(where);
        if (!QTest::qWaitFor([&] { return !page->loading(); }, kSlow))
            return false;
        if (page->currentUrl() != start(where) || page->offline()) {
            m_app.load(viewName(where), QUrl(start(where)));
            if (!QTest::qWaitFor([&] { return page->currentUrl() == start(where) && !page->loading(); }, kSlow))
                return false;
        }
        return QTest::qWaitFor([&] { return webViewItem(where)->isVisible(); }, 5000);
    }

    // Puts a link in the page's top left corner and clicks it with the
    // mouse, as a user would.
    bool clickLink(Where where, const QString &href, bool downloadAttribute = false)
    {
        const QString script =
            u"(function(){var a=document.getElementById('mtTestLink');if(!a){a=document.createElement('a');"
            "a.id='mtTestLink';a.textContent='archivo';a.setAttribute('style','position:fixed;left:0;top:0;"
            "width:160px;height:160px;display:block;z-index:2147483647;background:#fc0');"
            "document.body.appendChild(a);}a.href=%1;if(%2)a.setAttribute('download','');"
            "else a.removeAttribute('download');return true;})()"_s.arg(jsStringLiteral(href),
                                                                        downloadAttribute ? u"true"_s : u"false"_s);
        if (!AppHarness::runScript(adapter(where), script).value.toBool())
            return false;
        QTest::qWait(100); // laid out and painted
        m_app.clickAt(webViewItem(where)->mapToScene(QPointF(80, 80)).toPoint());
        return true;
    }

    bool embedForeignFrame(const QByteArray &html) { return testing::embedForeignFrame(m_app, m_foreign, html); }

    // How many times the service was asked for path.
    int serviceRequests(const QString &path) const
    {
        const QJsonArray requests = m_service.requests();
        return int(std::count_if(requests.begin(), requests.end(),
                                 [&path](const QJsonValue &request) { return request[u"path"_s] == path; }));
    }

    static QByteArray fileBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The file as the service serves it for show.
    QByteArray serverBytes(const QString &file) const
    {
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(QUrl(m_service.origin() + u"/static/descargas/"_s + file))));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, kSlow) || reply->error() != QNetworkReply::NoError)
            return "<not served>";
        return reply->readAll();
    }

    QTemporaryDir m_scratch;
    QString m_folder;
    DemoServiceProcess m_service;
    PageServer m_foreign;
    FileOpener m_opener;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(DownloadsTest)
#include "tst_downloads.moc"
