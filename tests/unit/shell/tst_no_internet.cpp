// The offline screen's state: what it says for each reason a page is not
// shown, in each language, and the retry button's guard.
#include "shell/no_internet.h"

#include <QSignalSpy>
#include <QTest>

using namespace ordalis;
using namespace Qt::StringLiterals;

class NoInternetTest : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<NoInternet::Reason>("reason");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("picture");

        const QString host = u"turnos.example.com"_s;
        QTest::newRow("no connection es") << NoInternet::NoConnection << u"es"_s << u"Sin conexión a internet"_s
                                          << u"Verifica tu conexión e intenta nuevamente"_s << u"nointernet.png"_s;
        QTest::newRow("no connection en") << NoInternet::NoConnection << u"en"_s << u"No internet connection"_s
                                          << u"Check your connection and try again"_s << u"nointernet.png"_s;
        QTest::newRow("untrusted es") << NoInternet::Untrusted << u"es"_s << u"La conexión no es segura"_s
                                      << u"Este equipo no confía en el certificado de "_s + host << u"untrusted.png"_s;
        QTest::newRow("untrusted en") << NoInternet::Untrusted << u"en"_s << u"The connection is not secure"_s
                                      << u"This computer does not trust the certificate of "_s + host
                                      << u"untrusted.png"_s;
        QTest::newRow("stopped es") << NoInternet::Stopped << u"es"_s << u"La página dejó de funcionar"_s
                                    << u"Vuelve a cargarla para continuar"_s << u"stopped.png"_s;
        QTest::newRow("stopped en") << NoInternet::Stopped << u"en"_s << u"The page stopped working"_s
                                    << u"Load it again to continue"_s << u"stopped.png"_s;
    }

    void texts()
    {
        QFETCH(NoInternet::Reason, reason);
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, picture);

        NoInternet screen(language, nullptr);
        QSignalSpy changed(&screen, &NoInternet::textsChanged);
        screen.setReason(reason);
        screen.setHost(u"turnos.example.com"_s);
        QCOMPARE(screen.title(), title);
        QCOMPARE(screen.subtitle(), subtitle);
        QCOMPARE(screen.picture().fileName(), picture);
        QCOMPARE(screen.retryLabel(), language == "es"_L1 ? u"Reintentar"_s : u"Retry"_s);
        // Told once per change, never for the value it had.
        QCOMPARE(changed.size(), reason == NoInternet::NoConnection ? 1 : 2);
        screen.setReason(reason);
        QCOMPARE(changed.size(), reason == NoInternet::NoConnection ? 1 : 2);
    }

    // Two taps within the busy time retry once; the button comes back after.
    void retryOncePerBusySpell()
    {
        NoInternet screen(u"es"_s, nullptr);
        QSignalSpy retried(&screen, &NoInternet::retry);
        screen.tap();
        screen.tap();
        QVERIFY(screen.busy());
        QTRY_COMPARE(retried.size(), 1);
        QVERIFY(!screen.busy());
        QTest::qWait(NoInternet::kBusyMs + 100);
        QCOMPARE(retried.size(), 1);
    }
};

QTEST_GUILESS_MAIN(NoInternetTest)
#include "tst_no_internet.moc"
