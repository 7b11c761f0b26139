#include "app_driver.h"

#include "app_harness.h"
#include "bench_clock.h"
#include "burst_tally.h"
#include "event_wait.h"
#include "load_watch.h"
#include "object_census.h"
#include "reply.h"
#include "web/web_view_adapter.h"
#include "web_view_probe.h"

#include <QCoreApplication>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace ordalis::bench {

namespace {
constexpr int kLoadTimeoutMs = 20000;
constexpr int kBurstTimeoutMs = 120000;
// After the last message, how long stragglers may still arrive.
constexpr int kBurstGraceMs = 2000;

QString readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

AppDriver::AppDriver(testing::AppHarness &app, QUrl origin)
    : m_app(app), m_origin(std::move(origin)), m_lines(app.console().lines()), m_pages(app, m_lines),
      m_day(app, m_pages, m_origin)
{}

QUrl AppDriver::address(const QString &path) const
{
    return QUrl(m_origin.toString(QUrl::StripTrailingSlash) + path);
}

std::optional<double> AppDriver::waitForStartup(int timeoutMs)
{
    // The first page of the Explore tab has resolved the mode and the tab
    // bar is drawn for it.
    const QString firstPage = u"[MT TAB BUILD] currentUrl=\""_s + address(u"/"_s).toString() + u"\""_s;
    std::optional<double> readyAt;
    waitUntil(
        [&] {
            m_lines.poll(BenchClock::elapsedMs());
            const qsizetype built = m_lines.find(firstPage);
            const qsizetype shown = built < 0 ? -1 : m_lines.find(u"[MT TAB] locale detectado: ", built);
            if (shown >= 0)
                readyAt = m_lines.stamp(shown);
            return readyAt.has_value();
        },
        timeoutMs);
    return readyAt;
}

void AppDriver::quit()
{
    Reply(u"quit"_s).ok();
    emit quitRequested();
}

void AppDriver::nav(const QString &path)
{
    Reply reply(u"nav"_s);
    if (m_pages.depth() != 1) {
        reply.fail(u"a page is still pushed"_s);
        return;
    }
    QString error;
    const std::optional<PageStack::Pushed> pushed = m_pages.pushFromTop(address(path), true, error);
    QString how;
    QString popError;
    const bool popped = m_pages.popTop(popError, &how);
    if (!pushed) {
        reply.fail(error);
        return;
    }
    if (!popped) {
        reply.fail(popError);
        return;
    }
    reply.add(u"load_ms"_s, pushed->loadAt - pushed->clickAt)
        .add(u"title_ms"_s, *pushed->titleAt - pushed->clickAt)
        .add(u"title"_s, pushed->title)
        .add(u"pop"_s, how)
        .ok();
}

void AppDriver::open(const QString &path)
{
    Reply reply(u"open"_s);
    QString error;
    const std::optional<PageStack::Pushed> pushed = m_pages.pushFromTop(address(path), false, error);
    if (!pushed) {
        reply.fail(error);
        return;
    }
    reply.add(u"load_ms"_s, pushed->loadAt - pushed->clickAt).add(u"depth"_s, m_pages.depth() - 1).ok();
}

void AppDriver::closeAll()
{
    Reply reply(u"close_all"_s);
    int closed = 0;
    while (m_pages.depth() > 1) {
        QString error;
        if (!m_pages.popTop(error)) {
            reply.fail(error);
            return;
        }
        ++closed;
    }
    reply.add(u"closed"_s, closed).ok();
}

void AppDriver::turnos()
{
    Reply reply(u"turnos"_s);
    QObject *profile = m_app.find(u"perfilWebView"_s);
    if (!profile) {
        reply.fail(u"no profile web view"_s);
        return;
    }
    const double begin = BenchClock::elapsedMs();
    runJavaScript(profile, u"location.href = '%1'"_s.arg(address(u"/turnos/?n=3&mt_push=0"_s).toString()));
    const bool dot = waitUntil(
        [&] {
            auto *item = m_app.find<QQuickItem>(u"puntoLatido"_s);
            return item && item->isVisible();
        },
        kLoadTimeoutMs, 5);
    if (!dot) {
        reply.fail(u"the pulsing dot never showed"_s);
        return;
    }
    reply.add(u"ms"_s, BenchClock::elapsedMs() - begin).ok();
}

void AppDriver::burst(int count)
{
    Reply reply(u"burst"_s);
    QObject *explore = m_app.find(u"exploreWebView"_s);
    if (!explore || count <= 0 || m_pages.depth() != 1) {
        reply.fail(u"no Explore tab on top or no count"_s);
        return;
    }
    LoadWatch watch(explore);
    // mt_push=0: the tab loads it in place instead of pushing a page.
    runJavaScript(explore, u"location.href = '%1'"_s.arg(address(u"/static/bench/burst.html?mt_push=0"_s).toString()));
    if (!waitUntil([&] { return watch.finished(); }, kLoadTimeoutMs) || !watch.succeededAt()) {
        reply.fail(u"the bench page did not load"_s);
        return;
    }
    // The channel objects reach the page shortly after its load.
    const QString readyProbe = u"typeof window.benchBurst === 'function' && !!(window.MTLOG && MTLOG.postMessage)"_s;
    const bool channelReady =
        waitUntil([&] { return m_app.runScript(u"exploreWebView"_s, readyProbe).value.toBool(); }, kLoadTimeoutMs, 50);
    if (!channelReady) {
        reply.fail(u"MTLOG never reached the bench page"_s);
        return;
    }

    // Counted as the Explore tab takes them from the bridge, as the bare
    // engine counts its own: the app's log writes a page's flood as counts.
    auto *adapter = explore->property("adapter").value<WebViewAdapter *>();
    if (!adapter) {
        reply.fail(u"the Explore view has no adapter"_s);
        return;
    }
    BurstTally tally(count);
    std::optional<double> lastAt;
    const QMetaObject::Connection counting =
        QObject::connect(adapter, &WebViewAdapter::channelMessageAccepted, adapter,
                         [&tally, &lastAt](Channel channel, const QString &message) {
                             if (channel != Channel::Log)
                                 return;
                             tally.add(message);
                             if (!lastAt && tally.lastArrived())
                                 lastAt = BenchClock::elapsedMs();
                         });
    const double begin = BenchClock::elapsedMs();
    runJavaScript(explore, u"benchBurst(%1)"_s.arg(count));
    const bool last = waitUntil([&] { return lastAt.has_value(); }, kBurstTimeoutMs);
    waitUntil([&] { return tally.complete(); }, kBurstGraceMs, 5);
    QObject::disconnect(counting);
    if (!last) {
        reply.add(u"received"_s, tally.distinct()).fail(u"the last message never reached the Explore tab"_s);
        return;
    }
    replyBurst(reply, *lastAt - begin, tally);
}

void AppDriver::soak(int cycles, const QString &path)
{
    Reply reply(u"soak"_s);
    const double begin = BenchClock::elapsedMs();
    const PageStack::Cycles done = m_pages.pushAndPop(address(path), cycles, false);
    reply.add(u"cycles"_s, cycles).add(u"failures"_s, done.failures).add(u"ms"_s, BenchClock::elapsedMs() - begin);
    if (!done.firstError.isEmpty())
        reply.add(u"first_error"_s, done.firstError);
    reply.ok();
}

void AppDriver::counts()
{
    QQuickWindow *window = m_app.window();
    const QList<QObject *> roots = {window, window ? window->contentItem() : nullptr,
                                    window ? qmlEngine(window) : nullptr, QCoreApplication::instance()};
    QSet<QString> qmlTypes = ObjectCensus::qmlTypesFromQmldir(readResource(u":/Ordalis/App/qmldir"_s));
    qmlTypes.unite(ObjectCensus::qmlTypesFromQmldir(readResource(u":/Ordalis/Host/qmldir"_s)));
    const ObjectCensus census(u"ordalis::"_s, qmlTypes);
    const QMap<QString, int> counts = census.count(roots);
    int total = 0;
    QStringList classes;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        total += it.value();
        classes.append(it.key() + u':' + QString::number(it.value()));
    }
    Reply(u"counts"_s)
        .add(u"webviews"_s, int(webViewsUnder(roots).size()))
        .add(u"ours"_s, total)
        .add(u"classes"_s, classes.join(u','))
        .ok();
}

} // namespace ordalis::bench
