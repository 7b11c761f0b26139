// A notification clicked on the desktop's own notification server (dunst)
// brings a minimised window back: un-minimised, raised and active in the
// window manager's (openbox) eyes, with the notification's page open.
#include "app_harness.h"
#include "demo_service_process.h"
#include "launch/app_delegate.h"
#include "launch/application_activation.h"
#include "push/mt_push_bridge.h"
#include "shell/tabs.h"
#include "x11_desktop.h"

#include <QDBusConnection>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using namespace ordalis;
using namespace ordalis::testing;

namespace {

constexpr int kSlow = 20000;

// The window's ICCCM state as the window manager set it: "Normal" or "Iconic".
QString wmState(WId window)
{
    const QString text =
        runDesktopTool(u"xprop"_s, {u"-id"_s, QString::number(window), u"WM_STATE"_s}).value_or(QString());
    const qsizetype at = text.indexOf(u"window state: "_s);
    return at < 0 ? QString() : text.mid(at + 14).section(u'\n', 0, 0).trimmed();
}

int shownByDunst()
{
    return runDesktopTool(u"dunstctl"_s, {u"count"_s, u"displayed"_s}).value_or(QString()).toInt();
}

} // namespace

class NotificationRaiseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The user allowed notifications earlier.
        QSettings().setValue(u"push/authorization"_s, u"authorized"_s);
        QVERIFY(m_service.start());
        m_delegate = std::make_unique<AppDelegate>(QDBusConnection::sessionBus());
        m_delegate->applicationDidFinishLaunching();
        QVERIFY(m_app.start(m_service.origin()));
        m_delegate->activation().setWindow(m_app.window());
        QTRY_VERIFY_WITH_TIMEOUT(m_app.window()->frameMargins().top() > 0, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), m_app.window()->winId(), 5000);
        // The push channel is open once the app's views exist.
        QVERIFY(m_app.waitForLine(u"[MT TAB BUILD] currentUrl=\""_s + m_service.origin() + u"/\""_s, kSlow));
    }

    void clickRaisesTheMinimisedWindow()
    {
        QQuickWindow *window = m_app.window();
        const WId id = window->winId();
        QVERIFY(runDesktopTool(u"xdotool"_s, {u"windowminimize"_s, QString::number(id)}));
        QTRY_COMPARE_WITH_TIMEOUT(wmState(id), u"Iconic"_s, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(activeWindow() != id, 5000);

        const QString url = m_service.origin() + u"/turnos"_s;
        m_delegate->pushBridge().messageReceived(
            (u"{\"title\":\"Cita confirmada\",\"body\":\"Hoy a las 10:00\",\"mt_url\":\""_s + url + u"\"}"_s).toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(shownByDunst(), 1, kSlow);

        // The user opens it on the notification server.
        const qsizetype mark = m_app.lineMark();
        QVERIFY(runDesktopTool(u"dunstctl"_s, {u"action"_s, u"0"_s}));
        QVERIFY2(m_app.waitForLineSince(mark, u"PUSH TAP: "_s + url, kSlow), qPrintable(m_app.lastLines()));
        QTRY_COMPARE_WITH_TIMEOUT(wmState(id), u"Normal"_s, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), id, 5000);
        QVERIFY(!window->windowStates().testFlag(Qt::WindowMinimized));
        auto *tabs = m_app.find<Tabs>(u"tabs"_s);
        QVERIFY(tabs);
        QTRY_COMPARE_WITH_TIMEOUT(tabs->selectedIndex(), 1, kSlow);
    }

private:
    DemoServiceProcess m_service;
    std::unique_ptr<AppDelegate> m_delegate;
    AppHarness m_app;
};

ORDALIS_INTEGRATION_MAIN(NotificationRaiseTest)
#include "tst_notification_raise.moc"
