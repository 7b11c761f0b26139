#pragma once

#include "base/console.h"
#include "platform/web_view_commands.h"

#include <QPoint>
#include <QPointF>
#include <QQmlApplicationEngine>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QQuickItem;
class QQuickWindow;

namespace ordalis {
class DeferredAppContent;
class MainWindow;
class WebViewAdapter;
} // namespace ordalis

namespace ordalis::testing {

// The real app (host window, App library, web engine) in the test process,
// pointed at an origin, with its console lines captured.
class AppHarness
{
public:
    AppHarness();
    ~AppHarness();

    // Loads the main window against origin. Returns false on QML errors.
    bool start(const QString &origin);

    QQuickWindow *window() const;
    // The first object with that objectName, or null.
    QObject *find(const QString &objectName) const;
    template <typename T>
    T *find(const QString &objectName) const
    {
        return qobject_cast<T *>(find(objectName));
    }
    // The first object with objectName inside the object named scopeName:
    // both tab pages have an offline screen with the same names.
    QObject *findIn(const QString &scopeName, const QString &objectName) const;
    template <typename T>
    T *findIn(const QString &scopeName, const QString &objectName) const
    {
        return qobject_cast<T *>(findIn(scopeName, objectName));
    }

    const ConsoleCapture &console() const { return m_console; }
    // Waits until a captured console line contains text; true if it did.
    bool waitForLine(const QString &text, int timeoutMs = 15000) const;
    int countLines(const QString &text) const { return int(m_console.linesContaining(text).size()); }
    // Marks the lines captured so far, so that a test can wait for the lines
    // its own action caused and ignore older ones.
    qsizetype lineMark() const { return m_console.lines().size(); }
    QStringList linesSince(qsizetype mark, const QString &text) const;
    // The last captured lines, one per line: what a failing check prints.
    QString lastLines(int count = 15) const;
    bool waitForLineSince(qsizetype mark, const QString &text, int timeoutMs = 15000) const;
    // Runs the event loop as the app's own loop does, events as they come,
    // until done() holds or timeoutMs has passed; true if it held. QTest's
    // waits run one pass of events every 10 ms, in which the engine's side
    // of the pages gets one task: about a hundred a second, fewer while the
    // window draws an animation, too few for a view to load a page then.
    static bool runUntil(const std::function<bool()> &done, int timeoutMs);

    // Runs a script in the web view with that objectName and waits for it.
    ScriptResult runScript(const QString &webViewName, const QString &script, int timeoutMs = 10000) const;
    // The same in a view found otherwise (a pushed page's).
    static ScriptResult runScript(WebViewAdapter *adapter, const QString &script, int timeoutMs = 10000);
    // Runs the script again and again until its text form is expected or
    // the time is up; returns the last text seen. Each run waits for the
    // page, so a deadline bounds the whole wait, not a count of tries.
    QString waitForScriptText(const QString &webViewName, const QString &script, const QString &expected,
                              int timeoutMs = 30000) const;
    // Starts a script and returns at once: for scripts that block on a
    // script dialog until the test answers it.
    bool startScript(const QString &webViewName, const QString &script) const;
    // Loads url in the web view through its adapter, as its controller does:
    // the navigation goes through the controller's decision.
    bool load(const QString &webViewName, const QUrl &url) const;
    WebViewAdapter *adapter(const QString &webViewName) const;

    // The root navigator's stack: 1 when only the tabs are on it.
    int depth() const;
    QQuickItem *topPage() const;
    // The page controller of the top page, null on the tabs.
    QObject *topController() const;
    // A page slides in or out.
    bool navigatorBusy() const;
    // Goes back with the keyboard, a page at a time, until the tabs show and
    // nothing slides; false if a step did not happen in time.
    bool backToTabs() const;
    // The stack reached depth and its top page finished loading; on a
    // timeout the app's last lines are printed.
    bool waitForTopPage(int depth, int timeoutMs) const;

    // With ORDALIS_SCREENSHOT_DIR set, saves the window as the user sees it
    // now as <dir>/<name>.png; false only if that failed.
    bool saveScreenshot(const QString &name) const;

    // A left click in the middle of a visible item.
    void click(QQuickItem *item) const;
    // A left click at a point of the window, once the launch overlay lets
    // clicks through.
    void clickAt(QPoint windowPoint) const;
    // The launch overlay is gone or fading (it takes no clicks then).
    bool waitForLaunchOverlayToLetClicksThrough(int timeoutMs = 10000) const;
    // A user's real click on the first element matching selector in a web
    // view (scrolled into sight first); false if there is no such element.
    // Unlike a click by script, it is a user's gesture.
    bool tap(QQuickItem *webView, const QString &selector) const;
    bool tap(const QString &webViewName, const QString &selector) const;
    // A real click in the Explore tab once it has settled (a case before
    // may have asked for its reload), or in the top pushed page.
    bool tapInExplore(const QString &selector, int timeoutMs) const;
    bool tapInTopPage(const QString &selector) const;
    // A file field (#mtCampoArchivo, with attributes such as "multiple" or
    // "accept='.pdf'") in the Explore page's top left corner: the page
    // counts its changes in window.__cambios and reads the first file it
    // gets into window.__leido ("name:content").
    bool addFileField(const QString &attributes) const;
    // The user's click on the entry of an open popup menu whose text is
    // label, the pointer resting on it first as the user's does; true once
    // the menu has closed.
    bool chooseMenuEntry(QObject *menu, const QString &label) const;

private:
    ConsoleCapture m_console;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<DeferredAppContent> m_content;
};

} // namespace ordalis::testing

// A main() for integration tests: the web engine must be set up before the
// application object exists.
#define ORDALIS_INTEGRATION_MAIN(TestObject)                                                                           \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        ordalis::testing::prepareProcess();                                                                            \
        QGuiApplication app(argc, argv);                                                                               \
        ordalis::testing::prepareApplication();                                                                        \
        TestObject test;                                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

namespace ordalis::testing {
void prepareProcess();
void prepareApplication();

// text as a JavaScript string literal, quotes and escapes included.
QString jsStringLiteral(const QString &text);

// A popup menu's entries, in order (null where the menu has none made).
QList<QQuickItem *> popupMenuItems(QObject *menu);

// How many refusals log lines account for: one each, plus the repeats a
// summary line counts ("... (y N mas en 1 s)").
int refusalsAccountedFor(const QStringList &lines);

// The texts of item and of its visible items below it, in the order of
// the tree: what the user reads there.
QStringList shownTexts(const QQuickItem *item);

// Kills (SIGKILL) the web engine's render process with that id; false when
// the id is not one of the engine's helper processes or the kill failed.
bool killRenderProcess(qint64 pid);
} // namespace ordalis::testing
