#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace ordalis {

class AppDelegate;

// A run the session bus started for a call (a push message, a launcher's
// Activate, a notification's click): the push services answer at once and
// nothing is on screen until a call asks for the window. Without one, the
// run ends once it has been idle a while and none of the notifications it
// showed is still on screen (a click on one must find the app), but never
// later than kLongestLinger.
class BusStartedRun : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kIdle = std::chrono::seconds(10);
    static constexpr std::chrono::milliseconds kLongestLinger = std::chrono::minutes(15);

    // makeWindow makes the window, once; the run then goes on as a
    // launched one. The idle time can be set with ORDALIS_IDLE_QUIT_MS.
    BusStartedRun(AppDelegate &delegate, std::function<void()> makeWindow, QObject *parent = nullptr);

    bool windowMade() const { return m_windowMade; }

private:
    void windowWanted();
    void idleOver();

    AppDelegate &m_delegate;
    std::function<void()> m_makeWindow;
    QTimer m_idle;
    QElapsedTimer m_lingering;
    bool m_windowMade = false;
};

} // namespace ordalis
