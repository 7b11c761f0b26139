// ordalis-dev-distributor: a development aid, not part of the app and never
// installed. It stands in for a real push distributor on the session bus so
// that the app's push path can be run and tested without one: apps register
// over D-Bus and get a local endpoint, and whatever is POSTed to that
// endpoint reaches the app as a push message.

#include "connector_client.h"
#include "distributor_service.h"
#include "push_endpoints.h"
#include "registration_table.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QRegularExpression>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString busNamePrefix = u"org.unifiedpush.Distributor."_s;
const QString objectPath = u"/org/unifiedpush/Distributor"_s;

int fail(const QString &message)
{
    std::fprintf(stderr, "ordalis-dev-distributor: %s\n", qUtf8Printable(message));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"ordalis-dev-distributor"_s);
    qSetMessagePattern(u"ordalis-dev-distributor: %{message}"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Development aid, not part of Ordalis and not installed: a push distributor on the session bus\n"
        "(org.unifiedpush.Distributor.NAME) whose endpoints are http://127.0.0.1:PORT/up/ID.\n"
        "A POST to an endpoint is delivered to the registered app as a push message."_s);
    parser.addHelpOption();
    const QCommandLineOption nameOption(u"name"_s, u"Bus name suffix (letters, digits, _)."_s, u"NAME"_s,
                                        u"ordalisdev"_s);
    const QCommandLineOption portOption(u"port"_s, u"TCP port on 127.0.0.1; 0 picks a free one."_s, u"N"_s, u"0"_s);
    const QCommandLineOption revisionOption(
        u"revision"_s, u"UnifiedPush D-Bus revision offered: 2 (a{sv} arguments) or 1."_s, u"N"_s, u"2"_s);
    const QCommandLineOption refuseOption(
        u"refuse"_s, u"Refuse every registration with this reason (for example ACTION_REQUIRED)."_s, u"REASON"_s);
    const QCommandLineOption maxBytesOption(
        u"max-message-bytes"_s, u"Largest message taken at an endpoint (default 4096, as push services take)."_s,
        u"N"_s, QString::number(PushEndpoints::defaultMaxMessageBytes));
    const QCommandLineOption stateOption(
        u"state"_s, u"Keep the registrations in FILE, so that a restart keeps them (endpoints and tokens)."_s,
        u"FILE"_s);
    const QCommandLineOption rotateOption(
        u"rotate-endpoints"_s,
        u"At start, give every registration kept in --state a new endpoint; the old ones answer 404. "
        "Nobody is told: an app learns its new endpoint when it registers."_s);
    const QCommandLineOption twiceOption(
        u"deliver-twice"_s, u"Deliver every message twice with the same id, as after a lost acknowledgement."_s);
    parser.addOption(maxBytesOption);
    parser.addOption(stateOption);
    parser.addOption(rotateOption);
    parser.addOption(twiceOption);
    parser.addOption(nameOption);
    parser.addOption(portOption);
    parser.addOption(revisionOption);
    parser.addOption(refuseOption);
    parser.process(app);

    const QString name = parser.value(nameOption);
    static const QRegularExpression nameElement(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (!nameElement.match(name).hasMatch())
        return fail(u"invalid name: %1 (letters, digits and _, not starting with a digit)"_s.arg(name));
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(u"invalid port: %1"_s.arg(parser.value(portOption)));

    const QString revisionText = parser.value(revisionOption);
    if (revisionText != "1"_L1 && revisionText != "2"_L1)
        return fail(u"invalid revision: %1 (1 or 2)"_s.arg(revisionText));
    const int revision = revisionText.toInt();

    bool maxBytesOk = false;
    const qsizetype maxBytes = parser.value(maxBytesOption).toLongLong(&maxBytesOk);
    if (!maxBytesOk || maxBytes < 1 || maxBytes > 1024 * 1024)
        return fail(u"invalid message size: %1 (1 to 1048576)"_s.arg(parser.value(maxBytesOption)));

    RegistrationTable registrations;
    if (parser.isSet(stateOption)) {
        QString why;
        if (!registrations.useStateFile(parser.value(stateOption), &why))
            return fail(u"cannot read %1: %2"_s.arg(parser.value(stateOption), why));
    } else if (parser.isSet(rotateOption)) {
        return fail(u"--rotate-endpoints needs --state"_s);
    }
    if (parser.isSet(rotateOption))
        qInfo("%lld endpoint(s) moved", qlonglong(registrations.rotateAll()));
    PushEndpoints endpoints(registrations, maxBytes);
    // Kept registrations keep their addresses: the same port as before
    // when none is asked for.
    const quint16 listenOn = port == 0 ? registrations.keptPort() : quint16(port);
    if (!endpoints.listenOnLocalhost(listenOn))
        return fail(u"cannot listen on 127.0.0.1:%1: %2"_s.arg(listenOn).arg(endpoints.errorString()));
    registrations.keepPort(endpoints.port());

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return fail(u"no session bus: %1"_s.arg(bus.lastError().message()));
    ConnectorClient connectors(bus, revision);
    const int deliveries = parser.isSet(twiceOption) ? 2 : 1;
    QObject::connect(&endpoints, &PushEndpoints::messageReceived, &app,
                     [&connectors, deliveries](const QString &serviceName, const QString &token,
                                               const QByteArray &message, const QString &messageId) {
                         for (int i = 0; i < deliveries; ++i)
                             connectors.message(serviceName, token, message, messageId);
                     });

    DistributorService distributor(registrations, endpoints, connectors, parser.value(refuseOption));
    Distributor1Interface revision1(distributor);
    Distributor2Interface revision2(distributor);
    QObject *offered = revision == 2 ? static_cast<QObject *>(&revision2) : &revision1;
    if (!bus.registerObject(objectPath, offered, QDBusConnection::ExportScriptableSlots))
        return fail(u"cannot export %1: %2"_s.arg(objectPath, bus.lastError().message()));
    const QString busName = busNamePrefix + name;
    if (!bus.registerService(busName)) {
        const QString why =
            bus.interface()->isServiceRegistered(busName) ? u"the name is taken"_s : bus.lastError().message();
        return fail(u"cannot own %1 on the session bus: %2"_s.arg(busName, why));
    }

    // The app's tests wait for this exact line.
    std::printf("ordalis-dev-distributor: endpoints at %s\n", qUtf8Printable(endpoints.baseUrl()));
    std::fflush(stdout);

    return QCoreApplication::exec();
}
