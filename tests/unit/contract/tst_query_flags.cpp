#include "base/service_config.h"
#include "web/query_flags.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Addresses in the tables are written relative to the service origin, so the
// tests hold for any built-in origin.
QString service(const QString &path)
{
    return ordalis::mtServiceOrigin() + path;
}

} // namespace

class TestQueryFlags : public QObject
{
    Q_OBJECT

private slots:
    void queryFlag_data();
    void queryFlag();
    void mtNoPushExplore_data();
    void mtNoPushExplore();
    void mtNoPushPerfil_data();
    void mtNoPushPerfil();
    void mtNoBlur_data();
    void mtNoBlur();
    void mtEsLinkExterno_data();
    void mtEsLinkExterno();
    void mtRecargarPadreAlVolver_data();
    void mtRecargarPadreAlVolver();
    void mtVibracionLarga_data();
    void mtVibracionLarga();
    void mtTopColor_data();
    void mtTopColor();
    void prefixesFollowTheOriginSetAtRunTime();
};

void TestQueryFlags::queryFlag_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << u"https://x.test/a?mt_push=0"_s << u"mt_push"_s << true << u"0"_s;
    QTest::newRow("missing") << u"https://x.test/a?other=0"_s << u"mt_push"_s << false << QString();
    QTest::newRow("no query") << u"https://x.test/a"_s << u"mt_push"_s << false << QString();
    QTest::newRow("empty value") << u"https://x.test/a?mt_push="_s << u"mt_push"_s << true << QString();
    QTest::newRow("no equals sign") << u"https://x.test/a?mt_push"_s << u"mt_push"_s << true << QString();
    QTest::newRow("plus is a blank") << u"https://x.test/a?q=a+b"_s << u"q"_s << true << u"a b"_s;
    QTest::newRow("escaped plus stays a plus") << u"https://x.test/a?q=a%2Bb"_s << u"q"_s << true << u"a+b"_s;
    QTest::newRow("percent escapes") << u"https://x.test/a?q=%C3%B1%20x"_s << u"q"_s << true << u"ñ x"_s;
    QTest::newRow("escaped name") << u"https://x.test/a?mt%5Fpush=0"_s << u"mt_push"_s << true << u"0"_s;
    QTest::newRow("first of several") << u"https://x.test/a?f=1&f=2"_s << u"f"_s << true << u"1"_s;
    QTest::newRow("fragment is not query") << u"https://x.test/a#x?f=1"_s << u"f"_s << false << QString();
    QTest::newRow("query before fragment") << u"https://x.test/a?f=1#encurso"_s << u"f"_s << true << u"1"_s;
    QTest::newRow("name compared exactly") << u"https://x.test/a?MT_PUSH=0"_s << u"mt_push"_s << false << QString();
    QTest::newRow("name is not a prefix") << u"https://x.test/a?mt_push_x=0"_s << u"mt_push"_s << false << QString();
    QTest::newRow("unparsable address") << u"http://[::1/a?f=1"_s << u"f"_s << false << QString();
    QTest::newRow("relative address parses") << u"/perfil/?f=1"_s << u"f"_s << true << u"1"_s;
}

void TestQueryFlags::queryFlag()
{
    QFETCH(QString, address);
    QFETCH(QString, name);
    QFETCH(bool, present);
    QFETCH(QString, value);

    const std::optional<QString> flag = ordalis::queryFlag(address, name);
    QCOMPARE(flag.has_value(), present);
    if (present)
        QCOMPARE(*flag, value);
}

void TestQueryFlags::mtNoPushExplore_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("noPush");

    QTest::newRow("mt_push=0") << service(u"/servicio/12?mt_push=0"_s) << true;
    QTest::newRow("mt_push=00 does not count") << service(u"/servicio/12?mt_push=00"_s) << false;
    QTest::newRow("mt_push=1") << service(u"/servicio/12?mt_push=1"_s) << false;
    QTest::newRow("mt_push=0 on another host") << u"https://other.test/x?mt_push=0"_s << true;
    QTest::newRow("perfil without slash") << service(u"/perfil"_s) << true;
    QTest::newRow("below perfil") << service(u"/perfil/ajustes.php?x=1"_s) << true;
    QTest::newRow("prefix, not a folder") << service(u"/perfiles"_s) << true;
    QTest::newRow("perfil encurso") << service(u"/perfil/#encurso"_s) << true;
    QTest::newRow("tablero") << service(u"/tablero"_s) << true;
    QTest::newRow("below tablero with query") << service(u"/tablero/index.php?a=1"_s) << true;
    QTest::newRow("home page") << service(u"/"_s) << false;
    QTest::newRow("other service page") << service(u"/negocio/peluqueria-ana"_s) << false;
    QTest::newRow("perfil on another host") << u"https://other.test/perfil"_s << false;
    QTest::newRow("case-sensitive path") << service(u"/Perfil"_s) << false;
}

void TestQueryFlags::mtNoPushExplore()
{
    QFETCH(QString, address);
    QFETCH(bool, noPush);
    QCOMPARE(ordalis::mtNoPush(address), noPush);
}

void TestQueryFlags::mtNoPushPerfil_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("noPush");

    const QStringList neverPushed = {
        u"/perfil"_s,
        u"/perfil/"_s,
        u"/perfil/index.php"_s,
        u"/perfil/#encurso"_s,
        u"/tablero"_s,
        u"/tablero/"_s,
        u"/tablero/#encurso"_s,
        u"/tablero/index.php#encurso"_s,
        u"/tablero/cuenta_switch_a_cliente.php"_s,
        u"/perfil/index_switch_a_user.php"_s,
        u"/tablero/?logout=1"_s,
        u"/tablero/index.php"_s,
    };
    for (const QString &path : neverPushed)
        QTest::addRow("exact %s", qPrintable(path)) << service(path) << true;

    // Exact list, not prefixes: the same pages with anything added are pushed.
    QTest::newRow("listed page with query") << service(u"/tablero/index.php?tab=1"_s) << false;
    QTest::newRow("below perfil") << service(u"/perfil/ajustes.php"_s) << false;
    QTest::newRow("listed page with other fragment") << service(u"/perfil/#otro"_s) << false;
    QTest::newRow("logout with other value") << service(u"/tablero/?logout=2"_s) << false;
    QTest::newRow("home page") << service(u"/"_s) << false;
    QTest::newRow("origin alone") << ordalis::mtServiceOrigin() << false;
    QTest::newRow("listed path on another host") << u"https://other.test/perfil/"_s << false;
    QTest::newRow("mt_push=0") << service(u"/tablero/reservas.php?mt_push=0"_s) << true;
    QTest::newRow("mt_push=00 does not count") << service(u"/tablero/reservas.php?mt_push=00"_s) << false;
}

void TestQueryFlags::mtNoPushPerfil()
{
    QFETCH(QString, address);
    QFETCH(bool, noPush);
    QCOMPARE(ordalis::perfil::mtNoPush(address), noPush);
}

void TestQueryFlags::mtNoBlur_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("explore");
    QTest::addColumn<bool>("perfil");

    QTest::newRow("empty (before the first load)") << QString() << false << false;
    QTest::newRow("home page") << service(u"/"_s) << true << false;
    QTest::newRow("any service page") << service(u"/negocio/x"_s) << true << false;
    QTest::newRow("perfil page") << service(u"/perfil/"_s) << true << false;
    QTest::newRow("perfil encurso") << service(u"/perfil/#encurso"_s) << true << true;
    QTest::newRow("tablero") << service(u"/tablero/index.php"_s) << true << true;
    QTest::newRow("origin without slash") << ordalis::mtServiceOrigin() << false << false;
    QTest::newRow("other host") << u"https://other.test/"_s << false << false;
}

void TestQueryFlags::mtNoBlur()
{
    QFETCH(QString, address);
    QFETCH(bool, explore);
    QFETCH(bool, perfil);
    QCOMPARE(ordalis::mtNoBlur(address), explore);
    QCOMPARE(ordalis::perfil::mtNoBlur(address), perfil);
}

void TestQueryFlags::mtEsLinkExterno_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("external");

    const QString chat = ordalis::mtChatLinkHost();
    QTest::newRow("tel") << u"tel:+34600123456"_s << true;
    QTest::newRow("TEL in capitals") << u"TEL:+34600123456"_s << false;
    QTest::newRow("chat link https") << u"https://"_s + chat + u"/34600123456"_s << true;
    QTest::newRow("chat link http") << u"http://"_s + chat + u"/34600123456?text=hola"_s << true;
    QTest::newRow("chat host without slash") << u"https://"_s + chat << false;
    QTest::newRow("chat host as a prefix of another host") << u"https://"_s + chat + u".evil.test/x"_s << false;
    QTest::newRow("mt_external=1") << service(u"/mapa?mt_external=1"_s) << true;
    QTest::newRow("mt_external=true") << service(u"/mapa?mt_external=true"_s) << false;
    QTest::newRow("mt_external=01") << service(u"/mapa?mt_external=01"_s) << false;
    QTest::newRow("mt_external form-encoded blank") << service(u"/mapa?mt_external=1+"_s) << false;
    QTest::newRow("service page") << service(u"/negocio/x"_s) << false;
    QTest::newRow("mt_external in the fragment") << service(u"/mapa#mt_external=1"_s) << false;
}

void TestQueryFlags::mtEsLinkExterno()
{
    QFETCH(QString, address);
    QFETCH(bool, external);
    QCOMPARE(ordalis::mtEsLinkExterno(address), external);
}

void TestQueryFlags::mtRecargarPadreAlVolver_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("reload");

    QTest::newRow("flag 1") << service(u"/reserva.php?mt_reload_padre=1"_s) << true;
    QTest::newRow("flag after others") << service(u"/reserva.php?a=2&mt_reload_padre=1#x"_s) << true;
    QTest::newRow("flag true") << service(u"/reserva.php?mt_reload_padre=true"_s) << false;
    QTest::newRow("flag 0") << service(u"/reserva.php?mt_reload_padre=0"_s) << false;
    QTest::newRow("missing") << service(u"/reserva.php"_s) << false;
    QTest::newRow("unparsable") << u"http://[::1/x?mt_reload_padre=1"_s << false;
}

void TestQueryFlags::mtRecargarPadreAlVolver()
{
    QFETCH(QString, address);
    QFETCH(bool, reload);
    QCOMPARE(ordalis::mtRecargarPadreAlVolver(address), reload);
}

void TestQueryFlags::mtVibracionLarga_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("vibrates");

    QTest::newRow("switch to business") << service(u"/perfil/index_switch_a_user.php"_s) << true;
    QTest::newRow("switch to business with query") << service(u"/perfil/index_switch_a_user.php?x=1"_s) << true;
    QTest::newRow("switch to client") << service(u"/tablero/cuenta_switch_a_cliente.php"_s) << true;
    QTest::newRow("perfil page") << service(u"/perfil/"_s) << false;
    QTest::newRow("tablero page") << service(u"/tablero/index.php"_s) << false;
    QTest::newRow("other host") << u"https://other.test/perfil/index_switch_a_user.php"_s << false;
}

void TestQueryFlags::mtVibracionLarga()
{
    QFETCH(QString, address);
    QFETCH(bool, vibrates);
    QCOMPARE(ordalis::perfil::mtVibracionLarga(address), vibrates);
}

void TestQueryFlags::mtTopColor_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("tabInterno");
    QTest::addColumn<QRgb>("color");

    constexpr QRgb white = 0xFFFFFFFF;
    constexpr QRgb grey = 0xFFF3F3F3;
    constexpr QRgb board = 0xFFFCFCFC;
    QTest::newRow("business switch") << service(u"/perfil/index_switch_a_user.php"_s) << u"tab_cuenta"_s << white;
    QTest::newRow("client switch under tablero")
        << service(u"/tablero/cuenta_switch_a_cliente.php?x=1"_s) << u"tab_calendario"_s << white;
    QTest::newRow("perfil page") << service(u"/perfil/"_s) << QString() << grey;
    QTest::newRow("perfil page ignores inner tab") << service(u"/perfil/"_s) << u"tab_calendario"_s << grey;
    QTest::newRow("empty address") << QString() << QString() << grey;
    QTest::newRow("tablero tab_cuenta") << service(u"/tablero/"_s) << u"tab_cuenta"_s << board;
    QTest::newRow("tablero tab_calendario") << service(u"/tablero/index.php"_s) << u"tab_calendario"_s << board;
    QTest::newRow("tablero tab_servicios") << service(u"/tablero"_s) << u"tab_servicios"_s << board;
    QTest::newRow("tablero other inner tab") << service(u"/tablero/"_s) << u"tab_inicio"_s << white;
    QTest::newRow("tablero no inner tab") << service(u"/tablero/"_s) << QString() << white;
    QTest::newRow("inner tab compared exactly") << service(u"/tablero/"_s) << u"TAB_CUENTA"_s << white;
}

void TestQueryFlags::mtTopColor()
{
    QFETCH(QString, address);
    QFETCH(QString, tabInterno);
    QFETCH(QRgb, color);
    QCOMPARE(ordalis::perfil::mtTopColor(address, tabInterno), color);
}

void TestQueryFlags::prefixesFollowTheOriginSetAtRunTime()
{
    const QString builtIn = ordalis::mtServiceOrigin();
    QVERIFY(ordalis::setServiceOrigin(u"http://127.0.0.1:8765"_s));
    const bool explore = ordalis::mtNoPush(u"http://127.0.0.1:8765/perfil/x"_s);
    const bool perfil = ordalis::perfil::mtNoPush(u"http://127.0.0.1:8765/tablero/"_s);
    const bool oldOrigin = ordalis::mtNoPush(builtIn + u"/perfil/x"_s);
    const bool vibrates = ordalis::perfil::mtVibracionLarga(u"http://127.0.0.1:8765/perfil/index_switch_a_user.php"_s);
    QVERIFY(ordalis::setServiceOrigin(builtIn));

    QVERIFY(explore);
    QVERIFY(perfil);
    QVERIFY(!oldOrigin);
    QVERIFY(vibrates);
}

QTEST_GUILESS_MAIN(TestQueryFlags)
#include "tst_query_flags.moc"
