#include "base/console.h"
#include "base/service_config.h"
#include "shell/avatar_state.h"
#include "web/page_contract.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using ordalis::PageKind;
using ordalis::StyleVariant;
namespace scripts = ordalis::scripts;

namespace {

// The same wrapping the web-view adapter gives every script.
QString guarded(const QString &source)
{
    return u"try {\n"_s + source + u"\n} catch (e) { ({__mtScriptError: String(e)}) }"_s;
}

// CSS of a style-sheet script as (selector, declarations) pairs.
QList<QPair<QString, QStringList>> cssRules(const QString &script)
{
    static const QRegularExpression quoted(u"'([^']*\\{[^']*)'"_s);
    const QString css = quoted.match(script).captured(1);
    QList<QPair<QString, QStringList>> rules;
    for (const QString &block : css.split(u'}', Qt::SkipEmptyParts)) {
        const QStringList parts = block.split(u'{');
        if (parts.size() != 2)
            continue;
        QStringList declarations;
        for (const QString &d : parts[1].split(u';', Qt::SkipEmptyParts)) {
            if (!d.trimmed().isEmpty())
                declarations << d.simplified();
        }
        rules.append({parts[0].simplified(), declarations});
    }
    return rules;
}

const QStringList noSelectDeclarations = {u"-webkit-tap-highlight-color: transparent !important"_s,
                                          u"-webkit-touch-callout: none !important"_s,
                                          u"-webkit-user-select: none !important"_s, u"user-select: none !important"_s};
const QStringList inputDeclarations = {u"-webkit-user-select: text !important"_s, u"user-select: text !important"_s};
const QStringList selectableDeclarations = {u"-webkit-touch-callout: default !important"_s,
                                            u"-webkit-user-select: auto !important"_s,
                                            u"user-select: auto !important"_s};
const QString inputSelector = u"input, textarea, [contenteditable=\"true\"]"_s;

ordalis::ScriptResult resultOf(const QVariant &value)
{
    ordalis::ScriptResult result;
    result.value = value;
    return result;
}

void resetAvatarState()
{
    ordalis::AvatarState &state = ordalis::avatarState();
    state.mtAvatarUrl.reset();
    state.mtSesionActiva = false;
    state.mtAvatarInicial.clear();
    state.mtAvatarColor.clear();
}

} // namespace

class TestPageContract : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetAvatarState(); }

    void channels_data();
    void channels();
    void verbatimScripts_data();
    void verbatimScripts();
    void everyScriptRunsInsideTheAdaptersTryBlock_data();
    void everyScriptRunsInsideTheAdaptersTryBlock();
    void styleSheetRules_data();
    void styleSheetRules();
    void styleSheetPlacement();
    void markupText_data();
    void markupText();
    void parseTurnos_data();
    void parseTurnos();
    void pushMessage_data();
    void pushMessage();
    void shareMessage_data();
    void shareMessage();
    void csvMessage_data();
    void csvMessage();
    void avatarMessages_data();
    void avatarMessages();
    void avatarMessageKinds_data();
    void avatarMessageKinds();
    void listenersSeeTheNewAvatarState();
};

void TestPageContract::channels_data()
{
    QTest::addColumn<PageKind>("kind");
    QTest::addColumn<QStringList>("channels");

    QTest::newRow("Explore") << PageKind::Explore << QStringList{u"MTLOG"_s, u"MTPUSH"_s, u"MTHAPTIC"_s};
    QTest::newRow("Perfil") << PageKind::Perfil
                            << QStringList{u"MTLOG"_s, u"MTPUSH"_s, u"MTHAPTIC"_s, u"MTSHARE"_s, u"MTCSV"_s};
    QTest::newRow("Push") << PageKind::Push << QStringList{u"MTLOG"_s, u"MTHAPTIC"_s, u"MTPUSH"_s, u"MTSHARE"_s};
    QTest::newRow("PerfilPush") << PageKind::PerfilPush
                                << QStringList{u"MTLOG"_s, u"MTHAPTIC"_s, u"MTPUSH"_s, u"MTSHARE"_s};
}

void TestPageContract::channels()
{
    QFETCH(PageKind, kind);
    QFETCH(QStringList, channels);
    QCOMPARE(ordalis::channelNamesFor(kind), channels);
}

void TestPageContract::verbatimScripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");

    // The service's pages rely on these exact texts.
    QTest::newRow("IS_IOS_APP") << scripts::isIosApp() << u"window.IS_IOS_APP = true;"_s;
    QTest::newRow("app-ultimo-modo") << scripts::ultimoModoRead()
                                     << u"document.querySelector('meta[name=\"app-ultimo-modo\"]')?.content ?? ''"_s;
    QTest::newRow("app-title")
        << scripts::appTitleRead()
        << u"(function(){var el=document.querySelector('meta[name=\"app-title\"]');return el?el.content:'__MT_NO_TAG__';})()"_s;
    QTest::newRow("no-title marker") << QString::fromUtf16(scripts::kNoTitleTag) << u"__MT_NO_TAG__"_s;
    QTest::newRow("document title") << scripts::documentTitleRead() << u"document.title ?? ''"_s;
    QTest::newRow("app-hide-topbar") << scripts::hideTopBarRead()
                                     << u"document.querySelector('meta[name=\"app-hide-topbar\"]') ? '1' : '0'"_s;
    QTest::newRow("mtEstadoWrap presence")
        << scripts::estadoPresenceRead() << u"document.getElementById('mtEstadoWrap') ? '1' : '0'"_s;
    QTest::newRow("mtEstadoWrap text") << scripts::estadoTextRead()
                                       << u"(document.getElementById('mtEstadoWrap')?.innerText || '').trim()"_s;
    QTest::newRow("mtEstadoWrap dot") << scripts::estadoDotColorRead()
                                      << u"document.querySelector('#mtEstadoWrap .ig-dot')?.style.background || ''"_s;
    QTest::newRow("explore scroll")
        << scripts::exploreScrollTop()
        << u"if(window.mtScrollArriba){mtScrollArriba();}else{window.scrollTo({top:0,behavior:'smooth'});}"_s;
    QTest::newRow("perfil scroll") << scripts::perfilScrollTop() << u"window.scrollTo({top:0,behavior:'smooth'});"_s;
    QTest::newRow("badge 7") << scripts::burbujaTurnos(7) << u"if(window.mtBurbujaTurnos){mtBurbujaTurnos(7);}"_s;
    QTest::newRow("badge 0") << scripts::burbujaTurnos(0) << u"if(window.mtBurbujaTurnos){mtBurbujaTurnos(0);}"_s;
    QTest::newRow("badge 1234") << scripts::burbujaTurnos(1234)
                                << u"if(window.mtBurbujaTurnos){mtBurbujaTurnos(1234);}"_s;
    QTest::newRow("page stop") << scripts::pageStop() << u"window.stop && window.stop()"_s;
}

void TestPageContract::verbatimScripts()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    QCOMPARE(script, expected);
}

void TestPageContract::everyScriptRunsInsideTheAdaptersTryBlock_data()
{
    QTest::addColumn<QString>("script");

    QTest::newRow("IS_IOS_APP") << scripts::isIosApp();
    QTest::newRow("style A") << scripts::styleSheet(StyleVariant::A);
    QTest::newRow("style B") << scripts::styleSheet(StyleVariant::B);
    QTest::newRow("style C") << scripts::styleSheet(StyleVariant::C);
    QTest::newRow("console hook") << scripts::consoleHook();
    QTest::newRow("avatar probe") << scripts::avatarProbe();
    QTest::newRow("app-ultimo-modo") << scripts::ultimoModoRead();
    QTest::newRow("app-title") << scripts::appTitleRead();
    QTest::newRow("document title") << scripts::documentTitleRead();
    QTest::newRow("app-hide-topbar") << scripts::hideTopBarRead();
    QTest::newRow("estado presence") << scripts::estadoPresenceRead();
    QTest::newRow("estado text") << scripts::estadoTextRead();
    QTest::newRow("estado dot") << scripts::estadoDotColorRead();
    QTest::newRow("explore scroll") << scripts::exploreScrollTop();
    QTest::newRow("perfil scroll") << scripts::perfilScrollTop();
    QTest::newRow("badge") << scripts::burbujaTurnos(3);
    QTest::newRow("page stop") << scripts::pageStop();
}

void TestPageContract::everyScriptRunsInsideTheAdaptersTryBlock()
{
    QFETCH(QString, script);

    // A syntax error would escape the adapter's catch and the script would
    // silently do nothing. Outside a page every runtime error (no window, no
    // document) is caught by the wrapping, so only syntax errors surface here.
    QJSEngine engine;
    QVERIFY(engine.evaluate(guarded(u"if ("_s)).isError()); // the probe itself works
    const QJSValue result = engine.evaluate(guarded(script));
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
}

void TestPageContract::styleSheetRules_data()
{
    QTest::addColumn<StyleVariant>("variant");
    QTest::addColumn<QStringList>("selectors");
    QTest::addColumn<QList<QStringList>>("declarations");

    QTest::newRow("A") << StyleVariant::A << QStringList{u"*"_s, inputSelector}
                       << QList<QStringList>{noSelectDeclarations, inputDeclarations};
    QTest::newRow("B") << StyleVariant::B << QStringList{u"*"_s, u"img, canvas, a img"_s, inputSelector}
                       << QList<QStringList>{noSelectDeclarations, selectableDeclarations, inputDeclarations};
    QTest::newRow("C") << StyleVariant::C
                       << QStringList{u"*"_s, inputSelector, u".est-portada-scroll, .est-portada-scroll *"_s}
                       << QList<QStringList>{noSelectDeclarations, inputDeclarations, selectableDeclarations};
}

void TestPageContract::styleSheetRules()
{
    QFETCH(StyleVariant, variant);
    QFETCH(QStringList, selectors);
    QFETCH(QList<QStringList>, declarations);

    const auto rules = cssRules(scripts::styleSheet(variant));
    QCOMPARE(rules.size(), selectors.size());
    for (qsizetype i = 0; i < rules.size(); ++i) {
        QCOMPARE(rules[i].first, selectors[i]);
        QCOMPARE(rules[i].second, declarations[i]);
    }
}

void TestPageContract::styleSheetPlacement()
{
    // A and C wait for the head inside a function; B runs at the top level
    // and leaves the page global `style` behind.
    for (StyleVariant variant : {StyleVariant::A, StyleVariant::C}) {
        const QString script = scripts::styleSheet(variant);
        QVERIFY(script.startsWith(u"(function"_s));
        QVERIFY(script.contains(u"'DOMContentLoaded'"_s));
        QVERIFY(script.contains(u"catch (e)"_s));
    }
    const QString b = scripts::styleSheet(StyleVariant::B);
    QVERIFY(b.startsWith(u"var style = document.createElement('style');"_s));
    QVERIFY(b.contains(u"document.head.appendChild(style);"_s));
    QVERIFY(!b.contains(u"function"_s));
    QVERIFY(!b.contains(u"catch"_s));
}

void TestPageContract::markupText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");

    QTest::newRow("plain text") << QVariant(u"negocio"_s) << u"negocio"_s << false;
    QTest::newRow("quotes removed") << QVariant(u"\"Mi \"negocio\"\""_s) << u"Mi negocio"_s << false;
    QTest::newRow("undefined") << QVariant() << QString() << false;
    QTest::newRow("null") << QVariant::fromValue(nullptr) << QString() << false;
    QTest::newRow("presence 1") << QVariant(u"1"_s) << u"1"_s << true;
    QTest::newRow("presence quoted 1") << QVariant(u"\"1\""_s) << u"1"_s << true;
    QTest::newRow("presence 0") << QVariant(u"0"_s) << u"0"_s << false;
    QTest::newRow("number 1") << QVariant(1.0) << u"1"_s << true;
    QTest::newRow("boolean") << QVariant(true) << u"true"_s << false;
}

void TestPageContract::markupText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(bool, present);

    const QString markup = ordalis::markupText(resultOf(value));
    QCOMPARE(markup, text);
    QCOMPARE(ordalis::presenceTrue(markup), present);
}

void TestPageContract::parseTurnos_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("count");

    QTest::newRow("7") << u"turnos:7"_s << 7;
    QTest::newRow("blanks around") << u"turnos:  7 \t"_s << 7;
    QTest::newRow("zero") << u"turnos:0"_s << 0;
    QTest::newRow("negative kept") << u"turnos:-3"_s << -3;
    QTest::newRow("plus sign") << u"turnos:+4"_s << 4;
    QTest::newRow("letters") << u"turnos:abc"_s << 0;
    QTest::newRow("empty") << u"turnos:"_s << 0;
    QTest::newRow("trailing letters") << u"turnos:7abc"_s << 0;
    QTest::newRow("decimal point") << u"turnos:3.5"_s << 0;
    QTest::newRow("hexadecimal") << u"turnos:0x1F"_s << 0;
    QTest::newRow("too large") << u"turnos:99999999999"_s << 0;
    QTest::newRow("after the first marker only") << u"turnos:turnos:5"_s << 0;
}

void TestPageContract::parseTurnos()
{
    QFETCH(QString, message);
    QFETCH(int, count);
    QCOMPARE(ordalis::parseTurnos(message), count);
}

void TestPageContract::pushMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("telefono");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("accion");

    QTest::newRow("empty object") << u"{}"_s << true << QString() << u"cliente"_s << u"solicitar"_s;
    QTest::newRow("nulls are defaults") << u"{\"telefono\":null,\"tipo\":null,\"accion\":null}"_s << true << QString()
                                        << u"cliente"_s << u"solicitar"_s;
    QTest::newRow("all strings") << u"{\"telefono\":\"+34 600\",\"tipo\":\"negocio\",\"accion\":\"verificar\"}"_s
                                 << true << u"+34 600"_s << u"negocio"_s << u"verificar"_s;
    QTest::newRow("number phone") << u"{\"telefono\":600123456}"_s << true << u"600123456"_s << u"cliente"_s
                                  << u"solicitar"_s;
    QTest::newRow("number phone with trailing zeros")
        << u"{\"telefono\":34600000000}"_s << true << u"34600000000"_s << u"cliente"_s << u"solicitar"_s;
    QTest::newRow("number phone in exponent form")
        << u"{\"telefono\":3.46e10}"_s << true << u"34600000000"_s << u"cliente"_s << u"solicitar"_s;
    QTest::newRow("fractional number") << u"{\"telefono\":6.5}"_s << true << u"6.5"_s << u"cliente"_s << u"solicitar"_s;
    QTest::newRow("boolean phone") << u"{\"telefono\":true}"_s << true << u"true"_s << u"cliente"_s << u"solicitar"_s;
    QTest::newRow("array") << u"[]"_s << false << QString() << QString() << QString();
    QTest::newRow("string document") << u"\"600\""_s << false << QString() << QString() << QString();
    QTest::newRow("not JSON") << u"telefono=600"_s << false << QString() << QString() << QString();
    QTest::newRow("empty text") << QString() << false << QString() << QString() << QString();
    // The kind and the action are used in their text form, as the phone is.
    QTest::newRow("number kind") << u"{\"telefono\":\"600\",\"tipo\":5}"_s << true << u"600"_s << u"5"_s
                                 << u"solicitar"_s;
    QTest::newRow("boolean kind") << u"{\"telefono\":\"600\",\"tipo\":false}"_s << true << u"600"_s << u"false"_s
                                  << u"solicitar"_s;
    QTest::newRow("array action") << u"{\"telefono\":\"600\",\"accion\":[]}"_s << true << u"600"_s << u"cliente"_s
                                  << u"[]"_s;
    QTest::newRow("object action") << u"{\"telefono\":\"600\",\"accion\":{\"a\":\"verificar\"}}"_s << true << u"600"_s
                                   << u"cliente"_s << u"{\"a\":\"verificar\"}"_s;
}

void TestPageContract::pushMessage()
{
    QFETCH(QString, message);
    QFETCH(bool, valid);
    QFETCH(QString, telefono);
    QFETCH(QString, tipo);
    QFETCH(QString, accion);

    const auto parsed = ordalis::parsePushMessage(message);
    QCOMPARE(parsed.value.has_value(), valid);
    QCOMPARE(parsed.error.isEmpty(), valid);
    if (!valid)
        return;
    QCOMPARE(parsed.value->telefono, telefono);
    QCOMPARE(parsed.value->tipo, tipo);
    QCOMPARE(parsed.value->accion, accion);
}

void TestPageContract::shareMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("url");

    QTest::newRow("empty object") << u"{}"_s << true << QString();
    QTest::newRow("null url") << u"{\"url\":null}"_s << true << QString();
    QTest::newRow("url") << u"{\"url\":\"https://x.test/n/1\"}"_s << true << u"https://x.test/n/1"_s;
    QTest::newRow("number url as text") << u"{\"url\":12}"_s << true << u"12"_s;
    QTest::newRow("array") << u"[\"https://x.test\"]"_s << false << QString();
    QTest::newRow("not JSON") << u"https://x.test"_s << false << QString();
}

void TestPageContract::shareMessage()
{
    QFETCH(QString, message);
    QFETCH(bool, valid);
    QFETCH(QString, url);

    const auto parsed = ordalis::parseShareMessage(message);
    QCOMPARE(parsed.value.has_value(), valid);
    QCOMPARE(parsed.error.isEmpty(), valid);
    if (valid)
        QCOMPARE(parsed.value->url, url);
}

void TestPageContract::csvMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("content");

    QTest::newRow("empty object") << u"{}"_s << true << u"archivo.csv"_s << QString();
    QTest::newRow("nulls are defaults") << u"{\"filename\":null,\"content\":null}"_s << true << u"archivo.csv"_s
                                        << QString();
    QTest::newRow("both") << u"{\"filename\":\"informes/citas.csv\",\"content\":\"a;b\\nñ;é\"}"_s << true
                          << u"informes/citas.csv"_s << u"a;b\nñ;é"_s;
    QTest::newRow("empty filename kept") << u"{\"filename\":\"\"}"_s << true << QString() << QString();
    QTest::newRow("accented filename") << u"{\"filename\":\"Reseñas café ☕.csv\"}"_s << true << u"Reseñas café ☕.csv"_s
                                       << QString();
    // A file's lines are its content's business, not its name's.
    QTest::newRow("line breaks and tabs in content")
        << u"{\"content\":\"a\\tb\\r\\n1\\t2\"}"_s << true << u"archivo.csv"_s << u"a\tb\r\n1\t2"_s;
    QTest::newRow("line feed in filename") << u"{\"filename\":\"a\\n.csv\"}"_s << false << QString() << QString();
    QTest::newRow("number filename") << u"{\"filename\":5,\"content\":\"x\"}"_s << false << QString() << QString();
    QTest::newRow("boolean content") << u"{\"content\":false}"_s << false << QString() << QString();
    QTest::newRow("array") << u"[]"_s << false << QString() << QString();
}

void TestPageContract::csvMessage()
{
    QFETCH(QString, message);
    QFETCH(bool, valid);
    QFETCH(QString, filename);
    QFETCH(QString, content);

    const auto parsed = ordalis::parseCsvMessage(message);
    QCOMPARE(parsed.value.has_value(), valid);
    QCOMPARE(parsed.error.isEmpty(), valid);
    if (!valid)
        return;
    QCOMPARE(parsed.value->filename, filename);
    QCOMPARE(parsed.value->content, content);
}

void TestPageContract::avatarMessages_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("avatarUrl"); // empty: none
    QTest::addColumn<bool>("sesion");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("color");
    QTest::addColumn<int>("bumps");
    QTest::addColumn<QStringList>("logs");

    const QString origin = ordalis::mtServiceOrigin();
    const QString avatar = origin + u"/perfil/avatar/12.jpg"_s;

    QTest::newRow("avatar path gets the origin")
        << QStringList{} << QStringList{u"avatar: /perfil/avatar/12.jpg "_s} << avatar << false << QString()
        << QString() << 1 << QStringList{u"Avatar guardado: "_s + avatar};
    QTest::newRow("avatar http kept") << QStringList{} << QStringList{u"avatar:https://cdn.test/a.png"_s}
                                      << u"https://cdn.test/a.png"_s << false << QString() << QString() << 1
                                      << QStringList{u"Avatar guardado: https://cdn.test/a.png"_s};
    QTest::newRow("avatar clears the initial")
        << QStringList{u"inicial:A|#1E88E5"_s} << QStringList{u"avatar:/perfil/avatar/12.jpg"_s} << avatar << false
        << QString() << QString() << 1 << QStringList{u"Avatar guardado: "_s + avatar};
    QTest::newRow("two identical avatars both bump")
        << QStringList{} << QStringList{u"avatar:/perfil/avatar/12.jpg"_s, u"avatar:/perfil/avatar/12.jpg"_s} << avatar
        << false << QString() << QString() << 2
        << QStringList{u"Avatar guardado: "_s + avatar, u"Avatar guardado: "_s + avatar};
    QTest::newRow("none when set") << QStringList{u"avatar:/perfil/avatar/12.jpg"_s}
                                   << QStringList{u"avatar: __none__"_s} << QString() << false << QString() << QString()
                                   << 1 << QStringList{u"Avatar reset (sin sesion)"_s};
    QTest::newRow("none when unset") << QStringList{} << QStringList{u"avatar:__none__"_s} << QString() << false
                                     << QString() << QString() << 0 << QStringList{};
    QTest::newRow("none keeps the initial")
        << QStringList{u"avatar:/perfil/avatar/12.jpg"_s, u"inicial:B|#000000"_s} << QStringList{u"avatar:__none__"_s}
        << QString() << false << u"B"_s << u"#000000"_s << 1 << QStringList{u"Avatar reset (sin sesion)"_s};
    QTest::newRow("inicial without bar") << QStringList{} << QStringList{u"inicial:A"_s} << QString() << false << u"A"_s
                                         << QString() << 1 << QStringList{u"Inicial guardada: A "_s};
    QTest::newRow("inicial third piece ignored")
        << QStringList{} << QStringList{u"inicial: A | #1E88E5 | extra"_s} << QString() << false << u"A"_s
        << u"#1E88E5"_s << 1 << QStringList{u"Inicial guardada: A #1E88E5"_s};
    QTest::newRow("inicial repeated changes nothing")
        << QStringList{u"inicial:A|#111111"_s} << QStringList{u"inicial:A|#111111"_s} << QString() << false << u"A"_s
        << u"#111111"_s << 0 << QStringList{};
    QTest::newRow("inicial colour only changes")
        << QStringList{u"inicial:A|#111111"_s} << QStringList{u"inicial:A|#222222"_s} << QString() << false << u"A"_s
        << u"#222222"_s << 1 << QStringList{u"Inicial guardada: A #222222"_s};
    QTest::newRow("inicial keeps the avatar")
        << QStringList{u"avatar:/perfil/avatar/12.jpg"_s} << QStringList{u"inicial:C|#333333"_s} << avatar << false
        << u"C"_s << u"#333333"_s << 1 << QStringList{u"Inicial guardada: C #333333"_s};
    QTest::newRow("session on") << QStringList{} << QStringList{u"session: 1 "_s} << QString() << true << QString()
                                << QString() << 1 << QStringList{u"Sesion activa: true"_s};
    QTest::newRow("session other value is off")
        << QStringList{u"session:1"_s} << QStringList{u"session:yes"_s} << QString() << false << QString() << QString()
        << 1 << QStringList{u"Sesion activa: false"_s};
    QTest::newRow("session unchanged") << QStringList{} << QStringList{u"session:0"_s} << QString() << false
                                       << QString() << QString() << 0 << QStringList{};
}

void TestPageContract::avatarMessages()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, messages);
    QFETCH(QString, avatarUrl);
    QFETCH(bool, sesion);
    QFETCH(QString, inicial);
    QFETCH(QString, color);
    QFETCH(int, bumps);
    QFETCH(QStringList, logs);

    const QString origin = ordalis::mtServiceOrigin();
    ordalis::AvatarState &state = ordalis::avatarState();
    {
        ordalis::ConsoleCapture quiet;
        for (const QString &message : setup)
            QVERIFY(ordalis::applyPerfilAvatarMessage(message, origin));
    }

    ordalis::ConsoleCapture console;
    const int before = state.mtAvatarSignal.value();
    for (const QString &message : messages)
        QVERIFY(ordalis::applyPerfilAvatarMessage(message, origin));

    QCOMPARE(state.mtAvatarUrl.value_or(QString()), avatarUrl);
    QCOMPARE(state.mtAvatarUrl.has_value(), !avatarUrl.isEmpty());
    QCOMPARE(state.mtSesionActiva, sesion);
    QCOMPARE(state.mtAvatarInicial, inicial);
    QCOMPARE(state.mtAvatarColor, color);
    QCOMPARE(state.mtAvatarSignal.value() - before, bumps);
    QStringList expectedLines;
    for (const QString &log : logs)
        expectedLines << u"[MT PERFIL] "_s + log;
    QCOMPARE(console.lines(), expectedLines);
}

void TestPageContract::avatarMessageKinds_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("handled");

    QTest::newRow("session") << u"session:1"_s << true;
    QTest::newRow("avatar") << u"avatar:__none__"_s << true;
    QTest::newRow("inicial") << u"inicial:A|#111111"_s << true;
    QTest::newRow("turnos") << u"turnos:3"_s << false;
    QTest::newRow("logout") << u"logout:1"_s << false;
    QTest::newRow("leading blank") << u" session:1"_s << false;
    QTest::newRow("capitalised") << u"Avatar:/perfil/avatar/1.jpg"_s << false;
}

void TestPageContract::avatarMessageKinds()
{
    QFETCH(QString, message);
    QFETCH(bool, handled);

    ordalis::ConsoleCapture quiet;
    const int before = ordalis::avatarState().mtAvatarSignal.value();
    QCOMPARE(ordalis::applyPerfilAvatarMessage(message, ordalis::mtServiceOrigin()), handled);
    if (!handled) {
        QCOMPARE(ordalis::avatarState().mtAvatarSignal.value(), before);
        QVERIFY(quiet.lines().isEmpty());
    }
}

void TestPageContract::listenersSeeTheNewAvatarState()
{
    // The tab bar re-reads the state inside the bump: it must be stored first.
    ordalis::AvatarState &state = ordalis::avatarState();
    QStringList seen;
    ordalis::ScopedListener<int> listener(state.mtAvatarSignal, [&] {
        seen << state.mtAvatarUrl.value_or(u"<none>"_s) + u' ' + state.mtAvatarInicial
                    + (state.mtSesionActiva ? u" on"_s : u" off"_s);
    });
    ordalis::ConsoleCapture quiet;
    const QString origin = ordalis::mtServiceOrigin();
    ordalis::applyPerfilAvatarMessage(u"session:1"_s, origin);
    ordalis::applyPerfilAvatarMessage(u"avatar:/perfil/avatar/9.jpg"_s, origin);
    ordalis::applyPerfilAvatarMessage(u"avatar:__none__"_s, origin);
    ordalis::applyPerfilAvatarMessage(u"inicial:Z|#123456"_s, origin);

    QCOMPARE(seen,
             (QStringList{u"<none>  on"_s, origin + u"/perfil/avatar/9.jpg  on"_s, u"<none>  on"_s, u"<none> Z on"_s}));
}

QTEST_GUILESS_MAIN(TestPageContract)
#include "tst_page_contract.moc"
