#include "keys_to_new_page.h"

#include "page_document.h"

#include <QAccessible>

namespace ordalis {

KeysToNewPage::KeysToNewPage(QObject *parent) : QObject(parent)
{
    m_retry.setInterval(50);
    connect(&m_retry, &QTimer::timeout, this, &KeysToNewPage::tryGive);
}

void KeysToNewPage::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    m_view = view;
    emit viewChanged();
}

quint32 KeysToNewPage::rootId() const
{
    QAccessibleInterface *root = pageDocument(m_view);
    return root ? QAccessible::uniqueId(root) : 0;
}

bool KeysToNewPage::newTreeIn() const
{
    // Without assistive technology the engine builds no tree to wait for.
    if (!QAccessible::isActive())
        return true;
    const quint32 root = rootId();
    return root != 0 && root != m_oldRoot;
}

void KeysToNewPage::expect()
{
    m_retry.stop();
    m_oldRoot = rootId();
    if (!m_waiting) {
        m_waiting = true;
        emit waitingChanged();
    }
}

void KeysToNewPage::pageLoaded()
{
    if (!m_waiting)
        return;
    m_tries = 0;
    tryGive();
}

void KeysToNewPage::tryGive()
{
    if (newTreeIn() || ++m_tries > kTriesEvery50Ms) {
        give();
        return;
    }
    m_retry.start();
}

void KeysToNewPage::give()
{
    m_retry.stop();
    m_waiting = false;
    emit waitingChanged();
    if (m_view && m_view->isVisible() && m_view->isEnabled())
        m_view->forceActiveFocus(Qt::OtherFocusReason);
}

} // namespace ordalis
