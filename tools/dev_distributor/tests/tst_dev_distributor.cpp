#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QtDBus/qtdbusglobal.h>

using namespace Qt::StringLiterals;

namespace {

const QString distributorName = u"tstdev"_s;
const QString distributorService = u"org.unifiedpush.Distributor.tstdev"_s;
const QString connectorService = u"app.ordalis.TestConnector"_s;
const QString otherConnectorService = u"app.ordalis.OtherConnector"_s;

struct ConnectorCall
{
    QString method;
    QString token;
    QString text; // the endpoint of NewEndpoint, the id of Message
    QByteArray message;
};

struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

} // namespace

// The app's side of the bus, reduced to recording what it is told.
class RecordingConnector : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.unifiedpush.Connector1")

public:
    QList<ConnectorCall> calls;

signals:
    void called();

public slots:
    Q_SCRIPTABLE Q_NOREPLY void Message(const QString &token, const QByteArray &message,
                                        const QString &messageIdentifier)
    {
        calls.append({u"Message"_s, token, messageIdentifier, message});
        emit called();
    }
    Q_SCRIPTABLE Q_NOREPLY void NewEndpoint(const QString &token, const QString &endpoint)
    {
        calls.append({u"NewEndpoint"_s, token, endpoint, {}});
        emit called();
    }
    Q_SCRIPTABLE Q_NOREPLY void Unregistered(const QString &token)
    {
        calls.append({u"Unregistered"_s, token, {}, {}});
        emit called();
    }
};

class TestDevDistributor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void registerAnnouncesAStableEndpoint();
    void registerRefusesBadArguments_data();
    void registerRefusesBadArguments();
    void postDeliversTheExactBytes_data();
    void postDeliversTheExactBytes();
    void endpointRefusesBadRequests_data();
    void endpointRefusesBadRequests();
    void unregisterRetiresTheEndpoint();
    void startupFailsClearly_data();
    void startupFailsClearly();
    void stateOutlivesARestart();

private:
    std::pair<QString, QString> registerApp(const QString &serviceName, const QString &token,
                                            const QString &distributor = distributorService);
    // A second distributor on the test's bus, with more options; its port.
    quint16 startAnother(QProcess &process, const QStringList &arguments);
    QString endpointFor(const QString &token, const QString &serviceName = connectorService);
    std::optional<ConnectorCall> nextCall(const QString &method, int timeoutMs = 3000);
    HttpAnswer send(const QUrl &url, const QByteArray &verb, const QByteArray &body = {});

    QProcess m_busDaemon;
    QString m_busAddress;
    QProcess m_distributor;
    quint16 m_port = 0;
    std::unique_ptr<QDBusConnection> m_client;
    std::unique_ptr<QDBusConnection> m_connectorBus;
    RecordingConnector m_connector;
    QNetworkAccessManager m_network;
};

void TestDevDistributor::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed (Debian: dbus-daemon), so there is no private bus to test on");

    // A private bus, so that the test never meets the desktop's own distributor.
    m_busDaemon.start(daemon, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    QVERIFY2(m_busDaemon.waitForStarted(), qPrintable(m_busDaemon.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(m_busDaemon.canReadLine(), 5000);
    m_busAddress = QString::fromUtf8(m_busDaemon.readLine()).trimmed();
    QVERIFY2(m_busAddress.startsWith(u"unix:"_s), qPrintable(m_busAddress));

    m_client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_busAddress, u"tst-client"_s));
    m_connectorBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(m_busAddress, u"tst-connector"_s));
    QVERIFY2(m_client->isConnected(), qPrintable(m_client->lastError().message()));
    QVERIFY(m_connectorBus->registerObject(u"/org/unifiedpush/Connector"_s, &m_connector,
                                           QDBusConnection::ExportScriptableSlots));
    QVERIFY(m_connectorBus->registerService(connectorService));
    QVERIFY(m_connectorBus->registerService(otherConnectorService));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_busAddress);
    m_distributor.setProcessEnvironment(environment);
    m_distributor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Revision 1 here; the app's push test runs both.
    m_distributor.start(QStringLiteral(DEV_DISTRIBUTOR_EXECUTABLE),
                        {u"--name"_s, distributorName, u"--revision"_s, u"1"_s});
    QVERIFY(m_distributor.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_distributor.canReadLine(), 5000);
    const QString line = QString::fromUtf8(m_distributor.readLine());
    const QRegularExpressionMatch match =
        QRegularExpression(u"^ordalis-dev-distributor: endpoints at http://127\\.0\\.0\\.1:(\\d+)/up/\\n$"_s)
            .match(line);
    QVERIFY2(match.hasMatch(), qPrintable(line));
    m_port = quint16(match.captured(1).toUInt());
    QVERIFY(m_port > 0);
    QVERIFY(m_client->interface()->isServiceRegistered(distributorService));
}

void TestDevDistributor::init()
{
    m_connector.calls.clear();
}

void TestDevDistributor::cleanupTestCase()
{
    m_distributor.kill();
    m_distributor.waitForFinished();
    m_client.reset();
    m_connectorBus.reset();
    QDBusConnection::disconnectFromBus(u"tst-client"_s);
    QDBusConnection::disconnectFromBus(u"tst-connector"_s);
    m_busDaemon.kill();
    m_busDaemon.waitForFinished();
}

std::pair<QString, QString> TestDevDistributor::registerApp(const QString &serviceName, const QString &token,
                                                            const QString &distributor)
{
    QDBusMessage call = QDBusMessage::createMethodCall(distributor, u"/org/unifiedpush/Distributor"_s,
                                                       u"org.unifiedpush.Distributor1"_s, u"Register"_s);
    call << serviceName << token << u"Ordalis test"_s;
    const QDBusMessage reply = m_client->call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return {u"no answer: "_s + reply.errorMessage(), {}};
    return {reply.arguments().at(0).toString(), reply.arguments().at(1).toString()};
}

// The next call of `method` the connector receives (earlier ones of other
// methods are skipped).
std::optional<ConnectorCall> TestDevDistributor::nextCall(const QString &method, int timeoutMs)
{
    QSignalSpy called(&m_connector, &RecordingConnector::called);
    QDeadlineTimer deadline(timeoutMs);
    while (true) {
        for (qsizetype i = 0; i < m_connector.calls.size(); ++i) {
            if (m_connector.calls.at(i).method == method)
                return m_connector.calls.takeAt(i);
        }
        if (deadline.hasExpired() || !called.wait(int(qMax<qint64>(1, deadline.remainingTime()))))
            return std::nullopt;
    }
}

QString TestDevDistributor::endpointFor(const QString &token, const QString &serviceName)
{
    const auto [result, reason] = registerApp(serviceName, token);
    if (result != u"NEW_ENDPOINT")
        return {};
    const std::optional<ConnectorCall> announced = nextCall(u"NewEndpoint"_s);
    if (!announced || announced->token != token)
        return {};
    return announced->text;
}

HttpAnswer TestDevDistributor::send(const QUrl &url, const QByteArray &verb, const QByteArray &body)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = m_network.sendCustomRequest(request, verb, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(5000);
    const HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return answer;
}

void TestDevDistributor::registerAnnouncesAStableEndpoint()
{
    const auto [result, reason] = registerApp(connectorService, u"token-stable"_s);
    QCOMPARE(result, u"NEW_ENDPOINT"_s);
    QCOMPARE(reason, QString());
    const std::optional<ConnectorCall> announced = nextCall(u"NewEndpoint"_s);
    QVERIFY2(announced, "no NewEndpoint after a successful Register");
    QCOMPARE(announced->token, u"token-stable"_s);
    const QString endpoint = announced->text;
    QVERIFY2(
        QRegularExpression(u"^http://127\\.0\\.0\\.1:%1/up/[0-9a-f]{32}$"_s.arg(m_port)).match(endpoint).hasMatch(),
        qPrintable(endpoint));

    // The same pair keeps its endpoint; another token or another app gets its own.
    QCOMPARE(endpointFor(u"token-stable"_s), endpoint);
    const QString otherToken = endpointFor(u"token-other"_s);
    QVERIFY(!otherToken.isEmpty());
    QVERIFY(otherToken != endpoint);
    const QString otherApp = endpointFor(u"token-stable"_s, otherConnectorService);
    QVERIFY(!otherApp.isEmpty());
    QVERIFY(otherApp != endpoint && otherApp != otherToken);
}

void TestDevDistributor::registerRefusesBadArguments_data()
{
    QTest::addColumn<QString>("serviceName");
    QTest::addColumn<QString>("token");

    QTest::newRow("empty token") << connectorService << QString();
    QTest::newRow("empty service name") << QString() << u"token-x"_s;
    QTest::newRow("not a bus name") << u"app..ordalis/x"_s << u"token-x"_s;
}

void TestDevDistributor::registerRefusesBadArguments()
{
    QFETCH(QString, serviceName);
    QFETCH(QString, token);

    const auto [result, reason] = registerApp(serviceName, token);
    QCOMPARE(result, u"REGISTRATION_FAILED"_s);
    QVERIFY(!reason.isEmpty());
    QVERIFY2(!nextCall(u"NewEndpoint"_s, 300), "a refused Register announced an endpoint");
}

void TestDevDistributor::postDeliversTheExactBytes_data()
{
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("binary") << QByteArray("\x00\x0a\xff", 3);
    QTest::newRow("json") << QByteArray(R"({"title":"Ordalis","body":"Nueva reserva","badge":1,"mt_url":"/turnos"})");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("exactly the limit") << QByteArray(4096, 'x');
}

void TestDevDistributor::postDeliversTheExactBytes()
{
    QFETCH(QByteArray, body);

    const QString token = u"token-post-"_s + QString::fromLatin1(QTest::currentDataTag());
    const QString endpoint = endpointFor(token);
    QVERIFY(!endpoint.isEmpty());

    QStringList ids;
    for (int i = 0; i < 2; ++i) {
        const HttpAnswer answer = send(QUrl(endpoint), "POST", body);
        QCOMPARE(answer.status, 201);
        QCOMPARE(answer.body, QByteArray());
        const std::optional<ConnectorCall> delivered = nextCall(u"Message"_s);
        QVERIFY2(delivered, "no Message after a POST");
        QCOMPARE(delivered->token, token);
        QCOMPARE(delivered->message, body);
        QVERIFY(!delivered->text.isEmpty());
        ids += delivered->text;
    }
    QVERIFY2(ids.at(0) != ids.at(1), "two deliveries shared a message id");
}

void TestDevDistributor::endpointRefusesBadRequests_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path"); // "KNOWN" stands for the registered id
    QTest::addColumn<int>("bodySize");
    QTest::addColumn<int>("status");

    QTest::newRow("unknown id") << QByteArray("POST") << u"/up/0123456789abcdef0123456789abcdef"_s << 2 << 404;
    QTest::newRow("not an id") << QByteArray("POST") << u"/up/KNOWN/x"_s << 2 << 404;
    QTest::newRow("outside /up/") << QByteArray("POST") << u"/KNOWN"_s << 2 << 404;
    QTest::newRow("GET") << QByteArray("GET") << u"/up/KNOWN"_s << 0 << 405;
    QTest::newRow("PUT") << QByteArray("PUT") << u"/up/KNOWN"_s << 2 << 405;
    QTest::newRow("one byte over the limit") << QByteArray("POST") << u"/up/KNOWN"_s << 4097 << 413;
}

void TestDevDistributor::endpointRefusesBadRequests()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(int, bodySize);
    QFETCH(int, status);

    const QString endpoint = endpointFor(u"token-refuse"_s);
    QVERIFY(!endpoint.isEmpty());
    const QString id = QUrl(endpoint).path().mid(4);
    const QUrl url(u"http://127.0.0.1:%1%2"_s.arg(m_port).arg(QString(path).replace(u"KNOWN"_s, id)));

    QCOMPARE(send(url, verb, QByteArray(bodySize, '{')).status, status);
    QVERIFY2(!nextCall(u"Message"_s, 300), "a refused request was delivered");
    // The endpoint itself still works.
    QCOMPARE(send(QUrl(endpoint), "POST", "{}").status, 201);
    const std::optional<ConnectorCall> delivered = nextCall(u"Message"_s);
    QVERIFY(delivered);
    QCOMPARE(delivered->message, QByteArray("{}"));
}

void TestDevDistributor::unregisterRetiresTheEndpoint()
{
    const QString endpoint = endpointFor(u"token-gone"_s);
    QVERIFY(!endpoint.isEmpty());
    QCOMPARE(send(QUrl(endpoint), "POST", "{}").status, 201);
    QVERIFY(nextCall(u"Message"_s));

    QDBusMessage call = QDBusMessage::createMethodCall(distributorService, u"/org/unifiedpush/Distributor"_s,
                                                       u"org.unifiedpush.Distributor1"_s, u"Unregister"_s);
    call << u"token-gone"_s;
    QVERIFY(m_client->send(call));
    QTRY_COMPARE_WITH_TIMEOUT(send(QUrl(endpoint), "POST", "{}").status, 404, 3000);

    // Registering again makes a new endpoint, not the old one back.
    const QString renewed = endpointFor(u"token-gone"_s);
    QVERIFY(!renewed.isEmpty());
    QVERIFY(renewed != endpoint);
}

void TestDevDistributor::startupFailsClearly_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("busAddress"); // empty: the test's bus
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("name taken") << QStringList{u"--name"_s, distributorName} << QString()
                                << QByteArray("org.unifiedpush.Distributor.tstdev");
    QTest::newRow("port taken") << QStringList{u"--name"_s, u"second"_s, u"--port"_s, u"PORT"_s} << QString()
                                << QByteArray("cannot listen on 127.0.0.1:");
    QTest::newRow("no session bus") << QStringList{u"--name"_s, u"third"_s} << u"unix:path=/nonexistent/ordalis-bus"_s
                                    << QByteArray("no session bus");
    QTest::newRow("bad name") << QStringList{u"--name"_s, u"a.b"_s} << QString() << QByteArray("invalid name");
    QTest::newRow("bad revision") << QStringList{u"--name"_s, u"fourth"_s, u"--revision"_s, u"3"_s} << QString()
                                  << QByteArray("invalid revision");
}

void TestDevDistributor::startupFailsClearly()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, busAddress);
    QFETCH(QByteArray, message);

    arguments.replaceInStrings(u"PORT"_s, QString::number(m_port));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, busAddress.isEmpty() ? m_busAddress : busAddress);
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(DEV_DISTRIBUTOR_EXECUTABLE), arguments);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(second.readAllStandardOutput(), QByteArray());
    const QByteArray errors = second.readAllStandardError();
    QVERIFY2(errors.contains(message), errors.constData());
    // The first distributor is unharmed.
    QVERIFY(m_client->interface()->isServiceRegistered(distributorService));
}

quint16 TestDevDistributor::startAnother(QProcess &process, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_busAddress);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(DEV_DISTRIBUTOR_EXECUTABLE), arguments);
    if (!process.waitForStarted() || !QTest::qWaitFor([&process] { return process.canReadLine(); }, 5000))
        return 0;
    const QRegularExpressionMatch match =
        QRegularExpression(u"http://127\\.0\\.0\\.1:(\\d+)/up/"_s).match(QString::fromUtf8(process.readLine()));
    return match.hasMatch() ? quint16(match.captured(1).toUInt()) : 0;
}

// With a state file the registrations outlive a restart, endpoints and port
// included; --rotate-endpoints moves them, telling nobody.
void TestDevDistributor::stateOutlivesARestart()
{
    QTemporaryDir folder;
    const QString state = folder.filePath(u"state.json"_s);
    const QString name = u"org.unifiedpush.Distributor.kept"_s;
    const QStringList arguments{u"--name"_s, u"kept"_s, u"--revision"_s, u"1"_s, u"--state"_s, state};
    const auto stop = [](QProcess &process) {
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
    };
    const auto endpointFromKept = [&] {
        const auto [result, reason] = registerApp(connectorService, u"token-kept"_s, name);
        const std::optional<ConnectorCall> announced = nextCall(u"NewEndpoint"_s);
        return result == u"NEW_ENDPOINT" && announced ? announced->text : QString();
    };

    QProcess first;
    const quint16 port = startAnother(first, arguments);
    QVERIFY(port > 0);
    const QString endpoint = endpointFromKept();
    QVERIFY(!endpoint.isEmpty());
    QCOMPARE(QFile::permissions(state) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
    stop(first);
    QTRY_VERIFY(!m_client->interface()->isServiceRegistered(name).value());

    QProcess second;
    QCOMPARE(startAnother(second, arguments), port);
    QCOMPARE(send(QUrl(endpoint), "POST", "tras reiniciar").status, 201);
    const std::optional<ConnectorCall> delivered = nextCall(u"Message"_s);
    QVERIFY(delivered);
    QCOMPARE(delivered->token, u"token-kept"_s);
    QCOMPARE(delivered->message, QByteArray("tras reiniciar"));
    QCOMPARE(endpointFromKept(), endpoint);
    stop(second);
    QTRY_VERIFY(!m_client->interface()->isServiceRegistered(name).value());

    QProcess third;
    QCOMPARE(startAnother(third, arguments + QStringList{u"--rotate-endpoints"_s}), port);
    QVERIFY2(!nextCall(u"NewEndpoint"_s, 300), "a moved endpoint was announced before the app registered");
    QCOMPARE(send(QUrl(endpoint), "POST", "{}").status, 404);
    const QString moved = endpointFromKept();
    QVERIFY(!moved.isEmpty() && moved != endpoint);
    QCOMPARE(send(QUrl(moved), "POST", "{}").status, 201);
    QVERIFY(nextCall(u"Message"_s));
    stop(third);
}

QTEST_GUILESS_MAIN(TestDevDistributor)
#include "tst_dev_distributor.moc"
