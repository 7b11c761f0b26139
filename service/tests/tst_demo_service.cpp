#include "asset_source.h"
#include "demo_service.h"
#include "form_fields.h"
#include "key_file.h"
#include "page_renderer.h"
#include "push_subscription_registry.h"
#include "web_push_crypto.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QtHttpServer/QHttpServer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QList<QByteArray> setCookies;
    QUrl finalUrl;
    QByteArray location;
    QByteArray cacheControl;
};

QByteArray formBody(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// The app's subscription keys in these tests: the subscriber of the worked
// example of Web Push encryption.
const ordalis::webpush::EcKeyPair &subscriberKeys()
{
    static const ordalis::webpush::EcKeyPair keys{
        *ordalis::webpush::fromBase64Url("q1dXpw3UpT5VOmu_cf_v6ih07Aems3njxI-JWgLcM94"),
        *ordalis::webpush::fromBase64Url(
            "BCVxsr7N_eNgVRqvHtD0zTZsEc6-VV-JvLexhqUzORcxaOzi6-AYWXvTBHm4bjyPjs7Vd8pZGH6SRpkNtoIAiw4")};
    return keys;
}
const QByteArray kAuthSecret = "BTBZMqHH6r4Tts7J_aSIgg";

QByteArray subscriptionJson(const QByteArray &address, const QByteArray &p256dh, const QByteArray &auth)
{
    return R"({"endpoint":")" + address + R"(","keys":{"p256dh":")" + p256dh + R"(","auth":")" + auth + R"("}})";
}

// The device token of a subscription at `address` with the test keys.
QString hexToken(const QByteArray &address)
{
    const QByteArray json =
        subscriptionJson(address, ordalis::webpush::toBase64Url(subscriberKeys().publicKey), kAuthSecret);
    return QString::fromLatin1(json.toHex());
}

// Stands in for an app's push endpoint: records what is POSTed to it and
// answers with the status it is given.
class RecordingEndpoint
{
public:
    struct Received
    {
        QByteArray body;
        QByteArray contentType;
        QByteArray contentEncoding;
        QByteArray authorization;

        // What the app reads once it has decrypted the body.
        QByteArray plaintext() const
        {
            const auto auth = ordalis::webpush::fromBase64Url(kAuthSecret);
            return ordalis::webpush::decrypt(body, subscriberKeys(), *auth).plaintext.value_or("<not decrypted>");
        }
    };

    explicit RecordingEndpoint(QHttpServerResponder::StatusCode status = QHttpServerResponder::StatusCode::Created)
    {
        m_server.route(u"/up/<arg>"_s, [this, status](const QString &, const QHttpServerRequest &request) {
            Received message{request.body(), {}, {}, {}};
            for (const auto &[name, value] : request.headers()) {
                if (name.compare("Content-Type", Qt::CaseInsensitive) == 0)
                    message.contentType = value;
                else if (name.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
                    message.contentEncoding = value;
                else if (name.compare("Authorization", Qt::CaseInsensitive) == 0)
                    message.authorization = value;
            }
            received.append(message);
            return QHttpServerResponse(status);
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
    }

    QByteArray address() const { return "http://127.0.0.1:" + QByteArray::number(m_port) + "/up/0a1b2c"; }

    QList<Received> received;

private:
    QHttpServer m_server;
    quint16 m_port = 0;
};

} // namespace

class TestDemoService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loginSetsSessionCookie();
    void profileShowsAvatarOrInitial_data();
    void profileShowsAvatarOrInitial();
    void loginRejectsInvalidInput_data();
    void loginRejectsInvalidInput();
    void logoutEndsTheSession();
    void lastModeFollowsBoardVisits_data();
    void lastModeFollowsBoardVisits();
    void pushEndpointsRecordFieldsInOrder_data();
    void pushEndpointsRecordFieldsInOrder();
    void pushEndpointsRefuseGet();
    void pushTokenDecodesOnlyLocalSubscriptions_data();
    void pushTokenDecodesOnlyLocalSubscriptions();
    void tokenUploadsRememberTheSubscription_data();
    void tokenUploadsRememberTheSubscription();
    void markInvalidForgetsThatPhone();
    void boardOffersTheTestNotification();
    void boardShowsThePushStatus_data();
    void boardShowsThePushStatus();
    void testNotificationReachesTheEndpoint_data();
    void testNotificationReachesTheEndpoint();
    void pushSendEncryptsTheBodyAsIs();
    void pushesAreSignedWithTheServicesKey();
    void pushFailuresAreReported_data();
    void pushFailuresAreReported();
    void bookingChangesTheAppointmentsCount();
    void turnosPageReportsTheRequestedCount_data();
    void turnosPageReportsTheRequestedCount();
    void pushedPagesCarryTheirTopBarMarkup_data();
    void pushedPagesCarryTheirTopBarMarkup();

    void pathTraversalIsRefused_data();
    void pathTraversalIsRefused();
    void wwwDirectoryDoesNotFollowLinksOutside();
    void unknownPathGives404_data();
    void unknownPathGives404();
    void staticFilesHaveTheirContentType_data();
    void staticFilesHaveTheirContentType();
    void headAnswersWithoutBody();
    void downloadsCarryTheirName_data();
    void downloadsCarryTheirName();
    void pacedDownloadComesWhole_data();
    void pacedDownloadComesWhole();
    void slowAnswersLateWithoutBlockingOthers();
    void slowRejectsBadDelays_data();
    void slowRejectsBadDelays();

    void substituteEscapesAndRunsOnce_data();
    void substituteEscapesAndRunsOnce();
    void formFieldsDecodeLikeBrowsers_data();
    void formFieldsDecodeLikeBrowsers();

    void executablePrintsPortAndStopsOnSigterm();
    void executableRefusesABusyPort();

private:
    QUrl url(const QString &pathAndQuery) const;
    Answer get(const QString &path, bool followRedirects = true);
    Answer post(const QString &path, const QList<std::pair<QString, QString>> &fields, bool followRedirects = true);
    Answer finish(QNetworkReply *reply);
    QByteArray raw(const QList<QByteArray> &requests);
    Answer signIn(const QString &telefono, const QString &nombre);
    Answer postRaw(const QString &path, const QByteArray &body, const QByteArray &hostHeader = {});
    Answer uploadToken(const QByteArray &address, const QString &telefono = u"600"_s);
    QString rememberedEndpoint();

    QString vapidKeyFile() const { return m_data.filePath(u"vapid-key.json"_s); }

    QTemporaryDir m_data;
    std::unique_ptr<DemoService> m_service;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

void TestDemoService::initTestCase()
{
    QLoggingCategory::setFilterRules(u"ordalis.service.*=false"_s);
}

void TestDemoService::init()
{
    // A fresh service and a fresh cookie jar for every case.
    m_service = std::make_unique<DemoService>(AssetSource::compiledIn(), vapidKeyFile());
    QVERIFY2(m_service->listenOnLocalhost(0), qPrintable(m_service->errorString()));
    m_network = std::make_unique<QNetworkAccessManager>();
}

void TestDemoService::cleanup()
{
    m_network.reset();
    m_service.reset();
}

QUrl TestDemoService::url(const QString &pathAndQuery) const
{
    return QUrl(u"http://127.0.0.1:%1%2"_s.arg(m_service->port()).arg(pathAndQuery));
}

Answer TestDemoService::finish(QNetworkReply *reply)
{
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(7000);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    answer.finalUrl = reply->url();
    answer.location = reply->rawHeader("Location");
    answer.cacheControl = reply->rawHeader("Cache-Control");
    for (const auto &[name, value] : reply->rawHeaderPairs()) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
            answer.setCookies += value.split('\n');
    }
    reply->deleteLater();
    return answer;
}

Answer TestDemoService::get(const QString &path, bool followRedirects)
{
    QNetworkRequest request(url(path));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, followRedirects
                                                                       ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                       : QNetworkRequest::ManualRedirectPolicy);
    return finish(m_network->get(request));
}

Answer TestDemoService::post(const QString &path, const QList<std::pair<QString, QString>> &fields,
                             bool followRedirects)
{
    QNetworkRequest request(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, followRedirects
                                                                       ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                       : QNetworkRequest::ManualRedirectPolicy);
    return finish(m_network->post(request, formBody(fields)));
}

// Sends each request exactly as given (no client-side path clean-up) on one
// connection, each once the server has gone quiet, and returns all it wrote.
QByteArray TestDemoService::raw(const QList<QByteArray> &requests)
{
    QTcpSocket socket;
    QSignalSpy connected(&socket, &QTcpSocket::connected);
    socket.connectToHost(QHostAddress::LocalHost, m_service->port());
    if (!connected.wait(3000))
        return {};
    QByteArray received;
    QSignalSpy readyRead(&socket, &QTcpSocket::readyRead);
    for (const QByteArray &request : requests) {
        socket.write(request);
        while (readyRead.wait(300))
            received += socket.readAll();
    }
    return received + socket.readAll();
}

Answer TestDemoService::signIn(const QString &telefono, const QString &nombre)
{
    return post(u"/perfil/login?mt_push=0"_s, {{u"telefono"_s, telefono}, {u"nombre"_s, nombre}});
}

// A POST that is not a form, answered without following redirects.
Answer TestDemoService::postRaw(const QString &path, const QByteArray &body, const QByteArray &hostHeader)
{
    QNetworkRequest request(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!hostHeader.isEmpty())
        request.setRawHeader("Host", hostHeader);
    return finish(m_network->post(request, body));
}

Answer TestDemoService::uploadToken(const QByteArray &address, const QString &telefono)
{
    return post(u"/usuario.php"_s, {{u"mt_action"_s, u"guardar_push_token_negocio"_s},
                                    {u"token"_s, hexToken(address)},
                                    {u"telefono"_s, telefono},
                                    {u"plataforma"_s, u"macos"_s}});
}

QString TestDemoService::rememberedEndpoint()
{
    const Answer answer = get(u"/__test/push-endpoint"_s);
    if (answer.status != 200 || answer.cacheControl != "no-store")
        return u"<bad answer %1>"_s.arg(answer.status);
    return QJsonDocument::fromJson(answer.body).object().value(u"endpoint"_s).toString(u"<no endpoint field>"_s);
}

void TestDemoService::loginSetsSessionCookie()
{
    const Answer login =
        post(u"/perfil/login?mt_push=0"_s, {{u"telefono"_s, u"+34 600 000 001"_s}, {u"nombre"_s, u"Ana"_s}}, false);
    QCOMPARE(login.status, 303);

    const QList<QNetworkCookie> cookies = QNetworkCookie::parseCookies(login.setCookies.join('\n'));
    const auto session =
        std::find_if(cookies.cbegin(), cookies.cend(), [](const QNetworkCookie &c) { return c.name() == "mt_sid"; });
    QVERIFY(session != cookies.cend());
    QVERIFY(session->isHttpOnly());
    QCOMPARE(session->sameSitePolicy(), QNetworkCookie::SameSite::Lax);
    QCOMPARE(session->path(), u"/"_s);
    QVERIFY(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(QString::fromLatin1(session->value())).hasMatch());

    // A second sign-in never reuses the id.
    m_network->cookieJar()->setCookiesFromUrl({*session}, url(u"/"_s));
    const Answer again =
        post(u"/perfil/login?mt_push=0"_s, {{u"telefono"_s, u"600000003"_s}, {u"nombre"_s, u"Ana"_s}}, false);
    QVERIFY(!again.setCookies.isEmpty());
    QVERIFY(!again.setCookies.join().contains(session->value()));
}

void TestDemoService::profileShowsAvatarOrInitial_data()
{
    QTest::addColumn<QString>("telefono");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("hasPicture");
    QTest::addColumn<QString>("initial");

    QTest::newRow("odd last digit: picture") << u"+34 600 000 001"_s << u"Ana"_s << true << QString();
    QTest::newRow("nine is odd") << u"600-000-009"_s << u"Leo"_s << true << QString();
    QTest::newRow("even last digit: initial") << u"600000002"_s << u"bruno"_s << false << u"B"_s;
    QTest::newRow("zero is even") << u"600000010"_s << u"Élodie"_s << false << u"É"_s;
}

void TestDemoService::profileShowsAvatarOrInitial()
{
    QFETCH(QString, telefono);
    QFETCH(QString, nombre);
    QFETCH(bool, hasPicture);
    QFETCH(QString, initial);

    const Answer profile = signIn(telefono, nombre);
    QCOMPARE(profile.status, 200);
    QCOMPARE(profile.finalUrl.path(), u"/perfil/"_s);
    const QString html = QString::fromUtf8(profile.body);
    QVERIFY(html.contains(u"data-session=\"1\""_s));

    const QRegularExpressionMatch picture =
        QRegularExpression(u"<img[^>]*src=\"(/perfil/avatar/[0-9a-f]+\\.png)\""_s).match(html);
    const QRegularExpressionMatch letter =
        QRegularExpression(
            u"<span class=\"[^\"]*mtAvatarInicial[^\"]*\" data-color=\"(#[0-9A-F]{6})\"[^>]*>([^<]*)</span>"_s)
            .match(html);
    QVERIFY(!html.contains(u"/perfil/avatar.jpg"_s));

    if (hasPicture) {
        QVERIFY2(picture.hasMatch(), "no avatar <img>");
        QVERIFY(!letter.hasMatch());
        const Answer png = get(picture.captured(1));
        QCOMPARE(png.status, 200);
        QCOMPARE(png.contentType, "image/png");
        QVERIFY(png.body.startsWith("\x89PNG\r\n\x1a\n"));
    } else {
        QVERIFY(!html.contains(u"/perfil/avatar"_s));
        QVERIFY2(letter.hasMatch(), "no initial element");
        QCOMPARE(letter.captured(2), initial);
    }
}

void TestDemoService::loginRejectsInvalidInput_data()
{
    QTest::addColumn<QString>("telefono");
    QTest::addColumn<QString>("nombre");

    QTest::newRow("no phone") << QString() << u"Ana"_s;
    QTest::newRow("letters in phone") << u"600abc001"_s << u"Ana"_s;
    QTest::newRow("too few digits") << u"12345"_s << u"Ana"_s;
    QTest::newRow("too many digits") << u"+1234567890123456"_s << u"Ana"_s;
    QTest::newRow("plus inside") << u"600+000001"_s << u"Ana"_s;
    QTest::newRow("blank name") << u"600000001"_s << u"   "_s;
    QTest::newRow("name too long") << u"600000001"_s << QString(41, u'a');
}

void TestDemoService::loginRejectsInvalidInput()
{
    QFETCH(QString, telefono);
    QFETCH(QString, nombre);

    const Answer answer = signIn(telefono, nombre);
    QCOMPARE(answer.status, 422);
    QVERIFY(answer.setCookies.isEmpty());
    QVERIFY(answer.body.contains("data-session=\"0\""));
    QVERIFY(answer.body.contains("aviso-error"));
    QVERIFY(get(u"/perfil/"_s).body.contains("data-session=\"0\""));
}

void TestDemoService::logoutEndsTheSession()
{
    QCOMPARE(signIn(u"600000002"_s, u"Ana"_s).status, 200);
    const QList<QNetworkCookie> before = m_network->cookieJar()->cookiesForUrl(url(u"/"_s));
    QCOMPARE(before.size(), 1);
    QVERIFY(get(u"/"_s).body.contains("data-turnos=\"2\""));

    const Answer logout = get(u"/perfil/logout?mt_push=0"_s);
    QCOMPARE(logout.status, 200);
    QVERIFY(logout.body.contains("data-page=\"logout\""));
    QVERIFY(get(u"/perfil/"_s).body.contains("data-session=\"0\""));
    QVERIFY(get(u"/"_s).body.contains("data-turnos=\"0\""));

    // The old id is dead even when a client sends it again, and the stale
    // cookie is cleared.
    m_network->cookieJar()->setCookiesFromUrl(before, url(u"/"_s));
    const Answer replay = get(u"/perfil/"_s);
    QVERIFY(replay.body.contains("data-session=\"0\""));
    QVERIFY(replay.setCookies.join().startsWith("mt_sid=;"));

    // The board's sign-out answers in place: the profile tab would push the
    // target of a redirect instead of loading it.
    QCOMPARE(signIn(u"600000002"_s, u"Ana"_s).status, 200);
    const Answer boardLogout = get(u"/tablero/?logout=1"_s, false);
    QCOMPARE(boardLogout.status, 200);
    QVERIFY(boardLogout.body.contains("data-page=\"logout\""));
    QVERIFY(get(u"/perfil/"_s).body.contains("data-session=\"0\""));
}

void TestDemoService::lastModeFollowsBoardVisits_data()
{
    QTest::addColumn<QStringList>("visits");
    QTest::addColumn<QString>("mode");

    QTest::newRow("new user") << QStringList() << u"cliente"_s;
    QTest::newRow("board opened") << QStringList{u"/tablero/"_s} << u"negocio"_s;
    QTest::newRow("board by index.php") << QStringList{u"/tablero/index.php"_s} << u"negocio"_s;
    QTest::newRow("switch to business") << QStringList{u"/perfil/index_switch_a_user.php"_s} << u"negocio"_s;
    QTest::newRow("back to customer") << QStringList{u"/tablero/"_s, u"/tablero/cuenta_switch_a_cliente.php"_s}
                                      << u"cliente"_s;
    QTest::newRow("logout resets") << QStringList{u"/tablero/"_s, u"/tablero/?logout=1"_s} << u"cliente"_s;
    QTest::newRow("profile alone keeps customer") << QStringList{u"/perfil/"_s} << u"cliente"_s;
}

void TestDemoService::lastModeFollowsBoardVisits()
{
    QFETCH(QStringList, visits);
    QFETCH(QString, mode);

    for (const QString &visit : visits)
        QCOMPARE(get(visit).status, 200);
    const QString html = QString::fromUtf8(get(u"/"_s).body);
    QVERIFY2(html.contains(u"<meta name=\"app-ultimo-modo\" content=\"%1\">"_s.arg(mode)), qPrintable(html.left(600)));
}

void TestDemoService::pushEndpointsRecordFieldsInOrder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected"); // name, value, name, value...

    QTest::newRow("customer token")
        << u"/sesion-turnos.php"_s
        << QByteArray("mt2_action=guardar_push_token&token=ab%2Bcd&telefono=%2B34+600+000+001&plataforma=macos")
        << QStringList{u"mt2_action"_s, u"guardar_push_token"_s, u"token"_s,      u"ab+cd"_s,
                       u"telefono"_s,   u"+34 600 000 001"_s,    u"plataforma"_s, u"macos"_s};
    QTest::newRow("business token, not alphabetical")
        << u"/usuario.php"_s << QByteArray("mt_action=guardar_push_token_negocio&token=&telefono=600&plataforma=macos")
        << QStringList{u"mt_action"_s,  u"guardar_push_token_negocio"_s,
                       u"token"_s,      QString(),
                       u"telefono"_s,   u"600"_s,
                       u"plataforma"_s, u"macos"_s};
    QTest::newRow("mark invalid, accents")
        << u"/apple_push.php"_s << QByteArray("mt_action=marcar_push_invalido&telefono=600&tipo=Peluquer%C3%ADa")
        << QStringList{u"mt_action"_s, u"marcar_push_invalido"_s, u"telefono"_s, u"600"_s, u"tipo"_s, u"Peluquería"_s};
}

void TestDemoService::pushEndpointsRecordFieldsInOrder()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);

    QNetworkRequest request(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    const Answer answer = finish(m_network->post(request, body));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, "ok");

    const Answer recorded = get(u"/__test/posts"_s);
    QCOMPARE(recorded.contentType, "application/json");
    QJsonParseError error;
    const QJsonArray posts = QJsonDocument::fromJson(recorded.body, &error).array();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(posts.size(), 1);
    const QJsonObject posted = posts.first().toObject();
    QCOMPARE(posted.value(u"path"_s).toString(), path);

    QStringList items;
    for (const QJsonValue &item : posted.value(u"items"_s).toArray()) {
        items += item.toArray().at(0).toString();
        items += item.toArray().at(1).toString();
    }
    QCOMPARE(items, expected);
    // "fields" is written in the order sent, for readers that keep it.
    const QString firstName = expected.first();
    const qsizetype fieldsAt = recorded.body.indexOf("\"fields\":{");
    QCOMPARE(recorded.body.indexOf('"' + firstName.toUtf8() + '"', fieldsAt),
             fieldsAt + qsizetype(sizeof("\"fields\":{") - 1));

    QCOMPARE(finish(m_network->post(QNetworkRequest(url(u"/__test/reset"_s)), QByteArray())).status, 200);
    QCOMPARE(QJsonDocument::fromJson(get(u"/__test/posts"_s).body).array().size(), 0);
}

void TestDemoService::pushEndpointsRefuseGet()
{
    QCOMPARE(get(u"/sesion-turnos.php?token=x"_s).status, 405);
    QCOMPARE(QJsonDocument::fromJson(get(u"/__test/posts"_s).body).array().size(), 0);
}

void TestDemoService::pushTokenDecodesOnlyLocalSubscriptions_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("http 127.0.0.1, lower case")
        << hexToken("http://127.0.0.1:8080/up/0a1b") << u"http://127.0.0.1:8080/up/0a1b"_s;
    QTest::newRow("https localhost, upper case")
        << hexToken("https://localhost/up/x").toUpper() << u"https://localhost/up/x"_s;
    QTest::newRow("utf-8 in the path") << hexToken("http://localhost/up/a\xc3\xb1") << u"http://localhost/up/añ"_s;
    QTest::newRow("odd length") << hexToken("http://127.0.0.1/up/x").chopped(1) << QString();
    QTest::newRow("not hex") << u"zz"_s + hexToken("http://127.0.0.1/up/x") << QString();
    QTest::newRow("hex with blanks") << u"68 74"_s << QString();
    QTest::newRow("not utf-8") << hexToken("http://127.0.0.1/up/\xff\xfe") << QString();
    QTest::newRow("other host") << hexToken("http://example.com/up/x") << QString();
    QTest::newRow("local-looking host") << hexToken("http://127.0.0.1.example.com/up/x") << QString();
    QTest::newRow("credentials before the host") << hexToken("http://127.0.0.1@example.com/up/x") << QString();
    QTest::newRow("file scheme") << hexToken("file://localhost/etc/passwd") << QString();
    QTest::newRow("ftp scheme") << hexToken("ftp://127.0.0.1/up/x") << QString();
    QTest::newRow("not an address") << hexToken("hola") << QString();
    QTest::newRow("empty") << QString() << QString();

    // The keys a message is encrypted to.
    const QByteArray address = "http://127.0.0.1:8080/up/0a1b";
    const QByteArray p256dh = ordalis::webpush::toBase64Url(subscriberKeys().publicKey);
    const auto hex = [](const QByteArray &json) { return QString::fromLatin1(json.toHex()); };
    QTest::newRow("keys padded") << hex(subscriptionJson(address, p256dh + "=", kAuthSecret + "=="))
                                 << QString::fromLatin1(address);
    QTest::newRow("bare address, no keys") << QString::fromLatin1(address.toHex()) << QString();
    QTest::newRow("no keys object") << hex(R"({"endpoint":")" + address + R"("})") << QString();
    QTest::newRow("public key off the curve") << hex(
        subscriptionJson(address, p256dh.left(80) + (p256dh.at(80) == 'A' ? "B" : "A") + p256dh.mid(81), kAuthSecret))
                                              << QString();
    QTest::newRow("public key compressed") << hex(
        subscriptionJson(address, ordalis::webpush::toBase64Url(subscriberKeys().publicKey.left(33)), kAuthSecret))
                                           << QString();
    QTest::newRow("auth secret short") << hex(subscriptionJson(address, p256dh, "BTBZMqHH6r4Tts7J_aSI")) << QString();
    QTest::newRow("keys not base64url") << hex(subscriptionJson(address, p256dh, "BTBZMqHH6r4Tts7J/aSI+g"))
                                        << QString();
    QTest::newRow("JSON array") << hex("[1,2]") << QString();
}

void TestDemoService::pushTokenDecodesOnlyLocalSubscriptions()
{
    QFETCH(QString, token);
    QFETCH(QString, expected);

    const std::optional<PushSubscription> subscription = subscriptionFromToken(token);
    if (expected.isEmpty()) {
        QVERIFY2(!subscription, qPrintable(subscription.value_or(PushSubscription()).endpoint.toString()));
    } else {
        QVERIFY(subscription);
        QCOMPARE(subscription->endpoint, QUrl(expected));
        QCOMPARE(subscription->p256dh, subscriberKeys().publicKey);
        QCOMPARE(subscription->auth, *ordalis::webpush::fromBase64Url(kAuthSecret));
    }
}

void TestDemoService::tokenUploadsRememberTheSubscription_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("actionField");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("remembered");

    const QByteArray local = "http://127.0.0.1:9/up/0a1b";
    QTest::newRow("business") << u"/usuario.php"_s << u"mt_action"_s << u"guardar_push_token_negocio"_s << local
                              << true;
    QTest::newRow("customer") << u"/sesion-turnos.php"_s << u"mt2_action"_s << u"guardar_push_token"_s << local << true;
    QTest::newRow("non-local address") << u"/usuario.php"_s << u"mt_action"_s << u"guardar_push_token_negocio"_s
                                       << QByteArray("http://example.com/up/0a1b") << false;
    QTest::newRow("other action") << u"/usuario.php"_s << u"mt_action"_s << u"otra_cosa"_s << local << false;
    QTest::newRow("customer field on the business form")
        << u"/usuario.php"_s << u"mt2_action"_s << u"guardar_push_token"_s << local << false;
}

void TestDemoService::tokenUploadsRememberTheSubscription()
{
    QFETCH(QString, path);
    QFETCH(QString, actionField);
    QFETCH(QString, action);
    QFETCH(QByteArray, address);
    QFETCH(bool, remembered);

    QCOMPARE(rememberedEndpoint(), QString());
    const Answer answer = post(path, {{actionField, action},
                                      {u"token"_s, hexToken(address)},
                                      {u"telefono"_s, u"600"_s},
                                      {u"plataforma"_s, u"macos"_s}});
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, "ok");
    // Recorded whether or not the token is usable.
    QCOMPARE(QJsonDocument::fromJson(get(u"/__test/posts"_s).body).array().size(), 1);
    QCOMPARE(rememberedEndpoint(), remembered ? QString::fromUtf8(address) : QString());
}

void TestDemoService::markInvalidForgetsThatPhone()
{
    const QByteArray first = "http://127.0.0.1:9/up/01";
    const QByteArray second = "http://localhost:9/up/02";
    const auto markInvalid = [this](const QString &telefono) {
        return post(u"/apple_push.php"_s,
                    {{u"mt_action"_s, u"marcar_push_invalido"_s}, {u"telefono"_s, telefono}, {u"tipo"_s, u"negocio"_s}})
            .status;
    };

    QCOMPARE(uploadToken(first, u"600"_s).status, 200);
    QCOMPARE(post(u"/sesion-turnos.php"_s, {{u"mt2_action"_s, u"guardar_push_token"_s},
                                            {u"token"_s, hexToken(second)},
                                            {u"telefono"_s, u"700"_s},
                                            {u"plataforma"_s, u"macos"_s}})
                 .status,
             200);
    QCOMPARE(rememberedEndpoint(), QString::fromUtf8(second));
    // A new upload from the first phone makes it the latest again.
    QCOMPARE(uploadToken(first, u"600"_s).status, 200);
    QCOMPARE(rememberedEndpoint(), QString::fromUtf8(first));

    QCOMPARE(markInvalid(u"600"_s), 200);
    QCOMPARE(rememberedEndpoint(), QString::fromUtf8(second));
    QCOMPARE(markInvalid(u"999"_s), 200);
    QCOMPARE(rememberedEndpoint(), QString::fromUtf8(second));
    QCOMPARE(markInvalid(u"700"_s), 200);
    QCOMPARE(rememberedEndpoint(), QString());

    QCOMPARE(uploadToken(first).status, 200);
    QCOMPARE(finish(m_network->post(QNetworkRequest(url(u"/__test/reset"_s)), QByteArray())).status, 200);
    QCOMPARE(rememberedEndpoint(), QString());
}

void TestDemoService::boardOffersTheTestNotification()
{
    const QString html = QString::fromUtf8(get(u"/tablero/"_s).body);
    static const QRegularExpression button(
        uR"(<form method="post" action="/tablero/notificacion-prueba[?"][^>]*>\s*<button type="submit"[^>]*id="btnNotificacionPrueba")"_s);
    QVERIFY2(button.match(html).hasMatch(), qPrintable(html));
    // Only a POST sends.
    QCOMPARE(get(u"/tablero/notificacion-prueba"_s).status, 405);
    QCOMPARE(get(u"/__test/push-send"_s).status, 405);
}

void TestDemoService::boardShowsThePushStatus_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("text"); // empty: no status shown

    QTest::newRow("sent") << u"?push=enviada"_s << u"Notificación de prueba enviada"_s;
    QTest::newRow("no endpoint") << u"?push=sin-endpoint"_s << u"Ningún dispositivo registrado para notificaciones"_s;
    QTest::newRow("failed") << u"?push=error"_s << u"No se pudo enviar la notificación"_s;
    QTest::newRow("unknown value") << u"?push=%3Cb%3E"_s << QString();
    QTest::newRow("none") << QString() << QString();
}

void TestDemoService::boardShowsThePushStatus()
{
    QFETCH(QString, query);
    QFETCH(QString, text);

    const QString html = QString::fromUtf8(get(u"/tablero/"_s + query).body);
    static const QRegularExpression status(u"<p class=\"aviso\" id=\"estadoNotificacionPrueba\"([^>]*)>([^<]*)</p>"_s);
    const QRegularExpressionMatch match = status.match(html);
    QVERIFY2(match.hasMatch(), qPrintable(html));
    QCOMPARE(match.captured(2), text);
    QCOMPARE(match.captured(1).contains(u"hidden"_s), text.isEmpty());
}

void TestDemoService::testNotificationReachesTheEndpoint_data()
{
    QTest::addColumn<QByteArray>("hostHeader"); // PORT: the service's port
    QTest::addColumn<QString>("origin");

    QTest::newRow("as addressed") << QByteArray() << u"http://127.0.0.1:PORT"_s;
    QTest::newRow("localhost") << QByteArray("localhost:PORT") << u"http://localhost:PORT"_s;
    QTest::newRow("other host not believed") << QByteArray("evil.example:PORT") << u"http://127.0.0.1:PORT"_s;
    QTest::newRow("other port not believed") << QByteArray("localhost:1") << u"http://127.0.0.1:PORT"_s;
}

void TestDemoService::testNotificationReachesTheEndpoint()
{
    QFETCH(QByteArray, hostHeader);
    QFETCH(QString, origin);
    const QString port = QString::number(m_service->port());
    origin.replace(u"PORT"_s, port);

    RecordingEndpoint endpoint;
    QCOMPARE(uploadToken(endpoint.address()).status, 200);
    const Answer answer =
        postRaw(u"/tablero/notificacion-prueba?mt_push=0"_s, {}, hostHeader.replace("PORT", port.toLatin1()));
    QCOMPARE(answer.status, 303);
    QCOMPARE(answer.location, "/tablero/?push=enviada");

    QCOMPARE(endpoint.received.size(), 1);
    QCOMPARE(endpoint.received.first().contentEncoding, "aes128gcm");
    QJsonParseError error;
    const QJsonObject payload = QJsonDocument::fromJson(endpoint.received.first().plaintext(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject expected{
        {u"title"_s, u"Ordalis"_s},
        {u"body"_s, u"Nueva reserva: prueba de notificación"_s},
        {u"badge"_s, 1},
        {u"mt_url"_s, origin + u"/turnos"_s},
        {u"mt_fg_banner"_s, u"1"_s},
        {u"mt_fg_sonido"_s, u"1"_s},
        {u"mt_fg_badge"_s, u"1"_s},
    };
    QCOMPARE(payload, expected);
}

void TestDemoService::pushSendEncryptsTheBodyAsIs()
{
    RecordingEndpoint endpoint;
    QCOMPARE(uploadToken(endpoint.address()).status, 200);
    // Encrypted byte for byte, even what is not JSON.
    const QByteArray body = R"({"title":"Señal","body":"x","mt_url":"http://127.0.0.1/turnos","extra":[1,2]})"
                            + QByteArray("\n\x00\xff", 3);
    const Answer answer = postRaw(u"/__test/push-send"_s, body);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, "ok");
    QCOMPARE(endpoint.received.size(), 1);
    const RecordingEndpoint::Received &sent = endpoint.received.first();
    QVERIFY(!sent.body.contains("Señal"));
    QCOMPARE(sent.plaintext(), body);
    QCOMPARE(sent.contentType, "application/octet-stream");
    QCOMPARE(sent.contentEncoding, "aes128gcm");

    // A text too long for one record is not sent at all.
    QCOMPARE(postRaw(u"/__test/push-send"_s, QByteArray(5000, 'x')).status, 502);
    QCOMPARE(endpoint.received.size(), 1);
}

// Signed with one key, made once and kept where only its owner reads it;
// addressed to the endpoint's origin.
void TestDemoService::pushesAreSignedWithTheServicesKey()
{
    RecordingEndpoint endpoint;
    QCOMPARE(uploadToken(endpoint.address()).status, 200);
    QCOMPARE(postRaw(u"/__test/push-send"_s, "{}").status, 200);
    QCOMPARE(endpoint.received.size(), 1);
    const QByteArray first = endpoint.received.first().authorization;
    static const QRegularExpression vapid(uR"(^vapid t=[\w-]+\.([\w-]+)\.[\w-]+, k=([\w-]+)$)"_s);
    const QRegularExpressionMatch match = vapid.match(QString::fromLatin1(first));
    QVERIFY2(match.hasMatch(), first.constData());
    const QJsonObject claims =
        QJsonDocument::fromJson(*ordalis::webpush::fromBase64Url(match.captured(1).toLatin1())).object();
    QCOMPARE(claims.value(u"aud"_s).toString(),
             QUrl(QString::fromLatin1(endpoint.address())).adjusted(QUrl::RemovePath).toString());
    QVERIFY(claims.value(u"sub"_s).toString().startsWith(u"mailto:"_s));

    const std::optional<QJsonObject> kept = ordalis::webpush::readKeyFile(vapidKeyFile());
    QVERIFY(kept);
    QCOMPARE(kept->value(u"public"_s).toString(), match.captured(2));
    QCOMPARE(QFile::permissions(vapidKeyFile()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

    // The next service run signs with the same key.
    m_service = std::make_unique<DemoService>(AssetSource::compiledIn(), vapidKeyFile());
    QVERIFY(m_service->listenOnLocalhost(0));
    QCOMPARE(uploadToken(endpoint.address()).status, 200);
    QCOMPARE(postRaw(u"/__test/push-send"_s, "{}").status, 200);
    QCOMPARE(endpoint.received.size(), 2);
    QCOMPARE(vapid.match(QString::fromLatin1(endpoint.received.last().authorization)).captured(2), match.captured(2));
}

void TestDemoService::pushFailuresAreReported_data()
{
    QTest::addColumn<QString>("endpointKind");
    QTest::addColumn<QByteArray>("boardStatus");
    QTest::addColumn<int>("pushSendStatus");

    QTest::newRow("none uploaded") << u"none"_s << QByteArray("sin-endpoint") << 404;
    QTest::newRow("answers 500") << u"failing"_s << QByteArray("error") << 502;
    QTest::newRow("answers with a redirect") << u"redirecting"_s << QByteArray("error") << 502;
    QTest::newRow("nobody listening") << u"closed"_s << QByteArray("error") << 502;
}

void TestDemoService::pushFailuresAreReported()
{
    QFETCH(QString, endpointKind);
    QFETCH(QByteArray, boardStatus);
    QFETCH(int, pushSendStatus);

    using Code = QHttpServerResponder::StatusCode;
    RecordingEndpoint failing(endpointKind == u"redirecting" ? Code::Found : Code::InternalServerError);
    if (endpointKind == u"closed") {
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost, 0));
        const quint16 port = gone.serverPort();
        gone.close();
        QCOMPARE(uploadToken("http://127.0.0.1:" + QByteArray::number(port) + "/up/0a").status, 200);
    } else if (endpointKind != u"none") {
        QCOMPARE(uploadToken(failing.address()).status, 200);
    }

    const Answer board = postRaw(u"/tablero/notificacion-prueba?mt_push=0"_s, {});
    QCOMPARE(board.status, 303);
    QCOMPARE(board.location, "/tablero/?push=" + boardStatus);
    QCOMPARE(postRaw(u"/__test/push-send"_s, "{}").status, pushSendStatus);
    // The service carries on.
    QCOMPARE(get(u"/"_s).status, 200);
}

void TestDemoService::bookingChangesTheAppointmentsCount()
{
    // Signed out, a booking goes to the sign-in page and books nothing.
    const Answer anonymous =
        post(u"/negocio/barberia-sur/reservar?mt_push=0"_s, {{u"servicio"_s, u"0"_s}, {u"hora"_s, u"Hoy 17:30"_s}});
    QCOMPARE(anonymous.finalUrl.path(), u"/perfil/"_s);

    QCOMPARE(signIn(u"600000002"_s, u"Ana"_s).status, 200);
    const Answer booked =
        post(u"/negocio/barberia-sur/reservar?mt_push=0"_s, {{u"servicio"_s, u"1"_s}, {u"hora"_s, u"Mañana 09:30"_s}});
    QCOMPARE(booked.status, 200);
    QCOMPARE(booked.finalUrl.path(), u"/negocio/barberia-sur/reservado"_s);
    // The confirmation stays inside the pushed page that showed the form.
    QCOMPARE(QUrlQuery(booked.finalUrl).queryItemValue(u"mt_push"_s), u"0"_s);
    QVERIFY(booked.body.contains("data-turnos=\"3\""));
    QVERIFY(booked.body.contains("Corte y barba"));

    const Answer badSlot =
        post(u"/negocio/barberia-sur/reservar?mt_push=0"_s, {{u"servicio"_s, u"1"_s}, {u"hora"_s, u"Hoy 03:00"_s}});
    QCOMPARE(badSlot.status, 422);
    const Answer badService =
        post(u"/negocio/barberia-sur/reservar?mt_push=0"_s, {{u"servicio"_s, u"9"_s}, {u"hora"_s, u"Hoy 17:30"_s}});
    QCOMPARE(badService.status, 422);
    QVERIFY(get(u"/"_s).body.contains("data-turnos=\"3\""));

    const Answer cancelled = post(u"/perfil/turnos.php?mt_push=0"_s, {{u"indice"_s, u"0"_s}});
    QCOMPARE(cancelled.finalUrl.path(), u"/perfil/turnos.php"_s);
    QVERIFY(cancelled.body.contains("data-turnos=\"2\""));
    QVERIFY(get(u"/perfil/"_s).body.contains("data-turnos=\"2\""));
}

void TestDemoService::turnosPageReportsTheRequestedCount_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("reported");
    QTest::addColumn<int>("listed");

    QTest::newRow("three") << u"?n=3"_s << QByteArray("3") << 3;
    QTest::newRow("zero") << u"?n=0"_s << QByteArray("0") << 0;
    QTest::newRow("negative passed on") << u"?n=-3"_s << QByteArray("-3") << 0;
    QTest::newRow("letters passed on") << u"?n=abc"_s << QByteArray("abc") << 0;
    QTest::newRow("markup escaped") << u"?n=%3Cb%3E"_s << QByteArray("&lt;b&gt;") << 0;
    QTest::newRow("list capped") << u"?n=500"_s << QByteArray("500") << 20;
    QTest::newRow("no n, signed out") << QString() << QByteArray("0") << 0;
}

void TestDemoService::turnosPageReportsTheRequestedCount()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, reported);
    QFETCH(int, listed);

    const Answer answer = get(u"/turnos/"_s + query);
    QCOMPARE(answer.status, 200);
    QVERIFY2(answer.body.contains("data-turnos=\"" + reported + '"'), answer.body.left(800).constData());
    QCOMPARE(answer.body.count("class=\"turno\""), listed);
}

void TestDemoService::pushedPagesCarryTheirTopBarMarkup_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("appTitle"); // empty: no app-title meta at all
    QTest::addColumn<QString>("documentTitle");
    QTest::addColumn<QString>("status"); // empty: no mtEstadoWrap
    QTest::addColumn<bool>("hideTopBar");

    QTest::newRow("open, meta title")
        << u"/negocio/barberia-sur"_s << u"Barbería Sur"_s << u"Barbería Sur · Ordalis"_s
        << u"<div id=\"mtEstadoWrap\" class=\"estado\"><span class=\"ig-dot\" style=\"background: rgb(46, 204, 113)\"></span> Abierto</div>"_s
        << false;
    QTest::newRow("closing soon, quoted document title")
        << u"/negocio/la-esquina"_s << QString() << u"Peluquería &quot;La Esquina&quot;"_s
        << u"<span class=\"ig-dot\" style=\"background: #b45309\"></span> Cierra pronto</div>"_s << false;
    QTest::newRow("closed") << u"/negocio/clinica-norte"_s << u"Clínica Dental Norte"_s
                            << u"Clínica Dental Norte · Ordalis"_s
                            << u"<span class=\"ig-dot\" style=\"background: rgb(229, 57, 53)\"></span> Cerrado</div>"_s
                            << false;
    QTest::newRow("no status") << u"/negocio/estetica-mar"_s << QString() << u"Estética Mar"_s << QString() << false;
    QTest::newRow("cover without bar") << u"/negocio/barberia-sur/portada"_s << QString() << u"Barbería Sur"_s
                                       << QString() << true;
    QTest::newRow("board appointment") << u"/tablero/turno.php?id=2"_s << u"Turno de Javier Núñez"_s
                                       << u"Turno · Javier Núñez"_s << u"#b45309\"></span> Pendiente</div>"_s << false;
}

void TestDemoService::pushedPagesCarryTheirTopBarMarkup()
{
    QFETCH(QString, path);
    QFETCH(QString, appTitle);
    QFETCH(QString, documentTitle);
    QFETCH(QString, status);
    QFETCH(bool, hideTopBar);

    const Answer answer = get(path);
    QCOMPARE(answer.status, 200);
    const QString html = QString::fromUtf8(answer.body);
    QVERIFY(html.contains(u"<title>"_s + documentTitle + u"</title>"_s));
    if (appTitle.isEmpty())
        QVERIFY(!html.contains(u"name=\"app-title\""_s));
    else
        QVERIFY(html.contains(u"<meta name=\"app-title\" content=\""_s + appTitle + u"\">"_s));
    QCOMPARE(html.count(u"id=\"mtEstadoWrap\""_s), status.isEmpty() ? 0 : 1);
    if (!status.isEmpty())
        QVERIFY(html.contains(status));
    QCOMPARE(html.contains(u"<meta name=\"app-hide-topbar\""_s), hideTopBar);
}

void TestDemoService::pathTraversalIsRefused_data()
{
    QTest::addColumn<QByteArray>("target");

    QTest::newRow("dot dot") << QByteArray("/static/../templates/layout.html");
    QTest::newRow("encoded dots") << QByteArray("/static/%2e%2e/templates/layout.html");
    QTest::newRow("encoded slash") << QByteArray("/static/..%2ftemplates%2flayout.html");
    QTest::newRow("deep") << QByteArray("/static/img/../../../../../etc/passwd");
    QTest::newRow("outside static") << QByteArray("/perfil/../static/app.css");
    QTest::newRow("NUL byte") << QByteArray("/static/app.css%00.png");
}

void TestDemoService::pathTraversalIsRefused()
{
    QFETCH(QByteArray, target);

    const QByteArray response = raw({"GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"});
    QVERIFY2(response.startsWith("HTTP/1.1 400 "), response.left(80).constData());
    QVERIFY(!response.contains("<!doctype"));
    QVERIFY(!response.contains("root:"));
}

void TestDemoService::wwwDirectoryDoesNotFollowLinksOutside()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(u"www/static"_s));
    QFile secret(dir.filePath(u"secret.txt"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("secreto");
    secret.close();
    QFile page(dir.filePath(u"www/static/ok.txt"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("visible");
    page.close();
    QVERIFY(QFile::link(dir.filePath(u"secret.txt"_s), dir.filePath(u"www/static/link.txt"_s)));

    const AssetSource assets = AssetSource::directory(dir.filePath(u"www"_s));
    QCOMPARE(assets.read(u"static/ok.txt").value_or("missing"), "visible");
    QVERIFY(!assets.read(u"static/link.txt"));
    QVERIFY(!assets.read(u"static/../../secret.txt"));
    QVERIFY(!assets.read(u"static"));
}

void TestDemoService::unknownPathGives404_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("unknown") << u"/nada"_s;
    QTest::newRow("unknown business") << u"/negocio/no-existe"_s;
    QTest::newRow("unknown member") << u"/negocio/barberia-sur/equipo/nadie"_s;
    QTest::newRow("unknown section") << u"/negocio/barberia-sur/precios"_s;
    QTest::newRow("missing static") << u"/static/nada.css"_s;
    QTest::newRow("templates are not served") << u"/templates/layout.html"_s;
    QTest::newRow("unknown appointment") << u"/tablero/turno.php?id=99"_s;
    QTest::newRow("avatar nobody uses") << u"/perfil/avatar/0123456789abcdef.png"_s;
}

void TestDemoService::unknownPathGives404()
{
    QFETCH(QString, path);

    const Answer answer = get(path);
    QCOMPARE(answer.status, 404);
    QCOMPARE(answer.contentType, "text/html; charset=utf-8");
    QVERIFY(QString::fromUtf8(answer.body).contains(u"Página no encontrada"_s));
}

void TestDemoService::staticFilesHaveTheirContentType_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("contentType");

    QTest::newRow("css") << u"/static/app.css"_s << QByteArray("text/css; charset=utf-8");
    QTest::newRow("js") << u"/static/app.js"_s << QByteArray("text/javascript; charset=utf-8");
    QTest::newRow("png") << u"/static/img/avatar-1.png"_s << QByteArray("image/png");
    QTest::newRow("svg") << u"/static/img/icono.svg"_s << QByteArray("image/svg+xml");
    QTest::newRow("stock picture") << u"/perfil/avatar.jpg"_s << QByteArray("image/jpeg");
    QTest::newRow("page") << u"/"_s << QByteArray("text/html; charset=utf-8");
}

void TestDemoService::staticFilesHaveTheirContentType()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, contentType);

    const Answer answer = get(path);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.contentType, contentType);
    QVERIFY(!answer.body.isEmpty());
}

void TestDemoService::headAnswersWithoutBody()
{
    const QByteArray page = get(u"/static/app.css"_s).body;
    // Two requests on one connection: a body after the HEAD answer would show
    // up where the second status line must be.
    const QByteArray response = raw(
        {"HEAD /static/app.css HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "GET /nada HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"});
    const qsizetype headerEnd = response.indexOf("\r\n\r\n");
    QVERIFY(headerEnd > 0);
    const QByteArray head = response.left(headerEnd);
    QVERIFY(head.startsWith("HTTP/1.1 200 "));
    QVERIFY(head.contains("Content-Length: " + QByteArray::number(page.size())));
    QVERIFY2(response.mid(headerEnd + 4).startsWith("HTTP/1.1 404 "), response.mid(headerEnd + 4, 40).constData());
}

void TestDemoService::downloadsCarryTheirName_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("disposition");
    QTest::addColumn<qint64>("size"); // -1: the file's own

    QTest::newRow("calendar") << u"file=cita.ics"_s << 200 << QByteArray("text/calendar; charset=utf-8")
                              << QByteArray("attachment; filename=\"cita.ics\"; filename*=UTF-8''cita.ics")
                              << qint64(-1);
    QTest::newRow("receipt padded") << u"file=recibo.pdf&size=5000"_s << 200 << QByteArray("application/pdf")
                                    << QByteArray("attachment; filename=\"recibo.pdf\"; filename*=UTF-8''recibo.pdf")
                                    << qint64(5000);
    // Whatever the name holds reaches the client intact, and never breaks
    // the header.
    QTest::newRow("hostile name")
        << u"file=cita.ics&name=..%2F..%2F.bashrc%0D%0A.ics"_s << 200 << QByteArray("text/calendar; charset=utf-8")
        << QByteArray("attachment; filename=\"../../.bashrc__.ics\"; filename*=UTF-8''..%2F..%2F.bashrc%0D%0A.ics")
        << qint64(-1);
    QTest::newRow("no attachment") << u"file=cita.ics&attachment=0"_s << 200 << QByteArray("application/octet-stream")
                                   << QByteArray() << qint64(-1);
    QTest::newRow("unknown file") << u"file=nada.pdf"_s << 404 << QByteArray() << QByteArray() << qint64(0);
    QTest::newRow("file outside the folder")
        << u"file=..%2Fapp.css"_s << 404 << QByteArray() << QByteArray() << qint64(0);
    QTest::newRow("size below the file's")
        << u"file=recibo.pdf&size=10"_s << 400 << QByteArray() << QByteArray() << qint64(0);
}

void TestDemoService::downloadsCarryTheirName()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, disposition);
    QFETCH(qint64, size);

    QNetworkReply *reply = m_network->get(QNetworkRequest(url(u"/__test/download?"_s + query)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(reply->isFinished() || finished.wait(7000));
    const QByteArray header = reply->rawHeader("Content-Disposition");
    const Answer answer = finish(reply);
    QCOMPARE(answer.status, status);
    if (status != 200)
        return;
    QCOMPARE(answer.contentType, contentType);
    QCOMPARE(header, disposition);
    const QString file = QUrlQuery(query).queryItemValue(u"file"_s);
    const QByteArray original = get(u"/static/descargas/"_s + file).body;
    QVERIFY(!original.isEmpty());
    QCOMPARE(answer.body.left(original.size()), original);
    QCOMPARE(answer.body.size(), size < 0 ? original.size() : size);
}

void TestDemoService::pacedDownloadComesWhole_data()
{
    QTest::addColumn<bool>("sizeTold");
    QTest::newRow("size told") << true;
    QTest::newRow("size not told") << false;
}

void TestDemoService::pacedDownloadComesWhole()
{
    QFETCH(bool, sizeTold);
    QNetworkReply *reply = m_network->get(QNetworkRequest(
        url(u"/__test/download?file=recibo.pdf&size=100000&pace=50"_s + (sizeTold ? u""_s : u"&length=0"_s))));
    QSignalSpy progress(reply, &QNetworkReply::downloadProgress);
    const Answer answer = finish(reply);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body.size(), 100000);
    QVERIFY(answer.body.startsWith("%PDF-1.4"));
    // It came in parts (the first long before the last), with or without its total.
    QVERIFY(!progress.isEmpty());
    QVERIFY(progress.constFirst().at(0).toLongLong() < 100000);
    QCOMPARE(progress.constFirst().at(1).toLongLong(), sizeTold ? 100000 : -1);
}

void TestDemoService::slowAnswersLateWithoutBlockingOthers()
{
    QElapsedTimer clock;
    clock.start();
    QNetworkReply *slow = m_network->get(QNetworkRequest(url(u"/slow?ms=400"_s)));
    const Answer quick = get(u"/"_s);
    QCOMPARE(quick.status, 200);
    QVERIFY2(!slow->isFinished(), "the slow answer came before the page");
    // Recorded as it came, before its answer: a test can wait for it.
    QStringList recorded;
    for (const QJsonValue &entry : QJsonDocument::fromJson(get(u"/__test/headers"_s).body).array())
        recorded << entry[u"path"_s].toString();
    recorded.sort();
    QCOMPARE(recorded, (QStringList{u"/"_s, u"/slow"_s}));
    const Answer late = finish(slow);
    QCOMPARE(late.status, 200);
    QVERIFY(clock.elapsed() >= 400);

    // A client that gives up must not take the service down with it.
    QNetworkReply *abandoned = m_network->get(QNetworkRequest(url(u"/slow?ms=200"_s)));
    QTest::qWait(50);
    abandoned->abort();
    abandoned->deleteLater();
    QTest::qWait(300);
    QCOMPARE(get(u"/"_s).status, 200);
}

void TestDemoService::slowRejectsBadDelays_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("too long") << u"?ms=5001"_s;
    QTest::newRow("negative") << u"?ms=-1"_s;
    QTest::newRow("not a number") << u"?ms=abc"_s;
    QTest::newRow("missing") << QString();
}

void TestDemoService::slowRejectsBadDelays()
{
    QFETCH(QString, query);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(get(u"/slow"_s + query).status, 400);
    QVERIFY(clock.elapsed() < 1000);
}

void TestDemoService::substituteEscapesAndRunsOnce_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("markup escaped") << u"<p>{{v}}</p>"_s << u"<script>x</script>"_s
                                    << u"<p>&lt;script&gt;x&lt;/script&gt;</p>"_s;
    QTest::newRow("attribute quotes") << u"<a title=\"{{v}}\">"_s << u"a\"b'c&d"_s
                                      << u"<a title=\"a&quot;b&#39;c&amp;d\">"_s;
    QTest::newRow("inserted braces stay") << u"{{v}}{{w}}"_s << u"{{w}}"_s << u"{{w}}W"_s;
    QTest::newRow("unknown name is empty") << u"a{{nadie}}b"_s << u"x"_s << u"ab"_s;
    QTest::newRow("blanks around name") << u"{{ v }}"_s << u"ñ"_s << u"ñ"_s;
    QTest::newRow("unclosed left as is") << u"a {{v"_s << u"x"_s << u"a {{v"_s;
}

void TestDemoService::substituteEscapesAndRunsOnce()
{
    QFETCH(QString, templateText);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    TemplateValues values;
    values.set(u"v"_s, value).setHtml(u"w"_s, u"W"_s);
    QCOMPARE(PageRenderer::substitute(templateText, values), expected);
}

void TestDemoService::formFieldsDecodeLikeBrowsers_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected"); // name, value, ...

    QTest::newRow("plus is blank") << QByteArray("a=b+c") << QStringList{u"a"_s, u"b c"_s};
    QTest::newRow("encoded plus") << QByteArray("a=%2B34") << QStringList{u"a"_s, u"+34"_s};
    QTest::newRow("utf-8") << QByteArray("n=Mar%C3%ADa") << QStringList{u"n"_s, u"María"_s};
    QTest::newRow("order and repeats kept")
        << QByteArray("z=1&a=2&z=3") << QStringList{u"z"_s, u"1"_s, u"a"_s, u"2"_s, u"z"_s, u"3"_s};
    QTest::newRow("no equals sign") << QByteArray("solo&x=") << QStringList{u"solo"_s, QString(), u"x"_s, QString()};
    QTest::newRow("empty pairs skipped") << QByteArray("&&a=1&") << QStringList{u"a"_s, u"1"_s};
    QTest::newRow("equals in value") << QByteArray("a=b=c") << QStringList{u"a"_s, u"b=c"_s};
}

void TestDemoService::formFieldsDecodeLikeBrowsers()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);

    const FormFields form = FormFields::parse(body);
    QStringList decoded;
    for (const auto &[name, value] : form.fields())
        decoded << name << value;
    QCOMPARE(decoded, expected);
}

void TestDemoService::executablePrintsPortAndStopsOnSigterm()
{
    QProcess service;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"QT_LOGGING_RULES"_s); // the request log is under test
    service.setProcessEnvironment(environment);
    service.start(QStringLiteral(DEMO_SERVICE_EXECUTABLE), {u"--port"_s, u"0"_s});
    QVERIFY(service.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(service.canReadLine(), 5000);
    const QString line = QString::fromUtf8(service.readLine());
    const QRegularExpressionMatch match =
        QRegularExpression(u"^ordalis-demo-service listening on http://127\\.0\\.0\\.1:(\\d+)\\n$"_s).match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    const int port = match.captured(1).toInt();
    QVERIFY(port > 0);

    // One log line per request, without the cookie it carried.
    QNetworkRequest request(QUrl(u"http://127.0.0.1:%1/perfil/?telefono=600"_s.arg(port)));
    request.setRawHeader("Cookie", "mt_sid=00112233445566778899aabbccddeeff");
    const Answer answer = finish(m_network->get(request));
    QCOMPARE(answer.status, 200);

    service.terminate(); // SIGTERM
    QVERIFY(service.waitForFinished(5000));
    QCOMPARE(service.exitStatus(), QProcess::NormalExit);
    QCOMPARE(service.exitCode(), 0);
    const QByteArray log = service.readAllStandardError();
    QVERIFY2(log.contains("GET /perfil/ 200\n"), log.constData());
    QVERIFY(!log.contains("00112233445566778899aabbccddeeff"));
    QVERIFY(!log.contains("telefono"));
}

void TestDemoService::executableRefusesABusyPort()
{
    QProcess service;
    service.start(QStringLiteral(DEMO_SERVICE_EXECUTABLE), {u"--port"_s, QString::number(m_service->port())});
    QVERIFY(service.waitForFinished(5000));
    QCOMPARE(service.exitCode(), 1);
    QVERIFY(service.readAllStandardOutput().isEmpty());
    QVERIFY(service.readAllStandardError().contains(QByteArray::number(m_service->port())));
}

QTEST_GUILESS_MAIN(TestDemoService)
#include "tst_demo_service.moc"
