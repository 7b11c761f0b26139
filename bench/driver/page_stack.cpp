#include "page_stack.h"

#include "app_harness.h"
#include "back_gesture.h"
#include "bench_clock.h"
#include "event_wait.h"
#include "line_clock.h"
#include "load_watch.h"
#include "title_shown_detector.h"
#include "web_view_probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace ordalis::bench {

namespace {
constexpr int kPushTimeoutMs = 5000;
constexpr int kLoadTimeoutMs = 20000;
constexpr int kPopTimeoutMs = 8000;

// A page script that follows a link to url, as a tap on it would.
QString clickScript(const QUrl &url)
{
    const QByteArray quoted = QJsonDocument(QJsonArray{url.toString()}).toJson(QJsonDocument::Compact);
    const QString literal = QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    return u"(function(){var a=document.createElement('a');a.href=%1;a.textContent='bench';"
           "document.body.appendChild(a);a.click();a.remove();})()"_s.arg(literal);
}

// The same link, left on the page over everything for a real click.
QString linkScript(const QUrl &url)
{
    const QByteArray quoted = QJsonDocument(QJsonArray{url.toString()}).toJson(QJsonDocument::Compact);
    const QString literal = QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    return u"(function(){var a=document.createElement('a');a.id='mt-bench-link';a.href=%1;a.textContent='bench';"
           "a.style.cssText='position:fixed;left:0;top:0;width:100vw;height:80px;display:block;"
           "z-index:2147483647;background:#fff';document.body.appendChild(a);})()"_s.arg(literal);
}

} // namespace

QObject *PageStack::navigator() const
{
    return m_app.find(u"navigator"_s);
}

int PageStack::depth() const
{
    QObject *stack = navigator();
    return stack ? stack->property("depth").toInt() : 0;
}

QQuickItem *PageStack::topPage() const
{
    QObject *stack = navigator();
    return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

QObject *PageStack::topWebView() const
{
    if (depth() <= 1)
        return m_app.find(u"exploreWebView"_s);
    return webViewsUnder({topPage()}).value(0);
}

std::optional<PageStack::Pushed> PageStack::pushFromTop(const QUrl &url, bool waitForTitle, QString &error,
                                                        bool userClick)
{
    QObject *source = topWebView();
    const int before = depth();
    if (!source) {
        error = u"no web view on top"_s;
        return std::nullopt;
    }
    m_lines.poll(BenchClock::elapsedMs());
    qsizetype cursor = m_lines.size();

    Pushed pushed;
    if (before <= 1 && !userClick) {
        pushed.clickAt = BenchClock::elapsedMs();
        runJavaScript(source, clickScript(url));
    } else {
        // From a pushed page only a user's click pushes the next one (a
        // script alone may not chain pages): a real click on the link.
        runJavaScript(source, linkScript(url));
        pushed.clickAt = BenchClock::elapsedMs();
        if (!m_app.tap(qobject_cast<QQuickItem *>(source), u"#mt-bench-link"_s)) {
            error = u"the link could not be clicked"_s;
            return std::nullopt;
        }
    }

    // The page is on the navigator at once; its web view loads 500 ms later.
    QObject *view = nullptr;
    const bool appeared = waitUntil(
        [&] {
            if (depth() <= before)
                return false;
            view = webViewsUnder({topPage()}).value(0);
            return view != nullptr;
        },
        kPushTimeoutMs);
    if (!appeared) {
        error = u"no page was pushed"_s;
        return std::nullopt;
    }
    LoadWatch watch(view);
    if (!watch.attached()) {
        error = u"the pushed web view has no load signals"_s;
        return std::nullopt;
    }
    TitleShownDetector title;
    const auto scanLines = [&] {
        m_lines.poll(BenchClock::elapsedMs());
        for (; cursor < m_lines.size(); ++cursor) {
            if (title.feed(m_lines.text(cursor)))
                pushed.titleAt = m_lines.stamp(cursor);
        }
    };
    const bool done = waitUntil(
        [&] {
            scanLines();
            return watch.failedAt() || (watch.succeededAt() && (!waitForTitle || pushed.titleAt));
        },
        kLoadTimeoutMs);
    if (!watch.succeededAt()) {
        error = watch.failedAt() ? u"the pushed page failed to load"_s : u"the pushed page never loaded"_s;
        return std::nullopt;
    }
    if (!done) {
        error = u"the title never showed"_s;
        return std::nullopt;
    }
    pushed.loadAt = *watch.succeededAt();
    pushed.title = title.title();
    return pushed;
}

bool PageStack::popTop(QString &error, QString *how)
{
    const int before = depth();
    if (before <= 1)
        return true;
    QPointer<QQuickItem> page = topPage();
    // The navigator takes no input while a page slides: on a slow machine
    // the slide can outlast the page's load, and a user would wait for it.
    QObject *stack = navigator();
    waitUntil([&] { return !stack || !stack->property("busy").toBool(); }, kPopTimeoutMs, 5);
    m_lines.poll(BenchClock::elapsedMs());
    const qsizetype mark = m_lines.size();
    const BackGesture::Kind kind = BackGesture::perform(m_app.window(), page);
    if (how)
        *how = BackGesture::name(kind);
    const bool gone = waitUntil(
        [&] {
            if (depth() >= before)
                return false;
            m_lines.poll(BenchClock::elapsedMs());
            return page.isNull() || m_lines.find(u"Push dispose: ", mark) >= 0;
        },
        kPopTimeoutMs, 5);
    if (!gone)
        error = depth() >= before ? u"the back gesture did not pop the page"_s : u"the popped page was not disposed"_s;
    return gone;
}

PageStack::Cycles PageStack::pushAndPop(const QUrl &url, int count, bool userClick)
{
    Cycles cycles;
    for (int i = 0; i < count; ++i) {
        QString pushError;
        QString popError;
        const bool pushed = pushFromTop(url, false, pushError, userClick).has_value();
        const bool popped = popTop(popError);
        if (pushed && popped)
            continue;
        ++cycles.failures;
        const QString error = pushed ? popError : pushError;
        if (cycles.firstError.isEmpty())
            cycles.firstError = error;
        qWarning("cycle %d: %s\n%s", i, qPrintable(error), qPrintable(m_app.lastLines()));
        while (depth() > 1 && popTop(popError)) {
        }
    }
    return cycles;
}

} // namespace ordalis::bench
