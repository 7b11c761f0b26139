/*
 * Plays the events of a working day on the app: link cycles, tab switches, signing in for
 * notifications, pushes, a lost network and minimizing. handle picks the step; each step acts
 * mostly through clicks, taps and keys, waits for the app to show the effect and answers through a
 * Reply. Steps build on the state the one before leaves: subscribe ends on the Explore tab, drop
 * needs that tab on show with nothing pushed, and recover needs the retry button of the offline
 * screen.
 */
#include "working_day.h"

#include "app_harness.h"
#include "bench_clock.h"
#include "event_wait.h"
#include "page_stack.h"
#include "reply.h"
#include "shell/tabs.h"
#include "web/web_view_page.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace ordalis::bench {

namespace {
// Limits each wait, not a whole command: subscribe has six waits with this limit, so it can take
// three minutes before it gives up.
constexpr int kStepTimeoutMs = 30000;
constexpr int kLookAgainMs = 1000;
constexpr auto kProfileView = "perfilWebView"_L1;
// The demo service's phone number for the day's customer.
constexpr auto kTelefono = "600123456"_L1;
} // namespace

WorkingDay::WorkingDay(testing::AppHarness &app, PageStack &pages, QUrl origin)
    : m_app(app), m_pages(pages), m_origin(std::move(origin))
{}

// Returns false for words it does not take, and AppDriver then offers them to its own commands.
// The number of words is part of the match, so "tabs" without a count is not taken.
bool WorkingDay::handle(const QStringList &words)
{
    const QString command = words.value(0);
    // A missing or unreadable number becomes 0, with which the counted steps do no rounds and
    // still answer.
    const int count = words.value(1).toInt();
    if (command == "day_cycles"_L1 && words.size() == 3)
        cycles(count, words.at(2));
    else if (command == "tabs"_L1 && words.size() == 2)
        tabs(count);
    else if (command == "subscribe"_L1 && words.size() == 1)
        subscribe();
    else if (command == "pushes"_L1 && words.size() == 2)
        pushes(count);
    else if (command == "drop"_L1 && words.size() == 1)
        drop();
    else if (command == "recover"_L1 && words.size() == 1)
        recover();
    else if (command == "minimize"_L1 && words.size() == 2)
        minimize(count);
    else
        return false;
    return true;
}

// Unlike soak it asks for a user's click, so the link is clicked with the mouse on the tabs too.
// Failed cycles are reported as a number in an ok reply.
void WorkingDay::cycles(int count, const QString &path)
{
    Reply reply(u"day_cycles"_s);
    const double begin = BenchClock::elapsedMs();
    const PageStack::Cycles done =
        m_pages.pushAndPop(QUrl(m_origin.toString(QUrl::StripTrailingSlash) + path), count, true);
    reply.add(u"cycles"_s, count).add(u"failures"_s, done.failures).add(u"ms"_s, BenchClock::elapsedMs() - begin);
    if (!done.firstError.isEmpty())
        reply.add(u"first_error"_s, done.firstError);
    reply.ok();
}

// Index 0 clicks the Explore button, any other index the profile button. Success is read from the
// selected index of Tabs, not from the click.
bool WorkingDay::selectTab(int index)
{
    auto *tabs = m_app.find<Tabs>(u"tabs"_s);
    auto *button = m_app.find<QQuickItem>(index == 0 ? u"tabExplore"_s : u"tabProfile"_s);
    if (!tabs || !button)
        return false;
    m_app.click(button);
    return waitUntil([tabs, index] { return tabs->selectedIndex() == index; }, kStepTimeoutMs);
}

void WorkingDay::tabs(int count)
{
    Reply reply(u"tabs"_s);
    int failures = 0;
    // Alternates between profile and Explore, beginning with profile: a count of 3 selects 1, 0, 1
    // and so ends on the profile tab. The return to Explore that follows is not counted in
    // switches, but its failure is counted.
    for (int i = 0; i < count; ++i)
        failures += selectTab((i + 1) % 2) ? 0 : 1;
    // The day goes on on the Explore tab (a tap on the tab on show would
    // load its page again).
    if (m_app.find<Tabs>(u"tabs"_s)->selectedIndex() != 0 && !selectTab(0))
        ++failures;
    reply.add(u"switches"_s, count).add(u"failures"_s, failures).ok();
}

// Goes through the profile tab in a fixed order: allow notifications, sign in, press the subscribe
// button, and return to Explore. The first stage that fails ends the command with its own reason,
// leaving the app on the tab it had reached.
void WorkingDay::subscribe()
{
    Reply reply(u"subscribe"_s);
    // Notifications were allowed on an earlier day.
    QSettings().setValue(u"push/authorization"_s, u"authorized"_s);
    if (!selectTab(1)) {
        reply.fail(u"the profile tab did not come up"_s);
        return;
    }
    // The script says 'ok' only after submitting the form, and 'no form' as long as the page has
    // none.
    const QString signIn = u"(function(){var f=document.querySelector('form[action^=\"/perfil/login\"]');"
                           "if(!f)return 'no form';f.telefono.value='%1';f.nombre.value='Ana';f.submit();"
                           "return 'ok';})()"_s.arg(kTelefono);
    // Submitting is not yet being signed in, so the app's own line about the active session is
    // needed as well.
    if (m_app.waitForScriptText(kProfileView, signIn, u"ok"_s, kStepTimeoutMs) != u"ok"
        || !m_app.waitForLine(u"Sesion activa: true"_s, kStepTimeoutMs)) {
        reply.fail(u"signing in did not work"_s);
        return;
    }
    // Joins two conditions into one text: "truecomplete" means the button exists and the document
    // has finished loading, while "falsecomplete" or "trueinteractive" does not match.
    const QString ready = u"String(!!document.getElementById('btnActivarPush')) + document.readyState"_s;
    // Taken before the tap, so that a token line logged earlier cannot pass for the answer to this
    // one.
    const qsizetype mark = m_app.lineMark();
    if (m_app.waitForScriptText(kProfileView, ready, u"truecomplete"_s, kStepTimeoutMs) != u"truecomplete"
        || !m_app.tap(QString(kProfileView), u"#btnActivarPush"_s)
        || !m_app.waitForLineSince(mark, u"PUSH TOKEN enviado al servidor (cliente): 200"_s, kStepTimeoutMs)) {
        reply.fail(u"the push subscription did not reach the service"_s);
        return;
    }
    if (!selectTab(0)) {
        reply.fail(u"the Explore tab did not come back"_s);
        return;
    }
    reply.ok();
}

// Sends one message at a time through the demo service and waits for its answer. A success means
// the service replied 200; whether the app showed the notification is not checked here.
void WorkingDay::pushes(int count)
{
    Reply reply(u"pushes"_s);
    QNetworkAccessManager network;
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        // Runs on across commands: "pushes 2" followed by "pushes 3" sends numbers 1 and 2, then
        // 3, 4 and 5. Title and badge both carry it.
        ++m_pushesSent;
        const QJsonObject message{
            {u"title"_s, u"Recordatorio %1"_s.arg(m_pushesSent)},
            {u"body"_s, u"Cita de las 10:00"_s},
            {u"badge"_s, m_pushesSent},
            {u"mt_url"_s, m_origin.toString(QUrl::StripTrailingSlash) + u"/turnos"_s},
            {u"mt_fg_banner"_s, u"1"_s},
            {u"mt_fg_sonido"_s, u"0"_s},
        };
        QNetworkRequest request(QUrl(m_origin.toString(QUrl::StripTrailingSlash) + u"/__test/push-send"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        // Owned per round, so the reply is deleted even when it never finished, and before the
        // network manager goes at the end of the function.
        std::unique_ptr<QNetworkReply> sent(
            network.post(request, QJsonDocument(message).toJson(QJsonDocument::Compact)));
        const bool answered = waitUntil([&sent] { return sent->isFinished(); }, kStepTimeoutMs);
        // An answer without an HTTP status, as after a refused connection, reads as 0 and counts
        // as a failure.
        if (!answered || sent->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            ++failures;
    }
    reply.add(u"sent"_s, count).add(u"failures"_s, failures).ok();
}

// Nothing here takes the network away: it must be gone before the command, or the reload brings
// the page back and the wait for the offline screen runs out.
void WorkingDay::drop()
{
    Reply reply(u"drop"_s);
    auto *explore = m_app.find<WebViewPage>(u"explorePageController"_s);
    auto *tabs = m_app.find<Tabs>(u"tabs"_s);
    if (!explore || !tabs || m_pages.depth() != 1 || tabs->selectedIndex() != 0) {
        reply.fail(u"the Explore tab is not on show"_s);
        return;
    }
    // The user reloads the page on show (F5): without a network, the
    // offline screen shows.
    if (!waitUntil([explore] { return !explore->loading(); }, kStepTimeoutMs)) {
        reply.fail(u"the Explore page never settled"_s);
        return;
    }
    QTest::keyClick(m_app.window(), Qt::Key_F5);
    // Wants the page's offline state and a visible retry button together, since that button is
    // what recover clicks.
    const bool offline = waitUntil(
        [&] {
            auto *retry = m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s);
            return explore->offline() && retry && retry->isVisible();
        },
        kStepTimeoutMs);
    if (!offline) {
        // The app's own account of it, for stderr.log.
        qWarning("%s", qPrintable(m_app.lastLines()));
        reply.fail(u"the offline screen did not show"_s);
        return;
    }
    reply.ok();
}

void WorkingDay::recover()
{
    Reply reply(u"recover"_s);
    auto *explore = m_app.find<WebViewPage>(u"explorePageController"_s);
    auto *retry = m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s);
    if (!explore || !retry) {
        reply.fail(u"no offline screen to retry from"_s);
        return;
    }
    // The page must come back at exactly this address, the start page of the origin.
    const QString start = m_origin.toString(QUrl::StripTrailingSlash) + u"/"_s;
    // The screen takes a click once its busy guard is over.
    const bool back = waitUntil(
        [&] {
            // Runs on each check while the page is still offline, so a click the screen ignored is
            // followed by another.
            if (explore->offline() && retry && retry->isVisible())
                m_app.click(retry);
            // Fetched again after the click, which may have removed the button; the next check
            // then sees null or the current one.
            retry = m_app.findIn<QQuickItem>(u"explorePage"_s, u"retryButton"_s);
            // Until the offline screen has gone, it takes the clicks; the
            // screen goes at the click, before the page's load starts, and
            // a click on the page then would be lost with its document.
            return !explore->offline() && !explore->reloading() && !explore->loading() && explore->currentUrl() == start
                   && !m_app.findIn(u"explorePage"_s, u"noInternet"_s);
        },
        kStepTimeoutMs, 500);
    if (!back) {
        qWarning("%s", qPrintable(m_app.lastLines()));
        reply.fail(u"the page did not come back"_s);
        return;
    }
    reply.ok();
}

// Each round minimizes the window, restores it and pauses. A round that could not be minimized is
// still restored, so the next one starts from a normal window.
void WorkingDay::minimize(int count)
{
    Reply reply(u"minimize"_s);
    QQuickWindow *window = m_app.window();
    if (!window) {
        reply.fail(u"no window"_s);
        return;
    }
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        window->showMinimized();
        const bool minimized =
            waitUntil([window] { return window->windowStates().testFlag(Qt::WindowMinimized); }, kStepTimeoutMs);
        // Back on screen once a frame has been drawn: a person clicks on what
        // they see.
        bool drawn = false;
        // Connected before the window is shown again, so the first frame after the restore is not
        // missed.
        const QMetaObject::Connection frames =
            QObject::connect(window, &QQuickWindow::frameSwapped, window, [&drawn] { drawn = true; });
        window->showNormal();
        window->raise();
        window->requestActivate();
        const bool restored = waitUntil(
            [window, &drawn] {
                // A frame alone does not prove the restore, so the window must also be exposed and
                // no longer marked as minimized.
                return drawn && window->isExposed() && !window->windowStates().testFlag(Qt::WindowMinimized);
            },
            kStepTimeoutMs);
        // The handler writes to drawn, which ends with this round, so it must not outlive it.
        QObject::disconnect(frames);
        // A person looks before clicking again; a click within a few hundred
        // ms of the restore can be lost (the engine's view is not yet taking
        // input again).
        waitUntil([] { return false; }, kLookAgainMs);
        // Adds at most one failure per round, even when both minimizing and restoring failed.
        failures += minimized && restored ? 0 : 1;
    }
    reply.add(u"times"_s, count).add(u"failures"_s, failures).ok();
}

} // namespace ordalis::bench
