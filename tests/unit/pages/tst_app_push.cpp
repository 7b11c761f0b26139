// The app side of push: the channel handler, the permission and status
// calls, and the uploads to the service, against a recording web server and
// a native side played through the real channel.

#include "base/console.h"
#include "base/service_config.h"
#include "http_recorder.h"
#include "platform/method_channel.h"
#include "push/app_push.h"
#include "push/kept_push_owner.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

namespace {

// The native end of the channel, as the host has it.
MethodChannel &nativeSide()
{
    static MethodChannel channel(kPushChannelName.toString(), MethodMessenger::Side::Host);
    return channel;
}

// The log lines without their time stamps.
QStringList messages(const ConsoleCapture &console)
{
    QStringList result;
    for (const QString &line : console.lines())
        result << line.section(u"] [MT] "_s, 1);
    return result;
}

// The native side answering every call of method with reply.
void nativeAnswers(const QString &method, const MethodReply &answer)
{
    nativeSide().setMethodCallHandler([method, answer](const MethodCall &call, const ReplyHandler &reply) {
        reply(call.method == method ? answer : MethodReply::notImplemented());
    });
}

} // namespace

class TestAppPush : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        MethodMessenger::shared().reset();
        mtPushTelefono().reset();
        mtPushTipo().reset();
        mtPushUrlDestino().set(std::nullopt);
        forgetKeptPushOwner();
    }

    void tokenUploads_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("business") << u"negocio"_s << QByteArray("/usuario.php")
                                  << QByteArray("mt_action=guardar_push_token_negocio&token=000aff&telefono=600111222"
                                                "&plataforma=macos");
        QTest::newRow("customer") << u"cliente"_s << QByteArray("/sesion-turnos.php")
                                  << QByteArray("mt2_action=guardar_push_token&token=000aff&telefono=600111222"
                                                "&plataforma=macos");
        QTest::newRow("capital N is a customer")
            << u"Negocio"_s << QByteArray("/sesion-turnos.php")
            << QByteArray("mt2_action=guardar_push_token&token=000aff&telefono=600111222&plataforma=macos");
    }

    void tokenUploads()
    {
        QFETCH(QString, tipo);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        HttpRecorder service;
        QVERIFY(setServiceOrigin(service.origin()));
        ConsoleCapture console;
        nativeAnswers(u"requestPermission"_s, MethodReply::success(true));
        mtPushInicializarHandlerUnico();

        mtPedirPushToken(u"600111222"_s, tipo);
        nativeSide().invokeMethod(u"onToken"_s, u"000aff"_s);

        QTRY_COMPARE(service.requests().size(), 1);
        const HttpRecorder::Request &request = service.requests().constFirst();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, path);
        QCOMPARE(request.body, body);
        QVERIFY(request.header("content-type").startsWith("application/x-www-form-urlencoded"));
        QVERIFY(request.header("cookie").isEmpty());
        QVERIFY2(!request.header("user-agent").contains("Ordalis"), request.header("user-agent"));
        const QString sent = u"PUSH TOKEN enviado al servidor ("_s + tipo + u"): 200"_s;
        QTRY_VERIFY2(messages(console).contains(sent), qPrintable(messages(console).join(u'\n')));
        QVERIFY(messages(console).contains(u"PUSH PERMISO CONCEDIDO: true"_s));
    }

    // A later permission request changes what the next upload carries; the
    // form is encoded as a browser would.
    void uploadUsesTheLatestRequester()
    {
        HttpRecorder service;
        QVERIFY(setServiceOrigin(service.origin()));
        mtPushInicializarHandlerUnico();
        mtPedirPushToken(u"600111222"_s, u"cliente"_s);
        mtPedirPushToken(u"+34 611&x=1"_s, u"negocio"_s);
        nativeSide().invokeMethod(u"onToken"_s, u"ab"_s);
        QTRY_COMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests()[0].path, QByteArray("/usuario.php"));
        QCOMPARE(
            service.requests()[0].body,
            QByteArray("mt_action=guardar_push_token_negocio&token=ab&telefono=%2B34+611%26x%3D1&plataforma=macos"));
    }

    // The service's last accepted upload is remembered for later runs: a
    // token that comes when no page has asked (a new endpoint at launch, new
    // keys) still reaches it, until the user signs out.
    void ownerKeptForLaterRuns_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<bool>("sentLater");
        QTest::newRow("kept once the service took it") << 200 << false << true;
        QTest::newRow("not kept when the service refused it") << 500 << false << false;
        QTest::newRow("forgotten at sign-out") << 200 << true << false;
    }

    void ownerKeptForLaterRuns()
    {
        QFETCH(int, status);
        QFETCH(bool, signedOut);
        QFETCH(bool, sentLater);
        const QString firstToken = u"68747470733a2f2f707573682e6578616d706c652f75702f31"_s;
        {
            HttpRecorder service(status);
            QVERIFY(setServiceOrigin(service.origin()));
            ConsoleCapture console;
            mtPushInicializarHandlerUnico();
            mtPedirPushToken(u"+34 600 111 222"_s, u"negocio"_s);
            nativeSide().invokeMethod(u"onToken"_s, firstToken);
            QTRY_VERIFY(!messages(console).filter(u"PUSH TOKEN enviado al servidor (negocio): "_s).isEmpty());
        }
        if (status == 200) {
            const QString file = keptPushOwnerFile();
            QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                     QFile::ReadOwner | QFile::WriteOwner);
            QFile kept(file);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QVERIFY(!kept.readAll().contains(firstToken.left(16).toLatin1()));
        }
        if (signedOut)
            forgetKeptPushOwner();

        // The next run: no page has asked.
        mtPushTelefono().reset();
        mtPushTipo().reset();
        HttpRecorder service;
        QVERIFY(setServiceOrigin(service.origin()));
        ConsoleCapture console;
        nativeSide().invokeMethod(u"onToken"_s, u"6262"_s);
        if (!sentLater) {
            QTRY_VERIFY(messages(console).contains(u"PUSH TOKEN: sin telefono guardado, no se envia"_s));
            QTest::qWait(100);
            QVERIFY(service.requests().isEmpty());
            return;
        }
        QTRY_COMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests()[0].path, QByteArray("/usuario.php"));
        QCOMPARE(service.requests()[0].body,
                 QByteArray("mt_action=guardar_push_token_negocio&token=6262&telefono=%2B34+600+111+222"
                            "&plataforma=macos"));
        QTRY_VERIFY(messages(console).contains(u"PUSH TOKEN enviado al servidor (negocio): 200"_s));
        // The phone number is never written to the log.
        QVERIFY(!console.lines().join(u'\n').contains(u"600 111"_s));
    }

    void tokenWithoutRequesterIsNotSent()
    {
        HttpRecorder service;
        QVERIFY(setServiceOrigin(service.origin()));
        ConsoleCapture console;
        mtPushInicializarHandlerUnico();
        nativeSide().invokeMethod(u"onToken"_s, u"000aff"_s);
        QTRY_VERIFY(messages(console).contains(u"PUSH TOKEN: sin telefono guardado, no se envia"_s));
        QTest::qWait(100);
        QVERIFY(service.requests().isEmpty());
    }

    // The token is an address anyone can post to: the log keeps a
    // fingerprint that tells tokens apart, never the token.
    void tokenIsNotLogged()
    {
        ConsoleCapture console;
        mtPushInicializarHandlerUnico();
        const QString token = u"68747470733a2f2f707573682e6578616d706c652f75702f736563726574"_s;
        nativeSide().invokeMethod(u"onToken"_s, token);
        QTRY_COMPARE(console.lines().size(), 2);
        QVERIFY(messages(console)[0].startsWith(u"PUSH TOKEN: huella "_s));
        QVERIFY(!console.lines().join(u'\n').contains(token.left(20)));
        QVERIFY(mtPushTokenParaLog(token) != mtPushTokenParaLog(token.left(58)));
    }

    void uploadFailures_data()
    {
        QTest::addColumn<int>("status"); // 0: nothing listens
        QTest::addColumn<QString>("line");
        QTest::newRow("error status is logged like a success")
            << 500 << u"PUSH TOKEN enviado al servidor (cliente): 500"_s;
        QTest::newRow("nothing listens") << 0 << u"PUSH TOKEN error al enviar: "_s;
    }

    void uploadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, line);
        HttpRecorder service(status ? status : 200);
        QString origin = service.origin();
        if (!status)
            service.close();
        QVERIFY(setServiceOrigin(origin));
        ConsoleCapture console;
        mtPushInicializarHandlerUnico();
        mtPedirPushToken(u"600"_s, u"cliente"_s);
        nativeSide().invokeMethod(u"onToken"_s, u"00"_s);
        QTRY_VERIFY2(!messages(console).filter(line).isEmpty(), qPrintable(messages(console).join(u'\n')));
    }

    void notificationTaps_data()
    {
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<bool>("routed");
        QTest::newRow("address") << QVariant(u"https://www.ordalis.app/turnos"_s) << true;
        QTest::newRow("empty address is still handed on") << QVariant(QString(u""_s)) << true;
        QTest::newRow("not a string") << QVariant(42) << false;
        QTest::newRow("no argument") << QVariant() << false;
    }

    void notificationTaps()
    {
        QFETCH(QVariant, argument);
        QFETCH(bool, routed);
        ConsoleCapture console;
        mtPushInicializarHandlerUnico();
        std::optional<MethodReply> answer;
        NullableString seen;
        ScopedListener<NullableString> listener(mtPushUrlDestino(), [&seen] { seen = mtPushUrlDestino().value(); });
        nativeSide().invokeMethod(u"onNotificationTap"_s, argument, [&answer](const MethodReply &r) { answer = r; });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->succeeded(), routed);
        QCOMPARE(seen.has_value(), routed);
        if (routed) {
            QCOMPARE(*seen, argument.toString());
            QCOMPARE(messages(console), QStringList{u"PUSH TAP: "_s + argument.toString()});
        } else {
            QCOMPARE(answer->kind, MethodReply::Kind::Error);
            QVERIFY(console.lines().isEmpty());
        }
    }

    void unknownMethodGetsEmptySuccess()
    {
        mtPushInicializarHandlerUnico();
        std::optional<MethodReply> answer;
        nativeSide().invokeMethod(u"onSomethingElse"_s, 1, [&answer](const MethodReply &r) { answer = r; });
        QTRY_VERIFY(answer.has_value());
        QVERIFY(answer->succeeded());
        QVERIFY(!answer->value.isValid());
    }

    // Calls made before the tab host installs the handler: the newest waits
    // for it, older ones are gone.
    void callBeforeTheHandlerIsHeld()
    {
        ConsoleCapture console;
        nativeSide().invokeMethod(u"onNotificationTap"_s, u"https://a.example/1"_s);
        nativeSide().invokeMethod(u"onNotificationTap"_s, u"https://a.example/2"_s);
        QTest::qWait(50);
        QVERIFY(console.lines().isEmpty());
        mtPushInicializarHandlerUnico();
        QTRY_COMPARE(messages(console), QStringList{u"PUSH TAP: https://a.example/2"_s});
        QTest::qWait(50);
        QCOMPARE(console.lines().size(), 1);
    }

    void permissionAnswers_data()
    {
        QTest::addColumn<MethodReply>("answer");
        QTest::addColumn<QString>("line");
        QTest::newRow("granted") << MethodReply::success(true) << u"PUSH PERMISO CONCEDIDO: true"_s;
        QTest::newRow("refused") << MethodReply::success(false) << u"PUSH PERMISO CONCEDIDO: false"_s;
        QTest::newRow("error") << MethodReply::error(u"E"_s, u"sin permiso"_s)
                               << u"PUSH PERMISO ERROR: E: sin permiso"_s;
        QTest::newRow("not implemented") << MethodReply::notImplemented()
                                         << u"PUSH PERMISO ERROR: metodo no implementado"_s;
    }

    void permissionAnswers()
    {
        QFETCH(MethodReply, answer);
        QFETCH(QString, line);
        ConsoleCapture console;
        nativeAnswers(u"requestPermission"_s, answer);
        mtPedirPushToken(u"600"_s, u"cliente"_s);
        QCOMPARE(mtPushTelefono(), NullableString(u"600"_s)); // stored before the answer
        QTRY_COMPARE(messages(console), QStringList{line});
    }

    void statusCheck_data()
    {
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<MethodReply>("answer");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("reported");
        QTest::newRow("denied is reported")
            << u"612"_s << MethodReply::success(u"denied"_s)
            << QStringList{u"PUSH STATUS: denied"_s, u"PUSH STATUS denied -> marcado invalido en servidor: 200"_s}
            << true;
        QTest::newRow("authorized") << u"612"_s << MethodReply::success(u"authorized"_s)
                                    << QStringList{u"PUSH STATUS: authorized"_s} << false;
        QTest::newRow("no value") << u"612"_s << MethodReply::success() << QStringList{u"PUSH STATUS: unknown"_s}
                                  << false;
        QTest::newRow("error") << u"612"_s << MethodReply::error(u"E"_s, {}) << QStringList{u"PUSH STATUS ERROR: E"_s}
                               << false;
        QTest::newRow("empty phone asks nothing")
            << QString() << MethodReply::success(u"denied"_s) << QStringList{} << false;
    }

    void statusCheck()
    {
        QFETCH(QString, telefono);
        QFETCH(MethodReply, answer);
        QFETCH(QStringList, lines);
        QFETCH(bool, reported);
        HttpRecorder service;
        QVERIFY(setServiceOrigin(service.origin()));
        ConsoleCapture console;
        nativeAnswers(u"checkPushStatus"_s, answer);
        mtVerificarPushActivo(telefono, u"negocio"_s);
        QTRY_COMPARE(messages(console), lines);
        QTest::qWait(100);
        QCOMPARE(messages(console), lines);
        QCOMPARE(service.requests().size(), reported ? 1 : 0);
        if (reported) {
            QCOMPARE(service.requests()[0].path, QByteArray("/apple_push.php"));
            QCOMPARE(service.requests()[0].body,
                     QByteArray("mt_action=marcar_push_invalido&telefono=612&tipo=negocio"));
        }
        // A status check remembers nobody.
        QVERIFY(!mtPushTelefono());
        QVERIFY(!mtPushTipo());
    }
};

QTEST_MAIN(TestAppPush)
#include "tst_app_push.moc"
