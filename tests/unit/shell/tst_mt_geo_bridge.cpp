// The geolocation request machine over a fake location service and clock:
// the prompt, one location request for everyone waiting, the last location
// reused for a minute, failures, and the exact answer and log texts.
#include "location/geo_log.h"
#include "location/mt_geo_bridge.h"
#include "location/qt_location_source.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

class FakeLocationService : public GeoLocationSource
{
public:
    GeoAuthorization status = GeoAuthorization::NotDetermined;
    int authorizationRequests = 0;
    int locationRequests = 0;

    GeoAuthorization authorization() const override { return status; }
    void requestWhenInUseAuthorization() override { ++authorizationRequests; }
    void requestLocation() override { ++locationRequests; }

    // The user answers the prompt.
    void decide(GeoAuthorization answer)
    {
        status = answer;
        listener()->authorizationChanged(answer);
    }
    // The user closes the prompt without an answer.
    void dismiss() { listener()->authorizationDismissed(); }
    void deliver(const QList<GeoFix> &fixes) { listener()->locationsDelivered(fixes); }
    void fail(const QString &description, bool denied) { listener()->locationFailed(description, denied); }
};

QJsonObject request(int id)
{
    return {{u"id"_s, id}};
}

} // namespace

class MtGeoBridgeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_logPath = mtGeoLogDirectory() + u"/mtgeo.log"_s;
    }

    void init()
    {
        QFile::remove(m_logPath);
        m_now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
        m_answers.clear();
    }

    void cleanupTestCase() { QFile::remove(m_logPath); }

    // The first requests wait for the user; granting serves them all, in
    // the order they came, with one location request.
    void grantingServesEveryoneWaitingWithOneLocation()
    {
        FakeLocationService service;
        MtGeoBridge bridge(service, clock());
        bridge.pageRequest(request(1), recorder(u"a"_s));
        bridge.pageRequest(request(2), recorder(u"b"_s));
        QCOMPARE(service.authorizationRequests, 2); // asked again while undecided, as the system dedupes
        QCOMPARE(service.locationRequests, 0);
        QCOMPARE(bridge.pendingCount(), 2);

        service.decide(GeoAuthorization::AuthorizedWhenInUse);
        QCOMPARE(service.locationRequests, 1);
        QVERIFY(bridge.solicitando());
        bridge.pageRequest(request(3), recorder(u"a"_s));
        QCOMPARE(service.locationRequests, 1);

        service.deliver({fix(41.0, 2.0, 300.0), fix(40.5, -3.25, 65.0)});
        QVERIFY(!bridge.solicitando());
        QCOMPARE(bridge.pendingCount(), 0);
        QVERIFY(m_answers.isEmpty()); // answered after the current callback
        QTRY_COMPARE(m_answers.size(), 3);
        QCOMPARE(m_answers, QStringList({u"a window.__mtGeoDone(1,true,40.5,-3.25,65.0,0);"_s,
                                         u"b window.__mtGeoDone(2,true,40.5,-3.25,65.0,0);"_s,
                                         u"a window.__mtGeoDone(3,true,40.5,-3.25,65.0,0);"_s}));
        QCOMPARE(logMessages(),
                 QStringList({u"peticion de la pagina id=1 estado=0"_s, u"peticion de la pagina id=2 estado=0"_s,
                              u"cambio de permiso estado=4"_s, u"peticion de la pagina id=3 estado=4"_s,
                              u"ubicacion ok precision=65.0"_s}));
    }

    void refusalsAndFailuresAnswerEveryoneWithTheirCode_data()
    {
        QTest::addColumn<int>("how"); // 0 prompt refused, 1 already denied, 2 restricted, 3 denied by the
                                      // service, 4 unavailable, 5 prompt dismissed
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("lastLog");
        QTest::newRow("prompt refused") << 0 << 1 << u"cambio de permiso estado=2"_s;
        QTest::newRow("denied before") << 1 << 1 << u"peticion de la pagina id=2 estado=2"_s;
        QTest::newRow("restricted") << 2 << 1 << u"peticion de la pagina id=2 estado=1"_s;
        QTest::newRow("service says denied") << 3 << 1 << u"error CoreLocation: acceso denegado"_s;
        QTest::newRow("no position") << 4 << 2 << u"error CoreLocation: sin señal"_s;
        QTest::newRow("prompt dismissed") << 5 << 1 << u"pregunta cerrada sin respuesta: permiso sin decidir"_s;
    }

    void refusalsAndFailuresAnswerEveryoneWithTheirCode()
    {
        QFETCH(int, how);
        QFETCH(int, code);
        QFETCH(QString, lastLog);
        FakeLocationService service;
        if (how == 1)
            service.status = GeoAuthorization::Denied;
        if (how == 2)
            service.status = GeoAuthorization::Restricted;
        if (how == 3 || how == 4)
            service.status = GeoAuthorization::AuthorizedWhenInUse;
        MtGeoBridge bridge(service, clock());
        bridge.pageRequest(request(1), recorder(u"a"_s));
        bridge.pageRequest(request(2), recorder(u"a"_s));
        if (how == 0)
            service.decide(GeoAuthorization::Denied);
        if (how == 3)
            service.fail(u"acceso denegado"_s, true);
        if (how == 4)
            service.fail(u"sin señal"_s, false);
        if (how == 5)
            service.dismiss();

        const QString failed = u"a window.__mtGeoDone(%1,false,0.0,0.0,0.0,%2);"_s;
        QTRY_COMPARE(m_answers, QStringList({failed.arg(1).arg(code), failed.arg(2).arg(code)}));
        QCOMPARE(bridge.pendingCount(), 0);
        QVERIFY(!bridge.solicitando());
        QCOMPARE(logMessages().constLast(), lastLog);
        // Still undecided after a dismissal: the next request asks again.
        if (how == 5) {
            const int asked = service.authorizationRequests;
            bridge.pageRequest(request(3), recorder(u"a"_s));
            QCOMPARE(service.authorizationRequests, asked + 1);
        }
    }

    // The last location answers at once for a minute; after that a new
    // location request is made.
    void lastLocationIsReusedForAMinute()
    {
        FakeLocationService service;
        service.status = GeoAuthorization::AuthorizedWhenInUse;
        MtGeoBridge bridge(service, clock());
        bridge.pageRequest(request(1), recorder(u"a"_s));
        service.deliver({fix(40.5, -3.25, 65.0)});
        QTRY_COMPARE(m_answers.size(), 1);

        m_now = m_now.addSecs(30);
        bridge.pageRequest(request(2), recorder(u"a"_s));
        QCOMPARE(service.locationRequests, 1);
        QVERIFY(!bridge.solicitando());
        QTRY_COMPARE(m_answers.size(), 2);
        QCOMPARE(m_answers.constLast(), u"a window.__mtGeoDone(2,true,40.5,-3.25,65.0,0);"_s);

        m_now = m_now.addSecs(31);
        bridge.pageRequest(request(3), recorder(u"a"_s));
        QCOMPARE(service.locationRequests, 2);
        QCOMPARE(bridge.pendingCount(), 1);
        QTest::qWait(20);
        QCOMPARE(m_answers.size(), 2);
    }

    // Only {"id": <whole number>} is a request; nothing else is answered
    // or logged.
    void malformedRequestsAreIgnored_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("no id") << QJsonValue(QJsonObject{{u"x"_s, 1}});
        QTest::newRow("text id") << QJsonValue(QJsonObject{{u"id"_s, u"1"_s}});
        QTest::newRow("fraction") << QJsonValue(QJsonObject{{u"id"_s, 1.5}});
        QTest::newRow("too large") << QJsonValue(QJsonObject{{u"id"_s, 1e12}});
        QTest::newRow("a number alone") << QJsonValue(7);
        QTest::newRow("null") << QJsonValue();
    }

    void malformedRequestsAreIgnored()
    {
        QFETCH(QJsonValue, body);
        FakeLocationService service;
        service.status = GeoAuthorization::AuthorizedWhenInUse;
        MtGeoBridge bridge(service, clock());
        bridge.pageRequest(body, recorder(u"a"_s));
        QCOMPARE(bridge.pendingCount(), 0);
        QCOMPARE(service.locationRequests, 0);
        QVERIFY(logMessages().isEmpty());
    }

    void realsInTheirShortestForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
        QTest::newRow("whole") << 65.0 << u"65.0"_s;
        QTest::newRow("negative") << -3.25 << u"-3.25"_s;
        QTest::newRow("tiny") << 1e-05 << u"1e-05"_s;
        QTest::newRow("round trip") << 40.416775 << u"40.416775"_s;
        QTest::newRow("third") << 1.0 / 3 << u"0.3333333333333333"_s;
        QTest::newRow("huge") << 1e21 << u"1e+21"_s;
    }

    void realsInTheirShortestForm()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(MtGeoBridge::realText(value), text);
        QCOMPARE(text.toDouble(), value);
    }

    // With no location service at all, a request fails with "position
    // unavailable" after the prompt, and the reason is logged; nothing hangs.
    void noLocationServiceFailsWithUnavailable()
    {
        QSettings().remove(u"geolocation"_s);
        int prompts = 0;
        QtLocationSource service(u"/nonexistent/track.nmea"_s,
                                 [&prompts](std::function<void(PermissionAnswer)> answer) {
                                     ++prompts;
                                     answer(PermissionAnswer::Allowed);
                                 });
        MtGeoBridge bridge(service, clock());
        bridge.pageRequest(request(4), recorder(u"a"_s));
        QTRY_COMPARE(m_answers, QStringList({u"a window.__mtGeoDone(4,false,0.0,0.0,0.0,2);"_s}));
        QCOMPARE(prompts, 1);
        QCOMPARE(service.authorization(), GeoAuthorization::AuthorizedWhenInUse);
        const QStringList log = logMessages();
        QVERIFY2(log.contains(u"ubicacion: no se puede leer /nonexistent/track.nmea"_s), qPrintable(log.join(u'\n')));
        QCOMPARE(log.constLast(), u"error CoreLocation: no hay servicio de ubicacion"_s);
        // Remembered: the next run of the app does not ask again.
        QtLocationSource again(QString(), {});
        QCOMPARE(again.authorization(), GeoAuthorization::AuthorizedWhenInUse);
        QSettings().remove(u"geolocation"_s);
    }

    void answerText()
    {
        QCOMPARE(MtGeoBridge::answerScript(7, true, 40.5, -3.25, 65, 0),
                 u"window.__mtGeoDone(7,true,40.5,-3.25,65.0,0);"_s);
    }

private:
    MtGeoBridge::Clock clock()
    {
        return [this] { return m_now; };
    }

    GeoFix fix(double latitude, double longitude, double accuracy) const
    {
        return {latitude, longitude, accuracy, m_now};
    }

    // Answers go to the document that asked: recorded as "<who> <script>".
    MtGeoBridge::Reply recorder(const QString &who)
    {
        return [this, who](const QString &script) { m_answers.append(who + u' ' + script); };
    }

    // The messages of the log file, without their time stamps.
    QStringList logMessages() const
    {
        QFile file(m_logPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList messages;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString &line : lines)
            messages.append(line.section(u' ', 3)); // "2024-05-01 13:45:07 +0000 message"
        return messages;
    }

    QString m_logPath;
    QDateTime m_now;
    QStringList m_answers;
};

QTEST_GUILESS_MAIN(MtGeoBridgeTest)
#include "tst_mt_geo_bridge.moc"
