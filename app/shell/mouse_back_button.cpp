#include "mouse_back_button.h"

#include <QMouseEvent>

namespace ordalis {

MouseBackButton::MouseBackButton(QObject *parent) : QObject(parent)
{}

void MouseBackButton::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (window)
        window->installEventFilter(this);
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
