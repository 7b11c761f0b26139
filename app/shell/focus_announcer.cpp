#include "focus_announcer.h"

#include <QAccessible>

namespace ordalis {

void FocusAnnouncer::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    m_target = target;
    emit targetChanged();
}

void FocusAnnouncer::announce()
{
    if (!m_target || !m_target->hasActiveFocus())
        return;
    QAccessibleEvent focused(m_target, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}

} // namespace ordalis
