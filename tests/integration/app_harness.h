#pragma once

#include "shell/console.h"
#include "platform/web_view_commands.h"

#include <QPointF>
#include <QQmlApplicationEngine>
#include <QString>

#include <memory>

class QQuickItem;
class QQuickWindow;

namespace ordalis {
class MainWindow;
}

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
    T *find(const QString &objectName) const { return qobject_cast<T *>(find(objectName)); }

    const ConsoleCapture &console() const { return m_console; }
    // Waits until a captured console line contains text; true if it did.
    bool waitForLine(const QString &text, int timeoutMs = 15000) const;
    int countLines(const QString &text) const { return int(m_console.linesContaining(text).size()); }

    // Runs a script in the web view with that objectName and waits for it.
    ScriptResult runScript(const QString &webViewName, const QString &script, int timeoutMs = 10000) const;

    // A left click in the middle of a visible item.
    void click(QQuickItem *item) const;

private:
    ConsoleCapture m_console;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    std::unique_ptr<MainWindow> m_mainWindow;
};

} // namespace ordalis::testing

// A main() for integration tests: the web engine must be set up before the
// application object exists.
#define ORDALIS_INTEGRATION_MAIN(TestObject)                                                      \
    int main(int argc, char *argv[])                                                              \
    {                                                                                             \
        ordalis::testing::prepareProcess();                                                       \
        QGuiApplication app(argc, argv);                                                          \
        ordalis::testing::prepareApplication();                                                   \
        TestObject test;                                                                          \
        return QTest::qExec(&test, argc, argv);                                                   \
    }

namespace ordalis::testing {
void prepareProcess();
void prepareApplication();
} // namespace ordalis::testing
