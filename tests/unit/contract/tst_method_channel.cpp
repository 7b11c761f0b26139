// The in-process channel between the app side and the native host.

#include "platform/method_channel.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

class TestMethodChannel : public QObject
{
    Q_OBJECT

private slots:
    void callsAndRepliesAreNeverSynchronous()
    {
        MethodMessenger messenger;
        MethodChannel app(u"c"_s, MethodMessenger::Side::App, messenger);
        MethodChannel host(u"c"_s, MethodMessenger::Side::Host, messenger);
        QStringList events;
        host.setMethodCallHandler([&events](const MethodCall &call, const ReplyHandler &reply) {
            events << u"call "_s + call.method + u' ' + call.argument.toString();
            reply(MethodReply::success(7));
            events << u"replied"_s;
        });
        app.invokeMethod(u"m"_s, u"x"_s,
                         [&events](const MethodReply &reply) { events << u"answer "_s + reply.value.toString(); });
        events << u"invoked"_s;
        QTRY_COMPARE(events, (QStringList{u"invoked"_s, u"call m x"_s, u"replied"_s, u"answer 7"_s}));
    }

    void aReplyIsGivenOnce()
    {
        MethodMessenger messenger;
        MethodChannel app(u"c"_s, MethodMessenger::Side::App, messenger);
        MethodChannel host(u"c"_s, MethodMessenger::Side::Host, messenger);
        host.setMethodCallHandler([](const MethodCall &, const ReplyHandler &reply) {
            const ReplyHandler copy = reply;
            reply(MethodReply::success(1));
            copy(MethodReply::success(2));
            reply(MethodReply::error(u"late"_s, {}));
        });
        QList<int> answers;
        app.invokeMethod(u"m"_s, {}, [&answers](const MethodReply &reply) { answers << reply.value.toInt(); });
        QTRY_COMPARE(answers, QList<int>{1});
        QTest::qWait(20);
        QCOMPARE(answers, QList<int>{1});
    }

    // The app side asking a host that has no handler hears an error at once;
    // channels of other names are not reached.
    void callToAMissingHostFails()
    {
        MethodMessenger messenger;
        MethodChannel app(u"c"_s, MethodMessenger::Side::App, messenger);
        MethodChannel other(u"other"_s, MethodMessenger::Side::Host, messenger);
        bool otherCalled = false;
        other.setMethodCallHandler([&otherCalled](const MethodCall &, const ReplyHandler &) { otherCalled = true; });
        std::optional<MethodReply> answer;
        app.invokeMethod(u"requestPermission"_s, {}, [&answer](const MethodReply &reply) { answer = reply; });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->kind, MethodReply::Kind::Error);
        QVERIFY(answer->failureText().contains(u"requestPermission"_s));
        QVERIFY(!otherCalled);
    }

    // Calls to the app side wait for its handler, one per channel.
    void appSideHoldsTheNewestCall()
    {
        MethodMessenger messenger;
        MethodChannel app(u"c"_s, MethodMessenger::Side::App, messenger);
        MethodChannel host(u"c"_s, MethodMessenger::Side::Host, messenger);
        host.invokeMethod(u"first"_s);
        host.invokeMethod(u"second"_s);
        QTest::qWait(20);
        QStringList calls;
        app.setMethodCallHandler([&calls](const MethodCall &call, const ReplyHandler &reply) {
            calls << call.method;
            reply(MethodReply::success());
        });
        QTRY_COMPARE(calls, QStringList{u"second"_s});
        host.invokeMethod(u"third"_s);
        QTRY_COMPARE(calls, (QStringList{u"second"_s, u"third"_s}));
        // A new handler gets nothing old.
        QStringList later;
        app.setMethodCallHandler([&later](const MethodCall &call, const ReplyHandler &) { later << call.method; });
        QTest::qWait(20);
        QVERIFY(later.isEmpty());
    }
};

QTEST_MAIN(TestMethodChannel)
#include "tst_method_channel.moc"
