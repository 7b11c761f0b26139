// One app per session, on a bus of the test's own: the app in this process
// owns the app's bus name as the running instance, and the real `ordalis`
// is launched again beside it.

#include "app_harness.h"
#include "demo_service_process.h"
#include "launch/app_delegate.h"
#include "launch/application_activation.h"
#include "push_peers.h"
#include "shell/tabs.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QJsonValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <csignal>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

const QString kAppName = u"app.ordalis.Ordalis"_s;
constexpr int kSlow = 20000;
// A launch that hands over connects, asks and ends (well under a second
// here); one that started the app would never end by itself.
constexpr int kHandOverMs = 10000;

// The real app as a child process, its output kept.
class AppProcess
{
public:
    ~AppProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    void start(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment())
    {
        if (!environment.isEmpty())
            m_process.setProcessEnvironment(environment);
        m_process.start(QString::fromUtf8(ORDALIS_APP_PATH), arguments);
    }

    // Waits with the event loop running: the instance in this process must
    // answer the child's call meanwhile.
    bool waitForExit(int timeoutMs)
    {
        return QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
    }

    bool waitForOutput(const QString &text, int timeoutMs)
    {
        return QTest::qWaitFor([&] { return output().contains(text); }, timeoutMs);
    }

    QString output()
    {
        m_out += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_out;
    }

    QString errors()
    {
        m_err += QString::fromUtf8(m_process.readAllStandardError());
        return m_err;
    }

    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QString m_out;
    QString m_err;
};

// Any other window of the test takes the focus from the app's.
class Decoy
{
public:
    bool takeFocus()
    {
        m_window.resize(200, 200);
        m_window.show();
        m_window.requestActivate();
        return QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == &m_window; }, 5000);
    }

private:
    QWindow m_window;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    DemoServiceProcess m_service;
    PrivateSessionBus m_bus;
    std::unique_ptr<AppDelegate> m_delegate;
    AppHarness m_app;
    Decoy m_decoy;

    // Takes the focus away and minimises the window: an activation must
    // undo both.
    bool putTheWindowAway()
    {
        m_app.window()->showMinimized();
        return m_decoy.takeFocus();
    }

    bool windowInFront() const
    {
        QQuickWindow *window = m_app.window();
        return QGuiApplication::focusWindow() == window && window->isVisible()
               && !window->windowStates().testFlag(Qt::WindowMinimized);
    }

    // Calls the running instance's org.freedesktop.Application as a desktop
    // launcher does, from a connection of its own.
    QDBusMessage callActivation(const QString &method, const QVariantList &arguments)
    {
        QDBusConnection launcher = QDBusConnection::connectToBus(m_bus.address(), u"launcher"_s);
        QDBusMessage call = QDBusMessage::createMethodCall(kAppName, ApplicationActivation::kObjectPath.toString(),
                                                           ApplicationActivation::kInterface.toString(), method);
        call.setArguments(arguments);
        QDBusPendingCall pending = launcher.asyncCall(call);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000))
            return {};
        return pending.reply();
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const QJsonValue &request : m_service.requests())
            paths << request[u"path"_s].toString();
        return paths;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY2(m_bus.start({}), qPrintable(m_bus.error()));
        m_delegate = std::make_unique<AppDelegate>(QDBusConnection::sessionBus());
        m_delegate->applicationDidFinishLaunching();
        QVERIFY(m_app.start(m_service.origin()));
        m_delegate->activation().setWindow(m_app.window());
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(kAppName).value());
        QTRY_VERIFY_WITH_TIMEOUT(m_app.find<Tabs>(u"tabs"_s)->modoInicialResuelto(), kSlow);
    }

    // A second launch hands over what it was asked and ends; what never
    // hands over runs on its own and leaves the window where it is.
    void secondLaunch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("handsOver");
        QTest::addColumn<QString>("errorMentions");

        const QString origin = m_service.origin();
        QTest::newRow("no arguments") << QStringList{} << 0 << true << QString();
        QTest::newRow("the running origin") << QStringList{u"--service-origin"_s, origin} << 0 << true << QString();
        QTest::newRow("the running origin with a slash")
            << QStringList{u"--service-origin="_s + origin + u'/'} << 0 << true << QString();
        QTest::newRow("another origin") << QStringList{u"--service-origin"_s, u"http://127.0.0.1:1"_s} << 1 << false
                                        << u"running with the service at "_s + origin;
        QTest::newRow("not an origin") << QStringList{u"--service-origin"_s, u"file:///etc"_s} << 2 << false
                                       << u"--service-origin"_s;
        QTest::newRow("usage error") << QStringList{u"--bogus"_s} << 2 << false << u"bogus"_s;
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << false << QString();
        QTest::newRow("version") << QStringList{u"--version"_s} << 0 << false << QString();
        QTest::newRow("self-test") << QStringList{u"--self-test"_s} << 0 << false << QString();
    }

    void secondLaunch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(bool, handsOver);
        QFETCH(QString, errorMentions);

        QVERIFY(putTheWindowAway());
        const qsizetype mark = m_app.lineMark();
        AppProcess second;
        second.start(arguments);
        const bool selfTest = arguments.contains(u"--self-test"_s);
        QVERIFY2(second.waitForExit(selfTest ? 60000 : kHandOverMs), qPrintable(second.output()));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.process().exitCode() == exitCode, qPrintable(second.errors()));
        if (!errorMentions.isEmpty())
            QVERIFY2(second.errors().contains(errorMentions), qPrintable(second.errors()));

        if (handsOver) {
            QVERIFY2(second.output().contains(u"INSTANCIA: ya hay una en marcha"_s), qPrintable(second.output()));
            QTRY_VERIFY_WITH_TIMEOUT(windowInFront(), 5000);
            QCOMPARE(m_app.linesSince(mark, u"INSTANCIA: ventana al frente"_s).size(), 1);
        } else {
            // Had the running instance been asked, it would have answered
            // before the child ended.
            QVERIFY(m_app.linesSince(mark, u"INSTANCIA: ventana al frente"_s).isEmpty());
            QVERIFY(!windowInFront());
        }
        // A launch that hands over builds no window (its tab host would
        // log its locale).
        if (handsOver)
            QVERIFY2(!second.output().contains(u"[MT TAB]"_s), qPrintable(second.output()));
        m_app.window()->showNormal();
    }

    // A launcher's Open: a page of the running service opens as a
    // notification's link does, above the profile tab; anything else is
    // refused with nothing opened.
    void openFromALauncher_data()
    {
        QTest::addColumn<bool>("notificationAction"); // ActivateAction("open-link") rather than Open
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("openedPath"); // empty: nothing is opened
        QTest::addColumn<bool>("refused");

        const QString origin = m_service.origin();
        for (const bool action : {false, true}) {
            const auto row = [action](const char *name) -> QTestData & {
                return QTest::addRow("%s: %s", action ? "open-link" : "Open", name) << action;
            };
            QStringList two{origin + u"/turnos"_s, origin + u"/perfil"_s};
            // Another address each time: the profile opens a link again only
            // when it is not the one it was last given.
            const QString page = origin + (action ? u"/turnos?desde=notificacion"_s : u"/turnos"_s);
            row("a page of the service") << QStringList{page} << u"/turnos"_s << false;
            row("the service") << QStringList{origin} << QString() << false;
            row("another site") << QStringList{u"http://example.com/turnos"_s} << QString() << true;
            row("another port") << QStringList{u"http://127.0.0.1:1/turnos"_s} << QString() << true;
            row("a local file") << QStringList{u"file:///etc/passwd"_s} << QString() << true;
            row("a script") << QStringList{u"javascript:alert(1)"_s} << QString() << true;
            row("two pages") << two << QString() << true;
            row("none") << QStringList{} << QString() << true;
        }
    }

    void openFromALauncher()
    {
        QFETCH(bool, notificationAction);
        QFETCH(QStringList, addresses);
        QFETCH(QString, openedPath);
        QFETCH(bool, refused);

        QVERIFY(m_app.backToTabs());
        auto *tabs = m_app.find<Tabs>(u"tabs"_s);
        tabs->onTabTap(0);
        QCOMPARE(tabs->selectedIndex(), 0);
        QVERIFY(putTheWindowAway());
        QVERIFY(m_service.resetRecords());
        const qsizetype mark = m_app.lineMark();
        const QVariantMap platformData{{u"activation-token"_s, u"token-1"_s}};
        QVariantList links;
        for (const QString &address : addresses)
            links << QVariant::fromValue(QDBusVariant(address));
        const QDBusMessage reply = notificationAction
                                       ? callActivation(u"ActivateAction"_s, {u"open-link"_s, links, platformData})
                                       : callActivation(u"Open"_s, {addresses, platformData});
        if (refused) {
            QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
            QCOMPARE(reply.errorName(), ApplicationActivation::kAddressRefused.toString());
            // The reply comes after the decision: nothing was started.
            QCOMPARE(tabs->selectedIndex(), 0);
            QCOMPARE(m_app.depth(), 1);
            QVERIFY(!windowInFront());
            return;
        }
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_VERIFY_WITH_TIMEOUT(windowInFront(), 5000);
        QVERIFY(!m_app.linesSince(mark, u"INSTANCIA: ventana al frente"_s).isEmpty());
        if (openedPath.isEmpty()) {
            QTest::qWait(300);
            QCOMPARE(tabs->selectedIndex(), 0);
            QCOMPARE(m_app.depth(), 1);
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(tabs->selectedIndex(), 1, kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(requestedPaths().contains(openedPath), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.navigatorBusy(), kSlow);
        QVERIFY(m_app.backToTabs());
    }

    // Only "open-link", which a notification server calls.
    void otherActionsAreRefused()
    {
        const QDBusMessage reply = callActivation(u"ActivateAction"_s, {u"quit"_s, QVariantList{}, QVariantMap{}});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), ApplicationActivation::kNoSuchAction.toString());
    }

    // With nobody owning the name, the real app starts and owns it; a
    // launch after it hands over to it and its window comes to the front.
    void realInstanceTakesTheNameAndTheNextLaunch()
    {
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        QVERIFY(QDBusConnection::sessionBus().unregisterService(kAppName));
        AppProcess first;
        first.start({u"--service-origin"_s, m_service.origin()});
        QVERIFY(first.process().waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(bus->servicePid(kAppName).value() == uint(first.process().processId()), kSlow);
        QVERIFY(!first.output().contains(u"INSTANCIA"_s));

        AppProcess second;
        second.start({});
        QVERIFY(second.waitForExit(kHandOverMs));
        QCOMPARE(second.process().exitCode(), 0);
        QVERIFY(second.output().contains(u"INSTANCIA: ya hay una en marcha"_s));
        QVERIFY(!second.output().contains(u"[MT TAB]"_s));
        QVERIFY2(first.waitForOutput(u"INSTANCIA: ventana al frente"_s, kSlow), qPrintable(first.output()));

        ::kill(pid_t(first.process().processId()), SIGTERM);
        QVERIFY(first.waitForExit(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(kAppName).value(), 10000);
    }

    // The name's owner does not answer as the app does (a build without
    // this interface): the launch starts the app rather than end with
    // nothing on screen.
    void ownerThatDoesNotAnswer()
    {
        QDBusConnection squatter = QDBusConnection::connectToBus(m_bus.address(), u"squatter"_s);
        QVERIFY(squatter.registerService(kAppName));
        AppProcess launch;
        launch.start({u"--service-origin"_s, m_service.origin()});
        QVERIFY2(launch.waitForOutput(u"[MT PERFIL] PAGE START: "_s + m_service.origin(), kSlow),
                 qPrintable(launch.output()));
        QVERIFY(launch.output().contains(u"INSTANCIA: la que habia no atiende"_s));
        QCOMPARE(launch.process().state(), QProcess::Running);
        QVERIFY(squatter.unregisterService(kAppName));
    }

    // No session bus at all: the app says so and starts on its own.
    void noBusStartsAlone()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/ordalis-test-bus"_s);
        AppProcess alone;
        alone.start({u"--service-origin"_s, m_service.origin()}, environment);
        QVERIFY(alone.waitForOutput(u"INSTANCIA: sin bus de sesion"_s, kSlow));
        // It goes on: its profile page loads from the service.
        QVERIFY2(alone.waitForOutput(u"[MT PERFIL] PAGE START: "_s + m_service.origin(), kSlow),
                 qPrintable(alone.output()));
        QCOMPARE(alone.process().state(), QProcess::Running);
    }

    // Settings it cannot read: said, and a copy kept before the app's next
    // change rewrites the file from what it could read.
    void unreadableSettingsAreKept()
    {
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkpath(u"Ordalis"_s));
        const QString path = config.filePath(u"Ordalis/ordalis.conf"_s);
        const QByteArray broken("[zoom\nfactor=1.5\n\x00\xff\n", 20);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(broken) == broken.size());
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CONFIG_HOME"_s, config.path());
        // No bus: it starts on its own instead of handing over to this one.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent/ordalis-test-bus"_s);
        AppProcess app;
        app.start({u"--service-origin"_s, m_service.origin()}, environment);
        QVERIFY2(app.waitForOutput(u"AJUSTES ILEGIBLES: "_s + path + u" (error de formato), copia en "_s + path
                                       + u".ilegible"_s,
                                   kSlow),
                 qPrintable(app.output()));
        QFile copy(path + u".ilegible"_s);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), broken);
        QVERIFY2(app.waitForOutput(u"[MT PERFIL] PAGE START: "_s + m_service.origin(), kSlow),
                 qPrintable(app.output()));
    }
};

ORDALIS_INTEGRATION_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
