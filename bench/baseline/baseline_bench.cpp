#include "baseline_bench.h"

#include "bench_clock.h"
#include "event_wait.h"
#include "load_watch.h"
#include "reply.h"
#include "web_view_probe.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace ordalis::bench {

namespace {
constexpr int kLoadTimeoutMs = 20000;
constexpr int kBurstTimeoutMs = 120000;
// After the last message, how long stragglers may still arrive.
constexpr int kBurstGraceMs = 2000;
} // namespace

BaselineBench::BaselineBench(QQmlEngine &engine, QQuickWindow *window, QQuickWebEngineProfile *profile, QUrl origin)
    : m_engine(engine), m_window(window), m_profile(profile), m_origin(std::move(origin)),
      m_viewComponent(&engine, QUrl(u"qrc:/Ordalis/Bench/Baseline/qml/BaselineView.qml"_s))
{}

QUrl BaselineBench::address(const QString &path) const
{
    return QUrl(m_origin.toString(QUrl::StripTrailingSlash) + path);
}

QQuickItem *BaselineBench::createView(bool visible)
{
    QObject *object =
        m_viewComponent.createWithInitialProperties({{u"profile"_s, QVariant::fromValue(m_profile)},
                                                     {u"parent"_s, QVariant::fromValue(m_window->contentItem())},
                                                     {u"visible"_s, visible}});
    auto *view = qobject_cast<QQuickItem *>(object);
    if (!view) {
        delete object;
        qWarning().noquote() << m_viewComponent.errorString();
        return nullptr;
    }
    view->setParent(m_window->contentItem());
    connect(view, SIGNAL(consoleLine(QString)), this, SLOT(onConsoleLine(QString)));
    return view;
}

std::optional<double> BaselineBench::start()
{
    QQuickItem *first = createView(true);
    QQuickItem *second = createView(false);
    if (!first || !second)
        return std::nullopt;
    m_tabViews = {first, second};
    LoadWatch firstWatch(first);
    LoadWatch secondWatch(second);
    first->setProperty("url", address(u""_s));
    second->setProperty("url", address(u"/perfil/"_s));
    if (!waitUntil([&] { return firstWatch.succeededAt() && secondWatch.succeededAt(); }, kLoadTimeoutMs))
        return std::nullopt;
    return qMax(*firstWatch.succeededAt(), *secondWatch.succeededAt());
}

std::optional<BaselineBench::Opened> BaselineBench::openView(const QUrl &url, QString &error)
{
    const double begin = BenchClock::elapsedMs();
    QQuickItem *view = createView(true);
    if (!view) {
        error = u"view_not_created"_s;
        return std::nullopt;
    }
    view->setZ(m_opened.size() + 1);
    LoadWatch watch(view);
    view->setProperty("url", url);
    const bool done =
        waitUntil([&] { return watch.failedAt() || (watch.succeededAt() && watch.titledAt()); }, kLoadTimeoutMs);
    // As a navigator does: the page below stops being drawn once covered.
    QQuickItem *below = m_opened.isEmpty() ? m_tabViews.value(0).data() : m_opened.constLast().data();
    if (below)
        below->setVisible(false);
    m_opened.append(view);
    if (!done || !watch.succeededAt()) {
        error = watch.failedAt() ? u"load_failed"_s : u"timeout"_s;
        return std::nullopt;
    }
    return Opened{*watch.succeededAt() - begin, *watch.titledAt() - begin};
}

bool BaselineBench::closeTopView()
{
    if (m_opened.isEmpty())
        return true;
    QPointer<QQuickItem> top = m_opened.takeLast();
    QQuickItem *below = m_opened.isEmpty() ? m_tabViews.value(0).data() : m_opened.constLast().data();
    if (below)
        below->setVisible(true);
    if (top)
        top->deleteLater();
    return waitUntil([&] { return top.isNull(); }, 5000, 5);
}

void BaselineBench::quit()
{
    Reply(u"quit"_s).ok();
    emit quitRequested();
}

void BaselineBench::nav(const QString &path)
{
    Reply reply(u"nav"_s);
    QString error;
    const std::optional<Opened> opened = openView(address(path), error);
    const bool closed = closeTopView();
    if (!opened) {
        reply.fail(error);
        return;
    }
    reply.add(u"load_ms"_s, opened->loadMs).add(u"title_ms"_s, opened->titleMs).add(u"closed"_s, closed).ok();
}

void BaselineBench::open(const QString &path)
{
    Reply reply(u"open"_s);
    QString error;
    const std::optional<Opened> opened = openView(address(path), error);
    if (!opened) {
        reply.fail(error);
        return;
    }
    reply.add(u"load_ms"_s, opened->loadMs).add(u"depth"_s, int(m_opened.size())).ok();
}

void BaselineBench::closeAll()
{
    Reply reply(u"close_all"_s);
    int closed = 0;
    while (!m_opened.isEmpty()) {
        if (!closeTopView()) {
            reply.fail(u"a view did not go"_s);
            return;
        }
        ++closed;
    }
    reply.add(u"closed"_s, closed).ok();
}

void BaselineBench::turnos()
{
    Reply reply(u"turnos"_s);
    QQuickItem *second = m_tabViews.value(1);
    QQuickItem *first = m_tabViews.value(0);
    if (!first || !second) {
        reply.fail(u"no tab views"_s);
        return;
    }
    LoadWatch watch(second);
    second->setProperty("url", address(u"/turnos/?n=3&mt_push=0"_s));
    if (!waitUntil([&] { return watch.finished(); }, kLoadTimeoutMs) || !watch.succeededAt()) {
        reply.fail(u"the appointments page did not load"_s);
        return;
    }
    // What the app's Explore tab does with the count the page posted.
    runJavaScript(first, u"if(window.mtBurbujaTurnos){mtBurbujaTurnos(3);}"_s);
    reply.ok();
}

void BaselineBench::onConsoleLine(const QString &message)
{
    if (!m_burst)
        return;
    m_burst->add(message);
    if (!m_burstLastAt && m_burst->lastArrived())
        m_burstLastAt = BenchClock::elapsedMs();
}

void BaselineBench::burst(int count)
{
    Reply reply(u"burst"_s);
    QQuickItem *first = m_tabViews.value(0);
    if (!first || count <= 0) {
        reply.fail(u"no view or no count"_s);
        return;
    }
    LoadWatch watch(first);
    first->setProperty("url", address(u"/static/bench/burst.html?mt_push=0"_s));
    if (!waitUntil([&] { return watch.finished(); }, kLoadTimeoutMs) || !watch.succeededAt()) {
        reply.fail(u"the bench page did not load"_s);
        return;
    }
    m_burst.emplace(count);
    m_burstLastAt.reset();
    const double begin = BenchClock::elapsedMs();
    runJavaScript(first, u"benchBurst(%1, 'console')"_s.arg(count));
    const bool last = waitUntil([&] { return m_burstLastAt.has_value(); }, kBurstTimeoutMs);
    waitUntil([&] { return m_burst->complete(); }, kBurstGraceMs, 5);
    const BurstTally tally = *m_burst;
    m_burst.reset();
    if (!last) {
        reply.add(u"received"_s, tally.distinct()).fail(u"the last message never arrived"_s);
        return;
    }
    replyBurst(reply, *m_burstLastAt - begin, tally);
}

void BaselineBench::soak(int cycles, const QString &path)
{
    Reply reply(u"soak"_s);
    const double begin = BenchClock::elapsedMs();
    int failures = 0;
    for (int i = 0; i < cycles; ++i) {
        QString error;
        if (!openView(address(path), error))
            ++failures;
        if (!closeTopView())
            ++failures;
    }
    reply.add(u"cycles"_s, cycles).add(u"failures"_s, failures).add(u"ms"_s, BenchClock::elapsedMs() - begin).ok();
}

void BaselineBench::counts()
{
    const QList<QObject *> roots = {m_window.data(), m_window->contentItem()};
    Reply(u"counts"_s).add(u"webviews"_s, int(webViewsUnder(roots).size())).ok();
}

} // namespace ordalis::bench
