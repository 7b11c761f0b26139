// Runs the real app in this process against a running demo service and
// answers the benchmark commands of AppDriver on stdin. Prints
// "DRIVER READY <ms since process start>" once the app has started. With
// ORDALIS_BENCH_PUSH=1 the app's native push side starts too, on the
// session bus (a working day's notifications).
#include "app_driver.h"
#include "app_harness.h"
#include "bench_clock.h"
#include "command_reader.h"
#include "launch/app_delegate.h"
#include "origin_option.h"
#include "reply.h"

#include <QDBusConnection>
#include <QGuiApplication>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis::bench;

int main(int argc, char *argv[])
{
    BenchClock::start();
    ordalis::testing::prepareProcess();
    QGuiApplication app(argc, argv);
    ordalis::testing::prepareApplication();

    const std::optional<QUrl> originArgument =
        originFromCommandLine(app, u"Drives the Ordalis app for the benchmarks."_s);
    if (!originArgument) {
        Reply::line(u"DRIVER FAILED --origin needs a URL such as http://127.0.0.1:8080"_s);
        return 2;
    }
    const QUrl origin = *originArgument;

    std::unique_ptr<ordalis::AppDelegate> push;
    if (qEnvironmentVariableIntValue("ORDALIS_BENCH_PUSH") == 1) {
        push = std::make_unique<ordalis::AppDelegate>(QDBusConnection::sessionBus(), std::function<bool()>());
        push->applicationDidFinishLaunching();
    }
    ordalis::testing::AppHarness harness;
    if (!harness.start(origin.toString())) {
        Reply::line(u"DRIVER FAILED the app did not start"_s);
        return 1;
    }
    AppDriver driver(harness, origin);
    const std::optional<double> ready = driver.waitForStartup(60000);
    if (!ready) {
        Reply::line(u"DRIVER FAILED the Explore tab never finished its first page"_s);
        return 1;
    }
    Reply::line(u"DRIVER READY "_s + QString::number(qRound(*ready)));

    CommandReader commands([&driver](const QStringList &words) { driver.handle(words); });
    QObject::connect(&commands, &CommandReader::endOfInput, &app, &QCoreApplication::quit);
    QObject::connect(&driver, &AppDriver::quitRequested, &app, &QCoreApplication::quit);
    return app.exec();
}
