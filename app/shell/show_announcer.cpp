#include "show_announcer.h"

#include <QAccessible>

namespace ordalis {

ShowAnnouncer::ShowAnnouncer(QObject *parent) : QObject(parent)
{}

void ShowAnnouncer::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    disconnect(m_watch);
    m_target = target;
    if (m_target) {
        m_watch =
            connect(m_target, &QQuickItem::visibleChanged, this, &ShowAnnouncer::announceIfShown, Qt::QueuedConnection);
        // Made while already shown (a view made after its controller had
        // something to show): announced as well, once its bindings are in.
        QMetaObject::invokeMethod(this, &ShowAnnouncer::announceIfShown, Qt::QueuedConnection);
    }
    emit targetChanged();
}

void ShowAnnouncer::announce()
{
    QMetaObject::invokeMethod(this, &ShowAnnouncer::announceIfShown, Qt::QueuedConnection);
}

void ShowAnnouncer::announceIfShown()
{
    if (!m_target || !m_target->isVisible())
        return;
    QAccessibleEvent shown(m_target, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace ordalis
