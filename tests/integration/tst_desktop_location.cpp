// Location from the desktop's own service: GeoClue on the test's system bus,
// fed a fix in Valencia by its NMEA source (tests/desktop_session.sh
// --location), asked through Qt Positioning's default source as the
// installed app asks it.
#include "app_harness.h"
#include "demo_service_process.h"
#include "location/geo_log.h"
#include "location/mt_geo_install.h"
#include "shell/js_dialogs.h"
#include "web/tab_page.h"

#include <QFile>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 30000;
// Longer than the app waits for the service before it gives up.
constexpr int kServiceGivesUp = 60000;

const QString kAsk = uR"JS((function () {
  window.__geo = null;
  navigator.geolocation.getCurrentPosition(
    function (p) { window.__geo = 'ok ' + p.coords.latitude.toFixed(5) + ' ' + p.coords.longitude.toFixed(5); },
    function (e) { window.__geo = 'error ' + e.code + ' ' + e.message; });
  return true;
})())JS"_s;

const QString kUnavailable = u"error 2 Position unavailable"_s;

} // namespace

class DesktopLocationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Positioning hides the plugins it marks untestable (GeoClue's
        // among them) from processes that QtTest runs: this one is the app.
        qunsetenv("QT_QTESTLIB_RUNNING");
        mtGeoInstalarSwizzle();
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.find(u"launchOverlay"_s), kSlow);
        TabPage *explore = m_app.find<TabPage>(u"explorePageController"_s);
        QTRY_VERIFY_WITH_TIMEOUT(explore->currentUrl() == m_service.origin() + u"/"_s && !explore->loading(), kSlow);
    }

    // The demo's "Cerca de ti" sorted by the distance from the service's
    // fix, once the user has allowed it.
    void positionFromTheDesktopService()
    {
        const QString order = u"Array.prototype.map.call(document.querySelectorAll('#listaCercania .tarjeta-negocio'),"
                              " function (a) { return a.getAttribute('href').split('/').pop(); }).join()"_s;
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#btnCercania"_s));
        QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
        m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
        const QString sorted = u"clinica-norte,barberia-sur,estetica-mar,la-esquina"_s;
        QVERIFY2(m_app.waitForScriptText(u"exploreWebView"_s, order, sorted, kSlow) == sorted, qPrintable(geoLog()));
        QVERIFY(m_app.saveScreenshot(u"cerca-de-ti-geoclue"_s));

        QVERIFY(m_app.runScript(u"exploreWebView"_s, kAsk).ok);
        QCOMPARE(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__geo"_s, u"ok 39.46667 -0.36667"_s),
                 u"ok 39.46667 -0.36667"_s);
    }

    // The service runs but nothing lets the app ask (no agent), or there is
    // no service at all: the position is unavailable, not refused, and the
    // page hears so.
    void serviceThatCannotAnswer()
    {
        QVERIFY(m_app.runScript(u"exploreWebView"_s, kAsk).ok);
        QTRY_VERIFY_WITH_TIMEOUT(JsDialogs::instance().isOpen(), kSlow);
        m_app.click(m_app.find<QQuickItem>(u"jsDialogOk"_s));
        QVERIFY2(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__geo"_s, kUnavailable, kServiceGivesUp)
                     == kUnavailable,
                 qPrintable(geoLog()));
    }

    // After a failure the next request asks the service again, and is
    // answered in its own time.
    void aLaterRequestAsksAgain()
    {
        const qsizetype asked = geoLog().count(u"peticion de la pagina"_s);
        QVERIFY(m_app.runScript(u"exploreWebView"_s, kAsk).ok);
        QVERIFY2(m_app.waitForScriptText(u"exploreWebView"_s, u"window.__geo"_s, kUnavailable, kServiceGivesUp)
                     == kUnavailable,
                 qPrintable(geoLog()));
        QCOMPARE(geoLog().count(u"peticion de la pagina"_s), asked + 1);
        QCOMPARE(geoLog().count(u"error CoreLocation"_s), 2);
    }

private:
    // The location log: what went wrong, when something did.
    static QString geoLog()
    {
        QFile file(mtGeoLogDirectory() + u"/mtgeo.log"_s);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"(no mtgeo.log)"_s;
    }

    DemoServiceProcess m_service;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(DesktopLocationTest)
#include "tst_desktop_location.moc"
