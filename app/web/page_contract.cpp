/*
 * Builds the JavaScript the shell runs in pages and interprets the plain text that comes back.
 * Some scripts install styles or hooks, some post what they find through MTLOG, and the reads hand
 * back the value of their expression, with a fallback when the element is missing. Only the style
 * scripts and burbujaTurnos have values filled in; the rest are fixed texts. markupText and
 * presenceTrue turn an answer into clean text or a yes or no.
 */
#include "page_contract.h"

using namespace Qt::StringLiterals;

namespace ordalis {

namespace scripts {

namespace {

// Style rules. Every property is !important so page styles cannot undo them.
// They go into single-quoted script strings: no quote or backslash of that kind.
constexpr auto kNoSelectAll =
    u"* { -webkit-tap-highlight-color: transparent !important; -webkit-touch-callout: none !important;"
    u" -webkit-user-select: none !important; user-select: none !important; }";
// Both this rule and the * rule are !important, so specificity decides: an element or attribute
// selector outranks *, and fields stay selectable wherever the rule stands in the sheet.
constexpr auto kSelectableInputs =
    u"input, textarea, [contenteditable=\"true\"] { -webkit-user-select: text !important;"
    u" user-select: text !important; }";
constexpr auto kSelectableImages = u"img, canvas, a img { -webkit-touch-callout: default !important;"
                                   u" -webkit-user-select: auto !important; user-select: auto !important; }";
// The class selector also outranks the bare input and textarea rules, so a field inside this block
// takes auto from here, not text.
constexpr auto kSelectablePortada =
    u".est-portada-scroll, .est-portada-scroll * { -webkit-touch-callout: default !important;"
    u" -webkit-user-select: auto !important; user-select: auto !important; }";

// Appends at once when the head exists, else once the document is parsed;
// never throws into the page.
QString deferredStyleScript(const QString &css)
{
    // The inner try is needed because the listener runs after the outer one has been left. The %1
    // must stay the only numbered marker in the script, since arg() replaces it.
    return uR"js((function () {
  try {
    var css = '%1';
    var add = function () {
      var el = document.createElement('style');
      el.textContent = css;
      document.head.appendChild(el);
    };
    if (document.head) {
      add();
    } else {
      document.addEventListener('DOMContentLoaded', function () {
        try { add(); } catch (e) {}
      });
    }
  } catch (e) {}
})();)js"_s.arg(css);
}

// Top level on purpose: `var` keeps `style` a page global even inside the
// adapter's try block, and a missing head throws so the caller's sequence stops.
QString topLevelStyleScript(const QString &css)
{
    // Running this twice in a document is legal because var may be redeclared, where let or const
    // would throw; it does add a second style element. The closing true makes a plain boolean the
    // script's result instead of the appended node.
    return uR"js(var style = document.createElement('style');
style.textContent = '%1';
document.head.appendChild(style);
true;)js"_s.arg(css);
}

} // namespace

QString isIosApp()
{
    return u"window.IS_IOS_APP = true;"_s;
}

// A and C wait for the head by themselves; B does not, so it must run once the document has one.
QString styleSheet(StyleVariant variant)
{
    const QString noSelect = QString::fromUtf16(kNoSelectAll);
    const QString inputs = QString::fromUtf16(kSelectableInputs);
    switch (variant) {
    case StyleVariant::A:
        return deferredStyleScript(noSelect + u' ' + inputs);
    case StyleVariant::B:
        return topLevelStyleScript(noSelect + u' ' + QString::fromUtf16(kSelectableImages) + u' ' + inputs);
    case StyleVariant::C:
        return deferredStyleScript(noSelect + u' ' + inputs + u' ' + QString::fromUtf16(kSelectablePortada));
    }
    return {};
}

// The page's confirm and fetch are wrapped, not replaced: the answer, response or rejection is
// passed on, and the error is thrown again so the page's own handlers still see it. The flag is
// set before anything is installed, so a failed attempt is not repeated in that document. Clicks
// are caught in the capture phase, ahead of handlers on the element that might stop them, and
// their text is cut to 60 characters.
QString consoleHook()
{
    // Once per document; every step reports through MTLOG, and a failure while
    // installing reports "HOOK FAIL" instead of "HOOK OK".
    return uR"js((function () {
  try {
    if (window.__MT_HOOKED__) return;
    window.__MT_HOOKED__ = true;
    var send = function (text) {
      try { MTLOG.postMessage(String(text)); } catch (e) {}
    };
    window.addEventListener('error', function (ev) {
      send('window.error: ' + (ev.message || '') + ' @ ' + (ev.filename || '') + ':' + (ev.lineno || ''));
    });
    window.addEventListener('unhandledrejection', function (ev) {
      var reason = ev.reason;
      send('promise.reject: ' + (reason && reason.message ? reason.message : reason));
    });
    var pageConfirm = window.confirm;
    window.confirm = function (message) {
      send('confirm(): ' + message);
      return pageConfirm.call(window, message);
    };
    var pageFetch = window.fetch;
    if (pageFetch) {
      window.fetch = function (input, init) {
        var method = (init && init.method) || 'GET';
        var address = (input && typeof input === 'object' && 'url' in input) ? input.url : String(input);
        send('fetch(): ' + method + ' ' + address);
        return pageFetch.apply(window, arguments).then(function (response) {
          send('fetch.resp: ' + response.status + ' ' + response.url);
          return response;
        }, function (error) {
          send('fetch.err: ' + error);
          throw error;
        });
      };
    }
    document.addEventListener('click', function (ev) {
      try {
        var target = ev.target;
        var el = target && target.closest ? target.closest('button,a,[role="button"],div') : null;
        if (!el) return;
        var id = el.id ? '#' + el.id : '';
        var text = (el.textContent || '').trim().slice(0, 60);
        send('click: ' + id + ' "' + text + '"');
      } catch (e) {}
    }, true);
    send('HOOK OK');
  } catch (e) {
    try { MTLOG.postMessage('HOOK FAIL: ' + e); } catch (e2) {}
  }
})();)js"_s;
}

// Only the first image whose address contains /perfil/avatar counts. With the page's origin cut
// off, /perfil/avatar/7.png posts "avatar:/perfil/avatar/7.png"; /perfil/avatar.jpg, or no such
// image, posts "avatar:__none__". In that second case an initial follows if the page has one: text
// A with data-color red gives "inicial:A|red".
QString avatarProbe()
{
    return uR"js((function () {
  try {
    var img = null;
    var images = document.images;
    for (var i = 0; i < images.length; i++) {
      if ((images[i].src || '').indexOf('/perfil/avatar') !== -1) { img = images[i]; break; }
    }
    if (img && img.src && img.src.indexOf('/perfil/avatar.jpg') === -1) {
      var address = img.src;
      var origin = window.location.origin;
      if (address.indexOf(origin) === 0) address = address.slice(origin.length);
      MTLOG.postMessage('avatar:' + address);
      return;
    }
    MTLOG.postMessage('avatar:__none__');
    var inicial = document.querySelector('.mtAvatarInicial');
    if (inicial) {
      MTLOG.postMessage('inicial:' + (inicial.textContent || '').trim() + '|' + (inicial.getAttribute('data-color') || ''));
    }
  } catch (e) {}
})();)js"_s;
}

QString ultimoModoRead()
{
    return u"document.querySelector('meta[name=\"app-ultimo-modo\"]')?.content ?? ''"_s;
}

// The marker tells a missing tag from one with empty content, and must stay equal to kNoTitleTag.
QString appTitleRead()
{
    return u"(function(){var el=document.querySelector('meta[name=\"app-title\"]');return el?el.content:'__MT_NO_TAG__';})()"_s;
}

QString documentTitleRead()
{
    return u"document.title ?? ''"_s;
}

// Answers with the text 1 or 0, the form presenceTrue tests.
QString hideTopBarRead()
{
    return u"document.querySelector('meta[name=\"app-hide-topbar\"]') ? '1' : '0'"_s;
}

QString estadoPresenceRead()
{
    return u"document.getElementById('mtEstadoWrap') ? '1' : '0'"_s;
}

QString estadoTextRead()
{
    return u"(document.getElementById('mtEstadoWrap')?.innerText || '').trim()"_s;
}

// Reads the inline style only: a color set by a style sheet gives an empty text, as does a missing
// dot.
QString estadoDotColorRead()
{
    return u"document.querySelector('#mtEstadoWrap .ig-dot')?.style.background || ''"_s;
}

// The page's own scroll function goes first when it exists; the window is scrolled only without
// it.
QString exploreScrollTop()
{
    return u"if(window.mtScrollArriba){mtScrollArriba();}else{window.scrollTo({top:0,behavior:'smooth'});}"_s;
}

QString perfilScrollTop()
{
    return u"window.scrollTo({top:0,behavior:'smooth'});"_s;
}

// A count of 3 ends in mtBurbujaTurnos(3); a page without that function ignores the script.
QString burbujaTurnos(int count)
{
    return u"if(window.mtBurbujaTurnos){mtBurbujaTurnos("_s + QString::number(count) + u");}"_s;
}

QString pageStop()
{
    return u"window.stop && window.stop()"_s;
}

} // namespace scripts

// Quotes inside the text go too, not just a surrounding pair: "a "b" c" becomes a b c.
QString markupText(const ScriptResult &result)
{
    QString text = result.text();
    text.remove(u'"');
    return text;
}

// Quotes around the digit do no harm, but 10 would count as true as well, so this suits only the 1
// or 0 reads.
bool presenceTrue(const QString &text)
{
    return text.contains(u'1');
}

} // namespace ordalis
