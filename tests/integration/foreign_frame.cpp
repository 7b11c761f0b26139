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
