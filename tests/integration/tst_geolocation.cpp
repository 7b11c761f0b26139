// Pages ask for the position through the standard interface, in the real
// engine, answered from a replayed NMEA file after the app's own prompt.
#include "app_harness.h"
#include "demo_service_process.h"
#include "location/geo_log.h"
#include "location/geo_scheme_handler.h"
#include "location/mt_geo_install.h"
#include "page_server.h"
#include "shell/js_dialogs.h"
#include "web/tab_page.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;

QByteArray nmeaSentence(const QByteArray &body)
{
    char sum = 0;
    for (const char c : body)
        sum ^= c;
    return '$' + body + '*' + QByteArray::number(uchar(sum), 16).toUpper().rightJustified(2, '0') + "\r\n";
}

// Ten seconds at 39°28' N, 0°22' W (Valencia) with an HDOP of 1.3 (13 m at 5 m of range
// error, as Qt reckons it).
QByteArray nmeaTrack()
{
    QByteArray track;
    for (int second = 0; second < 10; ++second) {
        const QByteArray time = "12000" + QByteArray::number(second) + ".00";
        track += nmeaSentence("GPGGA," + time + ",3928.0000,N,00022.0000,W,1,08,1.3,15.0,M,0.0,M,,");
        track += nmeaSentence("GPRMC," + time + ",A,3928.0000,N,00022.0000,W,0.0,0.0,011226,,,A");
    }
    return track;
}

// Asks for the position in the document `where` ("window" or a frame
// expression) and keeps the outcome in window.__geo of the page.
QString askScript(const QString &where)
{
    return uR"JS((function () {
  var w = %1;
  window.__geo = null;
  w.navigator.geolocation.getCurrentPosition(
    function (p) { window.__geo = 'ok ' + p.coords.latitude.toFixed(5) + ' ' + p.coords.longitude.toFixed(5) + ' ' + p.coords.accuracy; },
    function (e) { window.__geo = 'error ' + e.code + ' ' + e.message; });
  return true;
})())JS"_s.arg(where);
}

} // namespace

class GeolocationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        QFile track(m_temp.filePath(u"track.nmea"_s));
        QVERIFY(track.open(QIODevice::WriteOnly));
        track.write(nmeaTrack());
        track.close();
        mtGeoUsarNmea(track.fileName());
        mtGeoInstalarSwizzle();
        mtGeoInstalarSwizzle(); // asked twice at start-up, installed once

        QVERIFY(m_service.start());
        QVERIFY(m_foreign.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        TabPage *explore = m_app.find<TabPage>(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(explore->currentUrl() == m_service.origin() + u"/"_s && !explore->loading(), kSlow);
        QCOMPARE(geoLog().count(u"puente instalado en WebView"_s), 1);
    }

    // The question closed without an answer (Esc, a click outside) refuses
    // that request only: the next one asks again. Its buttons say what
    // they do.
    void dismissedQuestionAsksAgain_data()
    {
        QTest::addColumn<bool>("outsideClick");
        QTest::newRow("Esc") << false;
        QTest::newRow("a click outside") << true;
    }

    void dismissedQuestionAsksAgain()
    {
        QFETCH(bool, outsideClick);
        for (int asked = 0; asked < 2; ++asked) {
            QVERIFY(m_app.runScript(u"exploreWebView"_s, askScript(u"window"_s)).ok);
            QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
            QCOMPARE(m_app.find<QQuickItem>(u"jsDialogOk"_s)->property("text").toString(), u"Permitir"_s);
            QCOMPARE(m_app.find<QQuickItem>(u"jsDialogCancel"_s)->property("text").toString(), u"No permitir"_s);
            QTest::qWait(300); // opened
            if (outsideClick)
                m_app.clickAt({5, 5});
            else
                QTest::keyClick(m_app.window(), Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!JsDialogs::instance().isOpen(), kSlow);
            QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s,
                                             u"/^error 1 /.test(window.__geo) ? 'refused' : String(window.__geo)"_s,
                                             u"refused"_s),
                     u"refused"_s);
        }
        QVERIFY(geoLog().contains(u"pregunta cerrada sin respuesta: permiso sin decidir"_s));
        QVERIFY(!geoLog().contains(u"cambio de permiso estado=2"_s));
        // A fresh document for the next case's request numbers.
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(m_service.origin() + u"/"_s)));
        QVERIFY(m_app.waitForLineSince(mark, u"PAGE FINISH: "_s + m_service.origin() + u"/"_s, kSlow));
    }

    // The first request waits for the app's prompt; the answer comes from
    // the replayed position; a second one within a minute reuses it.
    void firstRequestPromptsThenAnswersAndTheNextReuses()
    {
        QVERIFY(m_app.runScript(u"exploreWebView"_s, askScript(u"window"_s)).ok);
        QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
        QCOMPARE(JsDialogs::instance().message(), u"¿Permitir que Ordalis use tu ubicación?"_s);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"window.__geo"_s).text(), QString());
        m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__geo"_s, u"ok 39.46667 -0.36667 13"_s),
                 u"ok 39.46667 -0.36667 13"_s);

        QVERIFY(m_app.runScript(u"exploreWebView"_s, askScript(u"window"_s)).ok);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__geo"_s, u"ok 39.46667 -0.36667 13"_s),
                 u"ok 39.46667 -0.36667 13"_s);
        QVERIFY(!JsDialogs::instance().isOpen());
        const QStringList log = geoLog();
        // One request's lines, in order, then the second one's.
        const QStringList expected = {u"peticion de la pagina id=1 estado=0"_s, u"cambio de permiso estado=4"_s,
                                      u"ubicacion ok precision=13.0"_s, u"peticion de la pagina id=2 estado=4"_s};
        QCOMPARE(log.mid(log.lastIndexOf(expected.constFirst()), expected.size()), expected);
        QCOMPARE(log.filter(u"ubicacion ok precision=13.0"_s).size(), 1);
        QCOMPARE(log.filter(u"cambio de permiso estado=4"_s).size(), 1);
        QVERIFY2(log.filter(u"peticion de la pagina id="_s).constLast().endsWith(u"estado=4"_s),
                 qPrintable(log.join(u'\n')));
    }

    // The rest of the page's interface, in a document of its own.
    void watchPermissionsAndNumbersPerDocument()
    {
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(m_service.origin() + u"/"_s)));
        QVERIFY(m_app.waitForLineSince(mark, u"PAGE FINISH: "_s + m_service.origin() + u"/"_s, kSlow));
        const qsizetype logBefore = geoLog().size();
        // A new document numbers from 1: watchPosition asks with 1 and
        // returns 2.
        QCOMPARE(m_app
                     .runScript(u"exploreWebView"_s,
                                u"window.__w = []; navigator.geolocation.watchPosition(function (p) { "
                                "window.__w.push(p.coords.latitude.toFixed(2)); })"_s)
                     .text(),
                 u"2"_s);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__w.join()"_s, u"39.47"_s), u"39.47"_s);
        // Asked of the app, not answered by the engine with the first
        // document's request 1 it still holds.
        QCOMPARE(geoLog().mid(logBefore).filter(u"peticion de la pagina id=1 estado=4"_s).size(), 1);
        QCOMPARE(
            m_app.runScript(u"exploreWebView"_s, u"navigator.geolocation.clearWatch(2); window.__w.length"_s).text(),
            u"1"_s);
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s,
                               u"navigator.permissions.query({name: 'geolocation'}).then(function (s) { "
                               "window.__perm = s.state; }); true"_s)
                    .ok);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__perm"_s, u"prompt"_s), u"prompt"_s);
    }

    // A frame of the service is answered in its own document; a foreign
    // frame is refused at once.
    void framesAreAnsweredByOrigin_data()
    {
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("service frame") << false << u"ok 39.46667 -0.36667 13"_s;
        QTest::newRow("foreign frame") << true << u"error 1 User denied Geolocation"_s;
    }

    void framesAreAnsweredByOrigin()
    {
        QFETCH(bool, foreign);
        QFETCH(QString, outcome);
        m_foreign.setPage(u"/geo"_s, QByteArray(R"(<!doctype html><script>
navigator.geolocation.getCurrentPosition(
  function (p) { parent.postMessage('ok ' + p.coords.latitude.toFixed(5) + ' ' + p.coords.longitude.toFixed(5) + ' ' + p.coords.accuracy, '*'); },
  function (e) { parent.postMessage('error ' + e.code + ' ' + e.message, '*'); });
</script>)"));
        if (foreign) {
            QVERIFY(m_app
                        .runScript(u"exploreWebView"_s,
                                   u"window.__geo = null; window.onmessage = function (m) { window.__geo = m.data; };"
                                   "var f = document.createElement('iframe'); f.src = '%1/geo';"
                                   "document.body.appendChild(f); true"_s.arg(m_foreign.origin()))
                        .ok);
        } else {
            QVERIFY(m_app
                        .runScript(u"exploreWebView"_s,
                                   u"var f = document.createElement('iframe'); f.id = 'propio'; f.src = '/ayuda';"
                                   "document.body.appendChild(f); true"_s)
                        .ok);
            QCOMPARE(
                m_app.waitForScriptText(
                    u"exploreWebView"_s,
                    u"!!(frames[frames.length - 1].navigator.geolocation && frames[frames.length - 1].__mtGeoInstalled)"_s,
                    u"true"_s),
                u"true"_s);
            QVERIFY(m_app.runScript(u"exploreWebView"_s, askScript(u"frames[frames.length - 1]"_s)).ok);
        }
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__geo"_s, outcome), outcome);
        if (foreign)
            QVERIFY(geoLog().constLast().endsWith(u"peticion rechazada: origen "_s + m_foreign.origin()));
    }

    // A request made while a document loads leaves its load event alone:
    // the frame has loaded while the question is still open.
    void loadDoesNotWaitForTheAnswer()
    {
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s,
                               u"window.__frameLoaded = false; var f = document.createElement('iframe');"
                               "f.srcdoc = '<p>x<script>navigator.geolocation.getCurrentPosition("
                               "function () {}, function () {})</script>';"
                               "f.onload = function () { window.__frameLoaded = true; };"
                               "document.body.appendChild(f); true"_s)
                    .ok);
        QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__frameLoaded"_s, u"true"_s, 5000), u"true"_s);
        QVERIFY(JsDialogs::instance().isOpen());
    }

    // A page asking in a loop while the app's question is open: waiting
    // costs no file handle per request, and every request is answered once
    // the user answers. A page that sends its own requests is bounded too.
    void requestFloodWhileTheQuestionIsOpen()
    {
        constexpr int kRequests = 3000;
        constexpr int kOwnRequests = 100;
        const int handlesBefore = openFileCount();
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s,
                               u"window.__answers = 0; var count = function () { ++window.__answers; };"
                               "for (var i = 0; i < %1; ++i) navigator.geolocation.getCurrentPosition(count, count);"
                               "window.__loaded = 0; var loaded = function () { ++window.__loaded; };"
                               "for (var j = 0; j < %2; ++j) { var s = document.createElement('script');"
                               "s.src = 'mtgeo:request?id=' + (100000 + j); s.onload = s.onerror = loaded;"
                               "document.head.appendChild(s); } true"_s.arg(kRequests)
                                   .arg(kOwnRequests))
                    .ok);
        QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
        // The page's own requests beyond the few that wait are answered at once.
        const QString refusedAtOnce = u"window.__loaded >= %1"_s.arg(kOwnRequests - GeoSchemeHandler::kMaxWaiting);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, refusedAtOnce, u"true"_s), u"true"_s);
        const int handlesWaiting = openFileCount() - handlesBefore;
        QVERIFY2(handlesWaiting < 4 * GeoSchemeHandler::kMaxWaiting,
                 qPrintable(u"%1 more open files"_s.arg(handlesWaiting)));

        m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
        const QString all = QString::number(kRequests);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__answers"_s, all), all);
        const QString allOwn = QString::number(kOwnRequests);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__loaded"_s, allOwn), allOwn);
    }

    // A foreign frame asking in a loop: each answered, the log written a
    // line or two.
    void foreignFrameFloodIsLoggedBriefly()
    {
        constexpr int kRequests = 300;
        m_foreign.setPage(u"/geoflood"_s, uR"(<!doctype html><script>
var errors = 0;
for (var i = 0; i < %1; ++i)
  navigator.geolocation.getCurrentPosition(function () {}, function () { if (++errors === %1) parent.postMessage('all refused', '*'); });
</script>)"_s.arg(kRequests)
                                              .toUtf8());
        const qsizetype logBefore = geoLog().size();
        QVERIFY(m_app
                    .runScript(u"exploreWebView"_s,
                               u"window.__geo = null; window.onmessage = function (m) { window.__geo = m.data; };"
                               "var f = document.createElement('iframe'); f.src = '%1/geoflood';"
                               "document.body.appendChild(f); true"_s.arg(m_foreign.origin()))
                    .ok);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__geo"_s, u"all refused"_s), u"all refused"_s);
        QTest::qWait(1500); // the last count is written
        const QStringList written = geoLog().mid(logBefore);
        const QStringList refusals = written.filter(u"peticion rechazada: origen "_s + m_foreign.origin());
        QVERIFY2(!refusals.isEmpty() && refusals.size() <= 4, qPrintable(written.join(u'\n')));
    }

    // A page of the service sending its own requests one after another: each
    // answered, and the native log writes a burst, then a line a second
    // that counts the rest; nothing is lost from the count.
    void serviceFloodIsLoggedBriefly()
    {
        constexpr int kRequests = 400;
        const qsizetype logBefore = geoLog().size();
        QVERIFY(
            m_app
                .runScript(u"exploreWebView"_s,
                           u"window.__flood = 0; var n = 0; function next() {"
                           " if (n >= %1) { window.__flood = 'done'; return; }"
                           " var s = document.createElement('script'); s.src = 'mtgeo:request?id=' + (200000 + n++);"
                           " s.onload = s.onerror = function () { s.remove(); next(); };"
                           " document.head.appendChild(s); } next(); true"_s.arg(kRequests))
                .ok);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__flood"_s, u"done"_s, 60000), u"done"_s);
        QTest::qWait(1500); // the last count is written
        const QStringList written = geoLog().mid(logBefore).filter(u"peticion de la pagina id="_s);
        static const QRegularExpression counted(uR"( \(y (\d+) mas en 1 s\)$)"_s);
        int requests = 0;
        for (const QString &line : written) {
            const QRegularExpressionMatch more = counted.match(line);
            requests += 1 + (more.hasMatch() ? more.captured(1).toInt() : 0);
        }
        QCOMPARE(requests, kRequests);
        QVERIFY2(written.size() < kRequests / 4, qPrintable(u"%1 lines"_s.arg(written.size())));
    }

    // The demo's "Cerca de ti": one click sorts the businesses by their
    // distance from the replayed position (no second prompt).
    void demoSortsBusinessesByDistance()
    {
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_app.load(u"exploreWebView"_s, QUrl(m_service.origin() + u"/"_s)));
        QVERIFY(m_app.waitForLineSince(mark, u"PAGE FINISH: "_s + m_service.origin() + u"/"_s, kSlow));
        const QString order = u"Array.prototype.map.call(document.querySelectorAll('#listaCercania .tarjeta-negocio'),"
                              " function (a) { return a.getAttribute('href').split('/').pop(); }).join()"_s;
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, order).text(),
                 u"barberia-sur,la-esquina,clinica-norte,estetica-mar"_s);
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#btnCercania"_s));
        // Alone, this case is the first to ask.
        if (QTest::qWaitFor([] { return JsDialogs::instance().isOpen(); }, 1500))
            m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
        // Valencia, Madrid (300 km), Málaga (470 km), Salamanca (480 km).
        const QString sorted = u"clinica-norte,barberia-sur,estetica-mar,la-esquina"_s;
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, order, sorted), sorted);
        QCOMPARE(m_app.runScript(u"exploreWebView"_s, u"document.querySelector('.distancia').textContent"_s).text(),
                 u"· a 1 km"_s);
        QVERIFY(m_app.saveScreenshot(u"cerca-de-ti"_s));
    }

private:
    static int openFileCount() { return int(QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System).size()); }

    // The messages of mtgeo.log, in order.
    static QStringList geoLog()
    {
        QFile file(mtGeoLogDirectory() + u"/mtgeo.log"_s);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList messages;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines)
            messages.append(line.section(u' ', 3));
        return messages;
    }

    QTemporaryDir m_temp;
    DemoServiceProcess m_service;
    PageServer m_foreign;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(GeolocationTest)
#include "tst_geolocation.moc"
