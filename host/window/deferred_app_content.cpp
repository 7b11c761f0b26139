#include "window/deferred_app_content.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace ordalis {

DeferredAppContent::DeferredAppContent(QQuickWindow *window, const QUrl &content, std::function<void()> beforeContent,
                                       QObject *parent)
    : QObject(parent), m_window(window), m_beforeContent(std::move(beforeContent))
{
    if (!m_window)
        return;
    if (QQmlEngine *engine = qmlEngine(m_window))
        m_component = new QQmlComponent(engine, content, QQmlComponent::Asynchronous, this);
    // Swapped on the render thread with a threaded render loop: the views
    // are made on this one, a turn later.
    connect(m_window, &QQuickWindow::frameSwapped, this, &DeferredAppContent::start, Qt::QueuedConnection);
    m_fallback.setSingleShot(true);
    m_fallback.setInterval(kFallbackMs);
    connect(&m_fallback, &QTimer::timeout, this, &DeferredAppContent::start);
    m_fallback.start();
}

bool DeferredAppContent::compiled() const
{
    return m_component && m_component->isReady();
}

void DeferredAppContent::start()
{
    if (m_started || !m_window)
        return;
    m_started = true;
    m_fallback.stop();
    disconnect(m_window, &QQuickWindow::frameSwapped, this, &DeferredAppContent::start);
    if (m_beforeContent)
        m_beforeContent();
    if (m_component && m_component->isLoading())
        connect(m_component, &QQmlComponent::statusChanged, this, &DeferredAppContent::makeViews);
    else
        makeViews();
}

void DeferredAppContent::makeViews()
{
    if (m_created || !m_window || (m_component && m_component->isLoading()))
        return;
    if (!m_component || m_component->isError()) {
        const QString errors = m_component ? m_component->errorString() : QStringLiteral("the window has no engine");
        qWarning("The app's views cannot be made: %s", qPrintable(errors));
        emit contentFailed(errors);
        return;
    }
    QObject *loader = m_window->findChild<QObject *>(QLatin1StringView(kLoaderName));
    if (!loader || !loader->setProperty("sourceComponent", QVariant::fromValue(m_component.data()))
        || !loader->setProperty("active", true)) {
        qWarning("The window has no %s to make the app's views", kLoaderName);
        emit contentFailed(QStringLiteral("no %1 in the window").arg(QLatin1StringView(kLoaderName)));
        return;
    }
    m_created = true;
    emit contentCreated();
}

} // namespace ordalis
