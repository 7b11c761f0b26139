// What the line at the bottom of a page says for the link under the pointer.

#include "desktop/link_status.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

class TestLinkStatus : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QUrl>("link");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a web page") << QUrl(u"https://turnos.example/negocio/7?dia=lunes#horario"_s)
                                    << u"https://turnos.example/negocio/7?dia=lunes#horario"_s;
        QTest::newRow("a port") << QUrl(u"http://127.0.0.1:8080/perfil/"_s) << u"http://127.0.0.1:8080/perfil/"_s;
        // Readable where it cannot mislead: the path as written.
        QTest::newRow("an accented path")
            << QUrl(u"https://turnos.example/peluquer%C3%ADa"_s) << u"https://turnos.example/peluquería"_s;
        // The first letter is Cyrillic: the host shows as what it is.
        QTest::newRow("a look-alike host") << QUrl(u"https://\u0430pple.com/"_s) << u"https://xn--pple-43d.com/"_s;
        QTest::newRow("an accented host")
            << QUrl(u"https://peluquería.example/"_s) << u"https://xn--peluquera-n5a.example/"_s;
        QTest::newRow("a user name posing as the host")
            << QUrl(u"https://turnos.example@evil.example/entrar"_s) << u"https://evil.example/entrar"_s;
        QTest::newRow("a user and password")
            << QUrl(u"https://turnos.example:clave@evil.example/"_s) << u"https://evil.example/"_s;
        // A right-to-left override would turn "fdp.exe" around on screen.
        QTest::newRow("a character that turns text around") << QUrl(u"https://evil.example/factura%E2%80%AEfdp.exe"_s)
                                                            << u"https://evil.example/factura%E2%80%AEfdp.exe"_s;
        QTest::newRow("a zero-width space")
            << QUrl(u"https://evil.example/a%E2%80%8Bb"_s) << u"https://evil.example/a%E2%80%8Bb"_s;
        QTest::newRow("a phone number") << QUrl(u"tel:+34600000000"_s) << u"tel:+34600000000"_s;
        QTest::newRow("a mail address") << QUrl(u"mailto:hola@turnos.example"_s) << u"mailto:hola@turnos.example"_s;
        QTest::newRow("no link") << QUrl() << QString();
    }

    void text()
    {
        QFETCH(QUrl, link);
        QFETCH(QString, shown);
        QCOMPARE(LinkStatus::textFor(link), shown);
    }

    // A huge address (a page's data link) is cut to what a line can hold.
    void longAddressIsCut()
    {
        const QUrl link(u"data:text/plain,"_s + QString(200'000, u'a'));
        const QString shown = LinkStatus::textFor(link);
        QCOMPARE(shown.size(), LinkStatus::kMaxLength);
        QVERIFY(shown.startsWith(u"data:text/plain,aaa"_s));
    }
};

QTEST_MAIN(TestLinkStatus)
#include "tst_link_status.moc"
