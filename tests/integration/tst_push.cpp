// Push end to end on a bus of the test's own: the real app and web engine,
// the demo service, the development distributor and a notification server,
// each speaking its protocol for real.

#include "app_harness.h"
#include "base/app_locale.h"
#include "base/lang.h"
#include "demo_service_process.h"
#include "desktop/permissions.h"
#include "foreign_frame.h"
#include "launch/app_delegate.h"
#include "location/geo_log.h"
#include "page_server.h"
#include "push/desktop_notification_center.h"
#include "push/push_delivery_notice.h"
#include "push/push_permission_prompt.h"
#include "push/push_subscription_keys.h"
#include "push/unified_push_connector.h"
#include "push_peers.h"
#include "shell/tabs.h"
#include "web/tab_page.h"
#include "web/web_view_adapter.h"
#include "web_push_crypto.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

const QString kPerfilView = u"perfilWebView"_s;
constexpr int kSlow = 20000;
// How long an app the bus started stays without anything to do.
constexpr int kIdleQuitMs = 1500;

// The names of a process's children (the web engine's processes among them).
QStringList childrenOf(uint pid)
{
    QStringList names;
    const QStringList entries = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile stat(u"/proc/"_s + entry + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks.
        const QString line = QString::fromUtf8(stat.readAll());
        const qsizetype close = line.lastIndexOf(u')');
        if (close > 0 && line.mid(close + 2).section(u' ', 1, 1).toUInt() == pid)
            names << line.mid(line.indexOf(u'(') + 1, close - line.indexOf(u'(') - 1);
    }
    return names;
}

// The windows of a process that the X server shows (mapped and viewable).
QStringList mappedWindowsOf(uint pid)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, {u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(pid)});
    if (!xdotool.waitForFinished(5000))
        return {u"xdotool did not answer"_s};
    return QString::fromUtf8(xdotool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QStringList nativeLog()
{
    QFile file(mtGeoLogDirectory() + u"/mtgeo.log"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines << QString::fromUtf8(line).section(u' ', 3); // after "date time +0000 "
    }
    return lines;
}

QByteArray httpCall(const QString &method, const QUrl &url, const QByteArray &body = {}, int *status = nullptr)
{
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method.toLatin1(), body));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        return {};
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->readAll();
}

QByteArray payload(const QString &title, const QString &url, const QString &extra = {})
{
    return (u"{\"title\":\""_s + title + u"\",\"body\":\"<b>Hoy</b> a las 10:00\",\"badge\":2,\"mt_url\":\""_s + url
            + u"\""_s + extra + u"}"_s)
        .toUtf8();
}

} // namespace

// The launcher count as the desktop's launcher hears it (the launcher
// entry's Update signal on the bus).
class LauncherEntryRecorder : public QObject
{
    Q_OBJECT

public:
    bool listen(const QString &busAddress)
    {
        m_bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(busAddress, u"launcher"_s));
        return m_bus->connect(QString(), u"/app/ordalis/Ordalis/LauncherEntry"_s,
                              u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s, this,
                              SLOT(update(QString, QVariantMap)));
    }
    // The count last sent; -1 before any.
    qint64 count() const { return m_count; }

public slots:
    void update(const QString &appUri, const QVariantMap &properties)
    {
        if (appUri == u"application://app.ordalis.Ordalis.desktop")
            m_count = properties.value(u"count"_s).toLongLong();
    }

private:
    std::unique_ptr<QDBusConnection> m_bus;
    qint64 m_count = -1;
};

class TestPush : public QObject
{
    Q_OBJECT

private:
    DemoServiceProcess m_service;
    PageServer m_foreign;
    PrivateSessionBus m_bus;
    TestNotificationServer m_notifications;
    LauncherEntryRecorder m_launcher;
    DevDistributorProcess m_distributor;
    std::unique_ptr<AppDelegate> m_delegate;
    AppHarness m_app;
    QTemporaryDir m_scratch;
    bool m_inFront = false;
    QString m_endpoint;         // the app's push address, once known
    QJsonObject m_subscription; // and the subscription the service encrypts to

    // A message for the app's subscription, encrypted as the service does;
    // nullopt before the subscription is known.
    std::optional<QByteArray> encryptedForTheApp(const QByteArray &json) const
    {
        const QJsonObject keys = m_subscription[u"keys"_s].toObject();
        const auto p256dh = webpush::fromBase64Url(keys[u"p256dh"_s].toString().toLatin1());
        const auto auth = webpush::fromBase64Url(keys[u"auth"_s].toString().toLatin1());
        if (!p256dh || !auth)
            return std::nullopt;
        return webpush::encrypt(json, *p256dh, *auth);
    }

    // Posted as a push server would, straight to the distributor.
    int postToEndpoint(const QByteArray &body) const
    {
        int status = 0;
        httpCall(u"POST"_s, QUrl(m_endpoint), body, &status);
        return status;
    }

    QString endpoint() const
    {
        const QByteArray answer = httpCall(u"GET"_s, QUrl(m_service.origin() + u"/__test/push-endpoint"_s));
        return QJsonDocument::fromJson(answer).object().value(u"endpoint"_s).toString();
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const QJsonValue &request : m_service.requests())
            paths << request[u"path"_s].toString();
        return paths;
    }

    QJsonArray posts() const
    {
        const QByteArray answer = httpCall(u"GET"_s, QUrl(m_service.origin() + u"/__test/posts"_s));
        return QJsonDocument::fromJson(answer).array();
    }

    // The distributor's revision, as the test runs it.
    static QString connectorInterface()
    {
        return qEnvironmentVariable("ORDALIS_TEST_DISTRIBUTOR_REVISION") == u"1"_s ? u"org.unifiedpush.Connector1"_s
                                                                                   : u"org.unifiedpush.Connector2"_s;
    }

    // A call on the app's connector from a program that is not its
    // distributor, and the answer it gets.
    QDBusMessage callConnectorAsAStranger(const QString &method, const QString &token, const QVariant &value) const
    {
        QDBusConnection stranger = QDBusConnection::connectToBus(m_bus.address(), u"stranger"_s);
        QDBusMessage call = QDBusMessage::createMethodCall(u"app.ordalis.Ordalis"_s, u"/org/unifiedpush/Connector"_s,
                                                           connectorInterface(), method);
        const bool revision2 = connectorInterface().endsWith(u'2');
        const QString key = method == u"Message" ? u"message"_s : u"endpoint"_s;
        if (revision2)
            call << QVariantMap{{u"token"_s, token}, {key, value}, {u"id"_s, u"ajeno-1"_s}};
        else if (method == u"Message")
            call << token << value << u"ajeno-1"_s;
        else
            call << token << value;
        QDBusPendingCall pending = stranger.asyncCall(call, 10000);
        const bool answered = QTest::qWaitFor([&] { return pending.isFinished(); }, 12000);
        QDBusMessage reply = answered ? pending.reply() : QDBusMessage();
        QDBusConnection::disconnectFromBus(u"stranger"_s);
        return reply;
    }

    // The latest subscription the service was given (its upload's token).
    QJsonObject uploadedSubscription() const
    {
        QJsonObject upload;
        for (const QJsonValue &post : posts()) {
            if (post[u"path"_s] == u"/sesion-turnos.php"_s)
                upload = post.toObject();
        }
        const QString token = upload[u"items"_s].toArray()[1].toArray()[1].toString();
        return QJsonDocument::fromJson(QByteArray::fromHex(token.toLatin1())).object();
    }

    // The real app, started as a user starts it, once its window is on
    // screen; ended by the caller.
    bool launchTheApp(QProcess &app) const
    {
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(QStringLiteral(ORDALIS_APP_PATH), {u"--service-origin"_s, m_service.origin()});
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        return app.waitForStarted(5000)
               && QTest::qWaitFor([bus] { return bus->isServiceRegistered(u"app.ordalis.Ordalis"_s).value(); }, kSlow);
    }

    static void endTheApp(QProcess &app)
    {
        app.terminate();
        if (!app.waitForFinished(10000))
            app.kill();
        app.waitForFinished(5000);
    }

    bool sendPush(const QByteArray &message) const
    {
        int status = 0;
        httpCall(u"POST"_s, QUrl(m_service.origin() + u"/__test/push-send"_s), message, &status);
        return status == 200;
    }

    // The user's click on "Activar notificaciones", once the profile page
    // has settled (no load, no reload overlay); the question shows.
    bool askForPermission()
    {
        QObject *perfil = m_app.find(u"perfilPageController"_s);
        return perfil
               && QTest::qWaitFor(
                   [perfil] {
                       return !perfil->property("loading").toBool() && !perfil->property("reloading").toBool();
                   },
                   kSlow)
               && m_app.tap(kPerfilView, u"#btnActivarPush"_s)
               && QTest::qWaitFor([] { return PushPermissionPrompt::instance().isOpen(); }, kSlow);
    }

    bool signIn(const QString &telefono)
    {
        // The profile tab in front, where the user's clicks land.
        auto *tabs = m_app.find<Tabs>(u"tabs"_s);
        if (!tabs)
            return false;
        tabs->onTabTap(1);
        if (!QTest::qWaitFor([this] { return m_app.find<QQuickItem>(kPerfilView)->isVisible(); }, kSlow))
            return false;
        const QString script = u"(function(){var f=document.querySelector('form[action^=\"/perfil/login\"]');"
                               "if(!f)return 'no form';f.telefono.value='%1';f.nombre.value='Ana';f.submit();"
                               "return 'ok';})()"_s.arg(telefono);
        if (m_app.waitForScriptText(kPerfilView, script, u"ok"_s) != u"ok")
            return false;
        // The page's handlers are in place once it has loaded.
        return m_app.waitForScriptText(kPerfilView,
                                       u"String(!!document.getElementById('btnActivarPush')) + document.readyState"_s,
                                       u"truecomplete"_s)
                   == u"truecomplete"
               && m_app.waitForLine(u"Sesion activa: true"_s, kSlow);
    }

private slots:
    void initTestCase()
    {
        // The real app's name: settings and data folder are the ones the
        // app started by the bus uses too.
        QGuiApplication::setApplicationName(u"ordalis"_s);
        QVERIFY(m_service.start());
        QVERIFY(m_foreign.start());
        // As the installed service file starts it; the bus hands the
        // environment on.
        qputenv("ORDALIS_IDLE_QUIT_MS", QByteArray::number(kIdleQuitMs));
        const QString app =
            QStringLiteral(ORDALIS_APP_PATH) + u" --started-by-bus --service-origin "_s + m_service.origin();
        QVERIFY2(m_bus.start({{u"app.ordalis.Ordalis"_s, app}}), qPrintable(m_bus.error()));
        QVERIFY(m_notifications.start(m_bus.address()));
        QVERIFY(m_launcher.listen(m_bus.address()));
        // Larger messages than push services take reach the app, which
        // must refuse them itself. Its registrations are kept across its
        // restarts, as a desktop's distributor keeps them.
        QVERIFY(m_distributor.start(
            {u"--max-message-bytes"_s, u"65536"_s, u"--state"_s, m_scratch.filePath(u"distributor-state.json"_s)}));
    }

    // The window appears 3 s after the first search: the channel is found by
    // the sixth or seventh attempt, and the launch registration hands over a
    // token that nobody has asked for yet.
    void channelFoundWhenTheWindowComesLate()
    {
        m_delegate = std::make_unique<AppDelegate>(QDBusConnection::sessionBus(), [this] { return m_inFront; });
        m_delegate->applicationDidFinishLaunching();
        QTest::qWait(3000);
        QVERIFY(m_app.start(m_service.origin()));
        m_delegate->setWindow(m_app.window());
        QTRY_VERIFY_WITH_TIMEOUT(!nativeLog().filter(u"push: canal listo"_s).isEmpty(), kSlow);
        const QString ready = nativeLog().filter(u"push: canal listo"_s).constFirst();
        QVERIFY2(ready == u"push: canal listo (intento 6)" || ready == u"push: canal listo (intento 7)",
                 qPrintable(ready));
        QVERIFY(nativeLog().filter(u"push: configurar intento 0 ventanas=0 vcs=[]"_s).size() == 1);
        // The launch's token came before the channel: it is handed on once
        // the channel is there, and not uploaded, for no page has asked and
        // nobody was uploaded for before.
        QVERIFY(nativeLog().contains(u"APNs token ok"_s));
        QVERIFY(m_app.waitForLine(u"PUSH TOKEN: sin telefono guardado, no se envia"_s, kSlow));
        QCOMPARE(m_app.countLines(u"PUSH TOKEN: huella"_s), 1);
    }

    // "Activar notificaciones" asks; closed without an answer the question
    // keeps nothing and comes again; allowed, the token reaches the service.
    void permissionAndUpload()
    {
        QVERIFY(signIn(u"600111222"_s));
        QVERIFY2(askForPermission(), qPrintable(m_app.lastLines()));
        m_app.click(m_app.find<QQuickItem>(u"pushPermissionClose"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!PushPermissionPrompt::instance().isOpen(), kSlow);
        QCOMPARE(Permissions::notifications(), PermissionState::NotDecided);
        QTest::qWait(500); // the page has its answer

        const qsizetype mark = m_app.lineMark();
        QVERIFY2(askForPermission(), qPrintable(m_app.lastLines()));
        // The question is not a page: the tabs keep the navigation.
        QCOMPARE(m_app.depth(), 1);
        auto *allow = m_app.find<QQuickItem>(u"pushPermissionAllow"_s);
        QVERIFY(allow && allow->isVisible());
        QVERIFY(m_app.saveScreenshot(u"push-permission-prompt"_s));
        m_app.click(allow);
        QVERIFY2(m_app.waitForLineSince(mark, u"PUSH PERMISO CONCEDIDO: true"_s, kSlow), qPrintable(m_app.lastLines()));
        QVERIFY2(m_app.waitForLineSince(mark, u"PUSH TOKEN enviado al servidor (cliente): 200"_s, kSlow),
                 qPrintable(m_app.lastLines()));

        const QString address = endpoint();
        QVERIFY2(address.startsWith(u"http://127.0.0.1:"_s), qPrintable(address));
        m_endpoint = address;
        QJsonObject upload;
        for (const QJsonValue &post : posts()) {
            if (post[u"path"_s] == u"/sesion-turnos.php"_s)
                upload = post.toObject();
        }
        const QJsonArray items = upload[u"items"_s].toArray();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[0].toArray()[0].toString(), u"mt2_action"_s);
        QCOMPARE(items[0].toArray()[1].toString(), u"guardar_push_token"_s);
        QCOMPARE(items[1].toArray()[0].toString(), u"token"_s);
        // The token is the lower-case hex of the Web Push subscription.
        const QString token = items[1].toArray()[1].toString();
        QCOMPARE(token, token.toLower());
        QJsonParseError error;
        m_subscription = QJsonDocument::fromJson(QByteArray::fromHex(token.toLatin1()), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(m_subscription[u"endpoint"_s].toString(), address);
        const QJsonObject keys = m_subscription[u"keys"_s].toObject();
        const auto p256dh = webpush::fromBase64Url(keys[u"p256dh"_s].toString().toLatin1());
        const auto auth = webpush::fromBase64Url(keys[u"auth"_s].toString().toLatin1());
        QVERIFY(p256dh && webpush::isValidPublicKey(*p256dh));
        QVERIFY(auth && auth->size() == 16);
        // Its keys are kept where only the user can read them.
        const QString keysFile = PushSubscriptionKeys::defaultFile();
        QVERIFY2(QFile::exists(keysFile), qPrintable(keysFile));
        QCOMPARE(QFile::permissions(keysFile) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(items[2].toArray()[1].toString(), u"600111222"_s);
        QCOMPARE(items[3].toArray()[1].toString(), u"macos"_s);

        // Asked once: a second request answers from the stored decision.
        const qsizetype again = m_app.lineMark();
        QVERIFY(m_app.tap(kPerfilView, u"#btnActivarPush"_s));
        QVERIFY(m_app.waitForLineSince(again, u"PUSH PERMISO CONCEDIDO: true"_s, kSlow));
        QVERIFY(!PushPermissionPrompt::instance().isOpen());
    }

    // A message while the app is not in front is shown with sound; its
    // click opens the link in the profile tab.
    void notificationShownAndClicked()
    {
        m_inFront = false;
        const qsizetype shownBefore = m_notifications.shown().size();
        const QString url = m_service.origin() + u"/turnos"_s;
        QVERIFY(sendPush(payload(u"Cita confirmada"_s, url)));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown().size(), shownBefore + 1, kSlow);
        const TestNotificationServer::Shown shown = m_notifications.shown().constLast();
        QCOMPARE(shown.summary, u"Cita confirmada"_s);
        QCOMPARE(shown.body, u"&lt;b&gt;Hoy&lt;/b&gt; a las 10:00"_s); // the server reads markup
        QCOMPARE(shown.hints.value(u"desktop-entry"_s).toString(), u"app.ordalis.Ordalis"_s);
        QVERIFY(QFile::exists(shown.hints.value(u"sound-file"_s).toString()));
        QVERIFY(shown.actions.contains(u"default"_s));
        // The icon theme has no icon of an app run from its build folder:
        // the notification gets the app's own picture.
        const QImage icon(QUrl(shown.appIcon).toLocalFile());
        QVERIFY2(QUrl(shown.appIcon).isLocalFile() && icon.width() >= 64 && icon.height() == icon.width(),
                 qPrintable(shown.appIcon));
        QTRY_COMPARE_WITH_TIMEOUT(m_launcher.count(), 2, kSlow);

        auto *tabs = m_app.find<Tabs>(u"tabs"_s);
        QVERIFY(tabs);
        const qsizetype mark = m_app.lineMark();
        // Opened, the notification's count has been seen.
        m_notifications.click(shown.id);
        QTRY_COMPARE_WITH_TIMEOUT(m_launcher.count(), 0, kSlow);
        QVERIFY(m_app.waitForLineSince(mark, u"PUSH TAP: "_s + url, kSlow));
        QTRY_COMPARE_WITH_TIMEOUT(tabs->selectedIndex(), 1, kSlow);
        // The profile opens the link as a page of its own over the tabs.
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 2, kSlow);
        QVERIFY(m_app.saveScreenshot(u"push-tap-opened"_s));
        // Back with the page's own back button.
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.navigatorBusy(), kSlow);
        auto *back = qobject_cast<QQuickItem *>(m_app.topPage()->findChild<QObject *>(u"topBarBack"_s));
        if (!back || !back->isVisible())
            back = qobject_cast<QQuickItem *>(m_app.topPage()->findChild<QObject *>(u"floatingBackButton"_s));
        QVERIFY(back);
        m_app.click(back);
        QTRY_COMPARE_WITH_TIMEOUT(m_app.depth(), 1, kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!m_app.navigatorBusy(), kSlow);
    }

    // The launcher count is seen when the window is active with the profile
    // tab on show: chosen there, it goes; elsewhere it stays.
    void launcherCountClearedOnceSeen()
    {
        m_inFront = false;
        auto *tabs = m_app.find<Tabs>(u"tabs"_s);
        QVERIFY(tabs);
        tabs->onTabTap(0);
        QTRY_COMPARE_WITH_TIMEOUT(tabs->selectedIndex(), 0, kSlow);
        m_app.window()->requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(m_app.window()->isActive(), kSlow);
        QVERIFY(sendPush(payload(u"Con cuenta"_s, m_service.origin() + u"/turnos"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_launcher.count(), 2, kSlow);
        QTest::qWait(300);
        QCOMPARE(m_launcher.count(), 2);
        tabs->onTabTap(1);
        QTRY_COMPARE_WITH_TIMEOUT(m_launcher.count(), 0, kSlow);
    }

    // One sound per notification: the server's where it plays sounds, the
    // app's where it plays none (dunst, xfce4-notifyd).
    void soundPlayedOnce_data()
    {
        QTest::addColumn<bool>("serverPlaysSounds");
        QTest::newRow("server plays sounds") << true;
        QTest::newRow("server plays none") << false;
    }

    void soundPlayedOnce()
    {
        QFETCH(bool, serverPlaysSounds);
        m_notifications.setPlaysSounds(serverPlaysSounds);
        QStringList played;
        const QString sound = m_scratch.filePath(u"sonido.wav"_s);
        DesktopNotificationCenter center(QDBusConnection::sessionBus(), {}, sound,
                                         [&played](const QString &file) { played << file; });
        QTest::qWait(300); // the server's capabilities
        const qsizetype before = m_notifications.shown().size();
        PushNotification notification;
        notification.title = u"Con sonido"_s;
        notification.body = u"Hoy"_s;
        center.present(notification, PresentationOptions::all());
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown().size(), before + 1, kSlow);
        const QVariantMap hints = m_notifications.shown().constLast().hints;
        m_notifications.setPlaysSounds(true);
        if (serverPlaysSounds) {
            QCOMPARE(hints.value(u"sound-file"_s).toString(), sound);
            QVERIFY(!hints.value(u"suppress-sound"_s).toBool());
            QCOMPARE(played, QStringList());
        } else {
            QVERIFY(!hints.contains(u"sound-file"_s));
            QVERIFY(hints.value(u"suppress-sound"_s).toBool());
            QCOMPARE(played, QStringList{sound});
        }
    }

    // In front, the payload decides: no banner means nothing on screen.
    void foregroundPresentation()
    {
        m_inFront = true;
        const qsizetype before = m_notifications.shown().size();
        QVERIFY(sendPush(payload(u"Silenciosa"_s, m_service.origin() + u"/turnos"_s,
                                 u",\"mt_fg_banner\":\"0\",\"mt_fg_sonido\":\"0\""_s)));
        QVERIFY(sendPush(payload(u"Visible"_s, m_service.origin() + u"/turnos"_s, u",\"mt_fg_sonido\":\"0\""_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown().size(), before + 1, kSlow);
        QTest::qWait(300);
        QCOMPARE(m_notifications.shown().size(), before + 1);
        const TestNotificationServer::Shown shown = m_notifications.shown().constLast();
        QCOMPARE(shown.summary, u"Visible"_s);
        QVERIFY(shown.hints.value(u"suppress-sound"_s).toBool());
        QVERIFY(!shown.hints.contains(u"sound-file"_s));

        // Not a push message: logged and dropped.
        QVERIFY(sendPush("[\"no es un objeto\"]"));
        QTRY_VERIFY_WITH_TIMEOUT(!nativeLog().filter(u"push: mensaje descartado (no es un objeto JSON)"_s).isEmpty(),
                                 kSlow);
        m_inFront = false;
    }

    // Only what was encrypted to the app's own keys, untouched, is shown;
    // the rest is dropped with a line that says why.
    void messagesThatDoNotDecryptAreDropped()
    {
        m_inFront = false;
        const QByteArray json = payload(u"No debe verse"_s, m_service.origin() + u"/turnos"_s);
        QByteArray tampered = encryptedForTheApp(json).value();
        tampered[tampered.size() - 20] = char(tampered[tampered.size() - 20] ^ 0x40);
        const webpush::EcKeyPair stranger = webpush::generateKeyPair().value();
        const QByteArray forAnotherKey = webpush::encrypt(json, stranger.publicKey, webpush::randomBytes(16)).value();
        // Encrypted to the app, but longer than any push message.
        QByteArray oversize = encryptedForTheApp(json).value();
        oversize.append(QByteArray(UnifiedPushConnector::kMaxMessageBytes - oversize.size() + 1, '\0'));
        const struct
        {
            const char *name;
            QByteArray body;
            QString logLine;
        } cases[] = {
            {"changed on the way", tampered,
             u"push: mensaje descartado (cifrado: no se pudo descifrar: otra clave o alterado)"_s},
            {"for another key", forAnotherKey,
             u"push: mensaje descartado (cifrado: no se pudo descifrar: otra clave o alterado)"_s},
            {"in the clear", json, u"push: mensaje descartado (cifrado: cabecera no valida)"_s},
            {"oversize", oversize, u"push: mensaje descartado (%1 bytes, limite 4096)"_s.arg(oversize.size())},
        };
        const qsizetype shownBefore = m_notifications.shown().size();
        for (const auto &row : cases) {
            const qsizetype logged = nativeLog().filter(row.logLine).size();
            QCOMPARE(postToEndpoint(row.body), 201);
            QTRY_VERIFY2_WITH_TIMEOUT(nativeLog().filter(row.logLine).size() == logged + 1, row.name, kSlow);
        }
        // The next good message shows, and only it.
        QVERIFY(sendPush(payload(u"Cifrada"_s, m_service.origin() + u"/turnos"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown().size(), shownBefore + 1, kSlow);
        QCOMPARE(m_notifications.shown().constLast().summary, u"Cifrada"_s);
    }

    // The distributor leaves the bus and comes back with its registrations
    // (an update, a crash, a new session): the app registers again and the
    // next message is shown. While it is away the profile's status check
    // tells the service, once.
    void distributorThatRestartsIsFollowed()
    {
        m_inFront = false;
        const qsizetype mark = m_app.lineMark();
        m_distributor.stop();
        QTRY_COMPARE_WITH_TIMEOUT(nativeLog().filter(u"se fue del bus"_s).size(), 1, kSlow);
        QVERIFY(m_app.tap(kPerfilView, u"#btnVerificarPush"_s));
        QVERIFY2(m_app.waitForLineSince(mark, u"PUSH STATUS: denied"_s, kSlow), qPrintable(m_app.lastLines()));
        QVERIFY(m_app.waitForLineSince(mark, u"PUSH STATUS denied -> marcado invalido en servidor: 200"_s, kSlow));
        QCOMPARE(endpoint(), QString());

        QVERIFY(m_distributor.restart());
        QVERIFY2(m_app.waitForLineSince(mark, u"PUSH TOKEN enviado al servidor (cliente): 200"_s, kSlow),
                 qPrintable(m_app.lastLines()));
        QCOMPARE(endpoint(), m_endpoint); // it kept the registration
        const qsizetype before = m_notifications.shown().size();
        QVERIFY(sendPush(payload(u"Tras el reinicio"_s, m_service.origin() + u"/turnos"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown().size(), before + 1, kSlow);
        QCOMPARE(m_notifications.shown().constLast().summary, u"Tras el reinicio"_s);
        QVERIFY(nativeLog().filter(u"push: mensaje ignorado"_s).isEmpty());

        // The loss was reported once; the next check says the permission.
        const qsizetype again = m_app.lineMark();
        QVERIFY(m_app.tap(kPerfilView, u"#btnVerificarPush"_s));
        QVERIFY(m_app.waitForLineSince(again, u"PUSH STATUS: authorized"_s, kSlow));
        QCOMPARE(nativeLog().filter(u"se fue del bus"_s).size(), 1);
    }

    // Only the distributor's calls are its: another program on the bus that
    // knows the token gets an error (never the acknowledgement), and
    // nothing it sends is shown or uploaded.
    void callsFromAnotherProgramAreRefused()
    {
        const QString token = UnifiedPushConnector::connectionToken();
        const qsizetype shownBefore = m_notifications.shown().size();
        const qsizetype postsBefore = posts().size();
        const auto message = encryptedForTheApp(payload(u"Ajeno"_s, m_service.origin() + u"/turnos"_s));
        QVERIFY(message);
        const struct
        {
            const char *name;
            QString method;
            QVariant value;
        } calls[] = {
            {"message", u"Message"_s, QVariant(*message)},
            {"new endpoint", u"NewEndpoint"_s, QVariant(u"http://127.0.0.1:9/up/ajeno"_s)},
        };
        for (const auto &call : calls) {
            const QDBusMessage reply = callConnectorAsAStranger(call.method, token, call.value);
            QVERIFY2(reply.type() == QDBusMessage::ErrorMessage, call.name);
            QCOMPARE(reply.errorName(), UnifiedPushConnector::kNotRegistered.toString());
        }
        QTest::qWait(300);
        QCOMPARE(m_notifications.shown().size(), shownBefore);
        QCOMPARE(posts().size(), postsBefore);
        QCOMPARE(endpoint(), m_endpoint);

        // The same in a loop, with a wrong token, without waiting for the
        // answers: the native log writes a burst and then counts.
        constexpr int kCalls = 3000;
        const qsizetype logBefore = nativeLog().size();
        {
            QDBusConnection flooder = QDBusConnection::connectToBus(m_bus.address(), u"flooder"_s);
            for (int i = 0; i < kCalls; ++i) {
                QDBusMessage call =
                    QDBusMessage::createMethodCall(u"app.ordalis.Ordalis"_s, u"/org/unifiedpush/Connector"_s,
                                                   u"org.unifiedpush.Connector1"_s, u"Message"_s);
                call << u"no-es-el-token"_s << QByteArray("x") << QString::number(i);
                QVERIFY(flooder.send(call));
            }
            // Answered after all of them have gone out.
            QVERIFY(flooder.interface()->isServiceRegistered(u"app.ordalis.Ordalis"_s).value());
        }
        QDBusConnection::disconnectFromBus(u"flooder"_s);
        static const QRegularExpression counted(uR"( \(y (\d+) mas en 1 s\)$)"_s);
        const auto ignoredCalls = [&] {
            int calls = 0;
            for (const QString &line : nativeLog().mid(logBefore).filter(u"push: mensaje ignorado"_s)) {
                const QRegularExpressionMatch more = counted.match(line);
                calls += 1 + (more.hasMatch() ? more.captured(1).toInt() : 0);
            }
            return calls;
        };
        QTRY_COMPARE_WITH_TIMEOUT(ignoredCalls(), kCalls, kSlow);
        const qsizetype lines = nativeLog().mid(logBefore).filter(u"push: mensaje ignorado"_s).size();
        QVERIFY2(lines < 40, qPrintable(u"%1 lines for %2 calls"_s.arg(lines).arg(kCalls)));
    }

    // A distributor that missed the acknowledgement delivers the message
    // again under the same id: the user sees it once.
    void aMessageDeliveredTwiceIsShownOnce()
    {
        m_inFront = false;
        const qsizetype mark = m_app.lineMark();
        QVERIFY(m_distributor.restart({u"--deliver-twice"_s}));
        QVERIFY(m_app.waitForLineSince(mark, u"PUSH TOKEN enviado al servidor (cliente): 200"_s, kSlow));
        const qsizetype before = m_notifications.shown().size();
        const qsizetype repeats = nativeLog().filter(u"push: mensaje repetido"_s).size();
        QVERIFY(sendPush(payload(u"Una sola vez"_s, m_service.origin() + u"/turnos"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown().size(), before + 1, kSlow);
        QTRY_COMPARE_WITH_TIMEOUT(nativeLog().filter(u"push: mensaje repetido"_s).size(), repeats + 1, kSlow);
        QTest::qWait(300);
        QCOMPARE(m_notifications.shown().size(), before + 1);

        const qsizetype back = m_app.lineMark();
        QVERIFY(m_distributor.restart());
        QVERIFY(m_app.waitForLineSince(back, u"PUSH TOKEN enviado al servidor (cliente): 200"_s, kSlow));
    }

    // A flood of pushes (2,000 in a loop would be 2,000 notifications): a
    // few are shown as they come, the rest of each second as one "N avisos
    // nuevos"; none is lost from the count.
    void aFloodOfPushesBecomesFewNotifications()
    {
        m_inFront = false;
        constexpr int kPushes = 200;
        QList<QByteArray> bodies;
        for (int i = 0; i < kPushes; ++i)
            bodies << encryptedForTheApp(payload(u"Aviso %1"_s.arg(i), m_service.origin() + u"/turnos"_s)).value();
        const qsizetype before = m_notifications.shown().size();
        QNetworkAccessManager network;
        std::vector<std::unique_ptr<QNetworkReply>> replies;
        for (const QByteArray &body : bodies) {
            QNetworkRequest request{QUrl(m_endpoint)};
            request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/octet-stream"_s);
            replies.emplace_back(network.post(request, body));
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(replies.cbegin(), replies.cend(), [](const auto &r) { return r->isFinished(); });
            },
            kSlow));
        const QString summary = Lang::t(u"push_avisos_nuevos"_s, AppLocale::appLanguage());
        const auto accounted = [&] {
            int pushes = 0;
            for (const auto &shown : m_notifications.shown().mid(before)) {
                bool isCount = false;
                const int count = shown.summary.section(u' ', 0, 0).toInt(&isCount);
                pushes += isCount && summary.arg(count) == shown.summary ? count : 1;
            }
            return pushes;
        };
        QTRY_COMPARE_WITH_TIMEOUT(accounted(), kPushes, kSlow);
        const qsizetype shown = m_notifications.shown().size() - before;
        QVERIFY2(shown <= 12, qPrintable(u"%1 notifications"_s.arg(shown)));
        QCOMPARE(m_notifications.shown()[before].summary, u"Aviso 0"_s);
        QVERIFY(m_notifications.shown().constLast().summary.endsWith(summary.section(u' ', 1)));
        // A quiet second later, a push is shown as it comes.
        QTest::qWait(2100);
        QVERIFY(sendPush(payload(u"Tras la avalancha"_s, m_service.origin() + u"/turnos"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown().constLast().summary, u"Tras la avalancha"_s, kSlow);
    }

    // Allowed on a desktop without a push distributor: the user is told,
    // at the top of the window, that notifications cannot arrive and what
    // to install; a distributor that comes takes the registration.
    void allowingWithoutADistributorSaysSo()
    {
        m_distributor.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!QDBusConnection::sessionBus()
                                      .interface()
                                      ->isServiceRegistered(u"org.unifiedpush.Distributor.ordalisdev"_s)
                                      .value(),
                                 kSlow);
        QSettings().remove(u"push/authorization"_s);
        QVERIFY2(askForPermission(), qPrintable(m_app.lastLines()));
        QVERIFY(!PushDeliveryNotice::instance().isOpen());
        const qsizetype mark = m_app.lineMark();
        m_app.click(m_app.find<QQuickItem>(u"pushPermissionAllow"_s));
        QVERIFY(m_app.waitForLineSince(mark, u"PUSH PERMISO CONCEDIDO: true"_s, kSlow));
        auto *notice = m_app.find<QQuickItem>(u"pushDeliveryNotice"_s);
        QVERIFY(notice);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), kSlow);
        const QString language = AppLocale::appLanguage();
        QCOMPARE(m_app.find<QQuickItem>(u"pushDeliveryNoticeTitle"_s)->property("text").toString(),
                 Lang::t(u"push_sin_distribuidor"_s, language));
        QVERIFY(m_app.find<QQuickItem>(u"pushDeliveryNoticeDetail"_s)
                    ->property("text")
                    .toString()
                    .contains(u"UnifiedPush"_s));
        QVERIFY(m_app.saveScreenshot(u"push-no-distributor"_s));

        // The distributor comes: the app registers, the notice goes.
        QVERIFY(m_distributor.restart());
        QVERIFY2(m_app.waitForLineSince(mark, u"PUSH TOKEN enviado al servidor (cliente): 200"_s, kSlow),
                 qPrintable(m_app.lastLines()));
        QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), kSlow);
    }

    // A denied permission found by the profile's check is reported.
    void deniedMarksTheTokenInvalid()
    {
        QSettings().setValue(u"push/authorization"_s, u"denied"_s);
        const qsizetype mark = m_app.lineMark();
        QCOMPARE(m_app.depth(), 1);
        QVERIFY(m_app.tap(kPerfilView, u"#btnVerificarPush"_s));
        QVERIFY2(m_app.waitForLineSince(mark, u"PUSH STATUS: denied"_s, kSlow), qPrintable(m_app.lastLines()));
        QVERIFY(m_app.waitForLineSince(mark, u"PUSH STATUS denied -> marcado invalido en servidor: 200"_s, kSlow));
        QJsonArray items;
        for (const QJsonValue &post : posts()) {
            if (post[u"path"_s] == u"/apple_push.php"_s)
                items = post[u"items"_s].toArray();
        }
        QCOMPARE(QJsonDocument(items).toJson(QJsonDocument::Compact),
                 QByteArray(R"([["mt_action","marcar_push_invalido"],["telefono","600111222"],["tipo","cliente"]])"));
        QSettings().setValue(u"push/authorization"_s, u"authorized"_s);
    }

    // With notifications allowed, another site's page in the Explore tab
    // (a service link whose server redirects to it) posts this device's
    // pushes for its own business every millisecond and as it goes. However
    // the user goes home from it (the reload key, a tap on the tab, the
    // retry), none of it reaches the service; the service's own page, asking
    // after it, gets its upload. (The profile's dot is pulsing: the waits
    // run the event loop as the app does, or no page would load.)
    void foreignPageLeavingNeverBindsPushes_data()
    {
        QTest::addColumn<QString>("wayHome");
        QTest::newRow("reload key") << u"reload"_s;
        QTest::newRow("tap on the selected tab") << u"tab"_s;
        QTest::newRow("retry") << u"retry"_s;
    }

    void foreignPageLeavingNeverBindsPushes()
    {
        QFETCH(QString, wayHome);
        QCOMPARE(Permissions::notifications(), PermissionState::Allowed);
        auto *tabs = m_app.find<Tabs>(u"tabs"_s);
        auto *explore = m_app.find<TabPage>(u"explorePageController"_s);
        QVERIFY(tabs && explore);
        const QString home = m_service.origin() + u"/"_s;
        const auto settled = [&] { return explore->currentUrl() == home && !explore->loading(); };
        tabs->onTabTap(0);
        m_app.window()->requestActivate();
        QVERIFY(AppHarness::runUntil(
            [&] { return tabs->selectedIndex() == 0 && m_app.window()->isActive() && settled(); }, kSlow));

        m_foreign.setPage(u"/anuncio"_s, channelFloodPage());
        const QString foreignPage = m_foreign.origin() + u"/anuncio"_s;
        const qsizetype mark = m_app.lineMark();
        const auto logged = [&](qsizetype since, const QString &text) {
            return AppHarness::runUntil([&] { return !m_app.linesSince(since, text).isEmpty(); }, kSlow);
        };
        QVERIFY(m_service.resetRecords());
        QVERIFY(addServiceLink(m_app, m_service.origin() + u"/__test/redirect?mt_push=0&to="_s
                                          + QString::fromLatin1(QUrl::toPercentEncoding(foreignPage))));
        QVERIFY(m_app.tap(u"exploreWebView"_s, u"#servicio"_s));
        QVERIFY2(logged(mark, u"CANAL RECHAZADO: MTPUSH desde "_s + m_foreign.origin()), qPrintable(m_app.lastLines()));
        const qsizetype leaving = m_app.lineMark();
        if (wayHome == "reload"_L1)
            QTest::keyClick(m_app.window(), Qt::Key_F5);
        else if (wayHome == "tab"_L1)
            m_app.click(m_app.find<QQuickItem>(u"tabExplore"_s));
        else
            explore->retryTap();
        QVERIFY2(logged(leaving, u"PAGE FINISH: "_s + home), qPrintable(m_app.lastLines()));
        QVERIFY(AppHarness::runUntil(settled, kSlow));
        // A permission asked for is answered at once from the decision kept.
        AppHarness::runUntil([] { return false; }, 500);
        QVERIFY2(m_app.linesSince(mark, u"PUSH PERMISO"_s).isEmpty(), qPrintable(m_app.lastLines()));

        // The service's own page asks after it: its upload arrives, and it
        // is the only kind that did.
        const ScriptResult asked = m_app.runScript(
            u"exploreWebView"_s, u"MTPUSH.postMessage('{\"telefono\":\"600111222\",\"tipo\":\"cliente\"}'); true"_s);
        QVERIFY2(asked.ok, qPrintable(asked.error));
        QVERIFY2(logged(mark, u"PUSH TOKEN enviado al servidor (cliente): 200"_s), qPrintable(m_app.lastLines()));
        QStringList uploads;
        for (const QJsonValue &post : posts())
            uploads << post[u"path"_s].toString() + u' '
                           + QString::fromUtf8(
                               QJsonDocument(post[u"items"_s].toArray()).toJson(QJsonDocument::Compact));
        QVERIFY2(!uploads.isEmpty()
                     && std::all_of(uploads.cbegin(), uploads.cend(),
                                    [](const QString &upload) {
                                        return upload.startsWith(u"/sesion-turnos.php "_s)
                                               && upload.contains(u"600111222"_s) && !upload.contains(u"666000666"_s);
                                    }),
                 qPrintable(uploads.join(u'\n')));
    }

    void nativeLogInOrder()
    {
        const QStringList expected = {u"push: didFinishLaunching inicio"_s,
                                      u"push: sonido listo en Library/Sounds"_s,
                                      u"push: didFinishLaunching tras super"_s,
                                      u"push: configurar intento 0"_s,
                                      u"push: canal listo (intento"_s,
                                      u"APNs token ok"_s,
                                      u"push: llamada requestPermission"_s,
                                      u"push: permiso granted=true err=nil"_s,
                                      u"APNs token ok"_s,
                                      u"push: llamada checkPushStatus"_s};
        const QStringList log = nativeLog();
        qsizetype at = 0;
        for (const QString &line : expected) {
            while (at < log.size() && !log[at].startsWith(line))
                ++at;
            QVERIFY2(at < log.size(), qPrintable(u"missing in order: "_s + line + u"\n"_s + log.join(u'\n')));
            ++at;
        }
        // The token never reaches the native log.
        const QString address = m_endpoint;
        QVERIFY(!address.isEmpty());
        QVERIFY(!log.join(u'\n').contains(address)
                && !log.join(u'\n').contains(QString::fromLatin1(address.toUtf8().toHex())));
        // Nor do the subscription's keys.
        QFile keysFile(PushSubscriptionKeys::defaultFile());
        QVERIFY(keysFile.open(QIODevice::ReadOnly));
        const QJsonObject kept = QJsonDocument::fromJson(keysFile.readAll()).object();
        for (const QString &field : {u"private"_s, u"public"_s, u"auth"_s}) {
            QVERIFY(!kept[field].toString().isEmpty());
            QVERIFY2(!log.join(u'\n').contains(kept[field].toString()), qPrintable(field));
        }
    }

    // With the app closed, a message makes the bus start it: it shows the
    // notification and nothing else (no window is mapped); the click opens
    // the window on the notification's link.
    void messageStartsAClosedApp()
    {
        m_delegate.reset();
        QVERIFY(QDBusConnection::sessionBus().unregisterService(u"app.ordalis.Ordalis"_s));
        QVERIFY(m_service.resetRecords());
        const qsizetype before = m_notifications.shown().size();
        // Straight to the distributor: the service forgot the address when
        // the permission was denied.
        const auto message = encryptedForTheApp(payload(u"Recordatorio"_s, m_service.origin() + u"/turnos"_s));
        QVERIFY(message);
        QCOMPARE(postToEndpoint(*message), 201);
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown().size(), before + 1, 60000);
        const TestNotificationServer::Shown shown = m_notifications.shown().constLast();
        QCOMPARE(shown.summary, u"Recordatorio"_s);
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        QCOMPARE(shown.sender, bus->serviceOwner(u"app.ordalis.Ordalis"_s).value());
        const uint pid = bus->servicePid(u"app.ordalis.Ordalis"_s).value();
        QVERIFY(pid > 0 && qint64(pid) != QCoreApplication::applicationPid());
        // Past the idle time the app is still there, for the click: its
        // notification is on screen. No window, and no page loaded; the
        // subscription of the run reached the service all the same.
        QTest::qWait(2 * kIdleQuitMs);
        QVERIFY(bus->isServiceRegistered(u"app.ordalis.Ordalis"_s).value());
        QCOMPARE(mappedWindowsOf(pid), QStringList());
        QCOMPARE(childrenOf(pid), QStringList()); // the web engine has not started
        QTRY_VERIFY_WITH_TIMEOUT(requestedPaths().contains(u"/sesion-turnos.php"_s), kSlow);
        QVERIFY2(!requestedPaths().contains(u"/"_s) && !requestedPaths().contains(u"/perfil/"_s),
                 qPrintable(requestedPaths().join(u' ')));

        m_notifications.click(shown.id);
        QTRY_VERIFY_WITH_TIMEOUT(!mappedWindowsOf(pid).isEmpty(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(!childrenOf(pid).filter(u"QtWebEngine"_s).isEmpty(), kSlow);
        QTRY_VERIFY_WITH_TIMEOUT(requestedPaths().contains(u"/turnos"_s), 60000);
        ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(u"app.ordalis.Ordalis"_s).value(), 10000);
    }

    // Started by a message, the app ends by itself once its notification
    // is gone and it has been idle; the user starting it meanwhile gets the
    // window as usual.
    void aClosedAppStartedForAMessageEndsWhenIdle()
    {
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        const auto startedFor = [&](const QString &title) -> std::pair<uint, uint> {
            const qsizetype before = m_notifications.shown().size();
            const auto message = encryptedForTheApp(payload(title, m_service.origin() + u"/turnos"_s));
            if (!message || postToEndpoint(*message) != 201
                || !QTest::qWaitFor([&] { return m_notifications.shown().size() == before + 1; }, 60000))
                return {0, 0};
            return {bus->servicePid(u"app.ordalis.Ordalis"_s).value(), m_notifications.shown().constLast().id};
        };
        const auto [idle, idleNotification] = startedFor(u"Aviso breve"_s);
        QVERIFY(idle > 0);
        m_notifications.expire(idleNotification);
        QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(u"app.ordalis.Ordalis"_s).value(), 10 * kIdleQuitMs);
        QCOMPARE(mappedWindowsOf(idle), QStringList());
        QVERIFY(!nativeLog().filter(u"push: sin ventana ni avisos en pantalla; la app termina"_s).isEmpty());

        const auto [opened, openedNotification] = startedFor(u"Aviso y ventana"_s);
        QVERIFY(opened > 0 && opened != idle);
        // A second launch hands its request to the running app and ends.
        QCOMPARE(QProcess::execute(QStringLiteral(ORDALIS_APP_PATH), {u"--service-origin"_s, m_service.origin()}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!mappedWindowsOf(opened).isEmpty(), kSlow);
        m_notifications.expire(openedNotification);
        QTest::qWait(3 * kIdleQuitMs);
        QCOMPARE(bus->servicePid(u"app.ordalis.Ordalis"_s).value(), opened); // a window's run stays
        ::kill(pid_t(opened), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(u"app.ordalis.Ordalis"_s).value(), 10000);
    }

    // Where the desktop shell keeps notifications itself (org.gtk.Notifications),
    // the link travels with the notification: clicked after the app has
    // closed, the bus starts the app again and the link opens in it.
    void notificationOpensItsLinkAfterTheAppClosed()
    {
        const QString appName = u"app.ordalis.Ordalis"_s;
        TestShellNotificationServer shell;
        QVERIFY(shell.start(m_bus.address()));
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        QVERIFY(!bus->isServiceRegistered(appName).value());
        const qsizetype fdoShown = m_notifications.shown().size();
        const QString link = m_service.origin() + u"/negocio/barberia-sur"_s;
        QCOMPARE(postToEndpoint(encryptedForTheApp(payload(u"Reserva nueva"_s, link)).value()), 201);
        QTRY_COMPARE_WITH_TIMEOUT(shell.shown().size(), 1, 60000);
        const TestShellNotificationServer::Shown shown = shell.shown().constFirst();
        QCOMPARE(shown.appId, appName);
        QCOMPARE(shown.notification.value(u"title"_s).toString(), u"Reserva nueva"_s);
        QCOMPARE(shown.notification.value(u"body"_s).toString(), u"<b>Hoy</b> a las 10:00"_s); // shown as text
        QCOMPARE(shown.notification.value(u"default-action"_s).toString(), u"app.open-link"_s);
        QCOMPARE(shown.notification.value(u"default-action-target"_s).toString(), link);
        QCOMPARE(m_notifications.shown().size(), fdoShown); // one notification, not two

        const uint first = bus->servicePid(appName).value();
        QVERIFY(first > 0);
        ::kill(pid_t(first), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(appName).value(), 10000);

        QVERIFY(m_service.resetRecords());
        const QDBusMessage reply = shell.click(shown);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const uint second = bus->servicePid(appName).value();
        QVERIFY(second > 0 && second != first);
        const auto requested = [this] {
            QStringList paths;
            for (const QJsonValue &request : m_service.requests())
                paths << request[u"path"_s].toString();
            return paths;
        };
        QTRY_VERIFY_WITH_TIMEOUT(requested().contains(u"/negocio/barberia-sur"_s), 60000);
        ::kill(pid_t(second), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!bus->isServiceRegistered(appName).value(), 10000);
        shell.stop();
    }

    // The push server moved the app's endpoint while the app was closed:
    // at the next launch the new one reaches the service, for the user of
    // the last upload, though no page has asked.
    void newEndpointAtLaunchReachesTheService()
    {
        QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        QVERIFY(!bus->isServiceRegistered(u"app.ordalis.Ordalis"_s).value());
        QVERIFY(m_distributor.restart({u"--rotate-endpoints"_s}));
        QCOMPARE(postToEndpoint("{}"), 404); // the old endpoint is gone
        QVERIFY(m_service.resetRecords());

        QProcess app;
        QVERIFY(launchTheApp(app));
        QTRY_VERIFY_WITH_TIMEOUT(!endpoint().isEmpty(), kSlow);
        const QString moved = endpoint();
        QVERIFY2(moved != m_endpoint && moved.startsWith(m_endpoint.left(m_endpoint.lastIndexOf(u'/') + 1)),
                 qPrintable(moved));
        QCOMPARE(uploadedSubscription()[u"keys"_s], m_subscription[u"keys"_s]);
        const QJsonArray items = posts().last()[u"items"_s].toArray();
        QCOMPARE(items[2].toArray()[1].toString(), u"600111222"_s);
        endTheApp(app);
        m_endpoint = moved;
        m_subscription = uploadedSubscription();
    }

    // The key file is lost (here: unreadable): the app keeps a copy, makes
    // new keys, says that the old subscription is dead, and the service gets
    // the new one: the next push is shown.
    void lostKeysAreReplacedAndTheNextPushShows()
    {
        const QString keysFile = PushSubscriptionKeys::defaultFile();
        {
            QFile broken(keysFile);
            QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
            broken.write("{\"private\": \"rot");
        }
        QVERIFY(m_service.resetRecords());
        const qsizetype shownBefore = m_notifications.shown().size();
        QProcess app;
        QVERIFY(launchTheApp(app));
        QTRY_VERIFY_WITH_TIMEOUT(!endpoint().isEmpty(), kSlow);
        const QJsonObject renewed = uploadedSubscription();
        QCOMPARE(renewed[u"endpoint"_s].toString(), m_endpoint);
        QVERIFY(renewed[u"keys"_s] != m_subscription[u"keys"_s]);
        QFile copy(keysFile + u".ilegible"_s);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("{\"private\": \"rot"));
        QVERIFY(!nativeLog().filter(u"push: la suscripcion anterior ya no sirve"_s).isEmpty());

        QVERIFY(sendPush(payload(u"Con claves nuevas"_s, m_service.origin() + u"/turnos"_s)));
        QTRY_COMPARE_WITH_TIMEOUT(m_notifications.shown().size(), shownBefore + 1, kSlow);
        QCOMPARE(m_notifications.shown().constLast().summary, u"Con claves nuevas"_s);
        endTheApp(app);

        // The settings' folder (the connector's token, the keys, who the
        // pushes go to) is the user's alone, and so is every file in it.
        const QString folder = QFileInfo(keysFile).absolutePath();
        const auto others = [](const QString &path) {
            return QFile::permissions(path)
                   & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                       | QFile::ExeUser);
        };
        QCOMPARE(others(folder), QFileDevice::Permissions());
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
        QVERIFY(files.size() >= 4);
        for (const QFileInfo &file : files)
            QVERIFY2(others(file.filePath()) == QFileDevice::Permissions() && !file.isExecutable(),
                     qPrintable(file.fileName()));
    }

    // A distributor that refuses says why, and the app says it on: the
    // reason reaches the registration's failure as the distributor gave it.
    void refusalGivesTheDistributorsReason()
    {
        // First in name order, so the one chosen by an app that has not
        // registered with another before.
        QSettings().remove(u"push/distributor"_s);
        DevDistributorProcess refusing;
        QVERIFY(refusing.start({u"--name"_s, u"aaarefusing"_s, u"--refuse"_s, u"ACTION_REQUIRED"_s}));
        UnifiedPushConnector connector(QDBusConnection::sessionBus(), u"app.ordalis.Ordalis"_s);
        QString failure;
        bool registered = false;
        connector.registrationFailed = [&failure](const QString &reason) { failure = reason; };
        connector.registered = [&registered](const QByteArray &) { registered = true; };
        connector.registerForRemoteNotifications();
        QTRY_COMPARE_WITH_TIMEOUT(
            failure, u"org.unifiedpush.Distributor.aaarefusing rechazo el registro: ACTION_REQUIRED"_s, kSlow);
        QTest::qWait(300);
        QVERIFY(!registered);
    }
};

ORDALIS_INTEGRATION_MAIN(TestPush)
#include "tst_push.moc"
