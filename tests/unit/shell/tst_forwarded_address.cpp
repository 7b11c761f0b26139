#include "launch/application_activation.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis;

Q_DECLARE_METATYPE(ForwardedAddress::Kind)

// What a launcher or a second launch may open in the running app: pages of
// the running origin and nothing else.
class TestForwardedAddress : public QObject
{
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
};

void TestForwardedAddress::classify_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<ForwardedAddress::Kind>("kind");

    using Kind = ForwardedAddress::Kind;
    QTest::newRow("the origin") << u"http://127.0.0.1:8080"_s << Kind::Service;
    QTest::newRow("the origin with a slash") << u"http://127.0.0.1:8080/"_s << Kind::Service;
    QTest::newRow("a page") << u"http://127.0.0.1:8080/turnos"_s << Kind::Page;
    QTest::newRow("the root with a query") << u"http://127.0.0.1:8080/?tab=1"_s << Kind::Page;
    QTest::newRow("a page with a fragment") << u"http://127.0.0.1:8080/perfil#x"_s << Kind::Page;
    QTest::newRow("another port") << u"http://127.0.0.1:8081/turnos"_s << Kind::Refused;
    QTest::newRow("another host") << u"http://localhost:8080/turnos"_s << Kind::Refused;
    QTest::newRow("another scheme") << u"https://127.0.0.1:8080/turnos"_s << Kind::Refused;
    QTest::newRow("same host in user info") << u"http://127.0.0.1:8080@evil.example/"_s << Kind::Refused;
    QTest::newRow("user info on the origin") << u"http://ana@127.0.0.1:8080/turnos"_s << Kind::Refused;
    QTest::newRow("file") << u"file:///etc/passwd"_s << Kind::Refused;
    QTest::newRow("script") << u"javascript:alert(1)"_s << Kind::Refused;
    QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << Kind::Refused;
    QTest::newRow("relative") << u"/turnos"_s << Kind::Refused;
    QTest::newRow("empty") << QString() << Kind::Refused;
    QTest::newRow("not an address") << u"http://127.0.0.1:8080/a b"_s << Kind::Refused;
    QTest::newRow("too long") << u"http://127.0.0.1:8080/"_s + QString(9000, u'a') << Kind::Refused;
}

void TestForwardedAddress::classify()
{
    QFETCH(QString, address);
    QFETCH(ForwardedAddress::Kind, kind);
    const ForwardedAddress result = classifyForwardedAddress(address, u"http://127.0.0.1:8080"_s);
    QCOMPARE(result.kind, kind);
    if (kind == ForwardedAddress::Kind::Page)
        QCOMPARE(result.url.toString(QUrl::FullyEncoded), address);
}

QTEST_GUILESS_MAIN(TestForwardedAddress)
#include "tst_forwarded_address.moc"
