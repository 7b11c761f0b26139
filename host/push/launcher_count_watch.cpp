#include "push/launcher_count_watch.h"

#include "shell/tabs.h"

#include <QQuickWindow>

namespace ordalis {

namespace {
constexpr int kProfileTab = 1;
} // namespace

LauncherCountWatch::LauncherCountWatch(QQuickWindow *window, std::function<void()> seen, QObject *parent)
    : QObject(parent), m_window(window), m_seen(std::move(seen))
{
    if (m_window)
        connect(m_window, &QWindow::activeChanged, this, &LauncherCountWatch::check);
}

Tabs *LauncherCountWatch::tabs()
{
    if (!m_tabs && m_window) {
        m_tabs = m_window->findChild<Tabs *>();
        if (m_tabs)
            connect(m_tabs, &Tabs::redrawn, this, &LauncherCountWatch::check);
    }
    return m_tabs;
}

void LauncherCountWatch::check()
{
    Tabs *host = tabs();
    if (m_window && m_window->isActive() && host && host->selectedIndex() == kProfileTab && m_seen)
        m_seen();
}

} // namespace ordalis
