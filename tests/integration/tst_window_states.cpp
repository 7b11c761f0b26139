// The window's size and place are the user's once it has its first shape:
// maximised, full screen and back, through the window manager (openbox) and
// the app's own key, read back from the X server a while later, when an app
// that fits its window again would long have done so.
#include "app_harness.h"
#include "demo_service_process.h"
#include "x11_desktop.h"

#include <QQuickWindow>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace ordalis::testing;

namespace {

// How long a state must hold: a window that fits itself again does so
// within a few frames.
constexpr int kHoldMs = 1000;

enum class Gesture {
    // A double click on the title bar: openbox's maximise toggle.
    TitleBarDoubleClick,
    // The window manager's own request, as a task bar or a key binding sends it.
    WindowManagerMaximise,
    WindowManagerFullScreen,
    // The app's key.
    F11,
};

QString describe(const std::optional<QRect> &rect)
{
    if (!rect)
        return u"<unknown>"_s;
    return u"%1,%2 %3x%4"_s.arg(rect->x()).arg(rect->y()).arg(rect->width()).arg(rect->height());
}

bool sameRect(const std::optional<QRect> &a, const QRect &b)
{
    return a && qAbs(a->x() - b.x()) <= 1 && qAbs(a->y() - b.y()) <= 1 && qAbs(a->width() - b.width()) <= 1
           && qAbs(a->height() - b.height()) <= 1;
}

} // namespace

class WindowStatesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_service.start());
        QVERIFY(m_app.start(m_service.origin()));
        QQuickWindow *window = m_app.window();
        m_id = window->winId();
        // The first shape, once the window manager has framed the window.
        QTRY_VERIFY_WITH_TIMEOUT(frameExtents(m_id).top() > 0, 5000);
        const QRect usable = window->screen()->availableGeometry();
        QTRY_VERIFY_WITH_TIMEOUT(
            usable.contains(window->frameGeometry()) && window->frameGeometry().height() >= usable.height() - 1, 5000);
        QVERIFY(qAbs(window->width() - window->height() * 9.0 / 16.0) <= 1.0);
        m_fitted = clientGeometry(m_id).value_or(QRect());
        QVERIFY(!m_fitted.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), m_id, 5000);
        QVERIFY(m_app.waitForLaunchOverlayToLetClicksThrough());
    }

    void maximisedStaysMaximised_data()
    {
        QTest::addColumn<Gesture>("gesture");
        QTest::newRow("title bar double click") << Gesture::TitleBarDoubleClick;
        QTest::newRow("window manager's request") << Gesture::WindowManagerMaximise;
    }

    void maximisedStaysMaximised()
    {
        QFETCH(Gesture, gesture);
        QVERIFY(perform(gesture, true));
        QTRY_VERIFY_WITH_TIMEOUT(isMaximised(), 5000);
        QTest::qWait(kHoldMs);
        QVERIFY2(isMaximised(), qPrintable(netWmState(m_id).join(u' ')));
        // The whole usable area, less what the window manager draws around it.
        const QRect expected = m_app.window()->screen()->availableGeometry().marginsRemoved(frameExtents(m_id));
        QVERIFY2(sameRect(clientGeometry(m_id), expected),
                 qPrintable(describe(clientGeometry(m_id)) + u" instead of "_s + describe(expected)));
        QVERIFY(m_app.window()->windowStates().testFlag(Qt::WindowMaximized));
        if (gesture == Gesture::TitleBarDoubleClick)
            QVERIFY(saveScreen(u"window-maximised"_s));

        // Restored, the window has its first shape again.
        QVERIFY(perform(gesture, false));
        QTRY_VERIFY_WITH_TIMEOUT(!isMaximised() && sameRect(clientGeometry(m_id), m_fitted), 5000);
        QTest::qWait(kHoldMs);
        QVERIFY2(sameRect(clientGeometry(m_id), m_fitted),
                 qPrintable(describe(clientGeometry(m_id)) + u" instead of "_s + describe(m_fitted)));
    }

    void fullScreenAndBack_data()
    {
        QTest::addColumn<Gesture>("enter");
        QTest::addColumn<bool>("fromMaximised");
        QTest::newRow("F11, then F11") << Gesture::F11 << false;
        QTest::newRow("window manager's request, then F11") << Gesture::WindowManagerFullScreen << false;
        QTest::newRow("F11 on a maximised window, then F11") << Gesture::F11 << true;
    }

    void fullScreenAndBack()
    {
        QFETCH(Gesture, enter);
        QFETCH(bool, fromMaximised);
        if (fromMaximised) {
            QVERIFY(perform(Gesture::WindowManagerMaximise, true));
            QTRY_VERIFY_WITH_TIMEOUT(isMaximised(), 5000);
        }
        QVERIFY(perform(enter, true));
        const QRect screen = m_app.window()->screen()->geometry();
        QTRY_VERIFY_WITH_TIMEOUT(netWmState(m_id).contains(u"FULLSCREEN"_s), 5000);
        QTest::qWait(kHoldMs);
        QVERIFY2(netWmState(m_id).contains(u"FULLSCREEN"_s), qPrintable(netWmState(m_id).join(u' ')));
        QVERIFY2(sameRect(clientGeometry(m_id), screen),
                 qPrintable(describe(clientGeometry(m_id)) + u" instead of "_s + describe(screen)));

        // F11 leaves full screen for the state before it.
        QVERIFY(perform(Gesture::F11, false));
        QTRY_VERIFY_WITH_TIMEOUT(!netWmState(m_id).contains(u"FULLSCREEN"_s), 5000);
        if (fromMaximised) {
            QTRY_VERIFY_WITH_TIMEOUT(isMaximised(), 5000);
            QVERIFY(perform(Gesture::WindowManagerMaximise, false));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!isMaximised() && sameRect(clientGeometry(m_id), m_fitted), 5000);
        QTest::qWait(kHoldMs);
        QVERIFY2(sameRect(clientGeometry(m_id), m_fitted),
                 qPrintable(describe(clientGeometry(m_id)) + u" instead of "_s + describe(m_fitted)));
    }

private:
    bool isMaximised() const
    {
        const QStringList state = netWmState(m_id);
        return state.contains(u"MAXIMIZED_VERT"_s) && state.contains(u"MAXIMIZED_HORZ"_s);
    }

    // The gesture that enters a state (on) or leaves it.
    bool perform(Gesture gesture, bool on) const
    {
        const QString id = QString::number(m_id);
        switch (gesture) {
        case Gesture::TitleBarDoubleClick: {
            const std::optional<QRect> client = clientGeometry(m_id);
            const QMargins frame = frameExtents(m_id);
            if (!client || frame.top() <= 0)
                return false;
            const QPoint title(client->center().x(), client->top() - frame.top() / 2);
            return runDesktopTool(u"xdotool"_s, {u"mousemove"_s, QString::number(title.x()), QString::number(title.y()),
                                                 u"click"_s, u"--repeat"_s, u"2"_s, u"--delay"_s, u"80"_s, u"1"_s})
                .has_value();
        }
        case Gesture::WindowManagerMaximise:
            return runDesktopTool(u"wmctrl"_s, {u"-i"_s, u"-r"_s, id, u"-b"_s,
                                                (on ? u"add"_s : u"remove"_s) + u",maximized_vert,maximized_horz"_s})
                .has_value();
        case Gesture::WindowManagerFullScreen:
            return runDesktopTool(u"wmctrl"_s,
                                  {u"-i"_s, u"-r"_s, id, u"-b"_s, (on ? u"add"_s : u"remove"_s) + u",fullscreen"_s})
                .has_value();
        case Gesture::F11:
            // A real key on the keyboard, to the window that has the focus.
            return activeWindow() == m_id && runDesktopTool(u"xdotool"_s, {u"key"_s, u"F11"_s}).has_value();
        }
        return false;
    }

    // The whole screen as the user sees it, title bar included.
    bool saveScreen(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("ORDALIS_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return true;
        QTest::qWait(400);
        return m_app.window()->screen()->grabWindow(0).save(folder + u'/' + name + u".png"_s);
    }

    DemoServiceProcess m_service;
    AppHarness m_app;
    WId m_id = 0;
    QRect m_fitted;
};

ORDALIS_INTEGRATION_MAIN(WindowStatesTest)
#include "tst_window_states.moc"
