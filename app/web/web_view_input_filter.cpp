#include "web_view_input_filter.h"

#include "render_item.h"

namespace ordalis {

WebViewInputFilter::WebViewInputFilter(QObject *parent) : QObject(parent)
{}

void WebViewInputFilter::setView(QQuickItem *view)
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
        // Keys may reach the view or its render item, whichever has focus.
        view->installEventFilter(this);
        m_childrenChanged = connect(view, &QQuickItem::childrenChanged, this, &WebViewInputFilter::watchRenderItem);
        watchRenderItem();
    }
    emit viewChanged();
}

void WebViewInputFilter::watchRenderItem()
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

} // namespace ordalis
