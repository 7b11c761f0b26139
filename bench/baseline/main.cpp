// The bare engine for the benchmarks: a window of the app's shape with two
// web views on one persistent profile, loading the app's two first pages.
// Prints "BASELINE FIRST FRAME" when its window is first on screen and
// "BASELINE READY <ms since process start>" once both have loaded,
// then answers the commands of BaselineBench on stdin.
#include "baseline_bench.h"
#include "bench_clock.h"
#include "command_reader.h"
#include "origin_option.h"
#include "reply.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <unistd.h>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis::bench;

int main(int argc, char *argv[])
{
    BenchClock::start();
    // The same process set-up as the app's executable.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QtWebEngineQuick::initialize();
    QLoggingCategory::setFilterRules(u"qt.webenginecontext=false"_s);

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"ordalis-bench-baseline"_s);
    QGuiApplication::setOrganizationName(u"Ordalis"_s);

    const std::optional<QUrl> originArgument =
        originFromCommandLine(app, u"The bare engine the Ordalis benchmarks compare against."_s);
    if (!originArgument) {
        Reply::line(u"BASELINE FAILED --origin needs a URL such as http://127.0.0.1:8080"_s);
        return 2;
    }
    const QUrl origin = *originArgument;

    // One persistent profile for every view, set up before any view exists,
    // as the app does.
    auto *profile = new QQuickWebEngineProfile(&app);
    profile->setStorageName(u"ordalis"_s);
    profile->setOffTheRecord(false);

    QQmlApplicationEngine engine;
    engine.load(QUrl(u"qrc:/Ordalis/Bench/Baseline/qml/BaselineWindow.qml"_s));
    auto *window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window) {
        Reply::line(u"BASELINE FAILED the window did not load"_s);
        return 1;
    }

    // The first frame on screen, as the app reports its own.
    auto reported = std::make_shared<std::atomic_bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [reported] {
            if (!reported->exchange(true))
                Reply::line(u"BASELINE FIRST FRAME"_s);
        },
        Qt::DirectConnection);

    BaselineBench bench(engine, window, profile, origin);
    const std::optional<double> ready = bench.start();
    if (!ready) {
        Reply::line(u"BASELINE FAILED the two pages did not load"_s);
        return 1;
    }
    Reply::line(u"BASELINE READY "_s + QString::number(qRound(*ready)));

    CommandReader commands([&bench](const QStringList &words) { bench.handle(words); });
    QObject::connect(&commands, &CommandReader::endOfInput, &app, &QCoreApplication::quit);
    QObject::connect(&bench, &BaselineBench::quitRequested, &app, &QCoreApplication::quit);
    return app.exec();
}
