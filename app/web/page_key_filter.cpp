#include "page_key_filter.h"

#include "render_item.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace ordalis {

PageKeyFilter::PageKeyFilter(QObject *parent) : QObject(parent)
{}

void PageKeyFilter::setView(QQuickItem *view)
{
    if (view == m_view)
        return;
    if (m_view)
        m_view->removeEventFilter(this);
    if (m_renderItem)
        m_renderItem->removeEventFilter(this);
    disconnect(m_childrenChanged);
    m_view = view;
    m_renderItem = nullptr;
    if (view) {
        view->installEventFilter(this);
        m_childrenChanged = connect(view, &QQuickItem::childrenChanged, this, &PageKeyFilter::watchRenderItem);
        watchRenderItem();
    }
    emit viewChanged();
}

void PageKeyFilter::watchRenderItem()
{
    QQuickItem *item = renderItemOf(m_view);
    if (item == m_renderItem)
        return;
    if (m_renderItem)
        m_renderItem->removeEventFilter(this);
    m_renderItem = item;
    if (item)
        item->installEventFilter(this);
}

bool PageKeyFilter::inEditableField() const
{
    return m_renderItem && m_renderItem->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
}

bool PageKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Sent before the window's shortcuts are tried; accepted, the key
        // goes to the page as a plain key press.
        // The render item holds the focus while the page has the keys; the
        // view sees the same event again when it goes unaccepted.
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched != m_renderItem || key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            break;
        if (m_escape.pageTakesEscape(inEditableField())) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            m_escape.otherInput();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::FocusOut:
        m_escape.otherInput();
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!wheel->modifiers().testFlag(Qt::ControlModifier))
            break;
        // The engine would scroll; a browser zooms.
        emit zoomWheel(wheel->angleDelta().y());
        wheel->accept();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ordalis
