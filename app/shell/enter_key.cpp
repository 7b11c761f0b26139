#include "enter_key.h"

#include <QKeyEvent>

namespace ordalis {

EnterKey::EnterKey(QObject *parent) : QObject(parent)
{
    // Keys go to the item with the focus, then up through its parents: the
    // filter sees both the attachee's own and those its children left.
    if (parent)
        parent->installEventFilter(this);
}

void EnterKey::setClicks(QQuickItem *button)
{
    if (m_clicks == button)
        return;
    m_clicks = button;
    emit clicksChanged();
}

bool EnterKey::isClickingPress(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    return !key->isAutoRepeat() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool EnterKey::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent() || !isClickingPress(event) || !m_clicks)
        return false;
    if (!m_clicks->isVisible() || !m_clicks->isEnabled())
        return false;
    event->accept();
    QMetaObject::invokeMethod(m_clicks, "clicked");
    return true;
}

} // namespace ordalis
