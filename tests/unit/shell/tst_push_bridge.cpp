// The host's push rules that need no bus: payload presentation, token text,
// status names, message parsing and the sound's installation.

#include "location/geo_log.h"
#include "push/mt_push_bridge.h"
#include "push/push_notification.h"
#include "push/seen_push_messages.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

class TestPushBridge : public QObject
{
    Q_OBJECT

private slots:
    void presentationInFront_data()
    {
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<PresentationOptions>("expected");
        QTest::newRow("no keys: everything") << QVariantMap{} << PresentationOptions{true, true, true};
        QTest::newRow("sound off") << QVariantMap{{u"mt_fg_sonido"_s, u"0"_s}}
                                   << PresentationOptions{true, false, true};
        QTest::newRow("all off") << QVariantMap{{u"mt_fg_banner"_s, u"0"_s},
                                                {u"mt_fg_sonido"_s, u"0"_s},
                                                {u"mt_fg_badge"_s, u"0"_s}}
                                 << PresentationOptions{false, false, false};
        QTest::newRow("badge as a number counts as 1")
            << QVariantMap{{u"mt_fg_badge"_s, 0}} << PresentationOptions{true, true, true};
        QTest::newRow("only the string 1 is on")
            << QVariantMap{{u"mt_fg_banner"_s, u"true"_s}, {u"mt_fg_sonido"_s, u" 1"_s}}
            << PresentationOptions{false, false, true};
    }

    void presentationInFront()
    {
        QFETCH(QVariantMap, userInfo);
        QFETCH(PresentationOptions, expected);
        QCOMPARE(presentationOptions(userInfo), expected);
    }

    void tokenText()
    {
        QCOMPARE(deviceTokenText(QByteArray::fromHex("000aff")), u"000aff"_s);
        QCOMPARE(deviceTokenText(QByteArray(32, '\x7f')).size(), 64);
    }

    void statusNames()
    {
        QCOMPARE(authorizationStatusName(NotificationAuthorization::Authorized), u"authorized"_s);
        QCOMPARE(authorizationStatusName(NotificationAuthorization::Provisional), u"authorized"_s);
        QCOMPARE(authorizationStatusName(NotificationAuthorization::Denied), u"denied"_s);
        QCOMPARE(authorizationStatusName(NotificationAuthorization::NotDetermined), u"notDetermined"_s);
    }

    void messages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("error");
        QTest::newRow("full") << QByteArray("{\"title\":\"T\",\"body\":\"B\",\"badge\":3,\"mt_url\":\"https://x/\"}")
                              << true << QString();
        QTest::newRow("array") << QByteArray("[1]") << false << u"no es un objeto JSON"_s;
        QTest::newRow("not JSON") << QByteArray::fromHex("000aff") << false << u"no es JSON"_s;
        QTest::newRow("title not text") << QByteArray("{\"title\":1,\"body\":\"B\"}") << false << u"title"_s;
        QTest::newRow("no body") << QByteArray("{\"title\":\"T\"}") << false << u"body"_s;
    }

    void messages()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, valid);
        QFETCH(QString, error);
        QString reason;
        const std::optional<PushNotification> parsed = parsePushMessage(message, &reason);
        QCOMPARE(parsed.has_value(), valid);
        if (!valid) {
            QVERIFY2(reason.contains(error), qPrintable(reason));
            return;
        }
        QCOMPARE(parsed->title, u"T"_s);
        QCOMPARE(parsed->badge, std::optional<qint64>(3));
        QCOMPARE(parsed->userInfo.value(u"mt_url"_s).toString(), u"https://x/"_s);
    }

    // A message is known by its id and its bytes together, across runs, for
    // the latest messages only.
    void seenMessages()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"push-messages.json"_s);
        {
            SeenPushMessages seen(file);
            QVERIFY(!seen.seenBefore(u"7"_s, "cifrado-a"));
            QVERIFY(seen.seenBefore(u"7"_s, "cifrado-a"));
            // A distributor that numbers afresh after a restart, or none.
            QVERIFY(!seen.seenBefore(u"7"_s, "cifrado-b"));
            QVERIFY(!seen.seenBefore(QString(), "cifrado-c"));
            QVERIFY(seen.seenBefore(QString(), "cifrado-c"));
        }
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        // The next run knows them.
        SeenPushMessages nextRun(file);
        QVERIFY(nextRun.seenBefore(u"7"_s, "cifrado-a"));
        QVERIFY(nextRun.seenBefore(u"7"_s, "cifrado-b"));
        // Bounded: the oldest go first.
        for (qsizetype i = 0; i < SeenPushMessages::kMaxKept; ++i)
            QVERIFY(!nextRun.seenBefore(QString::number(1000 + i), "otro"));
        SeenPushMessages later(file);
        QVERIFY(!later.seenBefore(u"7"_s, "cifrado-a"));
        QVERIFY(later.seenBefore(QString::number(1000 + SeenPushMessages::kMaxKept - 1), "otro"));
        QVERIFY(QFile(file).size() < 16 * 1024);
    }

    // An unreadable list is started afresh, not a reason to drop messages.
    void unreadableSeenMessages()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(u"push-messages.json"_s);
        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("[{\"seen\"") > 0);
        broken.close();
        SeenPushMessages seen(file);
        QVERIFY(!seen.seenBefore(u"1"_s, "m"));
        QVERIFY(SeenPushMessages(file).seenBefore(u"1"_s, "m"));
    }

    // Installed once; a file already there, whatever it holds, stays.
    void soundInstalledOnce()
    {
        QTemporaryDir data;
        QTemporaryDir source;
        const QString resource = source.filePath(u"smartnotif2.wav"_s);
        QFile original(resource);
        QVERIFY(original.open(QIODevice::WriteOnly) && original.write("RIFF-new") > 0);
        original.close();

        mtPushCopiarSonido(resource, data.path());
        QFile installed(mtPushSoundFile(data.path()));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), QByteArray("RIFF-new"));
        installed.close();

        QVERIFY(installed.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly)
                || (QFile::setPermissions(installed.fileName(), QFile::ReadOwner | QFile::WriteOwner)
                    && installed.open(QIODevice::WriteOnly | QIODevice::Truncate)));
        installed.write("other");
        installed.close();
        mtPushCopiarSonido(resource, data.path());
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), QByteArray("other"));

        // No sound shipped: nothing happens.
        QTemporaryDir empty;
        mtPushCopiarSonido(source.filePath(u"missing.wav"_s), empty.path());
        QVERIFY(!QFile::exists(mtPushSoundFile(empty.path())));
    }
};

QTEST_MAIN(TestPushBridge)
#include "tst_push_bridge.moc"
