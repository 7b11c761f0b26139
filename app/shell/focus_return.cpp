#include "focus_return.h"

#include <QList>
#include <QQuickWindow>

namespace ordalis {

namespace {

// Every overlay's, to tell one's inside from another's (all on the UI thread).
QList<const FocusReturn *> &allReturns()
{
    static QList<const FocusReturn *> returns;
    return returns;
}

} // namespace

FocusReturn::FocusReturn(QObject *parent) : QObject(parent)
{
    allReturns().append(this);
}

FocusReturn::~FocusReturn()
{
    allReturns().removeOne(this);
}

void FocusReturn::setOverlay(QQuickItem *overlay)
{
    if (m_overlay == overlay)
        return;
    m_overlay = overlay;
    emit overlayChanged();
}

bool FocusReturn::holds(const QQuickItem *item) const
{
    return m_overlay && item && (item == m_overlay || m_overlay->isAncestorOf(item));
}

const FocusReturn *FocusReturn::holderOf(const QQuickItem *item) const
{
    for (const FocusReturn *other : allReturns()) {
        if (other != this && other->holds(item))
            return other;
    }
    return nullptr;
}

void FocusReturn::take()
{
    if (!m_overlay || !m_overlay->window())
        return;
    QQuickItem *focused = m_overlay->window()->activeFocusItem();
    // Opened again while open: it keeps what it had.
    if (holds(focused))
        return;
    if (const FocusReturn *opener = holderOf(focused))
        m_kept = opener->m_kept;
    else
        m_kept = focused;
}

void FocusReturn::giveBack()
{
    QPointer<QQuickItem> target = std::exchange(m_kept, nullptr);
    if (!target || !target->isVisible() || !target->isEnabled())
        return;
    // A closed popup's item has left the window by now.
    QQuickWindow *window = target->window();
    if (!window)
        return;
    const QQuickItem *now = window->activeFocusItem();
    const FocusReturn *holder = holderOf(now);
    if (holder && holder->m_overlay && holder->m_overlay->isVisible())
        return;
    target->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace ordalis
