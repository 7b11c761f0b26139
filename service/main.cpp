#include "asset_source.h"
#include "demo_service.h"
#include "unix_signal_notifier.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"ordalis-demo-service"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(ORDALIS_DEMO_SERVICE_VERSION));
    qSetMessagePattern(u"%{message}"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Demo appointments service for Ordalis, on 127.0.0.1 only."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(u"port"_s, u"TCP port; 0 picks a free one."_s, u"N"_s, u"0"_s);
    const QCommandLineOption wwwOption(
        u"www"_s, u"Serve pages and static files from DIR instead of the built-in copy."_s, u"DIR"_s);
    parser.addOption(portOption);
    parser.addOption(wwwOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "ordalis-demo-service: invalid port: %s\n", qUtf8Printable(parser.value(portOption)));
        return 1;
    }

    AssetSource assets = AssetSource::compiledIn();
    if (parser.isSet(wwwOption)) {
        const QString dir = parser.value(wwwOption);
        if (!QFileInfo(dir).isDir()) {
            std::fprintf(stderr, "ordalis-demo-service: not a directory: %s\n", qUtf8Printable(dir));
            return 1;
        }
        assets = AssetSource::directory(dir);
    }

    UnixSignalNotifier terminationSignals;
    if (!terminationSignals.isActive())
        std::fprintf(stderr, "ordalis-demo-service: SIGINT/SIGTERM will not stop cleanly\n");
    QObject::connect(&terminationSignals, &UnixSignalNotifier::terminationRequested, &app,
                     [] { QCoreApplication::exit(0); });

    DemoService service(assets);
    if (!service.listenOnLocalhost(quint16(port))) {
        std::fprintf(stderr, "ordalis-demo-service: cannot listen on 127.0.0.1:%u: %s\n", port,
                     qUtf8Printable(service.errorString()));
        return 1;
    }

    // Tests and the app read this exact line to learn the port.
    std::printf("ordalis-demo-service listening on http://127.0.0.1:%u\n", uint(service.port()));
    std::fflush(stdout);

    return QCoreApplication::exec();
}
