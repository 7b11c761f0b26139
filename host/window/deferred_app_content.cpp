#include "window/deferred_app_content.h"

#include <QQuickWindow>

namespace ordalis {

DeferredAppContent::DeferredAppContent(QQuickWindow *window, std::function<void()> beforeContent, QObject *parent)
    : QObject(parent), m_window(window), m_beforeContent(std::move(beforeContent))
{
    if (!m_window)
        return;
    // Swapped on the render thread with a threaded render loop: the views
    // are made on this one, a turn later.
    connect(m_window, &QQuickWindow::frameSwapped, this, &DeferredAppContent::create, Qt::QueuedConnection);
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(kFallbackMs);
    connect(&m_fallback, &QTimer::timeout, this, &DeferredAppContent::create);
    m_fallback.start();
}

void DeferredAppContent::create()
{
    if (m_created || !m_window)
        return;
    m_created = true;
    m_fallback.stop();
    disconnect(m_window, &QQuickWindow::frameSwapped, this, &DeferredAppContent::create);
    if (m_beforeContent)
        m_beforeContent();
    QObject *loader = m_window->findChild<QObject *>(QLatin1StringView(kLoaderName));
    if (!loader || !loader->setProperty("active", true))
        qWarning("The window has no %s to make the app's views", kLoaderName);
    emit contentCreated();
}

} // namespace ordalis
