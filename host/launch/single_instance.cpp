#include "launch/single_instance.h"

#include "launch/app_id.h"
#include "launch/application_activation.h"

#include "base/app_log.h"
#include "base/service_config.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QVariantMap>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace ordalis {

namespace {

constexpr auto kConnectionName = "ordalis-hand-over"_L1;
// A running instance answers from its event loop; one that is still
// starting may take a few seconds.
constexpr int kAnswerTimeoutMs = 10000;

// What the launcher gave this process to pass the focus on.
QVariantMap platformData()
{
    QVariantMap data;
    if (const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(u"activation-token"_s, token);
    if (const QString id = qEnvironmentVariable("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(u"desktop-startup-id"_s, id);
    return data;
}

QDBusMessage requestFor(const CommandLine &options)
{
    const QString service = kAppId.toString();
    const QString path = ApplicationActivation::kObjectPath.toString();
    const QString interface = ApplicationActivation::kInterface.toString();
    if (options.serviceOrigin.isEmpty()) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Activate"_s);
        call << platformData();
        return call;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, u"Open"_s);
    call << QStringList{originOf(QUrl(options.serviceOrigin))} << platformData();
    return call;
}

void printError(const QString &text)
{
    const QByteArray bytes = (u"ordalis: "_s + text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Errors that mean nobody is there to take the request (the instance quit
// meanwhile, or it is a build without this interface).
bool nobodyToTakeIt(QDBusError::ErrorType type)
{
    return type == QDBusError::ServiceUnknown || type == QDBusError::UnknownObject
           || type == QDBusError::UnknownInterface || type == QDBusError::UnknownMethod;
}

std::optional<int> handOver(QDBusConnection &bus, const CommandLine &options)
{
    if (!bus.isConnected()) {
        mtLog(u"INSTANCIA: sin bus de sesion ("_s + bus.lastError().message() + u"), arranca sola"_s);
        return std::nullopt;
    }
    // Two launches in the same instant may both find no owner and both
    // start; the later one does not get the name and runs as a plain window.
    if (!bus.interface()->isServiceRegistered(kAppId.toString()).value())
        return std::nullopt;
    // The bus starts the app only when nobody has its name: one that has
    // it meanwhile gets the call that was meant for this one.
    if (options.startedByBus)
        return 0;
    if (!options.locationNmea.isEmpty())
        printError(u"--location-nmea applies when the app starts; the running one keeps its location source"_s);
    const QDBusMessage reply = bus.call(requestFor(options), QDBus::Block, kAnswerTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        mtLog(u"INSTANCIA: ya hay una en marcha, se le pasa la peticion"_s);
        return 0;
    }
    const QDBusError error(reply);
    if (nobodyToTakeIt(error.type())) {
        mtLog(u"INSTANCIA: la que habia no atiende ("_s + error.name() + u"), arranca sola"_s);
        return std::nullopt;
    }
    printError(error.name() == ApplicationActivation::kAddressRefused
                   ? error.message()
                   : u"the running Ordalis did not answer: "_s + error.message());
    return 1;
}

} // namespace

std::optional<int> handOverToRunningInstance(const CommandLine &options)
{
    if (!options.error.isEmpty() || options.showHelp || options.showVersion || options.selfTest)
        return std::nullopt;
    std::optional<int> status;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName);
        status = handOver(bus, options);
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    return status;
}

} // namespace ordalis
