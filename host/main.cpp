#include "launch/app_delegate.h"
#include "launch/application_activation.h"
#include "launch/bus_started_run.h"
#include "launch/command_line.h"
#include "launch/display_check.h"
#include "launch/file_dialog_theme.h"
#include "launch/qt_arguments.h"
#include "launch/self_test.h"
#include "launch/single_instance.h"
#include "location/geo_scheme_handler.h"
#include "location/mt_geo_install.h"
#include "window/accessibility_switch.h"
#include "window/deferred_app_content.h"
#include "window/desktop_identity.h"
#include "window/focus_event_check.h"
#include "window/main_window.h"
#include "window/page_accessibility.h"
#include "window/scene_graph_backend.h"
#include "window/storage_notice.h"

#include "base/app_locale.h"
#include "base/app_log.h"
#include "base/private_files.h"
#include "base/qml_setup.h"
#include "base/service_config.h"
#include "base/session_folders.h"
#include "base/session_settings.h"
#include "base/toolkit_translations.h"
#include "base/unreadable_settings.h"
#include "desktop/permissions.h"
#include "ordalis_build_config.h"
#include "push/kept_push_owner.h"
#include "web/frame_reports.h"
#include "web/kept_storage.h"
#include "web/spell_check.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void printAndFlush(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// For the benchmarks: one line on stdout once the window's first frame is
// on screen, from whichever thread renders it.
void reportFirstFrame(QQuickWindow *window)
{
    if (!qEnvironmentVariableIsSet("ORDALIS_REPORT_FIRST_FRAME"))
        return;
    auto reported = std::make_shared<std::atomic_bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [reported] {
            if (!reported->exchange(true))
                printAndFlush(stdout, u"FIRST FRAME\n"_s);
        },
        Qt::DirectConnection);
}

// Where the settings are: the same for every run, with or without a display.
void nameTheApplication()
{
    QCoreApplication::setApplicationName(u"ordalis"_s);
    QCoreApplication::setOrganizationName(u"Ordalis"_s);
}

// Help, version, usage errors and the permissions' reset are answered here,
// before anything needs a display; nullopt when the app should start.
std::optional<int> answerCommandLine(const ordalis::CommandLine &options)
{
    if (!options.error.isEmpty()) {
        printAndFlush(stderr, ordalis::commandLineUsageError(options.error));
        return 2;
    }
    if (options.showHelp) {
        printAndFlush(stdout, ordalis::commandLineHelp());
        return 0;
    }
    if (options.showVersion) {
        printAndFlush(stdout, u"ordalis "_s + QString::fromUtf8(ORDALIS_VERSION) + u'\n');
        return 0;
    }
    if (options.resetPermissions) {
        nameTheApplication();
        // Shares the file with the reset's own settings, so it sees the
        // changes they could not write.
        QSettings settings;
        ordalis::keepUnreadableSettings(settings);
        ordalis::Permissions::reset();
        ordalis::forgetKeptPushOwner();
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            printAndFlush(stderr, u"ordalis: no se pudieron restablecer los permisos: no se puede escribir en "_s
                                      + settings.fileName() + u".\n"_s);
            return 1;
        }
        printAndFlush(stdout,
                      u"Permisos restablecidos: la ubicación y las notificaciones se preguntarán de nuevo.\n"_s);
        return 0;
    }
    if (!options.serviceOrigin.isEmpty() && !ordalis::setServiceOrigin(options.serviceOrigin)) {
        printAndFlush(stderr, ordalis::commandLineUsageError(u"--service-origin needs an http(s) origin such as "
                                                             "http://127.0.0.1:8080, not \""_s
                                                             + options.serviceOrigin + u"\"."_s));
        return 2;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before Qt, the engine or the settings read them.
    const ordalis::SessionFolders folders = ordalis::SessionFolders::decideForThisProcess();
    folders.applyToEnvironment();
    const ordalis::CommandLine options = ordalis::parseCommandLine(ordalis::argumentsOf(argc, argv));
    if (const std::optional<int> status = answerCommandLine(options))
        return *status;
    // A second launch hands its request to the running app and ends here.
    if (const std::optional<int> status = ordalis::handOverToRunningInstance(options))
        return *status;
    if (const QString line = folders.logLine(); !line.isEmpty())
        ordalis::mtLog(line);
    // Qt's plugin aborts, asking to reinstall, when it finds no display.
    ordalis::DisplayProbes displayProbes = ordalis::DisplayProbes::ofThisMachine();
    const ordalis::PlatformChoice platform =
        ordalis::choosePlatform(ordalis::DisplaySession::ofThisProcess(options, folders.runtimeDir()), displayProbes);
    if (platform.problem != ordalis::DisplayProblem::None) {
        printAndFlush(stderr, ordalis::describeDisplayProblem(platform, ordalis::AppLocale::appLanguage()) + u'\n');
        return 1;
    }

    nameTheApplication();
    // Before anything reads or writes a setting: a broken file is said, and
    // copied before it is rewritten.
    ordalis::keepUnreadableSettings(QSettings());
    // Syncing to the disk runs beside the rest of start-up.
    ordalis::KeptStorage::startCheckingThisRun();

    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Custom schemes and the engine must be set up before the application
    // object exists.
    ordalis::GeoSchemeHandler::registerScheme();
    ordalis::FrameReports::registerScheme();
    ordalis::exposePagesToAssistiveTechnology();
    const bool accessibilityForcedOn = ordalis::keepBridgeOnTheAccessibilityBus();
    QtWebEngineQuick::initialize();
    // The engine prints its whole GPU set-up at start otherwise.
    QLoggingCategory::setFilterRules(u"qt.webenginecontext=false"_s);

    ordalis::chooseFileDialogTheme();
    ordalis::QtArguments qtArguments(argc, argv, platform.platform);
    QGuiApplication app(qtArguments.count(), qtArguments.values());
    // The application's own connection is up: the check's may go.
    displayProbes.heldConnection.reset();
    // A screen reader may start before or after the app.
    ordalis::AccessibilitySwitch accessibilitySwitch(accessibilityForcedOn);
    const ordalis::FocusEventCheck focusEventCheck;
    nameTheApplication();
    QGuiApplication::setApplicationDisplayName(u"Ordalis"_s);
    QGuiApplication::setApplicationVersion(QString::fromUtf8(ORDALIS_VERSION));
    // The desktop matches the window to the installed entry and its icon.
    ordalis::nameTheAppForTheDesktop();
    ordalis::installToolkitTranslations(app, ordalis::AppLocale::appLanguage());
    // Before the web engine's first profile, which reads where they are.
    ordalis::SpellCheck::prepare(ordalis::SpellCheck::shippedFolderBeside(QCoreApplication::applicationFilePath()));
    // What the disk cannot keep stays in memory for the run: the settings
    // here, the engine's profile off the record (KeptStorage).
    const ordalis::SessionSettings sessionSettings;
    // The settings hold the connector's token and the push keys: the
    // user's alone, now and for files this run made.
    ordalis::keepSettingsFolderPrivate();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { ordalis::keepSettingsFolderPrivate(); });

    QQuickStyle::setStyle(u"Basic"_s);
    ordalis::chooseSceneGraphBackend();
    ordalis::mtGeoUsarNmea(options.locationNmea);
    // Outlives the engine and its views.
    std::optional<ordalis::AppDelegate> delegate;
    auto finishLaunching = [&delegate](QQuickWindow *window) {
        // Over by now: the engine's profile waited for it.
        ordalis::StorageNotice::instance().announce(ordalis::KeptStorage::current());
        if (!delegate)
            delegate.emplace();
        delegate->applicationDidFinishLaunching();
        if (window)
            delegate->setWindow(window);
    };

    QQmlApplicationEngine engine;
    ordalis::configureQmlEngine(engine);
    if (options.selfTest) {
        finishLaunching(nullptr);
        return ordalis::runSelfTest(engine);
    }

    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    std::optional<ordalis::MainWindow> mainWindow;
    std::optional<ordalis::DeferredAppContent> content;
    auto makeWindow = [&]() -> bool {
        engine.load(QUrl(u"qrc:/Ordalis/Host/qml/MainWindow.qml"_s));
        if (engine.rootObjects().isEmpty())
            return false;
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        reportFirstFrame(window);
        mainWindow.emplace(window);
        content.emplace(window, QUrl(QLatin1StringView(ordalis::DeferredAppContent::kAppViews)),
                        [&finishLaunching, window] { finishLaunching(window); });
        QObject::connect(
            &*content, &ordalis::DeferredAppContent::contentFailed, &app, [] { QCoreApplication::exit(1); },
            Qt::QueuedConnection);
        return true;
    };
    // Started by the bus for a call: no window until a call asks for one.
    std::optional<ordalis::BusStartedRun> busStarted;
    if (options.startedByBus) {
        delegate.emplace(ordalis::AppDelegate::WithoutWindow);
        busStarted.emplace(*delegate, [&makeWindow] {
            if (!makeWindow())
                QCoreApplication::exit(1);
        });
    } else if (!makeWindow()) {
        return 1;
    }
    return app.exec();
}
