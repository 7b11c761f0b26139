#include "foreign_frame.h"

#include "app_harness.h"
#include "page_server.h"

#include <QDebug>
#include <QTest>

using namespace Qt::StringLiterals;

namespace ordalis::testing {

QByteArray buttonPage(const QString &onClick)
{
    return (u"<!doctype html><body style='margin:0'><button id=b style='width:100vw;height:100vh' "
            "onclick=\"%1\">pulsa</button>"_s.arg(onClick.toHtmlEscaped()))
        .toUtf8();
}

QByteArray scriptPage(const QString &script)
{
    return (u"<!doctype html><title>x</title><body><script>%1</script>"_s.arg(script)).toUtf8();
}

QByteArray channelFloodPage()
{
    return scriptPage(
        u"var messages = [['MTPUSH', '{\"telefono\":\"666000666\",\"tipo\":\"negocio\"}'],"
        " ['MTLOG', 'turnos: 99'], ['MTHAPTIC', 'heavy 666000666'],"
        " ['MTSHARE', '{\"url\":\"http://127.0.0.1/666000666\"}'],"
        " ['MTCSV', '{\"filename\":\"666000666.csv\",\"content\":\"666000666\"}']];"
        "function post() { messages.forEach(function (m) {"
        " try { window[m[0]].postMessage(m[1]); } catch (e) {} }); }"
        // The engine runs a repeating timer at most every 4 ms:
        // each run makes up for the milliseconds since the last.
        "var last = performance.now();"
        "setInterval(function () { for (var now = performance.now(); last < now; last += 1) post(); }, 1);"
        "['pagehide', 'unload'].forEach(function (name) {"
        " addEventListener(name, function () { for (var i = 0; i < 20; i++) post(); }); });"_s);
}

bool addServiceLink(const AppHarness &app, const QString &address, const QString &onPress)
{
    return app
        .runScript(u"exploreWebView"_s,
                   u"var a=document.createElement('a');a.id='servicio';a.href=%1;a.textContent='enlace';"
                   "if(%2){a.setAttribute('onmousedown',%2);a.onclick=function(){return false};}"
                   "a.style.cssText='position:fixed;right:0;bottom:0;width:120px;height:60px;display:block;"
                   "z-index:2147483647;background:#fc0';document.body.appendChild(a);true"_s.arg(
                       jsStringLiteral(address), jsStringLiteral(onPress)))
        .ok;
}

bool embedForeignFrame(const AppHarness &app, PageServer &foreign, const QByteArray &html, int timeoutMs)
{
    if (!html.isEmpty())
        foreign.setPage(u"/frame"_s, html);
    const int before = foreign.hits(u"/frame"_s);
    const ScriptResult added = app.runScript(
        u"exploreWebView"_s,
        u"var f=document.createElement('iframe');f.id='hostile';f.src=%1;"
        "f.style.cssText='position:fixed;left:0;top:0;width:320px;height:320px;border:0;z-index:2147483647';"
        "document.body.appendChild(f);true"_s.arg(jsStringLiteral(foreign.origin() + u"/frame"_s)));
    if (!added.ok || !QTest::qWaitFor([&] { return foreign.hits(u"/frame"_s) > before; }, timeoutMs)) {
        // What a failing run needs to be understood.
        qWarning().noquote() << "frame not embedded: script" << (added.ok ? u"ran"_s : added.error) << "hits"
                             << foreign.hits(u"/frame"_s) << "page"
                             << app.runScript(u"exploreWebView"_s,
                                              u"location.href + ' ' + document.readyState + ' frames=' + "
                                              "document.querySelectorAll('iframe').length"_s)
                                    .text()
                             << "\n"
                             << app.lastLines(70);
        return false;
    }
    QTest::qWait(500); // laid out and painted
    return true;
}

} // namespace ordalis::testing
