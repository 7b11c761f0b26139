#include "mouse_back_button.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace ordalis {

MouseBackButton::MouseBackButton(QObject *parent) : QObject(parent)
{
    // On the application rather than the window: the window's own filters
    // are asked newest first, and one set there after this one took the
    // back button's press before it came here.
    QCoreApplication::instance()->installEventFilter(this);
}

void MouseBackButton::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    emit windowChanged();
}

void MouseBackButton::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

bool MouseBackButton::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched != m_window || !m_window)
        return QObject::eventFilter(watched, event);
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (m_enabled && (press || type == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        // The whole click is the app's: the page below sees none of it.
        if (type == QEvent::MouseButtonPress)
            emit pressed();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ordalis
