#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QQuickWindow;

namespace ordalis {

class Tabs;

// The launcher count says how many notifications the user has not seen:
// seen once the window is active with the profile tab (where they open)
// on show. Calls `seen` when the window becomes active on that tab, or the
// tab is chosen in the active window.
class LauncherCountWatch : public QObject
{
    Q_OBJECT

public:
    LauncherCountWatch(QQuickWindow *window, std::function<void()> seen, QObject *parent = nullptr);

private:
    void check();
    // The app's tab host, once its views exist.
    Tabs *tabs();

    QPointer<QQuickWindow> m_window;
    QPointer<Tabs> m_tabs;
    std::function<void()> m_seen;
};

} // namespace ordalis
