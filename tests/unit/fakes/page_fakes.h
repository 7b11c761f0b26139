#pragma once

// Fakes of the web view and the platform services for the page controller
// tests (tab pages and pushed pages).

#include "base/console.h"
#include "platform/connectivity.h"
#include "platform/haptics.h"
#include "platform/page_navigator.h"
#include "platform/page_services.h"
#include "platform/url_launcher.h"
#include "platform/web_view_commands.h"
#include "recording_share_sheet.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace ordalis::test {

// Records commands; scripts that want their result wait in a queue until the
// test answers them, as the real view answers later on the event loop.
class FakeWebView : public WebViewCommands
{
public:
    struct Load
    {
        QUrl url;
        QByteArray acceptLanguage;
    };
    struct PendingScript
    {
        QString source;
        ScriptCallback done;
    };

    QList<Load> loads;
    int reloads = 0;
    int cacheClears = 0;
    QStringList scripts;              // every script run, in order
    QStringList scriptsWithoutResult; // those started without waiting
    QList<PendingScript> pending;

    void load(const QUrl &url, const QByteArray &acceptLanguage = {}) override { loads.append({url, acceptLanguage}); }
    void reload() override { ++reloads; }
    void runScript(const QString &source, ScriptCallback done = {}) override
    {
        scripts.append(source);
        if (done)
            pending.append({source, std::move(done)});
        else
            scriptsWithoutResult.append(source);
    }
    // The document on show: the last load's, unless a test puts another.
    QUrl document;
    int stops = 0;
    QUrl documentUrl() const override
    {
        if (!document.isEmpty())
            return document;
        return loads.isEmpty() ? QUrl() : loads.constLast().url;
    }
    void stop() override { ++stops; }
    // The view's history: whether it has a page before and after, and the
    // steps taken.
    bool hasBack = false;
    bool hasForward = false;
    int backs = 0;
    int forwards = 0;
    bool canGoBack() const override { return hasBack; }
    bool canGoForward() const override { return hasForward; }
    void goBack() override { ++backs; }
    void goForward() override { ++forwards; }
    void clearCaches() override { ++cacheClears; }

    // Completes the oldest waiting script; returns its source.
    QString answerNext(const ScriptResult &result = {})
    {
        PendingScript next = pending.takeFirst();
        next.done(result);
        return next.source;
    }
    int pendingCount(const QString &source) const
    {
        int count = 0;
        for (const PendingScript &p : pending)
            count += p.source == source ? 1 : 0;
        return count;
    }
    // Completes the oldest waiting run of source; false when none waits.
    bool answer(const QString &source, const ScriptResult &result)
    {
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending[i].source == source) {
                PendingScript next = pending.takeAt(i);
                next.done(result);
                return true;
            }
        }
        return false;
    }
    // Takes the oldest waiting run of source without answering it.
    PendingScript take(const QString &source)
    {
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending[i].source == source)
                return pending.takeAt(i);
        }
        return {};
    }
    static ScriptResult value(const QVariant &v) { return {true, v, {}}; }
    static ScriptResult thrown(const QString &error) { return {false, {}, error}; }
};

// Answers from a queue of connection-kind lists, then with `steady`.
class FakeConnectivity : public Connectivity
{
public:
    mutable QList<QStringList> answers;
    QStringList steady{QStringLiteral("wifi")};
    mutable int calls = 0;

    QStringList connectionKinds() const override
    {
        ++calls;
        return answers.isEmpty() ? steady : answers.takeFirst();
    }
};

class RecordingHaptics : public Haptics
{
public:
    QList<HapticKind> played;
    void play(HapticKind kind) override { played.append(kind); }
};

class RecordingUrlLauncher : public UrlLauncher
{
public:
    QList<QUrl> opened;
    bool openExternal(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

class FakeNavigator : public PageNavigator
{
public:
    struct Push
    {
        QUrl url;
        bool explore = false;
        bool userGesture = false;
        std::function<void()> onSwitchNegocio;
        std::function<void()> onRecargarPadre;
    };
    bool topMost = true;
    // The navigator refuses every push (a full stack).
    bool refusing = false;
    QList<Push> pushes;

    bool tabsAreTopMost() const override { return topMost; }
    std::optional<QString> pushRefusal(const QUrl &url, bool) const override
    {
        if (refusing)
            return QStringLiteral("PUSH LIMITADO (prueba): ") + url.toString();
        return std::nullopt;
    }
    bool pushExplorePage(const QUrl &url, bool userGesture, std::function<void()> onSwitchNegocio,
                         std::function<void()> onRecargarPadre) override
    {
        if (refusing)
            return false;
        pushes.append({url, true, userGesture, std::move(onSwitchNegocio), std::move(onRecargarPadre)});
        return true;
    }
    bool pushPerfilPage(const QUrl &url, bool userGesture, std::function<void()> onRecargarPadre) override
    {
        if (refusing)
            return false;
        pushes.append({url, false, userGesture, {}, std::move(onRecargarPadre)});
        return true;
    }
};

class FakeDialogs : public JsDialogPresenter
{
public:
    struct Shown
    {
        JsDialogRequest request;
        bool enterAccepts = false;
        std::function<void(const JsDialogAnswer &)> reply;
    };
    QList<Shown> shown;

    void present(const JsDialogRequest &request, bool enterAccepts,
                 std::function<void(const JsDialogAnswer &)> reply) override
    {
        shown.append({request, enterAccepts, std::move(reply)});
    }
};

// One page's view and services.
struct PageFakes
{
    FakeWebView view;
    FakeConnectivity connectivity;
    RecordingHaptics haptics;
    RecordingUrlLauncher launcher;
    FakeNavigator navigator;
    FakeDialogs dialogs;
    RecordingShareSheet shareSheet;

    PageServices services() { return {&connectivity, &haptics, &launcher, &navigator, &dialogs, &shareSheet}; }
};

// The messages of captured log lines, without their "[time] [MT] " or
// "[MT PERFIL] " prefix.
inline QStringList logMessages(const ConsoleCapture &console)
{
    QStringList messages;
    static const QString appPrefix = QStringLiteral("] [MT] ");
    static const QString perfilPrefix = QStringLiteral("[MT PERFIL] ");
    for (const QString &line : console.lines()) {
        if (line.startsWith(perfilPrefix))
            messages.append(line.mid(perfilPrefix.size()));
        else if (const qsizetype at = line.indexOf(appPrefix); line.startsWith(u'[') && at > 0)
            messages.append(line.mid(at + appPrefix.size()));
        else
            messages.append(line);
    }
    return messages;
}

} // namespace ordalis::test
